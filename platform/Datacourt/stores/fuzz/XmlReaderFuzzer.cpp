// Fuzz target of the data library's XML readers: each input is read as every
// stored document (program, page, material, schedule, caption) and as every
// terminal answer (status, hologram series list and status). See
// docs/content-documents.md for the libFuzzer build and the corpus run.
#include <Datacourt/HologramContentRecords.h>
#include <Datacourt/InsertCharacterRecords.h>
#include <Datacourt/ProgramDocument.h>
#include <Datacourt/ScheduleXML.h>
#include <Datacourt/TerminalRecords.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    using namespace Datacourt;
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    ProgramModuleNameSpace::Program program;
    parseTinyXmlDoc(strText, program);
    ProgramModuleNameSpace::Page page;
    parseTinyXmlDoc(strText, page);
    ProgramModuleNameSpace::MaterialRecord material;
    parseTinyXmlDoc(strText, material);
    XMLModuleNameSpace::InsertCharacterCfg caption;
    parseTinyXmlDoc(strText, caption);
    ScheduleXML::ScheduleInfo schedule;
    ScheduleXML::fromDocument(strText, schedule);
    TermDevStateInfo status;
    status.fromXml(strText);
    ProductSeriesList().parse(strText);
    ResponseStatus().parse(strText);
    return 0;
}

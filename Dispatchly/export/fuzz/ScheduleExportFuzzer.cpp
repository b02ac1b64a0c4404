// Fuzz target of the schedule export's reader (libxml2, then the schedule
// record reader). See docs/content-documents.md for the libFuzzer build and
// the corpus run.
#include "../XmlHelpers.h"

#include <Datacourt/ScheduleXML.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    Dispatchly::TParseXmlDoc(schedule, strText, "PlaySchedule");
    return 0;
}

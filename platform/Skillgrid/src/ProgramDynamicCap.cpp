/*
 * Parses the text into the record's element tree, then copies each ProgramCap into a typed list.
 * The list is cleared before parsing, so a failed call on a reused record leaves no old entries.
 */
#include <Skillgrid/ProgramDynamicCap.h>

#include "TypedReaders.h"

namespace Skillgrid {
namespace TinyCapability {

int ProgramDynamicCap::getProgramDynamicCapAbility(ProgramDynamicCap& record, const std::string& strXml)
{
    record.ProgramCapList.clear();
    const CapabilityResult result = record.parse("ProgramDynamicCap", strXml);
    if (result != Ok)
        return result;
    for (const CapElement* pCap : record.element("ProgramCapList").childrenNamed("ProgramCap"))
        record.ProgramCapList.push_back(readProgramCap(*pCap));
    return Ok;
}

} // namespace TinyCapability
} // namespace Skillgrid

/*
 * Parses the text into the record's element tree, then fills the typed window and mute lists from
 * it. Both lists are cleared before parsing, so a failed call on a reused record returns with them
 * empty.
 */
#include <Skillgrid/WinDynamicCap.h>

#include "TypedReaders.h"

namespace Skillgrid {
namespace TinyCapability {

int WinDynamicCap::getWinDynamicCapAbility(WinDynamicCap& record, const std::string& strXml)
{
    record.WinCapList.clear();
    record.MuteWinList.clear();
    const CapabilityResult result = record.parse("WinDynamicCap", strXml);
    if (result != Ok)
        return result;
    record.WinCapList = readWinCapList(record.element("WinCapList"));
    for (const CapElement* pList : record.element("MuteWinList").childrenNamed("WinList"))
        record.MuteWinList.push_back(readWinList(*pList));
    return Ok;
}

} // namespace TinyCapability
} // namespace Skillgrid

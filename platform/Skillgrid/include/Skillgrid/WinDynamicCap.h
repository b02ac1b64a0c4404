// Record of the window-dynamic capability (WinDynamicCap.xml): window sizes
// per base resolution and the groups of window kinds that limit each other.
// Besides the typed lists every element stays reachable by path.
#pragma once
#include <Skillgrid/CapabilityFile.h>
#include <Skillgrid/WinCap.h>
#include <Skillgrid/WinList.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT WinDynamicCap : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "WinDynamicCap"); 0 on
    // success, otherwise a CapabilityResult and the record is left empty.
    static int getWinDynamicCapAbility(WinDynamicCap& record, const std::string& strXml);

    Skillgrid::TinyCapability::WinCapList WinCapList;
    Skillgrid::TinyCapability::MuteWinList MuteWinList;
};

} // namespace TinyCapability
} // namespace Skillgrid

// One group of window material kinds that limit each other on a page.
// Without a size the kinds exclude each other; with a size at most that
// many windows of the kinds may exist together.
#pragma once
#include <Skillgrid/WinMaterialInfo.h>

#include <vector>

namespace Skillgrid {
namespace TinyCapability {

struct WinList
{
    bool hasSize = false;
    int size = 0;
    std::vector<Skillgrid::TinyCapability::WinMaterialInfo> WinMaterialInfos; // in file order
};

// The groups in file order.
using MuteWinList = std::vector<WinList>;

} // namespace TinyCapability
} // namespace Skillgrid

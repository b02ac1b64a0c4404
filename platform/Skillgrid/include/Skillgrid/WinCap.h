// The window sizes allowed at one base resolution.
#pragma once
#include <Skillgrid/BaseRes.h>
#include <Skillgrid/WinSize.h>

#include <vector>

namespace Skillgrid {
namespace TinyCapability {

struct WinCap
{
    int id = 0;
    Skillgrid::TinyCapability::BaseRes BaseRes;
    Skillgrid::TinyCapability::WinSizeList WinSizeList;
};

// WinCaps in file order.
using WinCapList = std::vector<WinCap>;

} // namespace TinyCapability
} // namespace Skillgrid

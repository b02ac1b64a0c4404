// The size limits of one window material kind at one base resolution.
#pragma once
#include <Skillgrid/WinMaterialInfo.h>

#include <vector>

namespace Skillgrid {
namespace TinyCapability {

struct WinSize
{
    int id = 0;
    Skillgrid::TinyCapability::WinMaterialInfo WinMaterialInfo;
    int maxWinNum = 0; // windows of this kind allowed on one page

    bool hasWidth = false; // element "width" with "min" and "max"
    int minWidth = 0;
    int maxWidth = 0;
    bool hasHeight = false; // element "height" with "min" and "max"
    int minHeight = 0;
    int maxHeight = 0;
    bool hasDefaultSize = false; // element "DefaultSize"
    int defaultWidth = 0;
    int defaultHeight = 0;
};

// One WinSize per material kind, in file order.
using WinSizeList = std::vector<WinSize>;

} // namespace TinyCapability
} // namespace Skillgrid

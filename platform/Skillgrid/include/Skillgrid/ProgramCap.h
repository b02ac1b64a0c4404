// The limits of one program type ("normal", "decode", "touch").
#pragma once
#include <Skillgrid/WinCap.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

struct ProgramCap
{
    int id = 0;
    std::string programType;
    int maxPageNum = 0;
    int maxTotalMaterialNum = 0;
    int maxWinNum = 0; // windows on one page
    int maxMaterialNum = 0;
    bool isSupportTouch = false;
    Skillgrid::TinyCapability::WinCapList WinCapList;
};

} // namespace TinyCapability
} // namespace Skillgrid

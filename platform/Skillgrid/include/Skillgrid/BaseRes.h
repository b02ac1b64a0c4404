// The base resolution a WinCap's size list is written for.
#pragma once

namespace Skillgrid {
namespace TinyCapability {

struct BaseRes
{
    bool exist = false;
    int resWidth = 0;
    int resHeight = 0;
};

} // namespace TinyCapability
} // namespace Skillgrid

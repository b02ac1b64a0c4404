// What the publish session and its sender both put on the wire: big-endian
// words and the error code of a material that cannot be read.
#pragma once

#include <cstdint>

namespace Uplinqstore {

constexpr uint32_t kErrFile = 35;

inline void PutWord(char *p, uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

} // namespace Uplinqstore

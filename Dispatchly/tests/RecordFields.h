// The fields of a record a simulated terminal received, read at their
// offsets: numbers little-endian, texts up to their first NUL. Any thread.
#pragma once
#include <Uplinqwire/Messages.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dispatchlytest {

inline int32_t int32At(const uplinqwire::Bytes& record, size_t nOffset)
{
    return static_cast<int32_t>(uint32_t(record[nOffset]) | uint32_t(record[nOffset + 1]) << 8 |
                                uint32_t(record[nOffset + 2]) << 16 | uint32_t(record[nOffset + 3]) << 24);
}

inline std::string textAt(const uplinqwire::Bytes& record, size_t nOffset, size_t nWidth)
{
    const auto begin = record.begin() + static_cast<std::ptrdiff_t>(nOffset);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(nWidth), 0);
    return std::string(begin, end);
}

} // namespace dispatchlytest

// The text of a fixed-size, NUL-padded character field of a wire record.
#pragma once

#include <cstring>
#include <string>

namespace termsim {

inline std::string fieldText(const char* pField, size_t nSize)
{
    return std::string(pField, strnlen(pField, nSize));
}

} // namespace termsim

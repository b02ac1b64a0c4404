// The text of a fixed-size, NUL-padded character field of a wire record.
#pragma once

#include <cstring>
#include <string>

namespace termsim {

inline std::string fieldText(const char* pField, size_t nSize)
{
    return std::string(pField, strnlen(pField, nSize));
}

// The field's text as the log shows it: control bytes as "?", so that no
// text from the wire breaks or rewrites the log's lines.
inline std::string loggedFieldText(const char* pField, size_t nSize)
{
    std::string strText = fieldText(pField, nSize);
    for (char& ch : strText) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    }
    return strText;
}

} // namespace termsim

/*
 * Tests header names and values byte by byte and compares texts without regard to case; it keeps
 * no state.
 */
#include "HttpText.h"

#include <cstring>
#include <strings.h>

namespace Fieldutil {

bool IsHeaderName(const std::string &strName)
{
    static const char kTokenPunctuation[] = "!#$%&'*+-.^_`|~";
    if (strName.empty() || strName.size() > kMaxHeaderName)
        return false;
    for (const char c : strName) {
        const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // strchr also finds the string's own terminator, so a NUL must be ruled out first.
        if (!bAlnum && (c == '\0' || !strchr(kTokenPunctuation, c)))
            return false;
    }
    return true;
}

bool IsHeaderValue(const std::string &strValue)
{
    if (strValue.size() > kMaxHeaderValue)
        return false;
    for (const char c : strValue) {
        // Where char is signed, bytes from 0x80 up would be negative and be refused as control
        // characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t')
            return false;
        if (u == 0x7F)
            return false;
    }
    return true;
}

bool EqualsNoCase(const std::string &strA, const std::string &strB)
{
    // The sizes are compared first, so a mere prefix never counts as equal.
    return strA.size() == strB.size() && strncasecmp(strA.data(), strB.data(), strA.size()) == 0;
}

} // namespace Fieldutil

#include "MacAddress.h"

#include <cctype>

namespace Lanprobe {

std::string macKey(const std::string& strMac)
{
    // Twelve hexadecimal digits among signs that are no letters or digits
    // (separators, white space, bytes shown as nothing) are one MAC however
    // they are written; any other text is compared as it is, letter case aside.
    std::string strDigits;
    std::string strText;
    bool bOtherLetters = false;
    for (const unsigned char c : strMac) {
        const char cLower = static_cast<char>(std::tolower(c));
        strText += cLower;
        if (std::isxdigit(c))
            strDigits += cLower;
        else if (std::isalnum(c))
            bOtherLetters = true;
    }
    return strDigits.size() == 12 && !bOtherLetters ? strDigits : strText;
}

bool sameMac(const std::string& strFirst, const std::string& strSecond)
{
    const std::string strKey = macKey(strFirst);
    return !strKey.empty() && strKey == macKey(strSecond);
}

} // namespace Lanprobe

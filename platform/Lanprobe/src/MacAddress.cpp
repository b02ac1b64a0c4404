#include "MacAddress.h"

#include <cctype>

namespace Lanprobe {

std::string macKey(const std::string& strMac)
{
    std::string strKey;
    strKey.reserve(strMac.size());
    for (const unsigned char c : strMac)
        if (c != ':' && c != '-')
            strKey += static_cast<char>(std::tolower(c));
    return strKey;
}

bool sameMac(const std::string& strFirst, const std::string& strSecond)
{
    const std::string strKey = macKey(strFirst);
    return !strKey.empty() && strKey == macKey(strSecond);
}

} // namespace Lanprobe

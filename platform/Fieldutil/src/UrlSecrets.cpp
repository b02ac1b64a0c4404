// The one masking of secrets in URLs before they are logged.
#include <Fieldutil/NetUtils.h>

#include "LastError.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Query parameters whose name holds one of these words (any case) carry a
// secret; "key" also covers "access_key", "apikey" and the like.
const char *const kSecretWords[] = {"token", "password", "passwd", "key", "signature", "secret"};
const char kMask[] = "***";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The parameter name decoded (%XX and '+') and lowered.
std::string DecodedName(const char *pBegin, const char *pEnd)
{
    std::string strName;
    for (const char *p = pBegin; p < pEnd; ++p) {
        char c = *p;
        if (c == '%' && pEnd - p >= 3 && HexValue(p[1]) >= 0 && HexValue(p[2]) >= 0) {
            c = static_cast<char>(HexValue(p[1]) * 16 + HexValue(p[2]));
            p += 2;
        } else if (c == '+') {
            c = ' ';
        }
        strName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return strName;
}

bool IsSecretName(const std::string &strName)
{
    for (const char *pWord : kSecretWords) {
        if (strName.find(pWord) != std::string::npos)
            return true;
    }
    return false;
}

std::string MaskedUrl(const char *pUrl)
{
    const char *pQuery = std::strchr(pUrl, '?');
    if (!pQuery)
        return pUrl;
    std::string strOut(pUrl, pQuery + 1);
    const char *p = pQuery + 1;
    // A request target has no fragment: a '#' belongs to the value it is in.
    while (*p != '\0') {
        const char *pEnd = p + std::strcspn(p, "&;");
        const char *pEquals = static_cast<const char *>(std::memchr(p, '=', pEnd - p));
        if (pEquals && IsSecretName(DecodedName(p, pEquals)))
            strOut.append(p, pEquals + 1).append(kMask);
        else
            strOut.append(p, pEnd);
        p = pEnd;
        if (*p == '&' || *p == ';')
            strOut += *p++;
    }
    return strOut;
}

} // namespace

int NET_UTILS_MaskUrlSecrets(const char *pUrl, char *pOut, uint32_t dwOutSize)
{
    if (!pUrl || !pOut || dwOutSize == 0)
        return Fieldutil::Fail(NET_UTILS_ERR_PARAMETER);
    const std::string strMasked = MaskedUrl(pUrl);
    const size_t uCopied = strMasked.size() < dwOutSize ? strMasked.size() : dwOutSize - 1;
    std::memcpy(pOut, strMasked.data(), uCopied);
    pOut[uCopied] = '\0';
    if (uCopied < strMasked.size())
        return Fieldutil::Fail(NET_UTILS_ERR_BUFFER_SMALL);
    return Fieldutil::Succeed();
}

// Character-set conversion over glibc's iconv, or over a conversion function
// the user installed (local configuration item 13).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <iconv.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

using namespace Wirekit;

namespace {

typedef int (*UserCharConvert)(const char *, int, int, char *, int, int);

// Last-error value for a source or target type that TypeName does not know.
constexpr int kUnsupportedType = 11;

// The iconv name of a type, or false for a type that is not supported.
bool TypeName(int iType, char *szName, size_t uSize)
{
    static const char *const kNames[] = {"GB18030", "GBK", "BIG5", "SHIFT_JIS", "EUC-KR", "UTF-8"};
    if (iType >= 1 && iType <= 6) {
        std::snprintf(szName, uSize, "%s", kNames[iType - 1]);
        return true;
    }
    // Types 7 to 21 map to parts 1 to 15: type 7 gives ISO-8859-1 and type 21 gives ISO-8859-15.
    if (iType >= 7 && iType <= 21) {
        std::snprintf(szName, uSize, "ISO-8859-%d", iType - 6);
        return true;
    }
    return false;
}

} // namespace

int CoreBase_CharEncodeConvert(const char *pSrc, int iSrcLen, int iSrcType, char *pDst, int iDstLen, int iDstType)
{
    // Tested before anything else, so empty input succeeds even with null pointers or unknown
    // types, and pDst stays as it was.
    if (iSrcLen == 0) {
        return 1;
    }
    // An installed function replaces iconv altogether: it gets the arguments unchecked, and its
    // failure (a negative result) does not fall back to the code below.
    auto fnUser = reinterpret_cast<UserCharConvert>(GetCoreBaseGlobalCtrl()->GetCharConvertCallback());
    if (fnUser != nullptr) {
        if (fnUser(pSrc, iSrcLen, iSrcType, pDst, iDstLen, iDstType) >= 0) {
            return 1;
        }
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    char szFrom[100] = {};
    char szTo[100] = {};
    if (!TypeName(iSrcType, szFrom, sizeof(szFrom)) || !TypeName(iDstType, szTo, sizeof(szTo))) {
        SetCoreLastError(kUnsupportedType);
        return 0;
    }
    if (pSrc == nullptr || pDst == nullptr || iSrcLen < 0 || iDstLen < 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    iconv_t hConv = iconv_open(szTo, szFrom);
    if (hConv == reinterpret_cast<iconv_t>(-1)) {
        CORE_LOG_ERR("CoreBase_CharEncodeConvert, iconv_open[%s -> %s] failed[syserr: %d]", szFrom, szTo, errno);
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    // iconv advances the pointers and counts it is given, so it works on copies; the cast only
    // satisfies its signature.
    char *pIn = const_cast<char *>(pSrc);
    size_t uInLeft = static_cast<size_t>(iSrcLen);
    char *pOut = pDst;
    size_t uOutLeft = static_cast<size_t>(iDstLen);
    const size_t uResult = iconv(hConv, &pIn, &uInLeft, &pOut, &uOutLeft);
    iconv_close(hConv);
    // -1 covers invalid or cut-off input as well as an output buffer that is too small. On success
    // no closing zero is added and the number of bytes written is not reported.
    if (uResult == static_cast<size_t>(-1)) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

// Converts the GB text (type 1) to UTF-8 (type 6) and compares the bytes. -1 also stands for a
// null argument or a failed conversion.
int CoreBase_StrCmp_UTF8_GB2312(const char *szUtf8, const char *szGb)
{
    if (szUtf8 == nullptr || szGb == nullptr) {
        return -1;
    }
    const size_t uLen = std::strlen(szGb);
    // A GB character of two bytes takes at most three in UTF-8, four-byte ones four.
    std::vector<char> converted(uLen * 2 + 1, 0);
    if (uLen != 0 &&
        CoreBase_CharEncodeConvert(szGb, static_cast<int>(uLen), 1, converted.data(), static_cast<int>(uLen * 2), 6) ==
            0) {
        return -1;
    }
    // The vector starts out as zeros and has one byte more than the converter was offered, so the
    // text is terminated.
    const int iCmp = std::strcmp(szUtf8, converted.data());
    return iCmp < 0 ? -1 : (iCmp > 0 ? 1 : 0);
}

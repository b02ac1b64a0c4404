/*
 * Gives the request handlers their shared access to headers, parts and answers, and checks tokens
 * and signatures. CheckSign is the centre: it splits the Authorization header, gets the account's
 * secret key, rebuilds the signed text with GenerateStringToSign, signs it with GenerateSignature
 * and compares the results. Its failures go through ReplyCloudError, which sets a JSON answer,
 * whereas CheckUrlCredentials reports through SetError, which fills the context's error text. The
 * helpers are static and keep no state between requests; what they need comes from the
 * SRequestContext.
 */
#include "Module/ProtocolProc/CProtocolProcBase.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <mbedtls/md.h>

#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenMgr.h"

namespace NETUplinq {

namespace {

constexpr uint32_t kHeaderSize = 256;

struct SCloudError
{
    int iCode;
    int32_t iStatus;
    const char *szMessage;
};

// Pairs each cloud error code with its HTTP status and message. ReplyCloudError searches it
// linearly, so a new ECloudError value needs a row here to produce an answer.
const SCloudError kCloudErrors[] = {
    {CLOUD_ERR_PARAM, 400, "输入的参数错误"},
    {CLOUD_ERR_INTERNAL, 500, "服务器内部异常"},
    {CLOUD_ERR_DENIED, 403, "访问被拒绝，摘要验证不通过"},
    {CLOUD_ERR_ACCOUNT, 401, "账号异常"},
    {CLOUD_ERR_TOKEN, 400, "存储Token错误"},
    {CLOUD_ERR_TIME, 403, "请求的时间戳与服务器时间戳偏差超过阈值"},
    {CLOUD_ERR_LENGTH, 400, "数据大小与Content-Length不对应"},
    {CLOUD_ERR_POOL, 404, "该存储资源池不存在"},
};

// Indexed by the request's method number, so the order must follow the NET_HTTP_METHOD constants.
// GenerateStringToSign rejects numbers above DELETE before it indexes.
const char *const kMethodWords[] = {"GET", "PUT", "POST", "DELETE"};

} // namespace

bool ParseRequestDate(const char *szText, int64_t *pTime)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (szText == nullptr) {
        return false;
    }
    char szDay[4] = {0};
    char szMonth[4] = {0};
    int iDay = 0;
    int iYear = 0;
    int iHour = 0;
    int iMinute = 0;
    int iSecond = 0;
    // All seven fields must convert. "Sun, 06 Nov 1994 08:49:37 GMT" yields day 6, month text
    // "Nov", year 1994 and the time 8:49:37. The weekday is read only to step over it and is not
    // compared with the date.
    if (std::sscanf(szText, "%3c, %d %3c %d %d:%d:%d GMT", szDay, &iDay, szMonth, &iYear, &iHour, &iMinute, &iSecond) !=
        7) {
        return false;
    }
    int iMonth = -1;
    for (int i = 0; i < 12; ++i) {
        if (std::strcmp(szMonth, kMonths[i]) == 0) {
            iMonth = i;
        }
    }
    // iMonth is still -1 when the month name matched none, and the match is case-sensitive. Second
    // 60 is let through for leap seconds.
    if (iMonth < 0 || iDay < 1 || iDay > 31 || iHour < 0 || iHour > 23 || iMinute < 0 || iMinute > 59 || iSecond < 0 ||
        iSecond > 60 || iYear < 1970 || iYear > 9999) {
        return false;
    }
    if (pTime != nullptr) {
        // tm counts years from 1900 and months from 0, so November 1994 becomes 94 and 10. timegm
        // reads the fields as UTC, independent of the machine's time zone; the example date gives
        // 784111777.
        std::tm tmDate{};
        tmDate.tm_year = iYear - 1900;
        tmDate.tm_mon = iMonth;
        tmDate.tm_mday = iDay;
        tmDate.tm_hour = iHour;
        tmDate.tm_min = iMinute;
        tmDate.tm_sec = iSecond;
        *pTime = static_cast<int64_t>(timegm(&tmDate));
    }
    return true;
}

bool CProtocolProcBase::GetMimeData(const SRequestContext &ctx, std::vector<NET_HTTPSERVER_MIME_UNIT> &vecUnits)
{
    // The count is asked first because it sizes the array for the second call. A request with no
    // parts is a failure, so on success the vector holds at least one unit.
    uint32_t dwCount = 0;
    if (NET_HTTPSERVER_GetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_MIME_COUNT, nullptr, 0, &dwCount,
                                  sizeof(dwCount)) == 0 ||
        dwCount == 0) {
        return false;
    }
    vecUnits.assign(dwCount, NET_HTTPSERVER_MIME_UNIT{});
    if (NET_HTTPSERVER_GetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_MIME_CONTENT, nullptr, 0,
                                  vecUnits.data(),
                                  static_cast<uint32_t>(dwCount * sizeof(NET_HTTPSERVER_MIME_UNIT))) == 0) {
        vecUnits.clear();
        return false;
    }
    return true;
}

std::string CProtocolProcBase::GetHeader(const SRequestContext &ctx, const char *szName, bool *pPresent)
{
    char szValue[kHeaderSize] = {0};
    const bool bPresent =
        NET_HTTPSERVER_GetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_HEADER_VALUE, szName,
                                  static_cast<uint32_t>(std::strlen(szName)), szValue, sizeof(szValue)) != 0;
    // pPresent lets a caller tell a missing header from one with an empty value, since both come
    // back as an empty string.
    if (pPresent != nullptr) {
        *pPresent = bPresent;
    }
    szValue[sizeof(szValue) - 1] = '\0';
    return bPresent ? std::string(szValue) : std::string();
}

void CProtocolProcBase::SetAnswer(const SRequestContext &ctx, int32_t iStatus, const std::string &strBody)
{
    NET_HTTPSERVER_SetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0, &iStatus,
                              sizeof(iStatus));
    NET_HTTPSERVER_SetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_BODY, nullptr, 0,
                              strBody.data(), static_cast<uint32_t>(strBody.size()));
}

bool CProtocolProcBase::SetFileAnswer(const SRequestContext &ctx, int32_t iStatus, int iFd, uint64_t qwSize)
{
    // The whole file is sent: offset 0 and the size the caller gives, which must match the open
    // file. On false the status has already been set, so the caller still has to replace the
    // answer.
    NET_HTTPSERVER_ANSWER_FILE file{};
    file.iFd = iFd;
    file.qwOffset = 0;
    file.qwLength = qwSize;
    NET_HTTPSERVER_SetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0, &iStatus,
                              sizeof(iStatus));
    return NET_HTTPSERVER_SetParamV2(ctx.hConnection, ctx.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_FILE, nullptr, 0, &file,
                                     sizeof(file)) != 0;
}

void CProtocolProcBase::SetError(const SRequestContext &ctx, const char *szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    // The limit of 512 is the size of the szError buffer; longer text is cut to 511 characters and
    // a terminator.
    std::vsnprintf(ctx.szError, 512, szFormat, args);
    va_end(args);
    USS_LOG_ERR("%s", ctx.szError);
}

CSSListenBase *CProtocolProcBase::GetHttpListen(int32_t lHandle)
{
    CSSListenMgr *pMgr = CSSGlobalCtrl::Instance().GetListenMgr();
    return pMgr != nullptr ? pMgr->GetHttpListen(lHandle) : nullptr;
}

bool CProtocolProcBase::UrlToken(const char *szUrl, std::string &strToken, size_t &uKeyLength)
{
    const char *pToken = std::strstr(szUrl, "token=");
    if (pToken == nullptr) {
        uKeyLength = std::strlen(szUrl);
        strToken.clear();
        return false;
    }
    // The minus one drops the separator before "token=". For "/pic/1?token=abc" the match is at
    // index 7, so the key length is 6, which is "/pic/1". A url that begins with "token=" gives 0
    // instead of wrapping below zero.
    uKeyLength = pToken > szUrl ? static_cast<size_t>(pToken - szUrl) - 1 : 0;
    strToken.assign(pToken + 6, strnlen(pToken + 6, kTokenLength));
    return true;
}

bool CProtocolProcBase::CheckUrlCredentials(const SRequestContext &ctx, const char *szClass, bool bRequired,
                                            size_t &uKeyLength, std::string *pOnlyOf)
{
    std::string strToken;
    std::string strOwner;
    // Runs before the checks so that uKeyLength is set on every return, including failures.
    const bool bToken = UrlToken(ctx.pInfo->szUrl, strToken, uKeyLength);
    CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
    if (pListen == nullptr) {
        SetError(ctx, "%s::Proc GetHttpListen fail", szClass);
        return false;
    }
    // strOwner receives the account behind the token and is used below to decide whether the
    // caller is limited to its own files.
    if (bToken && !pListen->CheckToken(strToken.c_str(), &strOwner)) {
        SetError(ctx, "%s::Proc CheckToken fail", szClass);
        return false;
    }
    bool bAuthorization = false;
    GetHeader(ctx, "Authorization", &bAuthorization);
    // A valid token does not excuse a bad signature: when both are present, both must pass. On
    // failure CheckSign has also set a cloud error answer on the request.
    if (bAuthorization && !CheckSign(ctx)) {
        SetError(ctx, "%s::Proc CheckSign fail", szClass);
        return false;
    }
    if (bRequired && !bToken && !bAuthorization) {
        SetError(ctx, "%s::Proc CheckToken fail", szClass);
        return false;
    }
    // A verified signature is the listener's own key: every right.
    if (pOnlyOf != nullptr) {
        *pOnlyOf = bToken && !bAuthorization && !pListen->HasAllRights(strOwner) ? strOwner : std::string();
    }
    return true;
}

// A code that is not in the table leaves the request without an answer. CLOUD_ERR_POOL, for
// example, gives status 404 and a body that starts with {"ErrorCode": -58102.
void CProtocolProcBase::ReplyCloudError(const SRequestContext &ctx, int iCode)
{
    for (const SCloudError &e : kCloudErrors) {
        if (e.iCode == iCode) {
            char szBody[256];
            std::snprintf(szBody, sizeof(szBody), "{\"ErrorCode\": %d, \"Message\": \"%s\"}", e.iCode, e.szMessage);
            SetAnswer(ctx, e.iStatus, szBody);
            return;
        }
    }
}

bool CProtocolProcBase::GenerateSignature(const std::string &strToSign, const char *szSecretKey, std::string &strOut)
{
    const mbedtls_md_info_t *pInfo = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
    unsigned char abyDigest[20];
    if (pInfo == nullptr || szSecretKey == nullptr ||
        mbedtls_md_hmac(pInfo, reinterpret_cast<const unsigned char *>(szSecretKey), std::strlen(szSecretKey),
                        reinterpret_cast<const unsigned char *>(strToSign.data()), strToSign.size(), abyDigest) != 0) {
        return false;
    }
    // The 20-byte digest becomes 28 Base64 characters, which fit with their terminator.
    char szBase64[64] = {0};
    if (CoreBase_Base64_Encode(abyDigest, sizeof(abyDigest), szBase64, sizeof(szBase64)) <= 0) {
        return false;
    }
    strOut = szBase64;
    return true;
}

bool CProtocolProcBase::GenerateStringToSign(const SRequestContext &ctx, std::string &strOut, int64_t *pDate)
{
    bool bMd5 = false;
    const std::string strMd5 = GetHeader(ctx, "Content-MD5", &bMd5);
    // The signature covers the Content-MD5 text and not the body itself, so the header is first
    // checked against the body. Without the header its line in the signed text stays empty.
    if (bMd5) {
        const mbedtls_md_info_t *pInfo = mbedtls_md_info_from_type(MBEDTLS_MD_MD5);
        unsigned char abyDigest[16];
        char szBase64[32] = {0};
        if (pInfo == nullptr ||
            mbedtls_md(pInfo, reinterpret_cast<const unsigned char *>(ctx.pData->pBody), ctx.pData->dwBodyLength,
                       abyDigest) != 0 ||
            CoreBase_Base64_Encode(abyDigest, sizeof(abyDigest), szBase64, sizeof(szBase64)) <= 0 ||
            strMd5 != szBase64) {
            return false;
        }
    }
    std::string strType = GetHeader(ctx, "Content-Type");
    const size_t uSemicolon = strType.find(';');
    // Parameters are not signed: "multipart/form-data; boundary=x" counts as
    // "multipart/form-data".
    if (uSemicolon != std::string::npos) {
        strType.resize(uSemicolon);
    }
    bool bDate = false;
    const std::string strDate = GetHeader(ctx, "Date", &bDate);
    if (!bDate || !ParseRequestDate(strDate.c_str(), pDate)) {
        return false;
    }
    if (ctx.pInfo->byMethod > NET_HTTP_METHOD_DELETE) {
        return false;
    }
    // The sender must build the same text byte for byte. A GET without type or MD5 gives "GET",
    // two empty lines, the date as sent and the url, with no newline at the end.
    strOut = std::string(kMethodWords[ctx.pInfo->byMethod]) + "\n" + strMd5 + "\n" + strType + "\n" + strDate + "\n" +
        ctx.pInfo->szUrl;
    return true;
}

bool CProtocolProcBase::CheckSign(const SRequestContext &ctx)
{
    bool bPresent = false;
    const std::string strAuth = GetHeader(ctx, "Authorization", &bPresent);
    if (!bPresent) {
        ReplyCloudError(ctx, CLOUD_ERR_PARAM);
        return false;
    }
    char szAccessKey[256] = {0};
    char szSignature[256] = {0};
    // The header is expected as the scheme word, a space, the access key, a colon and the
    // signature. The limit of 255 leaves the last byte of each zeroed buffer as terminator.
    CopyFieldText(strAuth.c_str(), "norvcstor ", ":", szAccessKey, 255);
    CopyFieldText(strAuth.c_str(), ":", nullptr, szSignature, 255);
    if (szAccessKey[0] == '\0' || szSignature[0] == '\0') {
        ReplyCloudError(ctx, CLOUD_ERR_DENIED);
        return false;
    }
    CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
    if (pListen == nullptr) {
        ReplyCloudError(ctx, CLOUD_ERR_INTERNAL);
        return false;
    }
    char szSecret[65] = {0};
    // The listener's GetSecretKey is tried first and QuerySecretKey only when that fails. The
    // query has no result that is checked, so a still empty buffer means the account is unknown.
    if (!pListen->GetSecretKey(szAccessKey, szSecret, sizeof(szSecret))) {
        pListen->QuerySecretKey(szAccessKey, szSecret, 64);
        if (szSecret[0] == '\0') {
            ReplyCloudError(ctx, CLOUD_ERR_ACCOUNT);
            return false;
        }
    }
    std::string strToSign;
    std::string strExpected;
    int64_t llDate = 0;
    // A missing or malformed date, a wrong MD5 and a wrong signature all get the same denied
    // answer.
    if (!GenerateStringToSign(ctx, strToSign, &llDate) || !GenerateSignature(strToSign, szSecret, strExpected) ||
        !ConstantTimeEqual(strExpected.data(), strExpected.size(), szSignature, std::strlen(szSignature))) {
        ReplyCloudError(ctx, CLOUD_ERR_DENIED);
        return false;
    }
    // Tested after the signature, so the date is known to be the signed one. The limit applies
    // both ways: 900 seconds early or late passes, 901 does not.
    const int64_t llSkew = static_cast<int64_t>(std::time(nullptr)) - llDate;
    if (llSkew > kMaxDateSkewSeconds || llSkew < -kMaxDateSkewSeconds) {
        ReplyCloudError(ctx, CLOUD_ERR_TIME);
        return false;
    }
    return true;
}

} // namespace NETUplinq

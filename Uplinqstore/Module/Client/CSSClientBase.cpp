/*
 * Keeps what the client dialects share: server address, HTTP client handle, request path and file
 * to send. Start copies the address and creates the handle, so it has to succeed before timeouts,
 * uploads or downloads; Stop gives the handle back. SetParam sorts each setting into the file
 * path, a dialect's own parameter or the query of the request path. Requests go through BuildUrl
 * and Exchange, which records the HTTP library's error when the transfer itself fails.
 */
#include "Module/Client/CSSClientBase.h"

#include <cstring>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

CSSClientBase::CSSClientBase(int32_t iType, const char *szPath) : m_iType(iType), m_strRequestPath(szPath)
{
}

CSSClientBase::~CSSClientBase()
{
    // Inside a destructor this runs the base version, even if a derived class overrides Stop.
    Stop();
}

int CSSClientBase::Start(void *pParam)
{
    const auto *pClient = static_cast<const NET_USS_CLIENT_PARAM *>(pParam);
    if (pClient == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    CopyRecordText(m_szAddress, pClient->szAddress);
    m_wPort = pClient->wPort;
    m_byHttps = pClient->byHttps;
    m_lHttpClient = NET_HTTPCLIENT_Create();
    if (m_lHttpClient < 0) {
        USS_LOG_ERR("[%d]CSSClientBase::DoUpload NET_HTTPCLIENT_Create fail!", GetMemberIndex());
        PassHttpError();
        return 0;
    }
    return 1;
}

int CSSClientBase::Stop()
{
    if (m_lHttpClient >= 0) {
        NET_HTTPCLIENT_Destroy(m_lHttpClient);
        // The reset to -1 lets Stop run again, as it does from the destructor, without destroying
        // the handle twice.
        m_lHttpClient = -1;
    }
    return 1;
}

void CSSClientBase::PassHttpError()
{
    // Has to follow the failing library call directly, before another call can replace its error.
    SetUssLastError(static_cast<int>(NET_UTILS_GetLastError()));
}

int CSSClientBase::SetDialectParam(const char *, const char *)
{
    return -1;
}

// Names are compared by their beginning, and a name that matches no known word becomes a query
// item. On a fresh path "a" with "1" adds "?a=1", and then "b" with "2" adds "&b=2".
int CSSClientBase::SetParam(const char *szName, const char *szValue)
{
    if (szName == nullptr || *szName == '\0' || szValue == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    if (std::strncmp(szName, "File-Path", 9) == 0) {
        return SetFilePath(szValue);
    }
    static const struct
    {
        const char *szName;
        int32_t iType;
        const char *szRefusal;
    } kDialectParams[] = {
        {"Filename-Code", NET_USS_CLIENT_VRB, "not CSSClientVRB!"},
        {"KMS-Username", NET_USS_CLIENT_KMS, "not pClientKMS!"},
        {"KMS-Password", NET_USS_CLIENT_KMS, "not pClientKMS!"},
        {"Access-Key", NET_USS_CLIENT_CLOUD, "not pClientCloud!"},
        {"Secret-Key", NET_USS_CLIENT_CLOUD, "not pClientCloud!"},
    };
    for (const auto &p : kDialectParams) {
        if (std::strncmp(szName, p.szName, std::strlen(p.szName)) == 0) {
            // A parameter of another dialect is refused here, so it does not end up in the query.
            if (p.iType != m_iType) {
                USS_LOG_ERR("[%d]CSSClientBase::SetParam %s", GetMemberIndex(), p.szRefusal);
                SetUssLastError(USS_ERR_PARAM);
                return 0;
            }
            // Passes the table's spelling, not the caller's, so that the dialect can compare whole
            // names.
            return SetDialectParam(p.szName, szValue);
        }
    }
    const std::string strItem = std::string(m_bFirstQuery ? "?" : "&") + szName + "=" + szValue;
    // The path stays at 4095 characters or fewer; a refused item leaves both the path and the "?"
    // flag unchanged.
    if (m_strRequestPath.size() + strItem.size() >= kPathSize) {
        USS_LOG_ERR("[%d]CSSClientBase::SetParam buffer is not enough!", GetMemberIndex());
        SetUssLastError(USS_ERR_BUFFER);
        return 0;
    }
    m_strRequestPath += strItem;
    m_bFirstQuery = false;
    return 1;
}

int CSSClientBase::SetTimeout(uint32_t dwConnectMs, uint32_t dwExchangeMs)
{
    if (dwConnectMs == 0 || dwExchangeMs == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    if (m_lHttpClient < 0) {
        SetUssLastError(USS_ERR_STATE);
        return 0;
    }
    // The two limits are set one after the other, so the connect timeout may already be in force
    // when the second call fails.
    if (NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_CONNECT_TIMEOUT, nullptr, 0, &dwConnectMs,
                                sizeof(dwConnectMs)) == 0 ||
        NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_TIMEOUT, nullptr, 0, &dwExchangeMs,
                                sizeof(dwExchangeMs)) == 0) {
        PassHttpError();
        return 0;
    }
    return 1;
}

int CSSClientBase::SetFilePath(const char *szPath)
{
    if (szPath == nullptr || *szPath == '\0' || std::strlen(szPath) > 259) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    m_astrFiles[0] = szPath;
    return 1;
}

std::string CSSClientBase::BuildUrl(const std::string &strPath) const
{
    return std::string(m_byHttps != 0 ? "https://" : "http://") + m_szAddress + ":" + std::to_string(m_wPort) + strPath;
}

bool CSSClientBase::Exchange(int32_t lHttp, const std::string &strUrl, uint8_t byMethod,
                             NET_HTTPCLIENT_EXCHANGE *pExchange)
{
    // Clears old results first. pUrl points into strUrl, which may be a temporary of the caller,
    // so only the answer fields are of use after the caller's statement ends. The HTTP status is
    // left for the caller to judge.
    std::memset(pExchange, 0, sizeof(*pExchange));
    pExchange->pUrl = strUrl.c_str();
    pExchange->dwUrlLength = static_cast<uint32_t>(strUrl.size());
    pExchange->byMethod = byMethod;
    if (NET_HTTPCLIENT_ShortLinkExchange(lHttp, pExchange) == 0) {
        PassHttpError();
        return false;
    }
    return true;
}

int CSSClientBase::DoDownload(const char *szPath, const char **ppData, uint32_t *pLength)
{
    if (szPath == nullptr || ppData == nullptr || pLength == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // A GET carries no body left over from an upload.
    NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_MIME, nullptr, 0, nullptr, 0);
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    if (!Exchange(m_lHttpClient, BuildUrl(szPath), NET_HTTP_METHOD_GET, &struExchange)) {
        return 0;
    }
    // A completed exchange with any status but 200 counts as a failure, and the outputs stay
    // untouched.
    if (struExchange.dwStatus != 200) {
        SetUssLastError(USS_ERR_STATE);
        return 0;
    }
    *ppData = struExchange.pAnswer;
    *pLength = struExchange.dwAnswerLength;
    return 1;
}

} // namespace NETUplinq

/*
 * Puts a token request in front of each transfer: GetToken logs in with the stored user and
 * password, and DoUpload or DoDownload adds the token to its url. Both JSON answers, for the token
 * and for the uploaded file's url, go through ParseKmsResponse. User and password therefore have
 * to be set before the first transfer. The token request uses a temporary HTTP client, apart from
 * the one that carries the file.
 */
#include "Module/Client/CSSClientKMS.h"

#include <cstring>

#include <cjson/cJSON.h>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

bool ParseKmsResponse(const char *szAnswer, const char *szMember, size_t uMax, std::string &strOut)
{
    cJSON *pRoot = szAnswer != nullptr ? cJSON_Parse(szAnswer) : nullptr;
    const cJSON *pRet = cJSON_GetObjectItemCaseSensitive(pRoot, "ret");
    const cJSON *pMsg = cJSON_GetObjectItemCaseSensitive(pRoot, "msg");
    const cJSON *pValue = cJSON_GetObjectItemCaseSensitive(pRoot, szMember);
    bool bOk = false;
    // Text that is no JSON leaves all three items null, and these type tests fail. strOut changes
    // only on success.
    if (cJSON_IsNumber(pRet) && cJSON_IsString(pMsg)) {
        if (pRet->valueint != 0) {
            USS_LOG_ERR("KMS server refused: %s", pMsg->valuestring);
        } else if (cJSON_IsString(pValue)) {
            strOut.assign(pValue->valuestring, strnlen(pValue->valuestring, uMax));
            bOk = true;
        }
    }
    cJSON_Delete(pRoot);
    return bOk;
}

int CSSClientKMS::SetDialectParam(const char *szName, const char *szValue)
{
    if (std::strlen(szValue) > 259) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    (std::strcmp(szName, "KMS-Username") == 0 ? m_strUser : m_strPassword) = szValue;
    return 1;
}

bool CSSClientKMS::GetToken(std::string &strToken)
{
    const int32_t lHttp = NET_HTTPCLIENT_Create();
    if (lHttp < 0) {
        PassHttpError();
        return false;
    }
    const std::string strUrl = BuildUrl("/kms/services/rest/operationService/getTokenInfo?username=" + m_strUser +
                                        "&&password=" + m_strPassword);
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    bool bOk = Exchange(lHttp, strUrl, NET_HTTP_METHOD_GET, &struExchange) &&
        ParseKmsResponse(struExchange.pAnswer, "token", kTokenLength, strToken);
    NET_HTTPCLIENT_Destroy(lHttp);
    if (!bOk) {
        // Replaces the transport error that Exchange may have recorded, so a failed exchange and a
        // refused login look alike to the caller.
        SetUssLastError(USS_ERR_KMS_TOKEN);
    }
    return bOk;
}

int CSSClientKMS::DoUpload(char *szUrlOut, uint32_t dwUrlOutSize)
{
    // Checked before any request; a zero size would also wrap around in the "- 1" below.
    if (m_astrFiles[0].empty() || szUrlOut == nullptr || dwUrlOutSize == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    std::string strToken;
    if (!GetToken(strToken)) {
        return 0;
    }
    NET_UTILS_MIME_UNIT struUnit{};
    std::strcpy(struUnit.szName, "test.jpg");
    std::strncpy(struUnit.szFilePath, m_astrFiles[0].c_str(), sizeof(struUnit.szFilePath) - 1);
    struUnit.bFromFile = 1;
    // The part must be on the client before the exchange that sends it.
    if (NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_MIME, nullptr, 0, &struUnit, sizeof(struUnit)) == 0) {
        PassHttpError();
        return 0;
    }
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    std::string strUrl;
    if (!Exchange(m_lHttpClient, BuildUrl(m_strRequestPath + "?token=" + strToken), NET_HTTP_METHOD_POST,
                  &struExchange) ||
        !ParseKmsResponse(struExchange.pAnswer, "url", dwUrlOutSize - 1, strUrl)) {
        SetUssLastError(USS_ERR_KMS_UPLOAD);
        return 0;
    }
    std::memcpy(szUrlOut, strUrl.c_str(), strUrl.size() + 1);
    return 1;
}

int CSSClientKMS::DoDownload(const char *szPath, const char **ppData, uint32_t *pLength)
{
    std::string strToken;
    // A null path is caught before a token is requested; otherwise GetToken has already set the
    // error.
    if (szPath == nullptr || !GetToken(strToken)) {
        if (szPath == nullptr) {
            SetUssLastError(USS_ERR_PARAM);
        }
        return 0;
    }
    const std::string strPath =
        std::string(szPath) + (std::strchr(szPath, '?') != nullptr ? "&token=" : "?token=") + strToken;
    return CSSClientBase::DoDownload(strPath.c_str(), ppData, pLength);
}

} // namespace NETUplinq

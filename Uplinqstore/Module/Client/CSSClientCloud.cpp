/*
 * Talks to a cloud store in signed requests. An upload asks the configured server for its pools,
 * takes the first, asks for the best node of that pool, and posts the picture to the gateway named
 * in the answer together with the token received. SetHeadData signs each request over the method,
 * content type, date and path, so these must match what is then sent. The two lookups run on
 * temporary HTTP clients, which keeps their headers off the client's own handle. The keys must be
 * set through SetDialectParam beforehand, as they go into every signature.
 */
#include "Module/Client/CSSClientCloud.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <cjson/cJSON.h>

#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CProtocolProcBase.h"

namespace NETUplinq {

namespace {

// Indexed by the method number, so the order must follow the NET_HTTP_METHOD_ values.
const char *const kRequestMethodWords[] = {"GET", "PUT", "POST", "DELETE"};

// Only ever clears bOk, so a caller can set it once, read several members and test it at the end.
// A missing member, a wrong type or a null object gives an empty string; longer text is cut to
// uMax bytes.
std::string JsonString(const cJSON *pObject, const char *szName, size_t uMax, bool &bOk)
{
    const cJSON *pItem = cJSON_GetObjectItemCaseSensitive(pObject, szName);
    if (!cJSON_IsString(pItem)) {
        bOk = false;
        return std::string();
    }
    return std::string(pItem->valuestring, strnlen(pItem->valuestring, uMax));
}

// The part points into strValue without copying it, so the string must live until the request has
// been sent.
NET_UTILS_MIME_UNIT MemoryPart(const char *szName, const std::string &strValue)
{
    NET_UTILS_MIME_UNIT struUnit{};
    std::strcpy(struUnit.szContentDisposition, "form-data");
    std::strncpy(struUnit.szName, szName, sizeof(struUnit.szName) - 1);
    struUnit.dwContentLength = static_cast<uint32_t>(strValue.size());
    struUnit.pContent = strValue.data();
    return struUnit;
}

} // namespace

// Zero gives "Thu, 1 Jan 1970 0:0:0 GMT".
std::string FormatRequestDate(int64_t llTime)
{
    static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t tTime = static_cast<time_t>(llTime);
    std::tm tmUtc{};
    gmtime_r(&tTime, &tmUtc);
    char szDate[64];
    std::snprintf(szDate, sizeof(szDate), "%s, %d %s %d %d:%d:%d GMT", kDays[tmUtc.tm_wday], tmUtc.tm_mday,
                  kMonths[tmUtc.tm_mon], tmUtc.tm_year + 1900, tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec);
    return szDate;
}

bool SetHeadData(int32_t lHttp, const std::string &strAccessKey, uint8_t byMethod, const std::string &strSecretKey,
                 const std::string &strPath, const std::string &strContentType)
{
    // Keeps the index inside the word table.
    if (byMethod > NET_HTTP_METHOD_DELETE) {
        return false;
    }
    // Taken once and used for both the signature and the header; a second reading of the clock
    // could differ.
    const std::string strDate = FormatRequestDate(static_cast<int64_t>(std::time(nullptr)));
    // Drops what follows the ";", so "multipart/form-data; boundary=x" is signed as
    // "multipart/form-data". Without a ";" the whole text stays.
    const std::string strType = strContentType.substr(0, strContentType.find(';'));
    // The second line is left empty, and so is the third for a request without a content type: a
    // GET of "/p" signs "GET", two empty lines, the date and "/p".
    const std::string strToSign =
        std::string(kRequestMethodWords[byMethod]) + "\n\n" + strType + "\n" + strDate + "\n" + strPath;
    std::string strSignature;
    if (!CProtocolProcBase::GenerateSignature(strToSign, strSecretKey.c_str(), strSignature)) {
        return false;
    }
    const std::string strAuth = "norvcstor " + strAccessKey + ":" + strSignature;
    if (NET_HTTPCLIENT_SetParam(lHttp, ENUM_HTTP_CLIENT_HEADER, "Date", 4, strDate.data(),
                                static_cast<uint32_t>(strDate.size())) == 0 ||
        NET_HTTPCLIENT_SetParam(lHttp, ENUM_HTTP_CLIENT_HEADER, "Authorization", 13, strAuth.data(),
                                static_cast<uint32_t>(strAuth.size())) == 0) {
        USS_LOG_ERR("CSSClientCloud::SetHeadData NET_HTTPCLIENT_SetParam return fail");
        return false;
    }
    return true;
}

int CSSClientCloud::SetDialectParam(const char *szName, const char *szValue)
{
    if (std::strlen(szValue) > 63) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    (std::strcmp(szName, "Access-Key") == 0 ? m_strAccessKey : m_strSecretKey) = szValue;
    return 1;
}

// Sets no error code of its own when no client can be created; both callers set theirs for any
// failure.
bool CSSClientCloud::SignedGet(const std::string &strPath, std::string &strAnswer)
{
    const int32_t lHttp = NET_HTTPCLIENT_Create();
    if (lHttp < 0) {
        return false;
    }
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    // The headers must be on the client before the exchange, and a failed step skips the rest.
    const bool bOk = SetHeadData(lHttp, m_strAccessKey, NET_HTTP_METHOD_GET, m_strSecretKey, strPath, "") &&
        Exchange(lHttp, BuildUrl(strPath), NET_HTTP_METHOD_GET, &struExchange) && struExchange.dwStatus == 200;
    if (bOk) {
        // Copied before the client that produced the answer is destroyed.
        strAnswer.assign(struExchange.pAnswer, struExchange.dwAnswerLength);
    }
    NET_HTTPCLIENT_Destroy(lHttp);
    return bOk;
}

bool CSSClientCloud::GetPoolList(std::string &strPool)
{
    std::string strAnswer;
    bool bOk = SignedGet("/Norvcstor/PoolList", strAnswer);
    cJSON *pRoot = bOk ? cJSON_Parse(strAnswer.c_str()) : nullptr;
    // After a failed request or parse the root is null; cJSON then finds no list, and the array
    // test below turns that into a failure.
    const cJSON *pList = cJSON_GetObjectItemCaseSensitive(pRoot, "List");
    bOk = cJSON_IsArray(pList) && cJSON_GetArraySize(pList) > 0;
    if (bOk) {
        strPool = JsonString(cJSON_GetArrayItem(pList, 0), "PoolID", 32, bOk);
    }
    cJSON_Delete(pRoot);
    if (!bOk) {
        SetUssLastError(USS_ERR_CLOUD_POOL);
    }
    return bOk;
}

bool CSSClientCloud::GetBestNode(const std::string &strPool, std::string &strAddress, uint16_t &wPort,
                                 std::string &strToken)
{
    std::string strAnswer;
    bool bOk = SignedGet("/Norvcstor/BestNode?PoolID=" + strPool, strAnswer);
    cJSON *pRoot = bOk ? cJSON_Parse(strAnswer.c_str()) : nullptr;
    // Starts the flag that the three reads below share: one missing member fails the whole call,
    // though the outputs may already be partly written.
    bOk = pRoot != nullptr;
    strAddress = JsonString(pRoot, "GatewayIP", 127, bOk);
    // The port is expected as a JSON string, not a number, of at most five digits.
    const std::string strPort = JsonString(pRoot, "GatewayPort", 5, bOk);
    strToken = JsonString(pRoot, "Token", kTokenLength, bOk);
    wPort = static_cast<uint16_t>(std::atoi(strPort.c_str()));
    cJSON_Delete(pRoot);
    if (!bOk) {
        SetUssLastError(USS_ERR_CLOUD_NODE);
    }
    return bOk;
}

int CSSClientCloud::DoUpload(char *szUrlOut, uint32_t dwUrlOutSize)
{
    if (szUrlOut == nullptr || dwUrlOutSize == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    std::string strPool;
    std::string strGateway;
    std::string strToken;
    uint16_t wGatewayPort = 0;
    // Each step sets its own error code, and the second needs the pool found by the first.
    if (!GetPoolList(strPool) || !GetBestNode(strPool, strGateway, wGatewayPort, strToken)) {
        return 0;
    }
    std::ifstream file(m_astrFiles[0], std::ios::binary | std::ios::ate);
    if (m_astrFiles[0].empty() || !file) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // The stream was opened at its end, so the position is the file size.
    const std::string strLength = std::to_string(static_cast<long long>(file.tellg()));
    const std::string strTime = std::to_string(static_cast<long long>(std::time(nullptr)) * 1000);
    const std::string strType = "1";
    // The values are named variables because the parts only point at them; they have to outlast
    // the exchange below.
    NET_UTILS_MIME_UNIT astruUnits[6] = {MemoryPart("PoolID", strPool),          MemoryPart("TimeStamp", strTime),
                                         MemoryPart("PictureType", strType),     MemoryPart("Token", strToken),
                                         MemoryPart("PictureLength", strLength), MemoryPart("Picture", "")};
    std::strncpy(astruUnits[5].szFilePath, m_astrFiles[0].c_str(), sizeof(astruUnits[5].szFilePath) - 1);
    astruUnits[5].bFromFile = 1;
    // The empty string behind this part was a temporary and is gone by now; the content comes from
    // the file path instead.
    astruUnits[5].pContent = nullptr;
    if (NET_HTTPCLIENT_SetParam(m_lHttpClient, ENUM_HTTP_CLIENT_MIME, nullptr, 0, astruUnits, sizeof(astruUnits)) ==
        0) {
        PassHttpError();
        return 0;
    }
    char szContentType[256] = {0};
    // Asked for only after the parts are set, since the signature must cover the content type that
    // will be sent.
    NET_HTTPCLIENT_GetParam(m_lHttpClient, ENUM_HTTP_CLIENT_SEND_HEADER, "Content-Type", 12, szContentType,
                            sizeof(szContentType));
    if (!SetHeadData(m_lHttpClient, m_strAccessKey, NET_HTTP_METHOD_POST, m_strSecretKey, m_strRequestPath,
                     szContentType)) {
        SetUssLastError(USS_ERR_CLOUD_POOL);
        return 0;
    }
    // BuildUrl does not fit here: the host is the gateway from the node answer, not the configured
    // address.
    const std::string strUrl = std::string(m_byHttps != 0 ? "https://" : "http://") + strGateway + ":" +
        std::to_string(wGatewayPort) + m_strRequestPath;
    NET_HTTPCLIENT_EXCHANGE struExchange{};
    if (!Exchange(m_lHttpClient, strUrl, NET_HTTP_METHOD_POST, &struExchange)) {
        return 0;
    }
    cJSON *pRoot = cJSON_Parse(struExchange.pAnswer);
    bool bOk = pRoot != nullptr;
    // One byte less than the buffer, so the copy below has room for the terminator; a longer url
    // is cut.
    const std::string strPicture = JsonString(pRoot, "PictureUrl", dwUrlOutSize - 1, bOk);
    cJSON_Delete(pRoot);
    if (!bOk) {
        SetUssLastError(USS_ERR_CLOUD_NODE);
        return 0;
    }
    std::memcpy(szUrlOut, strPicture.c_str(), strPicture.size() + 1);
    return 1;
}

int CSSClientCloud::DoDownload(const char *szPath, const char **ppData, uint32_t *pLength)
{
    if (szPath == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // The path signed here is the same one the base class requests.
    if (!SetHeadData(m_lHttpClient, m_strAccessKey, NET_HTTP_METHOD_GET, m_strSecretKey, szPath, "")) {
        SetUssLastError(USS_ERR_CLOUD_POOL);
        return 0;
    }
    return CSSClientBase::DoDownload(szPath, ppData, pLength);
}

} // namespace NETUplinq

/*
 * Answers the cloud dialect: a pool list, a node to upload to, and the picture upload itself. Each
 * request must first pass CheckSign. The calls build on each other: the list offers pool "1", the
 * best-node call accepts that pool and issues a token registered with the listener, and the upload
 * requires both. Errors of the dialect are sent as JSON and count as answered, so those paths
 * return 1.
 */
#include "Module/ProtocolProc/CProtocolProcCloud.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenBase.h"

namespace NETUplinq {

namespace {

constexpr size_t kMaxPoolField = 511;

// cJSON allocates the text, so it is copied and released here; a failed print gives an empty
// string. The caller keeps ownership of the tree.
std::string PrintJson(cJSON *pRoot)
{
    char *szText = cJSON_Print(pRoot);
    std::string strText = szText != nullptr ? szText : "";
    cJSON_free(szText);
    return strText;
}

// Copies by length, which gives the number parsing below a terminated string whatever follows the
// part's data.
std::string PartText(const NET_HTTPSERVER_MIME_UNIT *pUnit)
{
    return std::string(pUnit->pData, pUnit->dwDataLength);
}

} // namespace

int CProtocolProcCloud::Proc(const SRequestContext &ctx)
{
    if (!CheckSign(ctx)) {
        USS_LOG_ERR("CProtocolProcCloud::Proc CheckSign fail");
        // CheckSign has already set the error answer, and returning 0 would report the request as
        // unanswered.
        return 1;
    }
    const char *szUrl = ctx.pInfo->szUrl;
    if (ctx.pInfo->byMethod == NET_HTTP_METHOD_POST) {
        return ProcUploadFile(ctx);
    }
    if (ctx.pInfo->byMethod == NET_HTTP_METHOD_GET) {
        // Both paths are 19 characters long, so this is a prefix test that lets a query string
        // follow.
        if (std::strncmp(szUrl, "/Norvcstor/PoolList", 19) == 0) {
            return ProcGetPoolList(ctx);
        }
        if (std::strncmp(szUrl, "/Norvcstor/BestNode", 19) == 0) {
            return ProcGetBestNode(ctx);
        }
    }
    return 0;
}

int CProtocolProcCloud::ProcGetPoolList(const SRequestContext &ctx)
{
    cJSON *pRoot = cJSON_CreateObject();
    cJSON *pList = cJSON_CreateArray();
    cJSON *pPool = cJSON_CreateObject();
    if (pRoot == nullptr || pList == nullptr || pPool == nullptr) {
        // The three objects are not linked yet, so each is deleted separately; cJSON_Delete
        // accepts null.
        cJSON_Delete(pRoot);
        cJSON_Delete(pList);
        cJSON_Delete(pPool);
        ReplyCloudError(ctx, CLOUD_ERR_INTERNAL);
        return 1;
    }
    cJSON_AddStringToObject(pPool, "PoolID", "1");
    cJSON_AddStringToObject(pPool, "PoolName", "test");
    const struct
    {
        const char *szName;
        int iValue;
    } kNumbers[] = {{"PoolType", 3},    {"CoverType", 0},  {"LockLimit", 10}, {"Size", 1000},
                    {"FreeSize", 1000}, {"PoolStatus", 1}, {"BeginTime", 1},  {"CoverTime", 1}};
    for (const auto &n : kNumbers) {
        cJSON_AddNumberToObject(pPool, n.szName, n.iValue);
    }
    cJSON_AddStringToObject(pPool, "DomainID", "1");
    // Adding hands over ownership: the pool now belongs to the list, and the list to the root
    // further down, so deleting the root frees everything.
    cJSON_AddItemToArray(pList, pPool);
    cJSON_AddStringToObject(pRoot, "Marker", "");
    cJSON_AddNumberToObject(pRoot, "MaxKeys", 3000);
    cJSON_AddFalseToObject(pRoot, "IsTruncated");
    cJSON_AddNumberToObject(pRoot, "PoolCount", 1);
    cJSON_AddItemToObject(pRoot, "List", pList);
    SetAnswer(ctx, 200, PrintJson(pRoot));
    cJSON_Delete(pRoot);
    return 1;
}

int CProtocolProcCloud::ProcGetBestNode(const SRequestContext &ctx)
{
    char szPool[kMaxPoolField + 1] = {0};
    if (!CopyFieldText(ctx.pInfo->szUrl, "PoolID=", "&", szPool, kMaxPoolField) || std::strcmp(szPool, "1") != 0) {
        ReplyCloudError(ctx, CLOUD_ERR_POOL);
        return 1;
    }
    CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
    if (pListen == nullptr) {
        ReplyCloudError(ctx, CLOUD_ERR_INTERNAL);
        return 1;
    }
    NET_USS_GATEWAY struGateway{};
    // Without a configured gateway the client is sent to this listener, using its listen address
    // and the port it is bound to.
    if (!CSSGlobalCtrl::Instance().GetGateway(struGateway)) {
        CopyRecordText(struGateway.szAddress, pListen->GetListenParam().szAddress);
        struGateway.dwPort = pListen->GetBoundPort();
    }
    char szToken[kFileIdLength + 1] = {0};
    cJSON *pRoot = cJSON_CreateObject();
    // The token is registered before it is sent, so that the later upload finds it valid. The root
    // is created first, so a failed allocation leaves no unused token behind.
    if (pRoot == nullptr || !MakeFileId(szToken) || !pListen->AddToken(szToken)) {
        cJSON_Delete(pRoot);
        ReplyCloudError(ctx, CLOUD_ERR_INTERNAL);
        return 1;
    }
    cJSON_AddStringToObject(pRoot, "GatewayIP", struGateway.szAddress);
    cJSON_AddStringToObject(pRoot, "GatewayPort", std::to_string(struGateway.dwPort).c_str());
    cJSON_AddStringToObject(pRoot, "Token", szToken);
    SetAnswer(ctx, 200, PrintJson(pRoot));
    cJSON_Delete(pRoot);
    return 1;
}

int CProtocolProcCloud::ProcUploadFile(const SRequestContext &ctx)
{
    std::vector<NET_HTTPSERVER_MIME_UNIT> vecUnits;
    if (!GetMimeData(ctx, vecUnits)) {
        SetError(ctx, "CProtocolProcCloud::ProcUploadFile GetMimeData fail");
        return 0;
    }
    static const char *const kNames[] = {"PoolID", "TimeStamp", "PictureType", "Token", "PictureLength", "Picture"};
    // Slots follow the order of kNames, and the checks below use the same indexes. If a name
    // occurs twice the last part wins; unknown names are ignored. The pointers refer into
    // vecUnits, which must not change while they are used.
    const NET_HTTPSERVER_MIME_UNIT *apParts[6] = {nullptr};
    for (const NET_HTTPSERVER_MIME_UNIT &unit : vecUnits) {
        for (size_t i = 0; i < 6; ++i) {
            if (std::strcmp(unit.szName, kNames[i]) == 0) {
                apParts[i] = &unit;
            }
        }
    }
    for (const NET_HTTPSERVER_MIME_UNIT *pPart : apParts) {
        if (pPart == nullptr) {
            ReplyCloudError(ctx, CLOUD_ERR_PARAM);
            return 1;
        }
    }
    int iError = 0;
    const long long llPictureType = std::atoll(PartText(apParts[2]).c_str());
    CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
    const std::string strToken = PartText(apParts[3]);
    const long long llLength = std::atoll(PartText(apParts[4]).c_str());
    // The first failing test picks the error. The listener must be tested before CheckToken is
    // called on it. atoll gives 0 for text that is not a number, which the ranges reject. The
    // announced length must equal the bytes received: "1000" with a 999-byte picture gives
    // CLOUD_ERR_LENGTH.
    if (PartText(apParts[0]) != "1") {
        iError = CLOUD_ERR_POOL;
    } else if (std::atoll(PartText(apParts[1]).c_str()) <= 0 || llPictureType < 1 || llPictureType > 3) {
        iError = CLOUD_ERR_PARAM;
    } else if (pListen == nullptr) {
        iError = CLOUD_ERR_INTERNAL;
    } else if (strToken.empty() || !pListen->CheckToken(strToken.c_str())) {
        iError = CLOUD_ERR_TOKEN;
    } else if (llLength <= 0 || static_cast<unsigned long long>(llLength) != apParts[5]->dwDataLength) {
        iError = CLOUD_ERR_LENGTH;
    }
    if (iError != 0) {
        USS_LOG_ERR("CProtocolProcCloud::ProcUploadFile MIMEs are incorrect");
        ReplyCloudError(ctx, iError);
        return 1;
    }
    // SaveFile fills this with the url of the stored picture, which becomes the answer's
    // PictureUrl.
    char szUrl[NET_USS_URL_SIZE] = {0};
    if (!CBusinessProc(ctx.lListenHandle, CBusinessProc::MODE_PLAIN)
             .SaveFile(apParts[5]->szFileName, apParts[5]->pData, apParts[5]->dwDataLength, szUrl, 1)) {
        ReplyCloudError(ctx, CLOUD_ERR_INTERNAL);
        return 1;
    }
    SetAnswer(ctx, 200, std::string("{\"PictureUrl\": \"") + szUrl + "\"}");
    return 1;
}

} // namespace NETUplinq

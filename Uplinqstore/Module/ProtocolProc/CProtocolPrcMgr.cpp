/*
 * Routes requests in two stages that share the same path prefixes. OnHeaders runs before the body
 * and may attach a body or part receiver or mark the request quick, but only when the server keeps
 * files itself. Proc later reads the request info again, picks a handler and runs it. The two
 * stages pass nothing to each other directly: what OnHeaders arranged stays with the request. A
 * path added to ChooseHandler whose handler may wait for the host must also be excluded from the
 * quick cases.
 */
#include "Module/ProtocolProc/CProtocolPrcMgr.h"

#include <cstring>
#include <memory>
#include <new>

#include "Module/Business/CBusinessProc.h"
#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CMultipartUploadReceiver.h"
#include "Module/ProtocolProc/CVrbUploadReceiver.h"
#include "Module/ProtocolProc/CProtocolProcCloud.h"
#include "Module/ProtocolProc/CProtocolProcDownload.h"
#include "Module/ProtocolProc/CProtocolProcKMS.h"
#include "Module/ProtocolProc/CProtocolProcRemove.h"
#include "Module/ProtocolProc/CProtocolProcTomcat.h"
#include "Module/ProtocolProc/CProtocolProcVRB.h"

namespace NETUplinq {

namespace {

// Only the beginning is compared, so a query string may follow: "/sdk.post?a=1" matches
// "/sdk.post".
bool Starts(const char *szUrl, const char *szPrefix)
{
    return std::strncmp(szUrl, szPrefix, std::strlen(szPrefix)) == 0;
}

// A download of a stored file that asks the host nothing: no KMS or cloud
// query, and no signature whose secret key the host may be asked for.
bool IsPlainDownload(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo,
                     const NET_HTTPSERVER_REQUEST_INFO &info)
{
    if (info.byMethod != NET_HTTP_METHOD_GET ||
        Starts(info.szUrl, "/kms/services/rest/operationService/getTokenInfo") ||
        Starts(info.szUrl, "/Norvcstor/PoolList") || Starts(info.szUrl, "/Norvcstor/BestNode")) {
        return false;
    }
    // Only a definite not-found error counts as unsigned. The small buffer is enough because the
    // value itself is not used, and a lookup that fails for another reason, such as lack of room,
    // still counts as signed and keeps the request off the event thread.
    static const char kAuthorization[] = "Authorization";
    char szValue[8] = {0};
    const bool bSigned =
        NET_HTTPSERVER_GetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_HEADER_VALUE, kAuthorization,
                                  sizeof(kAuthorization) - 1, szValue, sizeof(szValue)) != 0 ||
        NET_UTILS_GetLastError() != NET_UTILS_ERR_NOT_FOUND;
    return !bSigned;
}

// Failure is only logged, because the mark affects where the callback runs and not what it
// answers.
void MarkQuick(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo)
{
    if (NET_HTTPSERVER_SetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_QUICK_CALLBACK, nullptr, 0, nullptr, 0) ==
        0) {
        USS_LOG_ERR("CProtocolPrcMgr::OnHeaders the request cannot be marked quick, error %u",
                    NET_UTILS_GetLastError());
    }
}

// Tomcat and KMS parts go into their upload files as they arrive (their
// handlers still ask the host, so they are not quick). A request that is not
// multipart keeps no receiver and is refused by its handler as before.
void TakePartsAsTheyArrive(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo)
{
    auto *pReceiver = new (std::nothrow) CMultipartUploadReceiver(CSSGlobalCtrl::Instance().ActiveFolder());
    if (pReceiver == nullptr) {
        return;
    }
    // Once the server accepts this registration, the receiver is deleted through OnPart's closing
    // call. Until then it belongs to this function, which is why the failure branch below deletes
    // it.
    const NET_HTTPSERVER_PART_RECEIVER receiver{&CMultipartUploadReceiver::OnPart, pReceiver};
    if (NET_HTTPSERVER_SetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_PART_RECEIVER, nullptr, 0, &receiver,
                                  sizeof(receiver)) == 0) {
        // A state error is an expected refusal and is not logged; other errors are. The request
        // goes on without a receiver either way.
        if (NET_UTILS_GetLastError() != NET_UTILS_ERR_STATE) {
            USS_LOG_ERR("CProtocolPrcMgr::OnHeaders the parts cannot be taken as they arrive, error %u",
                        NET_UTILS_GetLastError());
        }
        delete pReceiver;
    }
}

// Null means that no handler exists for the method and path. For GET the specific paths must be
// tested first, since anything left over is treated as a download; POST has no such default, and
// DELETE ignores the path here.
std::unique_ptr<CProtocolProcBase> ChooseHandler(uint8_t byMethod, const char *szUrl)
{
    switch (byMethod) {
    case NET_HTTP_METHOD_GET:
        if (Starts(szUrl, "/kms/services/rest/operationService/getTokenInfo")) {
            return std::make_unique<CProtocolProcKMS>();
        }
        if (Starts(szUrl, "/Norvcstor/PoolList") || Starts(szUrl, "/Norvcstor/BestNode")) {
            return std::make_unique<CProtocolProcCloud>();
        }
        return std::make_unique<CProtocolProcDownload>();
    case NET_HTTP_METHOD_POST:
        if (Starts(szUrl, "/service/upload_pic.php")) {
            return std::make_unique<CProtocolProcTomcat>();
        }
        if (Starts(szUrl, "/sdk.post")) {
            return std::make_unique<CProtocolProcVRB>();
        }
        if (Starts(szUrl, "/kms/services/rest/uploadService/httpFileUpload")) {
            return std::make_unique<CProtocolProcKMS>();
        }
        if (Starts(szUrl, "/Norvcstor/Picture/Write")) {
            return std::make_unique<CProtocolProcCloud>();
        }
        return nullptr;
    case NET_HTTP_METHOD_DELETE: return std::make_unique<CProtocolProcRemove>();
    default: return nullptr;
    }
}

} // namespace

int CProtocolPrcMgr::Proc(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lListenHandle,
                          const NET_HTTPSERVER_DATA *pData, char *szError)
{
    auto pInfo = std::make_unique<NET_HTTPSERVER_REQUEST_INFO>();
    if (NET_HTTPSERVER_GetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, pInfo.get(),
                                  sizeof(NET_HTTPSERVER_REQUEST_INFO)) == 0) {
        std::strcpy(szError, "CProtocolPrcMgr::Proc NET_HTTPSERVER_GetParam fail");
        return 0;
    }
    // The prefix tests and the masking below read the url as a C string, so it is terminated
    // whatever the server filled in.
    pInfo->szUrl[sizeof(pInfo->szUrl) - 1] = '\0';
    const uint8_t byMethod = pInfo->byMethod;
    // Other methods return without touching szError, so the caller sees whatever it held before.
    if (byMethod != NET_HTTP_METHOD_GET && byMethod != NET_HTTP_METHOD_POST && byMethod != NET_HTTP_METHOD_DELETE) {
        return 0;
    }
    char szLoggedUrl[sizeof(pInfo->szUrl)];
    // A url can carry a token, so the log gets the masked copy while the handler works on the real
    // one.
    NET_UTILS_MaskUrlSecrets(pInfo->szUrl, szLoggedUrl, sizeof(szLoggedUrl));
    USS_LOG_DBG("request %u %s", byMethod, szLoggedUrl);
    std::unique_ptr<CProtocolProcBase> pHandler = ChooseHandler(byMethod, pInfo->szUrl);
    if (pHandler == nullptr) {
        std::strcpy(szError, "CProtocolPrcMgr::Proc new fail or unkown protocol.");
        return 0;
    }
    // The context only borrows its pointers; pInfo lives until this function returns, so a handler
    // must not keep the context beyond its Proc.
    const SRequestContext ctx{hConnection, dwRequestNo, lListenHandle, pInfo.get(), pData, szError};
    return pHandler->Proc(ctx) != 0 ? 1 : 0;
}

void CProtocolPrcMgr::OnHeaders(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lListenHandle)
{
    auto pInfo = std::make_unique<NET_HTTPSERVER_REQUEST_INFO>();
    if (NET_HTTPSERVER_GetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, pInfo.get(),
                                  sizeof(NET_HTTPSERVER_REQUEST_INFO)) == 0) {
        // Nothing has been attached yet, so giving up here just leaves the request to the ordinary
        // path.
        return;
    }
    pInfo->szUrl[sizeof(pInfo->szUrl) - 1] = '\0';
    CBusinessProc business(lListenHandle, CBusinessProc::MODE_PLAIN);
    if (!business.KeepsFilesItself()) {
        return; // the host keeps the files: every request may wait for it
    }
    // This must follow the check of who keeps the files: a plain download can avoid waiting only
    // when the files are the server's own.
    if (IsPlainDownload(hConnection, dwRequestNo, *pInfo)) {
        MarkQuick(hConnection, dwRequestNo);
        return;
    }
    if (pInfo->byMethod != NET_HTTP_METHOD_POST) {
        return;
    }
    if (Starts(pInfo->szUrl, "/service/upload_pic.php") ||
        Starts(pInfo->szUrl, "/kms/services/rest/uploadService/httpFileUpload")) {
        TakePartsAsTheyArrive(hConnection, dwRequestNo);
        return;
    }
    if (!Starts(pInfo->szUrl, "/sdk.post")) {
        return;
    }
    auto *pReceiver = new (std::nothrow) CVrbUploadReceiver(CSSGlobalCtrl::Instance().ActiveFolder());
    const NET_HTTPSERVER_BODY_RECEIVER receiver{&CVrbUploadReceiver::OnBody, pReceiver};
    // A failed allocation skips this call and the branch, and the upload is then handled without a
    // receiver. If the server refuses the registration, the receiver still belongs to this
    // function and is deleted.
    if (pReceiver != nullptr &&
        NET_HTTPSERVER_SetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_BODY_RECEIVER, nullptr, 0, &receiver,
                                  sizeof(receiver)) == 0) {
        USS_LOG_ERR("CProtocolPrcMgr::OnHeaders the body cannot be taken as it arrives, error %u",
                    NET_UTILS_GetLastError());
        delete pReceiver;
        return;
    }
    // An upload is marked quick only once its body receiver is in place; otherwise it stays with
    // the callback workers.
    if (pReceiver != nullptr) {
        MarkQuick(hConnection, dwRequestNo);
    }
}

} // namespace NETUplinq

/*
 * Handles two requests: a GET for the token path, which checks the url's user and password and
 * issues a token, and a POST, which stores one uploaded file for the account behind such a token.
 * The two meet in the listener: the first step adds the token with its account to the listener's
 * list, the second looks it up there. The listener also counts failed logins per peer address.
 * Refusals meant for the client go out as JSON with ret 1 under status 200; a return of 0 reports
 * a request that could not be processed.
 */
#include "Module/ProtocolProc/CProtocolProcKMS.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/CBusinessProc.h"
#include "Module/Business/UssCommon.h"
#include "Module/ProtocolProc/CMultipartUploadReceiver.h"
#include "Module/SSListen/CSSListenBase.h"

namespace NETUplinq {

namespace {

constexpr const char *kTokenPath = "/kms/services/rest/operationService/getTokenInfo";
constexpr size_t kMaxCredentialField = 511;
constexpr const char *kLoginWaitMessage = "登录失败次数过多，请稍后再试";

} // namespace

int CProtocolProcKMS::Proc(const SRequestContext &ctx)
{
    // Only the length of kTokenPath is compared, so the query with the user name and password may
    // follow the path.
    if (ctx.pInfo->byMethod == NET_HTTP_METHOD_GET &&
        std::strncmp(ctx.pInfo->szUrl, kTokenPath, std::strlen(kTokenPath)) == 0) {
        return Proc_GetToken(ctx);
    }
    if (ctx.pInfo->byMethod == NET_HTTP_METHOD_POST) {
        return Proc_UploadFile(ctx);
    }
    return 1;
}

// The checks form one else-if chain: the first that fails sets szMessage and the later ones do not
// run. The order matters: the wait of the address is asked before CheckKMSUser, and a token is
// made and listed only after the login has passed.
int CProtocolProcKMS::Proc_GetToken(const SRequestContext &ctx)
{
    char szUser[kMaxCredentialField + 1] = {0};
    char szPassword[kMaxCredentialField + 1] = {0};
    char szToken[kFileIdLength + 1] = {0};
    const char *szMessage = nullptr;
    CSSListenBase *pListen = nullptr;
    const std::string strPeer = ctx.pInfo->szPeerAddress;
    uint64_t ullWait = 0;
    bool bLogged = false; // the login refusals name the address themselves
    if (!CopyFieldText(ctx.pInfo->szUrl, "username=", "&", szUser, kMaxCredentialField)) {
        szMessage = "URI无用户名";
    } else if (!CopyFieldText(ctx.pInfo->szUrl, "password=", nullptr, szPassword, kMaxCredentialField)) {
        szMessage = "URI无密码";
    } else if ((pListen = GetHttpListen(ctx.lListenHandle)) == nullptr) {
        szMessage = "服务器错误";
    } else if ((ullWait = pListen->LoginThrottle().WaitAt(strPeer, uplinqwire::CFailureThrottle::NowMs())) > 0) {
        // Guessing is slowed per address: not even a right password counts while it waits.
        szMessage = kLoginWaitMessage;
        bLogged = true;
        USS_LOG_ERR("storage login from %s refused unchecked: %llu ms of its wait after %u failed logins are left",
                    strPeer.c_str(), static_cast<unsigned long long>(ullWait),
                    pListen->LoginThrottle().Failures(strPeer));
    } else if (!pListen->CheckKMSUser(szUser, szPassword)) {
        szMessage = "用户信息校验错误";
        bLogged = true;
        // Counts this failure and gets the wait it brings, so the log can name both.
        ullWait = pListen->LoginThrottle().FailedAt(strPeer, uplinqwire::CFailureThrottle::NowMs());
        USS_LOG_ERR("storage login from %s failed: wrong user or password (%u in a row); its next try waits %llu ms",
                    strPeer.c_str(), pListen->LoginThrottle().Failures(strPeer),
                    static_cast<unsigned long long>(ullWait));
    } else if (!MakeFileId(szToken) || !pListen->AddToken(szToken, szUser)) {
        szMessage = "Token生成失败";
    }
    // A null message means that every check passed, so pListen is set here. A correct login whose
    // token could not be made neither adds to the failure count nor resets it.
    if (szMessage == nullptr) {
        pListen->LoginThrottle().Succeeded(strPeer);
    }
    std::memset(szPassword, 0, sizeof(szPassword));
    // Both bodies are built from fixed texts and the generated token, never from url text, so
    // nothing needs JSON escaping.
    char szBody[256];
    if (szMessage == nullptr) {
        std::snprintf(szBody, sizeof(szBody), "{\"ret\":%d,\"msg\":\"%s\",\"token\":\"%s\"}", 0, "操作成功", szToken);
    } else {
        if (!bLogged) {
            USS_LOG_ERR("CProtocolProcKMS::Proc_GetToken refused: %s", szMessage);
        }
        std::snprintf(szBody, sizeof(szBody), "{\"ret\":%d,\"msg\":\"%s\"}", 1, szMessage);
    }
    SetAnswer(ctx, 200, szBody);
    return 1;
}

// Uploads need a valid token: a url without one is refused like a wrong one.
int CProtocolProcKMS::Proc_UploadFile(const SRequestContext &ctx)
{
    CMultipartUploadReceiver *pReceiver = CMultipartUploadReceiver::Of(ctx);
    std::vector<NET_HTTPSERVER_MIME_UNIT> vecUnits;
    // The parts come from the receiver if there is one, else from GetMimeData; a failed
    // GetMimeData counts as zero parts.
    const size_t uParts =
        pReceiver != nullptr ? pReceiver->Parts().size() : (GetMimeData(ctx, vecUnits) ? vecUnits.size() : 0);
    // Exactly one file is accepted. The front() calls below rely on this, as they must not run on
    // an empty list.
    if (uParts != 1) {
        SetError(ctx, "CProtocolProcKMS::Proc_UploadFile GetMimeData fail");
        return 0;
    }
    std::string strToken;
    size_t uKeyLength = 0;
    const bool bToken = UrlToken(ctx.pInfo->szUrl, strToken, uKeyLength);
    CSSListenBase *pListen = GetHttpListen(ctx.lListenHandle);
    if (pListen == nullptr) {
        SetError(ctx, "CProtocolProcKMS::Proc_UploadFile GetHttpListen fail");
        return 0;
    }
    std::string strOwner;
    if (!bToken || !pListen->CheckToken(strToken.c_str(), &strOwner)) {
        SetAnswer(ctx, 200, "{\"ret\":1,\"msg\":\"token值校验失败!\"}");
        return 1;
    }
    char szUrl[NET_USS_URL_SIZE] = {0};
    // The index keeps who uploaded the file: the account the token was issued to.
    CBusinessProc business(ctx.lListenHandle, CBusinessProc::MODE_KMS);
    business.SetUploader(strOwner);
    // Both ways fill szUrl, which the answer returns to the client.
    const bool bSaved = pReceiver != nullptr ? business.SaveUpload(pReceiver->Parts().front().strFileName.c_str(),
                                                                   *pReceiver->Parts().front().pUpload, szUrl, 1)
                                             : business.SaveFile(vecUnits.front().szFileName, vecUnits.front().pData,
                                                                 vecUnits.front().dwDataLength, szUrl, 1);
    if (!bSaved) {
        SetAnswer(ctx, 200, "{\"ret\":1,\"msg\":\"文件保存失败!\"}");
        return 1;
    }
    SetAnswer(ctx, 200, std::string("{\"ret\":0,\"msg\":\"操作成功!\",\"url\":\"") + szUrl + "\"}");
    return 1;
}

} // namespace NETUplinq

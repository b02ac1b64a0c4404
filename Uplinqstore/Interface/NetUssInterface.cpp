// The NET_USS_ exports: argument checks, then the listener or client table.
#include <Uplinqstore/NetUssInterface.h>

#include <cstring>

#include <Fieldutil/Fieldutil.h>
#include <mbedtls/md.h>

#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UssCommon.h"
#include "Module/Client/CSSClientBase.h"
#include "Module/Client/CSSClientMgr.h"
#include "Module/SSListen/CSSListenMgr.h"

using namespace NETUplinq;

namespace {

CSSGlobalCtrl &Ctrl()
{
    return CSSGlobalCtrl::Instance();
}

// Runs fn on a client with its slot locked; 0 for an empty or invalid slot.
template<typename Fn>
int WithClient(int32_t lHandle, Fn fn)
{
    // The pointer is null when no client table exists, so it is tested together with the handle
    // before anything is locked.
    CSSClientMgr *pMgr = Ctrl().GetClientMgr();
    if (lHandle < 0 || pMgr == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    // A return of 0 means that the slot was not locked, so this path must leave without
    // UnlockMember.
    if (pMgr->LockMember(lHandle) == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    auto *pClient = static_cast<CSSClientBase *>(pMgr->GetMember(lHandle));
    // The result is held in a local so that the slot can be unlocked before returning. A null
    // member gives 0 without setting a last error, but still passes through the unlock. fn runs
    // with the slot locked for its full length, so a long upload or download holds that slot until
    // it ends.
    const int iResult = pClient != nullptr ? fn(*pClient) : 0;
    pMgr->UnlockMember(lHandle);
    return iResult;
}

} // namespace

// Counts the export in for its whole body; returns `fail` when the module is not initialised.
#define USS_ENTER(fail)                              \
    Wirekit::CCtrlBase::CCallScope ussScope(Ctrl()); \
    if (!ussScope.IsIn()) {                          \
        return fail;                                 \
    }

int NET_USS_Init(void)
{
    // On failure the last error is left as Init set it; only success resets it below.
    if (Ctrl().Init() == 0) {
        return 0;
    }
    SetUssLastError(USS_ERR_SUCCESS);
    return 1;
}

int NET_USS_Fini(void)
{
    // Logged before Fini, because the teardown may end in CoreBase_Fini.
    USS_LOG_INF("-------NET_USS_Fini---");
    return Ctrl().Fini();
}

uint32_t NET_USS_GetLastError(void)
{
    // Asks CheckInit directly instead of using USS_ENTER, so that an uninitialised module is
    // reported as an error code of its own and not as a plain failure value.
    if (Ctrl().CheckInit() == 0) {
        return USS_ERR_NOT_INIT;
    }
    return CoreBase_GetLastError();
}

int NET_USS_SetLogToFile(uint32_t dwLevel, const char *szFolder, int bAutoDelete)
{
    USS_ENTER(0);
    // The core's log is set first; if that fails, the Fieldutil log is left untouched. If only the
    // second call fails, the result is 0 although the core's log has already been switched.
    if (CoreBase_SetLogFile(static_cast<int>(dwLevel), szFolder, bAutoDelete) == 0) {
        return 0;
    }
    // Fieldutil logs into a subfolder of the same place: "/var/log" becomes
    // "/var/log/FieldutilSdkLog/". A null or empty folder gets no slash in front, so the result
    // stays the relative path "FieldutilSdkLog/" and does not land in the root.
    std::string strFolder = szFolder != nullptr ? szFolder : "";
    if (!strFolder.empty() && strFolder.back() != '/' && strFolder.back() != '\\') {
        strFolder += '/';
    }
    strFolder += "FieldutilSdkLog/";
    return NET_UTILS_SetLogToFile(dwLevel, strFolder.c_str(), bAutoDelete) != 0 ? 1 : 0;
}

uint32_t NET_USS_GetBuildVersion(void)
{
    USS_ENTER(0);
    // The four numbers are written out here and again in CSSGlobalCtrl::InitAllResource, while the
    // return value comes from kUssBuildVersion (0x02020102, one byte for each number). A version
    // change has to touch all three places.
    USS_LOG_INF("version:Uplinq SS version is %d.%d.%d.%d, %s.", 2, 2, 1, 2, kUssBuildDate);
    return kUssBuildVersion;
}

int NET_USS_SetSDKInitCfg(uint32_t dwType, uintptr_t value)
{
    // There is no USS_ENTER here, so settings are accepted before NET_USS_Init. The storage folder
    // depends on that, as the index path is built during initialisation. dwType decides whether
    // value is read as a pointer or as a plain number, so a wrong pairing makes a number be used
    // as an address.
    switch (dwType) {
    case NET_USS_CFG_STORAGE_FOLDER: return Ctrl().SetStorageFolder(reinterpret_cast<const char *>(value));
    case NET_USS_CFG_NUMBER: return Ctrl().SetNumber(value);
    case NET_USS_CFG_GATEWAY: return Ctrl().SetGateway(reinterpret_cast<const NET_USS_GATEWAY *>(value));
    default: return 0;
    }
}

int NET_USS_SetListenHttpsParam(const NET_USS_HTTPS_PARAM *pParam)
{
    USS_ENTER(0);
    return Ctrl().GetListenMgr()->SetHttpsParam(pParam);
}

int32_t NET_USS_StartListen(const NET_USS_LISTEN_PARAM *pParam)
{
    USS_ENTER(-1);
    // An access key needs a secret key and a KMS user needs a password; the reverse, a secret
    // without its access key, passes. The memchr tests then require a terminator inside each fixed
    // array, so that later reads as C strings, such as the log line below, stay within the record.
    if (pParam == nullptr || (pParam->szAccessKey[0] != '\0' && pParam->szSecretKey[0] == '\0') ||
        (pParam->szKmsUserName[0] != '\0' && pParam->szKmsPassword[0] == '\0') ||
        std::memchr(pParam->szAddress, '\0', sizeof(pParam->szAddress)) == nullptr ||
        std::memchr(pParam->szKmsUserName, '\0', sizeof(pParam->szKmsUserName)) == nullptr ||
        std::memchr(pParam->szKmsPassword, '\0', sizeof(pParam->szKmsPassword)) == nullptr ||
        std::memchr(pParam->szAccessKey, '\0', sizeof(pParam->szAccessKey)) == nullptr ||
        std::memchr(pParam->szSecretKey, '\0', sizeof(pParam->szSecretKey)) == nullptr) {
        USS_LOG_ERR("NET_USS_StartListen bad listen record");
        SetUssLastError(USS_ERR_PARAM);
        return -1;
    }
    // Handles start at 0, which is why this export fails with -1 and not with 0.
    const int32_t lHandle = Ctrl().GetListenMgr()->StartListen(pParam);
    if (lHandle >= 0) {
        SetUssLastError(USS_ERR_SUCCESS);
    }
    USS_LOG_INF("NET_USS_StartListen IP = %s, port = %d, handle = %d", pParam->szAddress, pParam->wPort, lHandle);
    return lHandle;
}

int NET_USS_StopListen(int32_t lHandle)
{
    USS_ENTER(0);
    USS_LOG_INF("NET_USS_StopListen, handle = %d", lHandle);
    if (Ctrl().GetListenMgr()->StopListen(lHandle) == 0) {
        return 0;
    }
    SetUssLastError(USS_ERR_SUCCESS);
    return 1;
}

uint16_t NET_USS_GetListenPort(int32_t lHandle)
{
    USS_ENTER(0);
    // Port 0 doubles as the failure value: it is returned for an uninitialised module as well as
    // for a handle without a listener, and only the last error tells them apart.
    CSSListenBase *pListen = Ctrl().GetListenMgr()->GetHttpListen(lHandle);
    if (pListen == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    return pListen->GetBoundPort();
}

int32_t NET_USS_CreateClient(const NET_USS_CLIENT_PARAM *pParam)
{
    USS_ENTER(-1);
    if (pParam == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return -1;
    }
    const int32_t lHandle = Ctrl().GetClientMgr()->CreateClient(pParam);
    if (lHandle >= 0) {
        SetUssLastError(USS_ERR_SUCCESS);
    }
    USS_LOG_INF("NET_USS_CreateClient Type = %d, IP = %s, port = %d, handle = %d", pParam->iType, pParam->szAddress,
                pParam->wPort, lHandle);
    return lHandle;
}

int NET_USS_ClientSetParam(int32_t lHandle, const char *szName, const char *szValue)
{
    USS_ENTER(0);
    // The name is checked before the slot is locked. szValue is passed on as it came, null
    // included, so its meaning is decided by the client's SetParam.
    if (lHandle < 0 || szName == nullptr || *szName == '\0') {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    return WithClient(lHandle, [&](CSSClientBase &client) { return client.SetParam(szName, szValue); });
}

int NET_USS_ClientSetTimeout(int32_t lHandle, uint32_t dwConnectMs, uint32_t dwExchangeMs)
{
    USS_ENTER(0);
    return WithClient(lHandle, [&](CSSClientBase &client) { return client.SetTimeout(dwConnectMs, dwExchangeMs); });
}

int NET_USS_ClientDoUpload(int32_t lHandle, char *szUrlOut, uint32_t dwUrlOutSize)
{
    USS_ENTER(0);
    return WithClient(lHandle, [&](CSSClientBase &client) { return client.DoUpload(szUrlOut, dwUrlOutSize); });
}

int NET_USS_ClientDoDownload(int32_t lHandle, const char *szPath, const char **ppData, uint32_t *pLength)
{
    USS_ENTER(0);
    return WithClient(lHandle, [&](CSSClientBase &client) { return client.DoDownload(szPath, ppData, pLength); });
}

int NET_USS_DestroyClient(int32_t lHandle)
{
    USS_ENTER(0);
    if (Ctrl().GetClientMgr()->DestroyClient(lHandle) == 0) {
        return 0;
    }
    SetUssLastError(USS_ERR_SUCCESS);
    return 1;
}

int NET_USS_HAMSHA256(const char *szMessage, const char *szKey, char *szOut, uint32_t dwOutSize)
{
    // Needs no initialised module, as it uses no listener or client state.
    if (szMessage == nullptr || szKey == nullptr || szOut == nullptr || dwOutSize == 0) {
        SetUssLastError(USS_ERR_PARAM);
        return 0;
    }
    const mbedtls_md_info_t *pInfo = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    unsigned char abyDigest[32];
    if (pInfo == nullptr ||
        mbedtls_md_hmac(pInfo, reinterpret_cast<const unsigned char *>(szKey), std::strlen(szKey),
                        reinterpret_cast<const unsigned char *>(szMessage), std::strlen(szMessage), abyDigest) != 0) {
        return 0;
    }
    // The 32 digest bytes become 44 Base64 characters, so the caller's buffer needs at least 45
    // bytes to hold them with a terminator.
    return CoreBase_Base64_Encode(abyDigest, sizeof(abyDigest), szOut, static_cast<int>(dwOutSize)) > 0 ? 1 : 0;
}

// The CoreBase_ TLS exports (namespace Wirekit): session objects are created
// and configured under the global control's TLS-library lock.
#include <new>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include "ComInterfaceEnter.h"
#include "Depend/SSL/CSSLTrans.h"

namespace Wirekit {

namespace {

// Common path of the four create exports; bServer is 0 for a client and 1 for a server. The lock
// covers LoadSSLLib because the first use of a side and version creates the context that later
// sessions share.
CSSLTransInterface *CreateSide(int bServer, unsigned int uVersion)
{
    // Versions 0 to 5 go on to LoadSSLLib, which may still refuse one with its own error code; 6
    // and above stop here, before the lock is taken.
    if (uVersion >= 6) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    if (GetCoreBaseGlobalCtrl()->SSLLibLock() == 0) {
        if (bServer == 0) {
            CORE_LOG_ERR("CoreBase_CreateSSLTrans, GetCoreBaseGlobalCtrl()->SSLLibLock()");
        }
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    CSSLTransInterface *pTrans = nullptr;
    // On null the last error set by LoadSSLLib is left as it is, and control still reaches the
    // unlock below.
    if (CSSLTrans::LoadSSLLib(bServer, uVersion) != nullptr) {
        pTrans = new (std::nothrow) CSSLTrans(bServer, uVersion);
        if (pTrans == nullptr) {
            SetCoreLastError(CORE_ERR_RESOURCE);
        }
    }
    GetCoreBaseGlobalCtrl()->SSLLibUnlock();
    return pTrans;
}

} // namespace

CSSLTransInterface *CoreBase_CreateSSLTransEx(unsigned int uVersion)
{
    CORE_ENTER(nullptr)
    return CreateSide(0, uVersion);
}

CSSLTransInterface *CoreBase_CreateSSLTrans()
{
    return CoreBase_CreateSSLTransEx(0);
}

CSSLTransInterface *CoreBase_CreateSSLServerEx(unsigned int uVersion)
{
    CORE_ENTER(nullptr)
    return CreateSide(1, uVersion);
}

CSSLTransInterface *CoreBase_CreateSSLServer()
{
    return CoreBase_CreateSSLServerEx(0);
}

// The cast gives null for a null pointer and for an object of another class alike, so neither is
// deleted; the logged address tells them apart.
void CoreBase_DestroySSLTrans(CSSLTransInterface *pTrans)
{
    CORE_ENTER()
    auto *p = dynamic_cast<CSSLTrans *>(pTrans);
    if (p == nullptr) {
        CoreAssert();
        CORE_LOG_ERR("CoreBase_DestroySSLTrans point[%p] is null!", static_cast<void *>(pTrans));
        return;
    }
    delete p;
}

namespace {

// Checks the object and the record before taking the lock, so these early returns have nothing to
// unlock.
int SetParam(CSSLTransInterface *pTrans, const void *pParam, unsigned int uLen, bool bServer)
{
    auto *p = dynamic_cast<CSSLTrans *>(pTrans);
    const char *szName = bServer ? "CoreBase_SetSSLServerParam" : "CoreBase_SetSSLClientParam";
    if (p == nullptr) {
        CoreAssert();
        CORE_LOG_ERR("%s point[%p] is null!", szName, static_cast<void *>(pTrans));
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // The size must match exactly before the untyped record is cast. With 8-byte pointers it is
    // 160: 4 flag bytes, 4 of padding, 24 for three pointers and 128 reserved.
    if (pParam == nullptr || uLen != sizeof(SSL_PARAM)) {
        CORE_LOG_ERR("%s, pSSLParam == NULL || dwDataLen != sizeof(SSL_PARAM)", szName);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (GetCoreBaseGlobalCtrl()->SSLLibLock() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    const auto *pRecord = static_cast<const SSL_PARAM *>(pParam);
    const int iResult = bServer ? p->SSLInitServerParam(pRecord) : p->SSLInitClientParam(pRecord);
    // The unlock result does not alter iResult; for a client a failed unlock shows only in the
    // last error.
    if (GetCoreBaseGlobalCtrl()->SSLLibUnlock() == 0 && !bServer) {
        SetCoreLastError(CORE_ERR_STATE);
    }
    return iResult;
}

} // namespace

int CoreBase_SetSSLClientParam(CSSLTransInterface *pTrans, const void *pParam, unsigned int uLen)
{
    CORE_ENTER(0)
    return SetParam(pTrans, pParam, uLen, false);
}

int CoreBase_SetSSLServerParam(CSSLTransInterface *pTrans, const void *pParam, unsigned int uLen)
{
    CORE_ENTER(0)
    return SetParam(pTrans, pParam, uLen, true);
}

} // namespace Wirekit

/*
 * Starts, finds and stops storage listeners by handle on top of the base class's slot table. A
 * start holds m_lock from the TLS check through the scan for a clash to AllocIndex, so two starts
 * for one address and port cannot both pass the scan. New listeners get a pointer to the shared
 * m_struHttps, which SetHttpsParam overwrites under the same lock.
 */
#include "Module/SSListen/CSSListenMgr.h"

#include <cstring>

#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenHTTP.h"

namespace NETUplinq {

CSSListenMgr::CSSListenMgr() : Wirekit::CMemberMgrBase(kCapacity)
{
}

// The base table stops and destroys every live listener.
CSSListenMgr::~CSSListenMgr() = default;

Wirekit::CMemberBase *CSSListenMgr::NewMemoryObject(const void *)
{
    auto *pListen = new (Wirekit::MEMORY_CLASS_HEAP) CSSListenHTTP();
    if (pListen == nullptr) {
        USS_LOG_ERR("Alloc CSSListenSession fail! ");
        return nullptr;
    }
    pListen->SetTlsSettings(&m_struHttps);
    return pListen;
}

int32_t CSSListenMgr::StartListen(const NET_USS_LISTEN_PARAM *pParam)
{
    if (pParam == nullptr) {
        SetUssLastError(USS_ERR_PARAM);
        return -1;
    }
    uqzpr::ZPR_Guard guard(&m_lock);
    // A TLS listener needs settings stored beforehand by SetHttpsParam with byHttps set.
    if (pParam->byHttps != 0 && m_struHttps.byHttps == 0) {
        SetUssLastError(USS_ERR_STATE);
        return -1;
    }
    for (unsigned int i = 0; i < kCapacity; ++i) {
        const int iSlot = static_cast<int>(i);
        // Port 0 is tested first, so no slot is locked that the continue would leave locked.
        if (pParam->wPort == 0 || LockMember(iSlot) == 0) {
            continue;
        }
        auto *pListen = static_cast<CSSListenBase *>(GetMember(iSlot));
        // Both the requested and the bound port count: a listener asked for port 0 may sit on
        // 40123, and a start on 40123 must find it.
        const bool bSame = pListen != nullptr &&
            (pListen->GetListenParam().wPort == pParam->wPort || pListen->GetBoundPort() == pParam->wPort) &&
            std::strncmp(pListen->GetListenParam().szAddress, pParam->szAddress, 128) == 0;
        UnlockMember(iSlot);
        if (bSame) {
            SetUssLastError(USS_ERR_PARAM);
            return -1;
        }
    }
    return AllocIndex(pParam, const_cast<NET_USS_LISTEN_PARAM *>(pParam));
}

int CSSListenMgr::StopListen(int32_t lHandle)
{
    return FreeIndex(lHandle, 1);
}

int CSSListenMgr::SetHttpsParam(const NET_USS_HTTPS_PARAM *pParam)
{
    if (pParam == nullptr) {
        return 0;
    }
    uqzpr::ZPR_Guard guard(&m_lock);
    m_struHttps = *pParam;
    // The caller may have filled the arrays to the last byte; later readers need an end.
    m_struHttps.szCertificate[sizeof(m_struHttps.szCertificate) - 1] = '\0';
    m_struHttps.szPrivateKey[sizeof(m_struHttps.szPrivateKey) - 1] = '\0';
    return 1;
}

CSSListenBase *CSSListenMgr::GetHttpListen(int32_t lHandle)
{
    return static_cast<CSSListenBase *>(GetMember(lHandle));
}

} // namespace NETUplinq

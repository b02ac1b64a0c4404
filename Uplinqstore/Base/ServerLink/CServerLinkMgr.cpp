/*
 * Creates server links by protocol and runs accepted TCP connections on a shared worker pool. A
 * connection reaches Post as a heap item, and a worker copies it, frees it and serves it on the
 * link it names.
 */
#include "Base/ServerLink/CServerLinkMgr.h"

#include <mutex>
#include <new>

#include "Base/ServerLink/CServerLinkTCP.h"
#include "Base/ServerLink/CServerLinkUDP.h"
#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

CServerLinkMgr::CServerLinkMgr() : CMemberMgrBase(kCapacity)
{
    m_hPool = ZPR_ThreadPoolFlex_Create(4096, 60000, &CServerLinkMgr::TCPLinkProc, 0x80000);
}

CServerLinkMgr::~CServerLinkMgr()
{
    if (m_hPool != nullptr) {
        ZPR_ThreadPoolFlex_Destroy(m_hPool);
    }
}

int CServerLinkMgr::CheckResource()
{
    return m_hPool != nullptr && CMemberMgrBase::CheckResource() != 0 ? 1 : 0;
}

// Once queued, the item belongs to TCPLinkProc, which deletes it, so it must come from plain new
// and must not be touched after a result of 1.
int CServerLinkMgr::Post(ServerWorkItem *pItem)
{
    return m_hPool != nullptr && ZPR_ThreadPoolFlex_Work(m_hPool, pItem) == 0 ? 1 : 0;
}

void *CServerLinkMgr::TCPLinkProc(void *pArg)
{
    auto *pItem = static_cast<ServerWorkItem *>(pArg);
    if (pItem == nullptr) {
        CORE_LOG_INF("TCPLinkProc paran is null");
        return nullptr;
    }
    // The copy lets the item go before the connection is served, so no later return has to free
    // it. The link is held by bare pointer and must outlive this work.
    const ServerWorkItem item = *pItem;
    delete pItem;
    if (item.m_pLink == nullptr) {
        CORE_LOG_INF("TCPLinkProc param is null");
        return nullptr;
    }
    item.m_pLink->ServeConnection(item.m_iIndex, item.m_iSocket, item.m_strPeer, item.m_wPeerPort);
    return nullptr;
}

CMemberBase *CServerLinkMgr::NewMemoryObject(const void *pParam)
{
    auto *p = static_cast<const SERVER_LINK_PARAM *>(pParam);
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    CServerLinkBase *pLink = nullptr;
    if (p->byProtocol == 0) {
        pLink = new (MEMORY_CLASS_HEAP) CServerLinkTCP;
    } else if (p->byProtocol == 1) {
        pLink = new (MEMORY_CLASS_HEAP) CServerLinkUDP;
    } else {
        CORE_LOG_DBG("CServerLinkMgr::NewMemoryObject nothing support");
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    if (pLink == nullptr) {
        CORE_LOG_ERR("new CServerLinkBase exception!!");
        SetCoreLastError(CORE_ERR_RESOURCE);
    }
    return pLink;
}

CServerLinkMgr *GetServerLinkMgr()
{
    static CServerLinkMgr *s_pMgr = nullptr;
    static std::once_flag s_once;
    // Runs once even when setup fails, so a null result is final and later calls do not try again.
    std::call_once(s_once, [] {
        auto *pMgr = new (std::nothrow) CServerLinkMgr;
        if (pMgr != nullptr && pMgr->CheckResource() == 0) {
            delete pMgr;
            pMgr = nullptr;
        }
        s_pMgr = pMgr;
    });
    return s_pMgr;
}

} // namespace Wirekit

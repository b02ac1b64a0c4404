// The CoreBase_ exports of the server links and the timer proxies.
#include <atomic>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/ServerLink/CServerLinkMgr.h"
#include "Base/ServerLink/CServerLinkTCP.h"
#include "Base/TimerProxy/CTimerProxy.h"
#include "Base/TimerProxy/CTimerProxyMgr.h"
#include "Base/Utils/CoreLog.h"
#include "ComInterfaceEnter.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

using namespace Wirekit;

namespace {

// Reaches server links and timer proxies through integer handles that their managers resolve. A
// server link call locks the member, fetches the object, works on it and unlocks it again. Timer
// proxy registration holds the handle lock only long enough to count the caller in, then works
// without it. The timer exports need an initialised core base, while the server link exports only
// test for their manager. Two process-wide limits, an idle timeout and a peer limit, are kept here
// for others to read.
std::atomic<uint32_t> g_dwIdleTimeout{600000};
// Each limit is atomic on its own but the two are not changed together, so a reader may see one
// new and one old value.
std::atomic<uint32_t> g_dwPeerLimit{1024};

} // namespace

int CoreBase_CreateServerLink(const SERVER_LINK_PARAM *pParam)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    if (pParam == nullptr || pMgr == nullptr) {
        SetCoreLastError(pParam == nullptr ? CORE_ERR_PARAM : CORE_ERR_RESOURCE);
        return -1;
    }
    return pMgr->Create(pParam);
}

int CoreBase_DestroyServerLink(int iHandle)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    return pMgr != nullptr ? pMgr->Destroy(iHandle) : 0;
}

int CoreBase_ServerLinkSendData(int iHandle, const INTER_LINK_MSG *pMsg)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    // A failed lock returns at once and must not be followed by an unlock. After a successful one,
    // every path has to reach UnlockMember, even when GetMember gives null.
    if (pMgr == nullptr || pMgr->LockMember(iHandle) == 0) {
        return -1;
    }
    auto *pLink = static_cast<CServerLinkBase *>(pMgr->GetMember(iHandle));
    const int iResult = pLink != nullptr ? pLink->SendData(pMsg) : -1;
    pMgr->UnlockMember(iHandle);
    return iResult;
}

int CoreBase_SetPreviewHandle(int iHandle, int iIndex, int iValue)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    if (pMgr == nullptr || pMgr->LockMember(iHandle) == 0) {
        return 0;
    }
    auto *pLink = static_cast<CServerLinkBase *>(pMgr->GetMember(iHandle));
    // The cast to CServerLinkTCP is valid only after IsTcp. For other links nothing is set, and
    // the result is still that of the unlock.
    if (pLink != nullptr && pLink->IsTcp()) {
        static_cast<CServerLinkTCP *>(pLink)->SetPreviewHandle(iIndex, iValue);
    }
    return pMgr->UnlockMember(iHandle);
}

int CoreBase_ExitRecvThread(int iHandle, int iIndex)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    if (pMgr == nullptr || pMgr->LockMember(iHandle) == 0) {
        return 0;
    }
    auto *pLink = static_cast<CServerLinkBase *>(pMgr->GetMember(iHandle));
    // Starts as success, so a link that is not TCP has nothing to remove and does not count as a
    // failure.
    int iResult = 1;
    if (pLink != nullptr && pLink->IsTcp()) {
        iResult = static_cast<CServerLinkTCP *>(pLink)->DelAcceptIndex(iIndex);
    }
    // Unlocked before the result is judged, so the member is released even when DelAcceptIndex
    // reports 0.
    const int iUnlocked = pMgr->UnlockMember(iHandle);
    return iResult != 0 ? iUnlocked : 0;
}

int CoreBase_GetServerLinkPort(int iHandle)
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    // Only reads the link, so the shared lock is enough. It must be paired with ReadUnlockMember,
    // not UnlockMember.
    if (pMgr == nullptr || pMgr->ReadLockMember(iHandle) == 0) {
        return 0;
    }
    auto *pLink = static_cast<CServerLinkBase *>(pMgr->GetMember(iHandle));
    const int iPort = pLink != nullptr ? pLink->GetBoundPort() : 0;
    pMgr->ReadUnlockMember(iHandle);
    return iPort;
}

// A 0 leaves that limit as it is: (0, 50) keeps the idle timeout and sets the peer limit to 50.
// There is consequently no way to set a limit to 0 here.
int CoreBase_SetServerLinkLimits(uint32_t dwIdleTimeoutMs, uint32_t dwPerPeerLimit)
{
    if (dwIdleTimeoutMs != 0) {
        g_dwIdleTimeout = dwIdleTimeoutMs;
    }
    if (dwPerPeerLimit != 0) {
        g_dwPeerLimit = dwPerPeerLimit;
    }
    return 1;
}

uint32_t CoreBase_GetServerLinkIdleTimeout()
{
    return g_dwIdleTimeout;
}

uint32_t CoreBase_GetServerLinkPeerLimit()
{
    return g_dwPeerLimit;
}

// ---- timer proxies ---------------------------------------------------------------------------

int CoreBase_CreateTimerProxy(const TIMER_PROXY_PARAM *pParam)
{
    CORE_ENTER(-1)
    CTimerProxyMgr *pMgr = GetCoreBaseGlobalCtrl()->GetTimerProxyMgr();
    if (pMgr == nullptr || pParam == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    return pMgr->Create(pParam);
}

int CoreBase_DestroryTimerProxy(int iHandle)
{
    CORE_ENTER(0)
    CTimerProxyMgr *pMgr = GetCoreBaseGlobalCtrl()->GetTimerProxyMgr();
    return pMgr != nullptr ? pMgr->Destroy(iHandle) : 0;
}

namespace {

// Finds the proxy under the handle lock and counts the caller in; the handle is
// released before the work so that a slow registration blocks nobody else.
CTimerProxy *EnterProxy(int iHandle)
{
    CTimerProxyMgr *pMgr = GetCoreBaseGlobalCtrl()->GetTimerProxyMgr();
    if (pMgr == nullptr || pMgr->LockMember(iHandle) == 0) {
        return nullptr;
    }
    auto *pProxy = static_cast<CTimerProxy *>(pMgr->GetMember(iHandle));
    if (pProxy != nullptr) {
        // Counted in before the handle is unlocked, so there is no gap in which the proxy is
        // neither locked nor marked as in use. A caller that gets a proxy owes one LeaveCall; one
        // that gets null owes none.
        pProxy->EnterCall();
    }
    pMgr->UnlockMember(iHandle);
    return pProxy;
}

} // namespace

int CoreBase_RigisterTimerProxy(int iHandle, const TIMER_PROXY_REGISTER *pRecord)
{
    CORE_ENTER(0)
    if (iHandle == -1) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0; // a failure is 0, never a true-looking -1
    }
    CTimerProxy *pProxy = EnterProxy(iHandle);
    if (pProxy == nullptr) {
        return 0;
    }
    const int iResult = pProxy->Register(pRecord);
    // Comes after the result is saved and is the last use of pProxy, since from here on nothing in
    // this call holds the proxy.
    pProxy->LeaveCall();
    return iResult;
}

int CoreBase_UnRigisterTimerProxy(int iHandle, uint32_t dwCommandIndex)
{
    CORE_ENTER(0)
    if (iHandle == -1) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // Follows the same enter, work and leave sequence as registration, so the handle is not locked
    // while Unregister runs.
    CTimerProxy *pProxy = EnterProxy(iHandle);
    if (pProxy == nullptr) {
        return 0;
    }
    const int iResult = pProxy->Unregister(dwCommandIndex);
    pProxy->LeaveCall();
    return iResult;
}

/*
 * Passes link calls to the protocol object that a derived class supplies through
 * GetProtocolObject, and answers 0 or null when there is none. Received data reaches one stored
 * callback by two paths: a thread that loops on the protocol's RecvData, or the link's own
 * asynchronous receive when the protocol says it is asynchronous. StartRecvThread picks the path,
 * and on the thread path ResumeRecvThread must follow before data flows. The exit flag, the
 * callback switch and the freeze control are shared between the caller's threads and the receive
 * thread.
 */
#include "Base/Link/CLongLinkPrivateBase.h"

#include "Base/Link/CLinkBase.h"
#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

CLongLinkPrivateBase::CLongLinkPrivateBase() = default;

// By now the derived part is gone and GetProtocolObject has no override left, so a derived class
// that owns the protocol must call EndThreads in its own destructor. This call then finds null
// handles.
CLongLinkPrivateBase::~CLongLinkPrivateBase()
{
    EndThreads();
    m_fnRecvCallback = nullptr;
    m_pUser = nullptr;
}

void CLongLinkPrivateBase::EndThreads()
{
    // Comes before the wait because the receive thread may be held in CheckFreeze and would not
    // see the exit flag there.
    m_freeze.NoMoreCheck();
    if (m_hRecvThread != nullptr) {
        m_bRecvExit = 1;
        ZPR_Thread_Wait(m_hRecvThread);
        m_hRecvThread = nullptr;
    }
    StopSendThread();
}

int CLongLinkPrivateBase::CreateLink(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimple *pCond)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->CreateLink(dwCommand, dwLinkType, pCond) : 0;
}

int CLongLinkPrivateBase::CreateLinkEx(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimpleEx *pCond)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->CreateLinkEx(dwCommand, dwLinkType, pCond) : 0;
}

int CLongLinkPrivateBase::CloseLink()
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->CloseLink() : 0;
}

int CLongLinkPrivateBase::DestroyLink()
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->DestroyLink() : 0;
}

CLinkBase *CLongLinkPrivateBase::GetLink()
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->GetLink() : nullptr;
}

int CLongLinkPrivateBase::GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut,
                                       uint32_t dwOutLen)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->GetLinkParam(dwType, pIn, dwInLen, pOut, dwOutLen) : 0;
}

int CLongLinkPrivateBase::CreateGeneralLink(const tagLinkCondEx *pCond, int iReserved)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->CreateGeneralLink(pCond, iReserved) : 0;
}

int CLongLinkPrivateBase::SetLinkForceClose()
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->SetLinkForceClose() : 0;
}

int CLongLinkPrivateBase::GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->GetRemoteAddr(pAddr, pPort, dwSize) : 0;
}

int CLongLinkPrivateBase::GetLocalIPInfo(tagProIPAddrInfo *pInfo)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->GetLocalIPInfo(pInfo) : 0;
}

// The callback and its user pointer are stored before StartRecv, because data may arrive as soon
// as receiving begins. They stay stored even when there is no link and 0 is returned.
int CLongLinkPrivateBase::StartRecvThreadUseAysn(LongLinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize)
{
    m_fnRecvCallback = fnCallback;
    m_pUser = pUser;
    CLinkBase *pLink = GetLink();
    if (pLink == nullptr) {
        return 0;
    }
    return pLink->StartRecv(&CLongLinkPrivateBase::RecvDataCallbackAsyncStatic, this, dwBufferSize);
}

int CLongLinkPrivateBase::RecvDataCallbackAsyncStatic(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus)
{
    return static_cast<CLongLinkPrivateBase *>(pUser)->RecvDataCallbackAsync(pData, dwLen, dwStatus);
}

// Returning 1 keeps the link receiving, so blocks that arrive while callbacks are off are dropped.
// Returning 0 pauses the link, which happens when the link is gone, the exit flag is set or the
// user's callback asks for it.
int CLongLinkPrivateBase::RecvDataCallbackAsync(const char *pData, uint32_t dwLen, uint32_t dwStatus)
{
    if (m_bRecvCallbacks == 0 || m_fnRecvCallback == nullptr) {
        return 1;
    }
    if (GetLink() == nullptr || m_bRecvExit != 0) {
        return 0;
    }
    return m_fnRecvCallback(m_pUser, pData, dwLen, dwStatus);
}

// On the thread path a second call replaces the first: the old thread is ended and waited for
// before anything it reads is changed. It must therefore not be called from the receive callback,
// where the thread would wait for itself.
int CLongLinkPrivateBase::StartRecvThread(LongLinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize)
{
    if (m_freeze.CheckResource() == 0) {
        return 0;
    }
    CBaseProtocol *p = GetProtocolObject();
    if (p != nullptr && p->IsAsync() != 0) {
        return StartRecvThreadUseAysn(fnCallback, pUser, dwBufferSize);
    }
    if (m_hRecvThread != nullptr) {
        m_freeze.NoMoreCheck();
        m_bRecvExit = 1;
        ZPR_Thread_Wait(m_hRecvThread);
        m_hRecvThread = nullptr;
    }
    // A null callback is a way to stop: the old thread has already ended above, and success is
    // returned without a new one.
    if (fnCallback == nullptr) {
        m_fnRecvCallback = nullptr;
        m_pUser = nullptr;
        return 1;
    }
    m_fnRecvCallback = fnCallback;
    m_pUser = pUser;
    // The freeze request, the callback and the cleared exit flag must all be in place before the
    // thread exists. Its first step is CheckFreeze, which holds it until ResumeRecvThread.
    m_freeze.SignalToFreeze();
    m_bRecvExit = 0;
    m_hRecvThread = ZPR_Thread_Create(&CLongLinkPrivateBase::RecvThreadFunc, this, 256 * 1024);
    if (m_hRecvThread == nullptr) {
        CORE_LOG_ERR("[CLongLinkPrivateBase::StartRecvThread] create RecvThreadFunc thread failed, linkid=%x, "
                     "this=%#x, sys_err=%d",
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(GetLink())),
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), ZPR_GetSystemLastError());
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

unsigned int CLongLinkPrivateBase::RecvThreadFunc(void *pArg)
{
    static_cast<CLongLinkPrivateBase *>(pArg)->RecvThreadCallback();
    return 0;
}

// The exit flag is read again after each call that can block, so a stop requested during a freeze
// or a receive ends the loop without another callback.
void CLongLinkPrivateBase::RecvThreadCallback()
{
    while (m_bRecvExit == 0) {
        m_freeze.CheckFreeze();
        if (m_bRecvExit != 0) {
            break;
        }
        CBaseProtocol *p = GetProtocolObject();
        uint32_t dwCount = 0;
        // This status is what the callback gets, with null data and length 0, when there is no
        // protocol object to fill it in.
        uint32_t dwStatus = 9;
        const char *pData = p != nullptr ? p->RecvData(&dwCount, &dwStatus) : nullptr;
        if (m_bRecvExit != 0) {
            break;
        }
        // The block has already been taken from the protocol, so with callbacks off it is lost
        // rather than kept for later.
        if (m_bRecvCallbacks == 0 || m_fnRecvCallback == nullptr) {
            continue;
        }
        // A timeout does not end the loop, whatever the callback returns: 0 with status 10 goes
        // round again, while 0 with status 0 or 9 leaves.
        if (m_fnRecvCallback(m_pUser, pData, dwCount, dwStatus) == 0 && dwStatus != 10) {
            break;
        }
    }
    m_freeze.NoMoreCheck();
    CORE_LOG_INF("[CLongLinkPrivateBase::RecvThreadFunc] RecvThreadFunc EXIT, this=%#x, ProtocolObject=%x",
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)),
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(GetProtocolObject())));
}

int CLongLinkPrivateBase::StopRecvThread()
{
    m_freeze.NoMoreCheck();
    if (m_hRecvThread != nullptr) {
        m_bRecvExit = 1;
        ZPR_Thread_Wait(m_hRecvThread);
        m_hRecvThread = nullptr;
    }
    return 1;
}

// Only raises the flag and does not wait, so the receive callback may call it. The handle stays
// set, and StopRecvThread or a new start still has to wait for the thread.
int CLongLinkPrivateBase::ExitRecvThread()
{
    if (m_hRecvThread != nullptr) {
        m_bRecvExit = 1;
    }
    return 1;
}

// Takes effect when the loop next reaches CheckFreeze; a receive already under way still finishes
// and delivers its block.
int CLongLinkPrivateBase::SuspendRecvThread()
{
    m_freeze.Freeze();
    return 1;
}

int CLongLinkPrivateBase::ResumeRecvThread()
{
    CBaseProtocol *p = GetProtocolObject();
    if (p == nullptr) {
        return 0;
    }
    // With asynchronous receiving there is no thread to unfreeze; the link itself was paused by a
    // callback that returned 0.
    if (p->IsAsync() != 0) {
        CLinkBase *pLink = p->GetLink();
        return pLink != nullptr ? pLink->ResumeRecvThread() : 0;
    }
    m_freeze.Unfreeze();
    return 1;
}

void CLongLinkPrivateBase::CheckFreezeThread()
{
    m_freeze.CheckFreeze();
}

void CLongLinkPrivateBase::UnfreezeThread()
{
    m_freeze.Unfreeze();
}

int CLongLinkPrivateBase::StartSendThread(LongLinkSendThreadFunc fnThread, void *pArg)
{
    // A second start returns 1 without running the new function. The handle stays set after the
    // first function returns, so StopSendThread must come before a restart.
    if (m_hSendThread != nullptr || fnThread == nullptr) {
        return 1;
    }
    m_hSendThread = ZPR_Thread_Create(fnThread, pArg, 256 * 1024);
    if (m_hSendThread == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CORE_LOG_ERR("create SendData thread fail%d.", CORE_ERR_RESOURCE);
        return 0;
    }
    CORE_LOG_INF("StartSendThread threadHandle:%x",
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(m_hSendThread)));
    return 1;
}

// Waits with no time limit and signals nothing: the caller must first make its thread function
// return, or this call hangs.
int CLongLinkPrivateBase::StopSendThread()
{
    CORE_LOG_INF("StopSendThread threadHandle:%x",
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(m_hSendThread)));
    if (m_hSendThread != nullptr) {
        ZPR_Thread_Wait(m_hSendThread);
        m_hSendThread = nullptr;
    }
    return 1;
}

int CLongLinkPrivateBase::EnableRecvCallBack(int bFlag)
{
    m_bRecvCallbacks = bFlag;
    return 1;
}

int CLongLinkPrivateBase::EnableSendCallBack(int bFlag)
{
    m_bSendCallbacks = bFlag;
    return 1;
}

void CLongLinkPrivateBase::SetLastCallbackFlag(int bFlag)
{
    m_bLastCallback = bFlag;
}

int CLongLinkPrivateBase::HasCreateLink()
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->HasCreateLink() : 0;
}

int CLongLinkPrivateBase::GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->GetProxyLinkDstAddr(pArea, pPort) : 0;
}

int CLongLinkPrivateBase::SetRecvTimeout(uint32_t dwMs)
{
    CBaseProtocol *p = GetProtocolObject();
    return p != nullptr ? p->SetRecvTimeout(dwMs) : 0;
}

} // namespace Wirekit

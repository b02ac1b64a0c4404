/*
 * Accepts TCP connections on one thread and has pool workers serve them, reporting connect, data
 * and closed events through the callback. OpenLink has to come before StartSever, because the
 * accept loop ends as soon as it finds no listening socket. An accepted socket needs an entry of
 * the index table, which its worker gives back at the end; m_tableLock guards the reservation and
 * the per-host counts. In hand-over mode (m_byHandOver) the table is bypassed and an accepted
 * socket passes to the user of the callback. Stop ends the accept thread first, then waits for the
 * workers.
 */
#include "Base/ServerLink/CServerLinkTCP.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "Base/Link/CLinkBase.h"
#include "Base/Link/SocketClose.h"
#include "Base/ServerLink/CServerLinkMgr.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

using namespace uqzpr;

namespace Wirekit {

namespace {

constexpr uint32_t kRecvBlock = 10240;

} // namespace

CServerLinkTCP::CServerLinkTCP() : m_pIndex(new (std::nothrow) IndexState[kMaxConnections])
{
}

CServerLinkTCP::~CServerLinkTCP()
{
    CServerLinkTCP::Stop();
}

int CServerLinkTCP::Start(void *pParam)
{
    if (m_pIndex == nullptr) {
        CORE_LOG_ERR("CServerLinkTCP::Start create lock failed, syserror[%d]", ZPR_GetSystemLastError());
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return CServerLinkBase::Start(pParam);
}

int CServerLinkTCP::CreateSocket()
{
    m_iSocket = ZPR_CreateSocket(m_iFamily, SOCK_STREAM, IPPROTO_TCP);
    if (m_iSocket == -1) {
        CORE_LOG_ERR("CServerLinkTCP::CreateSocket.this=%#x, [%s:%d] CreateSocket FAILED, UDP, sys_err=%d",
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_szAddr, m_wPort,
                     ZPR_GetSystemLastError());
        SetCoreLastError(44);
        return 0;
    }
    return 1;
}

int CServerLinkTCP::OpenLink()
{
    if (CreateSocket() == 0 || BindListenAddr() == 0) {
        return 0;
    }
    if (ZPR_Listen(m_iSocket, 0x7FFFFFF) != 0) {
        CORE_LOG_ERR("CServerLinkTCP::OpenLink() listen failed, syserror[%d]", ZPR_GetSystemLastError());
        SetCoreLastError(75);
        CloseLink();
        return 0;
    }
    return 1;
}

// Only stores the factors; ListenProcess multiplies each newly accepted socket's current sizes by
// them, so sockets accepted earlier keep theirs.
int CServerLinkTCP::SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    m_dwSendFactor = dwSendFactor;
    m_dwRecvFactor = dwRecvFactor;
    return 1;
}

int CServerLinkTCP::StartSever()
{
    if (m_hAcceptThread != nullptr) {
        return 0;
    }
    // Cleared before the thread exists, since a flag left at 1 by an earlier Stop would end the
    // accept loop at once.
    m_bAcceptStop = 0;
    m_hAcceptThread = ZPR_Thread_Create(&CServerLinkTCP::ListenProc, this, 256 * 1024);
    if (m_hAcceptThread == nullptr) {
        CORE_LOG_ERR("CServerLinkTCP::StartSever create thread failed");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

unsigned int CServerLinkTCP::ListenProc(void *pArg)
{
    auto *pThis = static_cast<CServerLinkTCP *>(pArg);
    if (pThis == nullptr) {
        CORE_LOG_DBG("Invalid thread parameter was passed into ListenProc");
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    CORE_LOG_INF("Listen Proc get Addr[%p]", pArg);
    pThis->ListenProcess();
    return 0;
}

void CServerLinkTCP::ListenProcess()
{
    CServerLinkMgr *pMgr = GetServerLinkMgr();
    if (pMgr == nullptr || pMgr->GetPool() == nullptr) {
        CORE_LOG_ERR("Listen failed, error when creating thread pool in zpr");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return;
    }
    while (m_bAcceptStop == 0) {
        const int iListen = m_iSocket.load();
        if (iListen == -1) {
            break;
        }
        ZPR_ADDR_T peer{};
        // A bounded wait, so that Stop is seen even while no client comes.
        const int iSocket = ZPR_Accept(iListen, &peer, 200);
        if (iSocket < 0) {
            continue;
        }
        if ((m_dwSendFactor != 0 || m_dwRecvFactor != 0)) {
            int iSend = 0;
            int iRecv = 0;
            // With a send factor of 4 and a current send size of 16384, 65536 is requested; a
            // factor of 0 passes 0 for its direction. A socket that cannot be resized is dropped,
            // not served.
            if (ZPR_GetBuffSize(iSocket, &iSend, &iRecv) != 0 ||
                ZPR_SetBuffSize(iSocket, m_dwSendFactor != 0 ? iSend * static_cast<int>(m_dwSendFactor) : 0,
                                m_dwRecvFactor != 0 ? iRecv * static_cast<int>(m_dwRecvFactor) : 0) != 0) {
                CORE_LOG_ERR("private listen SetBuffSize failed");
                ZPR_CloseSocket(iSocket);
                continue;
            }
        }
        char szPeer[64] = {};
        ZPR_GetAddrString(&peer, szPeer, sizeof(szPeer));
        auto *pItem = new (std::nothrow) ServerWorkItem{this, iSocket, -1, szPeer, ZPR_GetAddrPort(&peer)};
        if (pItem == nullptr) {
            CORE_LOG_ERR("private listen alloc INTER_LINK_MSG failed");
            ZPR_CloseSocket(iSocket);
            continue;
        }
        pItem->m_iIndex = AllocAcceptIndex(pItem->m_strPeer);
        // Counted before Post, because the worker may finish and count down before Post even
        // returns.
        ++m_iActiveWorkers;
        // An index of -1 skips Post, leaving the item and the socket to be released here. After a
        // successful Post this loop touches neither of them again.
        if (pItem->m_iIndex == -1 || pMgr->Post(pItem) == 0) {
            --m_iActiveWorkers;
            ZPR_SetLinger(iSocket, 0);
            ZPR_CloseSocket(iSocket);
            if (pItem->m_iIndex != -1) {
                FinishIndex(pItem->m_iIndex);
            }
            delete pItem;
            CORE_LOG_ERR("ListenProcess ZPR_ThreadPoolFlex_Work failed,system error is[%d] ", ZPR_GetSystemLastError());
        }
    }
}

// Reserves an index under m_tableLock, or returns -1 when the host is at its limit or the table is
// full. With a limit of 2, a host's third simultaneous connection is refused; a limit of 0 means
// none. Hand-over connections all get 0, which then refers to no table entry.
int CServerLinkTCP::AllocAcceptIndex(const std::string &strPeer)
{
    if (m_byHandOver != 0) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_tableLock);
    int &iPeerCount = m_peerCount[strPeer];
    const uint32_t dwLimit = CoreBase_GetServerLinkPeerLimit();
    if (dwLimit != 0 && static_cast<uint32_t>(iPeerCount) >= dwLimit) {
        CORE_LOG_ERR("CServerLinkTCP::AllocAcceptIndex, peer[%s] has %d connections, refused", strPeer.c_str(),
                     iPeerCount);
        return -1;
    }
    // The scan wraps, so indexes freed behind the cursor are found again.
    for (int iTry = 0; iTry < kMaxConnections; ++iTry) {
        // With the cursor at 4095 the scan tries 4095, 0, 1 and so on, up to 4094.
        const int iIndex = (m_iNextIndex + iTry) % kMaxConnections;
        IndexState &state = m_pIndex[iIndex];
        // Both flags are needed: DelAcceptIndex and Stop clear m_bInUse while the worker is still
        // running, and only m_bFinished shows that it has let go of the entry.
        if (state.m_bInUse == 0 && state.m_bFinished == 1) {
            state.m_bInUse = 1;
            state.m_bFinished = 0;
            state.m_strPeer = strPeer;
            ++iPeerCount;
            m_iNextIndex = (iIndex + 1) % kMaxConnections;
            return iIndex;
        }
    }
    return -1;
}

void CServerLinkTCP::FinishIndex(int iIndex)
{
    if (m_byHandOver != 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_tableLock);
    IndexState &state = m_pIndex[iIndex];
    auto it = m_peerCount.find(state.m_strPeer);
    if (it != m_peerCount.end() && --it->second <= 0) {
        m_peerCount.erase(it);
    }
    state.m_iPreview = -1;
    state.m_bInUse = 0;
    state.m_bFinished = 1;
}

// Wraps Serve so that each of its return paths counts the worker down exactly once. m_bFinished
// alone is not enough for Stop, as FinishIndex still has to release m_tableLock after setting it.
void CServerLinkTCP::ServeConnection(int iIndex, int iSocket, const std::string &strPeer, uint16_t wPeerPort)
{
    Serve(iIndex, iSocket, strPeer, wPeerPort);
    --m_iActiveWorkers; // the last use of this link by the worker
}

void CServerLinkTCP::Serve(int iIndex, int iSocket, const std::string &strPeer, uint16_t wPeerPort)
{
    char byBuffer[kRecvBlock] = {};
    SERVER_LINK_DATA data{};
    data.dwEvent = SERVER_LINK_EVENT_CONNECT;
    data.dwProtocol = 0;
    data.iPreviewHandle = -1;
    data.iIndex = iIndex;
    data.iSocket = iSocket;
    // The same stack buffer serves every event, so the callback has to use or copy the bytes
    // before it returns.
    data.pData = byBuffer;
    std::strncpy(data.szPeerAddr, strPeer.c_str(), sizeof(data.szPeerAddr) - 1);
    data.wPeerPort = wPeerPort;
    // A callback result of 0 refuses the connection, and no closed event follows.
    if (m_fnCallback == nullptr || CallBack(&data) == 0) {
        CORE_LOG_DBG("PushDataToCallBack return false");
        CloseSocketGracefully(iSocket, 200);
        FinishIndex(iIndex);
        return;
    }
    if (m_byHandOver != 0) {
        return; // the socket now belongs to the user
    }
    IndexState &state = m_pIndex[iIndex];
    {
        // Publishes the socket so that Stop can shut it down and wake a blocked receive. If Stop
        // made its pass earlier, the loop condition below already fails.
        std::lock_guard<std::mutex> lock(m_tableLock);
        state.m_iSocket = iSocket;
    }
    state.m_iPreview = data.iPreviewHandle;
    uint32_t dwLastStatus = 0;
    uint32_t dwIdle = 0;
    while (m_bAcceptStop == 0 && state.m_bInUse != 0) {
        uint32_t dwGot = 0;
        const int iStatus =
            CLinkBase::DoRealRecvEx(iSocket, byBuffer, kRecvBlock, &dwGot, m_dwRecvTime, 1, nullptr, nullptr, 1);
        data.dwEvent = SERVER_LINK_EVENT_DATA;
        data.dwLength = dwGot;
        data.dwStatus = static_cast<uint32_t>(iStatus);
        data.iPreviewHandle = state.m_iPreview;
        if (m_bAcceptStop != 0) {
            break;
        }
        CallBack(&data);
        // Later successful receives do not clear this status; it ends up in the closed event and
        // the last error.
        if (iStatus != 0) {
            dwLastStatus = static_cast<uint32_t>(iStatus);
        }
        if (iStatus == LINK_STATUS_PEER_CLOSED || iStatus == LINK_STATUS_SOCKET_ERROR) {
            CORE_LOG_ERR("CServerLinkTCP::TCPLinkProc DoRealRecvEx error= %d", iStatus);
            break;
        }
        // Only consecutive time-outs add up. With m_dwRecvTime 1000 and m_dwIdleTimeout 3000, the
        // third one in a row closes the connection; an idle limit of 0 disables this.
        dwIdle = iStatus == LINK_STATUS_TIMEOUT ? dwIdle + m_dwRecvTime : 0;
        if (m_dwIdleTimeout != 0 && dwIdle >= m_dwIdleTimeout) {
            CORE_LOG_ERR("CServerLinkTCP::TCPLinkProc connection[%d] idle for %u ms, closed", iIndex, dwIdle);
            break;
        }
    }
    CORE_LOG_INF("CServerLinkTCP::TCPLinkProc Stop Real Recv");
    {
        // Withdrawn before the close, because the system may reuse the descriptor number and Stop
        // would then shut down an unrelated socket.
        std::lock_guard<std::mutex> lock(m_tableLock);
        state.m_iSocket = -1;
    }
    if (m_bAcceptStop != 0) {
        CloseSocketForced(iSocket);
    } else {
        CloseSocketGracefully(iSocket, 200);
    }
    data.dwEvent = SERVER_LINK_EVENT_CLOSED;
    data.dwLength = 0;
    data.dwStatus = dwLastStatus;
    data.iPreviewHandle = -1;
    if (m_fnCallback == nullptr) {
        CoreAssert();
    } else {
        CallBack(&data);
    }
    SetCoreLastError(static_cast<int>(dwLastStatus));
    // Freed only after the closed event, so a new connection cannot report under this index before
    // the old one is over.
    FinishIndex(iIndex);
}

// Asks the worker to end; it notices once its current receive returns, then closes the socket and
// frees the index itself. The result 1 means only that the index is in range.
int CServerLinkTCP::DelAcceptIndex(int iIndex)
{
    if (iIndex < 0 || iIndex >= kMaxConnections) {
        CORE_LOG_ERR("CServerLinkTCP::DelAcceptIndex Erroe index[%d]", iIndex);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (m_byHandOver == 0) {
        m_pIndex[iIndex].m_bInUse = 0;
    }
    return 1;
}

int CServerLinkTCP::SetPreviewHandle(int iIndex, int iValue)
{
    if (iIndex < 0 || iIndex >= kMaxConnections) {
        return 0;
    }
    m_pIndex[iIndex].m_iPreview = iValue;
    return 1;
}

int CServerLinkTCP::SendData(const INTER_LINK_MSG *pMsg)
{
    if (pMsg == nullptr || m_iSocket == -1 || pMsg->iSocket == -1 || pMsg->pData == nullptr) {
        CORE_LOG_ERR("CServerLinkTCP::SendData Invalid socket");
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    return ZPR_SendWithTimeout(pMsg->iSocket, pMsg->pData, static_cast<int>(pMsg->dwDataLen), 5000);
}

// Must not be called from a callback on a worker, because it waits for that same worker to finish.
// A repeated call finds no accept thread and no workers left to wait for.
int CServerLinkTCP::Stop()
{
    if (m_hAcceptThread != nullptr) {
        m_bAcceptStop = 1;
        CloseLink();
        // After this wait no new index or worker can appear, so the passes below see the final
        // set.
        ZPR_Thread_Wait(m_hAcceptThread);
        m_hAcceptThread = nullptr;
    }
    if (m_pIndex != nullptr && m_byHandOver == 0) {
        {
            // Wake every worker: its receive returns at once and it ends the connection.
            std::lock_guard<std::mutex> lock(m_tableLock);
            for (int i = 0; i < kMaxConnections; ++i) {
                m_pIndex[i].m_bInUse = 0;
                m_pIndex[i].m_iPreview = -1;
                if (m_pIndex[i].m_iSocket != -1) {
                    ZPR_Shutdown(m_pIndex[i].m_iSocket, SHUT_RDWR);
                }
            }
        }
        for (int i = 0; i < kMaxConnections; ++i) {
            while (m_pIndex[i].m_bFinished == 0) {
                ZPR_Sleep(10);
            }
        }
    }
    // Workers still inside the link (hand-over mode included) finish before it goes.
    while (m_iActiveWorkers != 0) {
        ZPR_Sleep(10);
    }
    CloseLink();
    return 1;
}

} // namespace Wirekit

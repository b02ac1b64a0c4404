/*
 * Receives datagrams on one thread and passes each non-empty one to the callback with its sender's
 * address, while SendData answers through the same bound socket. There are no connections to
 * track, so there is no index table and no closed event. OpenLink must succeed before StartSever,
 * because the receive loop takes its socket once at the start, and before SetBuffSize, which works
 * on the open socket at once.
 */
#include "Base/ServerLink/CServerLinkUDP.h"

#include <cerrno>
#include <cstring>

#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

CServerLinkUDP::~CServerLinkUDP()
{
    CloseLink();
    StopRecvThread();
}

int CServerLinkUDP::CreateSocket()
{
    m_iSocket = ZPR_CreateSocket(m_iFamily, SOCK_DGRAM, IPPROTO_UDP);
    if (m_iSocket == -1) {
        CORE_LOG_ERR("CServerLinkUDP::CreateSocketthis=%#x, [%s:%d] CreateSocket FAILED, UDP, sys_err=%d",
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_szAddr, m_wPort,
                     ZPR_GetSystemLastError());
        SetCoreLastError(44);
        return 0;
    }
    return 1;
}

int CServerLinkUDP::OpenLink()
{
    return CreateSocket() != 0 && BindListenAddr() != 0 ? 1 : 0;
}

int CServerLinkUDP::SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    if (dwSendFactor == 0 && dwRecvFactor == 0) {
        return 1;
    }
    return ZPR_ScaleBuffSize(m_iSocket, dwSendFactor, dwRecvFactor) == 0 ? 1 : 0;
}

int CServerLinkUDP::StartSever()
{
    if (m_hRecvThread != nullptr) {
        return 0;
    }
    // Reset first, since the new thread tests this flag before its first wait.
    m_bRecvStop = 0;
    m_hRecvThread = ZPR_Thread_Create(&CServerLinkUDP::RecvProc, this, 256 * 1024);
    if (m_hRecvThread == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CORE_LOG_ERR("CServerLinkUDP::StartSever not enough memory");
        return 0;
    }
    return 1;
}

unsigned int CServerLinkUDP::RecvProc(void *pArg)
{
    static_cast<CServerLinkUDP *>(pArg)->RecData();
    return 0;
}

void CServerLinkUDP::RecData()
{
    // The loop keeps this copy, so a later change of m_iSocket shows only in the explicit
    // comparison with -1 below.
    const int iSocket = m_iSocket.load();
    // A socket reported readable may still have nothing to read, for example after a datagram with
    // a bad checksum is dropped; a blocking read would then keep the loop from seeing m_bRecvStop.
    ZPR_SetNonBlock(iSocket, 1);
    char byBuffer[32768];
    // Waits in short steps so that Stop is seen promptly; the receive time still
    // bounds each wait.
    const uint32_t dwStep = m_dwRecvTime < 200 ? m_dwRecvTime : 200;
    while (m_bRecvStop == 0) {
        const int iReady = ZPR_WaitSocket(iSocket, ZPR_WAIT_READ, static_cast<int>(dwStep));
        if (iReady < 0) {
            CORE_LOG_ERR("CServerLinkBase::RecData select return %d, this=%#x, socket=%d, sys_err=%d", iReady,
                         static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), iSocket,
                         ZPR_GetSystemLastError());
            // A failed wait ends the thread only when the link has been closed; otherwise the wait
            // is tried again.
            if (m_iSocket == -1) {
                break;
            }
            continue;
        }
        if (iReady == 0) {
            continue;
        }
        ZPR_ADDR_T peer{};
        const int iGot = ZPR_RecvFrom(iSocket, byBuffer, sizeof(byBuffer), &peer);
        if (iGot <= 0) {
            // Finding no data after a wake-up is normal and stays silent; an empty datagram is
            // logged and not delivered.
            if (iGot == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                CORE_LOG_ERR("CServerLinkBase::RecData ZPR_RecvFrom return %d, Socket=%d,  this=%#x, sys_err=%d, "
                             "nBytesWanted=%d",
                             iGot, iSocket, static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)),
                             ZPR_GetSystemLastError(), static_cast<int>(sizeof(byBuffer)));
            }
            continue;
        }
        SERVER_LINK_DATA data{};
        // Each datagram arrives as a connect event with index -1 and its payload attached; pData
        // points into the loop's buffer, which the next datagram overwrites.
        data.dwEvent = SERVER_LINK_EVENT_CONNECT;
        data.dwProtocol = 1;
        data.iPreviewHandle = -1;
        data.iIndex = -1;
        data.iSocket = iSocket;
        ZPR_GetAddrString(&peer, data.szPeerAddr, sizeof(data.szPeerAddr));
        data.wPeerPort = ZPR_GetAddrPort(&peer);
        data.pData = byBuffer;
        data.dwLength = static_cast<uint32_t>(iGot);
        CallBack(&data);
    }
    CORE_LOG_ERR("CServerLinkBase::RecData out, this=%#x",
                 static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)));
}

int CServerLinkUDP::SendData(const INTER_LINK_MSG *pMsg)
{
    if (pMsg == nullptr || pMsg->pData == nullptr || pMsg->pPointer == nullptr || m_iSocket == -1) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    const char *szPeer = static_cast<const char *>(pMsg->pPointer);
    ZPR_ADDR_T peer{};
    // Only IPv6 text contains a colon, so that character picks the address family.
    if (ZPR_MakeAddrByString(std::strchr(szPeer, ':') != nullptr ? ZPR_AF_INET6 : ZPR_AF_INET, szPeer, pMsg->wPort,
                             &peer) != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    const int iSent = ZPR_SendTo(m_iSocket, pMsg->pData, static_cast<int>(pMsg->dwDataLen), &peer);
    if (iSent < 0) {
        SetCoreLastError(8);
        CORE_LOG_ERR("CServerLinkUDP::SendData error, syserror[%d], socket=%d, ip=%s, port=%d",
                     ZPR_GetSystemLastError(), m_iSocket.load(), szPeer, pMsg->wPort);
    }
    return iSent;
}

} // namespace Wirekit

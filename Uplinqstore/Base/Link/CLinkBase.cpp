/*
 * Implements a client link over TCP (kind 0) or UDP, with blocking receives or, after StartRecv,
 * asynchronous ones through m_asyncIO. Start copies the connection settings and then either adopts
 * an existing socket or calls OpenLink, which creates the socket, binds it if configured and
 * connects. A failure in OpenLink goes through Cleanup, which closes the socket and gives a pooled
 * local port back. CloseLink leaves the socket to m_asyncIO when that is bound and otherwise uses
 * Cleanup. Library-wide choices such as binding, default time-outs and asynchronous mode are read
 * from the global control object when needed.
 */
#include "Base/Link/CLinkBase.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/ioctl.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Link/SocketClose.h"
#include "Base/Utils/CoreLog.h"
#include "Depend/SSL/CSSLTransInterface.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

CCoreGlobalCtrlBase &Ctrl()
{
    return *GetCoreBaseGlobalCtrl();
}

// Views the link's raw address bytes as a socket address without copying, so the result is valid
// only as long as the link. The assertion stops the build if the address type changes size.
ZPR_ADDR_T *LocalAddr(uint8_t *pBytes)
{
    static_assert(sizeof(ZPR_ADDR_T) == 28, "socket address fits the link's field");
    return reinterpret_cast<ZPR_ADDR_T *>(pBytes);
}

} // namespace

CLinkBase::CLinkBase() = default;

CLinkBase::~CLinkBase()
{
    if (m_iSocket != -1 || m_asyncIO.IsBindAsync() != 0) {
        // Makes Cleanup close at once instead of waiting. It has no effect on an asynchronously
        // bound link, whose close follows byCloseType.
        m_bForceClose = 1;
        CLinkBase::CloseLink();
    }
}

// The settings are stored in the link, so ResetConnect can connect again without the condition
// record.
int CLinkBase::Start(const tagConnectCond *pCond)
{
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    m_dwCommand = pCond->dwCommand;
    m_dwConnectTimeout = pCond->dwConnectTimeout;
    m_dwRecvTimeout = pCond->dwRecvTimeout;
    m_dwSendTimeout = pCond->dwSendTimeout;
    m_byFlags = pCond->byFlags;
    m_struExt = pCond->struExt;
    m_dwSocketMode = pCond->dwSocketMode;
    // In modes 1 and 2 the link adopts the socket passed in and neither binds nor connects it.
    if (pCond->dwSocketMode == 1 || pCond->dwSocketMode == 2) {
        return GetServerIPBySocket(pCond);
    }
    if (SetServerIP(pCond->szRemoteIP, pCond->szSecondIP, pCond->wRemotePort, pCond->wSecondPort) == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (pCond->szLocalIP != nullptr) {
        std::strncpy(m_szLocalIP, pCond->szLocalIP, sizeof(m_szLocalIP) - 1);
    }
    return OpenLink();
}

int CLinkBase::SetServerIP(const char *szRemote, const char *szSecond, uint16_t wPort, uint16_t wSecondPort)
{
    if (szRemote == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // A colon marks IPv6 text. Anything else may have at most 15 characters, the longest dotted
    // IPv4 form: four groups of three digits and three dots.
    if (std::strchr(szRemote, ':') != nullptr) {
        m_bIPv6 = 1;
    } else if (std::strlen(szRemote) > 15) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    std::strncpy(m_szRemoteIP, szRemote, sizeof(m_szRemoteIP) - 1);
    if (szSecond != nullptr) {
        std::strncpy(m_szSecondIP, szSecond, sizeof(m_szSecondIP) - 1);
    }
    m_wRemotePort = wPort;
    m_wSecondPort = wSecondPort;
    m_iFamily = m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET;
    return 1;
}

int CLinkBase::GetServerIPBySocket(const tagConnectCond *pCond)
{
    m_iSocket = pCond->iSocket;
    // Mode 2 takes the peer from the condition record without asking the socket; mode 1 reads both
    // ends from the socket itself.
    if (pCond->dwSocketMode == 2) {
        if (pCond->szRemoteIP == nullptr) {
            return 0;
        }
        std::strncpy(m_szRemoteIP, pCond->szRemoteIP, sizeof(m_szRemoteIP) - 1);
        m_wRemotePort = pCond->wRemotePort;
        m_bIPv6 = std::strchr(m_szRemoteIP, ':') != nullptr ? 1 : 0;
        m_iFamily = m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET;
        return 1;
    }
    ZPR_ADDR_T local{};
    ZPR_ADDR_T peer{};
    if (m_iSocket < 0 || ZPR_GetAddrBySockFd(m_iSocket, &local, &peer) != 0) {
        // The socket already belongs to the link here, so a failure closes the one the caller
        // passed in.
        Cleanup();
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    ZPR_GetAddrString(&peer, m_szRemoteIP, sizeof(m_szRemoteIP));
    m_wRemotePort = ZPR_GetAddrPort(&peer);
    m_bIPv6 = peer.sa.sa_family == AF_INET6 ? 1 : 0;
    m_iFamily = m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET;
    std::memcpy(m_byLocalAddr, &local, sizeof(local));
    // No-delay is a TCP option, so datagram links skip it. It is switched on only for network
    // environment 0.
    if (m_iLinkKind == 0) {
        int iEnv = 0;
        Ctrl().GetNetworkEnvironment(&iEnv);
        ZPR_SetNoDelay(m_iSocket, iEnv == 0 ? 1 : 0);
    }
    return 1;
}

int CLinkBase::CreateSocket()
{
    if (m_iLinkKind == -1) {
        return 0;
    }
    const bool bTcp = m_iLinkKind == 0;
    m_iSocket = ZPR_CreateSocket(m_iFamily, bTcp ? SOCK_STREAM : SOCK_DGRAM, bTcp ? IPPROTO_TCP : IPPROTO_UDP);
    if (m_iSocket < 0) {
        CORE_LOG_ERR("CLinkBase::CreateSocketthis=%#x, [%s:%d] CreateSocket FAILED, protocol=%d, sys_err=%d",
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_szRemoteIP, m_wRemotePort,
                     m_iLinkKind, ZPR_GetSystemLastError());
        // Other methods compare with exactly -1, so any negative result is brought to that value.
        m_iSocket = -1;
        SetCoreLastError(44);
        return 0;
    }
    m_bClosed = 0;
    ZPR_SetReuseAddr(m_iSocket, 1);
    if (bTcp) {
        int iEnv = 0;
        Ctrl().GetNetworkEnvironment(&iEnv);
        ZPR_SetNoDelay(m_iSocket, iEnv == 0 ? 1 : 0);
    }
    return 1;
}

// Must run between CreateSocket and DoConnect, because a socket has to be bound before it
// connects. Address binding and port binding are separate settings; with neither active the system
// chooses both when connecting.
int CLinkBase::ProcessLocalIPAndPort()
{
    ZPR_ADDR_T local{};
    if (m_iFamily == ZPR_AF_INET) {
        char szLocal[16] = {};
        Ctrl().GetLocalIPv4String(szLocal);
        ZPR_MakeAddrByString(ZPR_AF_INET, szLocal, 0, &local);
    } else if (m_iFamily == ZPR_AF_INET6) {
        uint8_t byAddr[16] = {};
        Ctrl().GetLocalIPv6Address(byAddr);
        ZPR_MakeAddr6(byAddr, 0, &local);
    } else {
        return 0;
    }
    const bool bTcpBind = m_iLinkKind == 0 && Ctrl().IsTcpPortBindEnabled() != 0;
    const bool bUdpBind = m_iLinkKind != 0 && Ctrl().IsUdpPortBindEnabled() != 0;
    if (bTcpBind || bUdpBind) {
        // The port is on loan from the pool of the link's protocol. Cleanup or CloseLink gives it
        // back, also when the bind below fails. 0 means the pool had none.
        m_wLocalPort = bTcpBind ? Ctrl().TcpPool().GetPort(m_iFamily) : Ctrl().UdpPool().GetPort(m_iFamily);
        if (m_wLocalPort == 0) {
            SetCoreLastError(CORE_ERR_NO_PORT);
            return 0;
        }
    }
    const bool bBindIP = Ctrl().IsBindEnabled() != 0;
    // With address binding alone m_wLocalPort is still 0, and binding to port 0 lets the system
    // pick a free one.
    if (bBindIP || bTcpBind || bUdpBind) {
        if (m_iFamily == ZPR_AF_INET) {
            local.sin4.sin_port = htons(m_wLocalPort);
        } else {
            local.sin6.sin6_port = htons(m_wLocalPort);
        }
        if (ZPR_Bind(m_iSocket, &local) != 0) {
            CORE_LOG_ERR("[CLinkBase::ProcessLocalIPAndPort] this=%#x, socket=%d, bind socket FAILED, sys_err=%d",
                         static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_iSocket,
                         ZPR_GetSystemLastError());
            SetCoreLastError(72);
            return 0;
        }
    }
    // Otherwise DoConnect records the local address once the connection exists.
    if (bBindIP) {
        std::memcpy(m_byLocalAddr, &local, sizeof(local));
    }
    return 1;
}

int CLinkBase::DoConnect()
{
    ZPR_ADDR_T remote{};
    if (ZPR_MakeAddrByString(m_iFamily, m_szRemoteIP, m_wRemotePort, &remote) != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (m_dwConnectTimeout == 0) {
        uint32_t dwTimeout = 0;
        Ctrl().GetConnectTimeOut(&dwTimeout, nullptr);
        // The default is stored, so later reconnects keep using it even if the global setting
        // changes.
        m_dwConnectTimeout = dwTimeout;
    }
    if (ZPR_ConnectWithTimeout(m_iSocket, &remote, static_cast<int>(m_dwConnectTimeout)) != 0) {
        CORE_LOG_ERR("Private connect %s:%d sock=%d this=%#x cmd=%#x sys_err=%d, timeout= %d", m_szRemoteIP,
                     m_wRemotePort, m_iSocket, static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)),
                     m_dwCommand, ZPR_GetSystemLastError(), static_cast<int>(m_dwConnectTimeout));
        SetCoreLastError(LINK_STATUS_CONNECT);
        return 0;
    }
    ZPR_ADDR_T local{};
    // Only after connecting does an unbound socket have its final local address, which GetIPv4Addr
    // and GetIPv6Addr return later.
    if (Ctrl().IsBindEnabled() == 0 && ZPR_GetAddrBySockFd(m_iSocket, &local, nullptr) == 0) {
        std::memcpy(m_byLocalAddr, &local, sizeof(local));
    }
    if (m_dwCommand != 0 && m_dwCommand != 0x10200) {
        CORE_LOG_INF("Private connect %s:%d sock=%d this=%#x cmd=%#x port=%d", m_szRemoteIP, m_wRemotePort, m_iSocket,
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_dwCommand,
                     ZPR_GetAddrPort(LocalAddr(m_byLocalAddr)));
    }
    return 1;
}

int CLinkBase::Stop()
{
    CloseLink();
    return 1;
}

int CLinkBase::WaitForClose()
{
    return 0;
}

// Can be called repeatedly: the socket and the port are each cleared once released. Forced close
// comes before the choice by protocol; only TCP gets the graceful close.
void CLinkBase::Cleanup()
{
    if (m_iSocket != -1) {
        m_bClosed = 1;
        if (m_bForceClose != 0) {
            CloseSocketForced(m_iSocket);
        } else if (m_iLinkKind == 0) {
            CloseSocketGracefully(m_iSocket, 200);
        } else {
            ZPR_CloseSocket(m_iSocket);
        }
        m_iSocket = -1;
    }
    // The port goes back after the socket is closed, so the pool cannot hand it out while this
    // link still holds it.
    if (m_wLocalPort != 0) {
        (m_iLinkKind == 0 ? Ctrl().TcpPool() : Ctrl().UdpPool()).ReturnPort(m_wLocalPort);
        m_wLocalPort = 0;
    }
}

int CLinkBase::OpenLink()
{
    if (CreateSocket() == 0) {
        CORE_LOG_ERR("CLinkTCP create socket. sys_err=%d, this=%#x.", ZPR_GetSystemLastError(),
                     static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)));
        Cleanup();
        return 0;
    }
    // Evaluated left to right: no connection is tried when binding failed. Cleanup then releases
    // both the socket and a borrowed port.
    if (ProcessLocalIPAndPort() == 0 || DoConnect() == 0) {
        Cleanup();
        return 0;
    }
    return 1;
}

int CLinkBase::CloseLink()
{
    WaitForClose();
    // m_asyncIO must do the closing when it is bound, since the socket has to leave the completion
    // queue first.
    if (Ctrl().IsUseAysn() == 0 || m_asyncIO.IsBindAsync() == 0) {
        Cleanup();
        return 1;
    }
    m_asyncIO.SetTcpCloseType(m_struExt.byCloseType);
    m_asyncIO.Stop(); // closes the socket
    // Allows blocking receives again after a reconnect.
    m_bAsyncRecvStarted = 0;
    m_bClosed = 1;
    // Only forgotten, not closed: Stop has closed it, and a second close could hit a descriptor
    // the system has since given to someone else.
    m_iSocket = -1;
    if (m_wLocalPort != 0) {
        (m_iLinkKind == 0 ? Ctrl().TcpPool() : Ctrl().UdpPool()).ReturnPort(m_wLocalPort);
        m_wLocalPort = 0;
    }
    return 1;
}

int CLinkBase::GetLinkParam(uint32_t, const void *, uint32_t, void *, uint32_t)
{
    return 0;
}

// Binds only; data begins to flow with ResumeRecvThread. Fails when the library is not in
// asynchronous mode.
int CLinkBase::StartRecv(LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize)
{
    if (Ctrl().IsUseAysn() == 0) {
        return 0;
    }
    if (m_asyncIO.Start(m_iSocket, fnCallback, pUser, dwBufferSize) == 0) {
        return 0;
    }
    // From here on RecvWith refuses to read, since two readers on one socket would take bytes from
    // each other.
    m_bAsyncRecvStarted = 1;
    return 1;
}

// The first non-zero value wins: the argument, the link's own setting, then the module default for
// the command. With an argument of 0 and a link setting of 5000 the result is 5000.
uint32_t CLinkBase::EffectiveRecvTimeout(uint32_t dwTimeout)
{
    if (dwTimeout != 0) {
        return dwTimeout;
    }
    return m_dwRecvTimeout != 0 ? m_dwRecvTimeout : Ctrl().GetModuleRecvTime(m_dwCommand);
}

int CLinkBase::RecvWith(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly,
                        CSSLTransInterface *pTls, int *pReadState)
{
    // Refused calls leave both the last error and the received count untouched.
    if (m_bAsyncRecvStarted != 0 || pBuffer == nullptr || pReceived == nullptr) {
        return 0;
    }
    const int iResult = DoRealRecvEx(m_iSocket, pBuffer, dwSize, pReceived, EffectiveRecvTimeout(dwTimeout),
                                     bReturnEarly, pTls, pReadState, 1);
    // Also clears the last error on success, as the result is then 0.
    SetCoreLastError(iResult);
    // A time-out is a failure: only received data counts as success.
    return iResult == 0 ? 1 : 0;
}

int CLinkBase::RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly)
{
    return RecvWith(pBuffer, dwSize, pReceived, dwTimeout, bReturnEarly, nullptr, nullptr);
}

// Reads until dwSize bytes are there, or until the first data with bReturnEarly set. The time-out
// covers the whole call, not each read. On failure *pReceived still tells how much arrived: 300 of
// 1000 bytes before a time-out leaves 300.
int CLinkBase::DoRealRecvEx(int iSocket, char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout,
                            int bReturnEarly, CSSLTransInterface *pTls, int *pReadState, int bUseSelect)
{
    *pReceived = 0;
    if (iSocket == -1) {
        return LINK_STATUS_SOCKET_ERROR;
    }
    // Unsigned subtraction keeps elapsed times right when the tick counter wraps: start 0xFFFFFFF0
    // and now 0x10 give 0x20, which is 32.
    const uint32_t dwStart = ZPR_GetTimeTick();
    // A read after a false wake-up then returns at once instead of blocking beyond the deadline.
    ZPR_SetNonBlock(iSocket, 1);
    uint32_t dwTotal = 0;
    for (;;) {
        const uint32_t dwElapsed = ZPR_GetTimeTick() - dwStart;
        // With a time-out of 1000 and data at 400 and 900, the next wait lasts at most 100.
        const uint32_t dwLeft = dwElapsed >= dwTimeout ? 0 : dwTimeout - dwElapsed;
        // TLS can hold decrypted bytes while the socket itself has nothing to read, and waiting
        // would then stall. The wait is skipped when a read state is supplied and is not 1.
        const bool bWait = bUseSelect != 0 && (pTls == nullptr || pReadState == nullptr || *pReadState == 1);
        if (bWait) {
            const int iReady =
                ZPR_WaitSocket(iSocket, ZPR_WAIT_READ, static_cast<int>(std::min<uint32_t>(dwLeft, INT_MAX)));
            // The remaining time is capped at INT_MAX above because a larger value would turn
            // negative in the cast.
            if (iReady == 0) {
                return LINK_STATUS_TIMEOUT;
            }
            if (iReady < 0) {
                return LINK_STATUS_SOCKET_ERROR;
            }
        }
        int iRead = 0;
        if (pTls != nullptr) {
            int iDrained = 1;
            iRead = pTls->SSLTrans_read(pBuffer + dwTotal, static_cast<int>(dwSize - dwTotal), &iDrained);
            if (pReadState != nullptr) {
                *pReadState = iDrained;
            }
            if (iRead == -1) {
                SetCoreLastError(LINK_STATUS_SOCKET_ERROR);
                CORE_LOG_ERR("[DoRecvForRealRecv] SSLTrans_read error");
                return LINK_STATUS_SOCKET_ERROR;
            }
        } else {
            iRead = ZPR_Recv(iSocket, pBuffer + dwTotal, static_cast<int>(dwSize - dwTotal));
            if (iRead < 0) {
                // These errors only mean that nothing could be read just now; they count as zero
                // bytes and the loop continues until the deadline.
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                    return LINK_STATUS_SOCKET_ERROR;
                }
                iRead = 0;
            } else if (iRead == 0) {
                return LINK_STATUS_PEER_CLOSED;
            }
        }
        if (pTls != nullptr && iRead == 0) {
            // Readable socket but no plaintext: the peer closed unless the record is incomplete.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return LINK_STATUS_PEER_CLOSED;
            }
        }
        dwTotal += static_cast<uint32_t>(iRead);
        *pReceived = dwTotal;
        if (dwTotal >= dwSize || (bReturnEarly != 0 && dwTotal > 0)) {
            SetCoreLastError(0);
            return 0;
        }
        // Needed besides the wait, because rounds that skip the wait would otherwise loop without
        // end when no data comes.
        const uint32_t dwNow = ZPR_GetTimeTick() - dwStart;
        if (dwNow >= dwTimeout) {
            CORE_LOG_ERR("[DoRealRecvEx] recv timeout, time[%d]>=%d, this=%#x, socket=%d, bCloseSocket=%d, sys_err=%d",
                         static_cast<int>(dwNow), static_cast<int>(dwTimeout), 0U, iSocket, 0,
                         ZPR_GetSystemLastError());
            return LINK_STATUS_TIMEOUT;
        }
    }
}

// Asks the system how many bytes can be read without blocking. A closed link and a failed query
// give 0 as well, so 0 does not prove that the link is open.
int CLinkBase::Ioctl(uint32_t *pCount)
{
    int iCount = 0;
    if (m_iSocket == -1 || ioctl(m_iSocket, FIONREAD, &iCount) != 0) {
        iCount = 0;
    }
    if (pCount != nullptr) {
        *pCount = static_cast<uint32_t>(iCount);
    }
    return iCount;
}

void CLinkBase::GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize)
{
    // The copy below has a fixed length of 48 bytes, whatever the text length. A smaller buffer
    // gets nothing, and the caller is not told.
    if (pAddr == nullptr || pPort == nullptr || dwSize < 48) {
        return;
    }
    std::memcpy(pAddr, m_szRemoteIP, 48);
    *pPort = m_wRemotePort;
}

// Returns the configured address when address binding is on, otherwise the one recorded from the
// socket, converted to host byte order.
int CLinkBase::GetIPv4Addr(uint32_t *pOut)
{
    if (pOut == nullptr) {
        return 0;
    }
    if (Ctrl().IsBindEnabled() != 0) {
        Ctrl().GetLocalIPv4Address(pOut);
    } else {
        *pOut = ntohl(LocalAddr(m_byLocalAddr)->sin4.sin_addr.s_addr);
    }
    return 1;
}

int CLinkBase::GetIPv6Addr(uint8_t *pOut)
{
    if (pOut == nullptr) {
        return 0;
    }
    if (Ctrl().IsBindEnabled() != 0) {
        Ctrl().GetLocalIPv6Address(pOut);
    } else {
        std::memcpy(pOut, LocalAddr(m_byLocalAddr)->sin6.sin6_addr.s6_addr, 16);
    }
    return 1;
}

int CLinkBase::GetMacAddr(uint8_t *pMac)
{
    if (pMac == nullptr) {
        CORE_LOG_ERR("CLinkBase::GetMacAddr pMACAddr is null!");
        return 0;
    }
    uint8_t byIPv6[16] = {};
    uint32_t dwIPv4 = 0;
    // Both address forms are collected and passed with the IPv6 flag, so the lookup can use the
    // one that fits the link.
    GetIPv6Addr(byIPv6);
    GetIPv4Addr(&dwIPv4);
    return Ctrl().GetMacAddress(pMac, byIPv6, dwIPv4, m_bIPv6);
}

int CLinkBase::GetIPAddrInfo(tagProIPAddrInfo *pInfo)
{
    if (pInfo == nullptr) {
        return 0;
    }
    std::memset(pInfo, 0, sizeof(*pInfo));
    GetIPv6Addr(pInfo->byIPv6);
    GetIPv4Addr(&pInfo->dwIPv4);
    pInfo->byIPv6Flag = static_cast<uint8_t>(m_bIPv6);
    // The result is that of the hardware address lookup alone: on 0 the address fields above are
    // already filled.
    return GetMacAddr(pInfo->byMac);
}

uint32_t CLinkBase::GetRecvTimeout()
{
    return EffectiveRecvTimeout(0);
}

// Applies to later receives that pass no time-out of their own; 0 brings the module default back.
int CLinkBase::SetRecvTimeout(uint32_t dwMs)
{
    m_dwRecvTimeout = dwMs;
    return 1;
}

int CLinkBase::SetSendTimeout(uint32_t dwMs)
{
    m_dwSendTimeout = dwMs;
    return 1;
}

// Takes effect with the next connect, for instance through ResetConnect. The family is left as it
// was, so the new address must be of the same kind as the old one.
int CLinkBase::SetNewIP(const char *szIP)
{
    if (szIP == nullptr) {
        return 0;
    }
    std::memset(m_szRemoteIP, 0, sizeof(m_szRemoteIP));
    std::strncpy(m_szRemoteIP, szIP, sizeof(m_szRemoteIP) - 1);
    return 1;
}

// Stays in force across ResetConnect and is read by Cleanup only.
int CLinkBase::SetLinkForceClose()
{
    m_bForceClose = 1;
    return 1;
}

// Needs an open socket. The scaling belongs to that socket, so it has to be repeated after
// ResetConnect has created a new one.
int CLinkBase::SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    if (m_iSocket == -1) {
        SetCoreLastError(CORE_ERR_STATE);
        return 0;
    }
    return ZPR_ScaleBuffSize(m_iSocket, dwSendFactor, dwRecvFactor) == 0 ? 1 : 0;
}

// Uses the stored address and time-outs. Asynchronous receiving ends with the close, so StartRecv
// and ResumeRecvThread are needed again afterwards.
int CLinkBase::ResetConnect()
{
    CloseLink();
    return OpenLink();
}

int CLinkBase::ResumeRecvThread()
{
    return m_bAsyncRecvStarted != 0 ? m_asyncIO.ResumeRecvThread() : 0;
}

} // namespace Wirekit

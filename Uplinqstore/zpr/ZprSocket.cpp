// Sockets, address records, IPv6 text conversion, name resolution and the
// local adapter list of the runtime.
#include "ZprRuntime.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace uqzpr {

// Maps the runtime's family constants to the system's. For IPv6 it takes both ZPR_AF_INET6 and the
// system's own AF_INET6; any other value gives -1, which callers must not pass on as a real
// family.
int ZPR_FamilyToSystem(int iFamily)
{
    if (iFamily == ZPR_AF_INET) {
        return AF_INET;
    }
    if (iFamily == ZPR_AF_INET6 || iFamily == AF_INET6) {
        return AF_INET6;
    }
    return -1;
}

// The record is a union view over the IPv4 and IPv6 layouts, and the kernel must be told which of
// the two it gets. The test uses the system's AF_INET6 because that is what the address makers
// store, not the runtime constant. Every other family is measured as an IPv4 record.
socklen_t ZPR_AddrLength(const ZPR_ADDR_T *pAddr)
{
    return pAddr->sa.sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

ZPR_SOCK_T ZPR_CreateSocket(int iFamily, int iType, int iProtocol)
{
    const int iSysFamily = ZPR_FamilyToSystem(iFamily);
    if (iSysFamily < 0) {
        errno = EAFNOSUPPORT;
        return ZPR_INVALID_SOCKET;
    }
    // SOCK_CLOEXEC is set atomically with creation, so a program started by another thread through
    // fork and exec cannot inherit the descriptor.
    return socket(iSysFamily, iType | SOCK_CLOEXEC, iProtocol);
}

int ZPR_Bind(ZPR_SOCK_T sock, const ZPR_ADDR_T *pAddr)
{
    if (pAddr == nullptr) {
        return -1;
    }
    return bind(sock, &pAddr->sa, ZPR_AddrLength(pAddr));
}

int ZPR_Listen(ZPR_SOCK_T sock, int iBacklog)
{
    return listen(sock, iBacklog);
}

namespace {

// Waits until the socket is readable or writable; 1 ready, 0 timed out, -1 error.
int WaitReady(ZPR_SOCK_T sock, bool bWrite, int iTimeoutMs)
{
    return ZPR_WaitSocket(sock, bWrite ? ZPR_WAIT_WRITE : ZPR_WAIT_READ, iTimeoutMs);
}

// Milliseconds left until the deadline on the monotonic clock, never negative.
int MsLeft(uint64_t ullDeadline)
{
    const uint64_t ullNow = ZPR_GetTimeTick64();
    return ullNow >= ullDeadline ? 0 : static_cast<int>(ullDeadline - ullNow);
}

} // namespace

// Waits with poll, which unlike select has no upper limit on the descriptor number. Returns 1 when
// the socket is ready, 0 on timeout with errno set to ETIMEDOUT, and -1 on error. A negative time
// waits without limit.
int ZPR_WaitSocket(ZPR_SOCK_T sock, int iDirections, int iTimeoutMs)
{
    if (sock < 0 || (iDirections & (ZPR_WAIT_READ | ZPR_WAIT_WRITE)) == 0) {
        errno = EINVAL;
        return -1;
    }
    pollfd entry{};
    entry.fd = sock;
    entry.events = static_cast<short>(((iDirections & ZPR_WAIT_READ) != 0 ? POLLIN : 0) |
                                      ((iDirections & ZPR_WAIT_WRITE) != 0 ? POLLOUT : 0));
    // The deadline is fixed once, before the first poll, so that interruptions cannot stretch the
    // total wait. It stays 0 and unused when there is no limit.
    const uint64_t ullDeadline = iTimeoutMs < 0 ? 0 : ZPR_GetTimeTick64() + static_cast<uint64_t>(iTimeoutMs);
    int iWait = iTimeoutMs < 0 ? -1 : iTimeoutMs;
    for (;;) {
        const int iRet = poll(&entry, 1, iWait);
        if (iRet > 0) {
            // poll reports a descriptor that is not open through revents, not as a failed call, so
            // it is turned into an EBADF error here. POLLERR and POLLHUP still count as ready: the
            // caller's next socket call is what brings out the actual error.
            if ((entry.revents & POLLNVAL) != 0) {
                errno = EBADF;
                return -1;
            }
            return 1;
        }
        if (iRet == 0) {
            errno = ETIMEDOUT;
            return 0;
        }
        if (errno != EINTR) {
            return -1;
        }
        // A signal cut the wait short. With a limit, only the remainder is waited for: a 1000 ms
        // wait interrupted after 300 ms goes on with 700 ms. If nothing is left, the next poll
        // gets 0 and checks the socket one last time without blocking.
        if (iTimeoutMs >= 0) {
            iWait = MsLeft(ullDeadline);
        }
    }
}

// A timeout of -1 goes straight to accept4; any other value waits for a pending connection first.
// On timeout the result is the invalid socket with errno ETIMEDOUT, as left by the wait.
ZPR_SOCK_T ZPR_Accept(ZPR_SOCK_T sock, ZPR_ADDR_T *pAddr, int iTimeoutMs)
{
    if (iTimeoutMs != -1 && WaitReady(sock, false, iTimeoutMs) <= 0) {
        return ZPR_INVALID_SOCKET;
    }
    // The peer address goes into a local record first, so the caller's record is written only when
    // a connection was accepted, and pAddr may be null.
    ZPR_ADDR_T peer{};
    socklen_t len = sizeof(peer);
    const ZPR_SOCK_T accepted = accept4(sock, &peer.sa, &len, SOCK_CLOEXEC);
    if (accepted >= 0 && pAddr != nullptr) {
        *pAddr = peer;
    }
    return accepted;
}

// With -1 this is a plain connect in whatever mode the socket has. Otherwise the socket is made
// non-blocking, the connect is started, and the wait for its outcome is bounded by the timeout.
// Returns 0 when connected, else -1 with errno telling the reason, except that a null address
// leaves errno alone.
int ZPR_ConnectWithTimeout(ZPR_SOCK_T sock, const ZPR_ADDR_T *pAddr, int iTimeoutMs)
{
    if (pAddr == nullptr) {
        return -1;
    }
    if (iTimeoutMs == -1) {
        return connect(sock, &pAddr->sa, ZPR_AddrLength(pAddr));
    }
    if (ZPR_SetNonBlock(sock, 1) != 0) {
        return -1;
    }
    int iError = 0;
    bool bConnected = false;
    if (connect(sock, &pAddr->sa, ZPR_AddrLength(pAddr)) == 0) {
        // A non-blocking connect can finish at once, for example to a local address, and then
        // there is nothing to wait for.
        bConnected = true;
    } else if (errno != EINPROGRESS && errno != EWOULDBLOCK) {
        iError = errno;
    } else {
        const int iReady = WaitReady(sock, true, iTimeoutMs);
        // Timeout and error are handled alike because the wait sets errno in both cases, so a
        // timeout comes out as ETIMEDOUT.
        if (iReady < 0 || iReady == 0) {
            iError = errno;
        } else {
            // A writable socket only means that the attempt has ended, not that it succeeded.
            // SO_ERROR holds the outcome: 0 for connected, otherwise the error code, such as
            // ECONNREFUSED, which becomes errno below.
            int iPending = 0;
            socklen_t len = sizeof(iPending);
            if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &iPending, &len) != 0) {
                iError = errno;
            } else if (iPending == 0) {
                bConnected = true;
            } else {
                iError = iPending;
            }
        }
    }
    // Blocking mode comes back on every path, whatever the outcome.
    ZPR_SetNonBlock(sock, 0);
    if (!bConnected) {
        // errno is restored from the saved value because the mode change just above makes system
        // calls of its own that may overwrite it.
        errno = iError;
        return -1;
    }
    return 0;
}

int ZPR_Shutdown(ZPR_SOCK_T sock, int iHow)
{
    return shutdown(sock, iHow);
}

// With bShutdown set, the connection is ended in both directions even if another descriptor still
// refers to the same socket; close alone would only drop this one reference. The result of
// shutdown is ignored, since it fails on an unconnected socket, and close follows in either case.
int ZPR_CloseSocket(ZPR_SOCK_T sock, int bShutdown)
{
    if (bShutdown != 0) {
        shutdown(sock, SHUT_RDWR);
    }
    return close(sock);
}

// MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE; without it the default SIGPIPE
// would end the process. The count returned may be smaller than iLen, and the caller then has to
// send the rest.
int ZPR_Send(ZPR_SOCK_T sock, const void *pData, int iLen)
{
    return static_cast<int>(send(sock, pData, static_cast<size_t>(iLen), MSG_NOSIGNAL));
}

// On a stream socket, 0 means that the peer has closed its side in an orderly way, while -1 is an
// error with errno set.
int ZPR_Recv(ZPR_SOCK_T sock, void *pBuffer, int iSize)
{
    return static_cast<int>(recv(sock, pBuffer, static_cast<size_t>(iSize), 0));
}

int ZPR_SendTo(ZPR_SOCK_T sock, const void *pData, int iLen, const ZPR_ADDR_T *pAddr)
{
    if (pAddr == nullptr) {
        return -1;
    }
    return static_cast<int>(
        sendto(sock, pData, static_cast<size_t>(iLen), MSG_NOSIGNAL, &pAddr->sa, ZPR_AddrLength(pAddr)));
}

// Receives one datagram along with its sender. The sender goes through a local record, so the
// caller's record stays untouched when the receive fails.
int ZPR_RecvFrom(ZPR_SOCK_T sock, void *pBuffer, int iSize, ZPR_ADDR_T *pAddr)
{
    ZPR_ADDR_T from{};
    socklen_t len = sizeof(from);
    const int iRet = static_cast<int>(recvfrom(sock, pBuffer, static_cast<size_t>(iSize), 0, &from.sa, &len));
    if (iRet >= 0 && pAddr != nullptr) {
        *pAddr = from;
    }
    return iRet;
}

// Returns the number of bytes sent, never -1: a failure after part of the data shows only as a
// count below iLen, and a failure at the start shows as 0.
int ZPR_SendWithTimeout(ZPR_SOCK_T sock, const void *pData, int iLen, int iTimeoutMs)
{
    // Sends first and waits only when the socket has no room (a wait for a
    // writable socket that has room returns at once anyway, at the cost of a
    // system call per send). Without a limit the function sends once, after
    // waiting if it must; with one, it goes on until all is sent, a send
    // fails or the time runs out.
    if (pData == nullptr || iLen <= 0) {
        return 0;
    }
    const uint64_t ullDeadline = iTimeoutMs < 0 ? 0 : ZPR_GetTimeTick64() + static_cast<uint64_t>(iTimeoutMs);
    const char *pBytes = static_cast<const char *>(pData);
    int iTotal = 0;
    for (;;) {
        // MSG_DONTWAIT keeps this one call from blocking whatever mode the socket is in, so the
        // time limit is kept by the wait below. After 4000 of 10000 bytes have gone out, the next
        // round starts at offset 4000 and offers the remaining 6000.
        const int iSent = static_cast<int>(
            send(sock, pBytes + iTotal, static_cast<size_t>(iLen - iTotal), MSG_NOSIGNAL | MSG_DONTWAIT));
        if (iSent > 0) {
            iTotal += iSent;
            if (iTotal >= iLen || iTimeoutMs < 0) {
                // Once any data is out, a call without a limit ends here, even if only part of it
                // was sent.
                break;
            }
        } else if (iSent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            break;
        }
        // A timeout of 0 gives nothing left at this point, so such a call makes a single attempt
        // and returns what the socket took.
        const int iLeft = iTimeoutMs < 0 ? -1 : MsLeft(ullDeadline);
        if (iLeft == 0 || ZPR_WaitSocket(sock, ZPR_WAIT_WRITE, iLeft) <= 0) {
            break;
        }
    }
    return iTotal;
}

int ZPR_Select(int iCount, fd_set *pRead, fd_set *pWrite, fd_set *pError, timeval *pTime)
{
    // An fd_set is a bitmap of FD_SETSIZE bits, and iCount is the highest descriptor plus one, so
    // a larger count would make select read past the sets.
    if (iCount < 0 || iCount > FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    return select(iCount, pRead, pWrite, pError, pTime);
}

int ZPR_FdIsSet(ZPR_SOCK_T sock, fd_set *pSet)
{
    // The range test must come before FD_ISSET, which indexes the bitmap without checking; a
    // descriptor of FD_SETSIZE or more would read outside it.
    return (pSet != nullptr && sock >= 0 && sock < FD_SETSIZE && FD_ISSET(sock, pSet)) ? 1 : 0;
}

int ZPR_SelectUpdate(int iCount, fd_set *pRead, fd_set *pWrite, timeval *pTime)
{
    // select may change the time value itself: wait on a copy and reduce the
    // caller's value by the time measured on the monotonic clock.
    timeval copy{};
    if (pTime != nullptr) {
        copy = *pTime;
    }
    if (iCount < 0 || iCount > FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    const uint64_t ullStart = ZPR_GetTimeTick64();
    const int iRet = select(iCount, pRead, pWrite, nullptr, pTime != nullptr ? &copy : nullptr);
    const uint64_t ullElapsed = ZPR_GetTimeTick64() - ullStart;
    // The remainder is worked out in microseconds. A wait limit of 2 s and 500000 us with 700 ms
    // elapsed leaves 2500000 - 700000 = 1800000, stored as 1 s and 800000 us. A wait that measures
    // as 0 ms leaves the value as it was, and one that overran is clamped to zero, so the caller
    // can pass the value straight into the next call.
    if (pTime != nullptr && ullElapsed > 0) {
        const int64_t llLeft = static_cast<int64_t>(pTime->tv_sec) * 1000000LL + pTime->tv_usec -
            static_cast<int64_t>(ullElapsed) * 1000LL;
        if (llLeft <= 0) {
            pTime->tv_sec = 0;
            pTime->tv_usec = 0;
        } else {
            pTime->tv_sec = static_cast<time_t>(llLeft / 1000000LL);
            pTime->tv_usec = static_cast<suseconds_t>(llLeft % 1000000LL);
        }
    }
    return iRet;
}

int ZPR_Ioctl(ZPR_SOCK_T sock, unsigned long ulCommand, void *pArg)
{
    return ioctl(sock, ulCommand, pArg);
}

int ZPR_SetNonBlock(ZPR_SOCK_T sock, int bFlag)
{
    // The flags are read first because F_SETFL replaces the whole set; only the O_NONBLOCK bit may
    // change here.
    const int iFlags = fcntl(sock, F_GETFL, 0);
    if (iFlags < 0) {
        return -1;
    }
    const int iNew = bFlag != 0 ? (iFlags | O_NONBLOCK) : (iFlags & ~O_NONBLOCK);
    // Receive loops set the mode before every receive: skip the change when it is set.
    return iNew == iFlags || fcntl(sock, F_SETFL, iNew) == 0 ? 0 : -1;
}

int ZPR_SetNoDelay(ZPR_SOCK_T sock, int bFlag)
{
    return setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &bFlag, sizeof(bFlag)) == 0 ? 0 : -1;
}

// For the option to affect how the local address is claimed, it has to be set before ZPR_Bind.
int ZPR_SetReuseAddr(ZPR_SOCK_T sock, int bFlag)
{
    return setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &bFlag, sizeof(bFlag)) == 0 ? 0 : -1;
}

// Lingering is always switched on here. With 0 seconds, closing a TCP socket drops unsent data and
// resets the connection; with more, close may block up to that time while data drains.
int ZPR_SetLinger(ZPR_SOCK_T sock, int iSeconds)
{
    linger l{1, static_cast<uint16_t>(iSeconds)};
    return setsockopt(sock, SOL_SOCKET, SO_LINGER, &l, sizeof(l)) == 0 ? 0 : -1;
}

// A size of 0 means leave that buffer alone. The send size is applied first and stays in force if
// setting the receive size then fails.
int ZPR_SetBuffSize(ZPR_SOCK_T sock, int iSendSize, int iRecvSize)
{
    if (iSendSize != 0 && setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &iSendSize, sizeof(iSendSize)) != 0) {
        return -1;
    }
    if (iRecvSize != 0 && setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &iRecvSize, sizeof(iRecvSize)) != 0) {
        return -1;
    }
    return 0;
}

// Multiplies the sizes the system currently reports. A factor of 0 is turned into size 0, which
// ZPR_SetBuffSize skips, so that buffer keeps its size.
int ZPR_ScaleBuffSize(ZPR_SOCK_T sock, uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    int iSend = 0;
    int iRecv = 0;
    if (ZPR_GetBuffSize(sock, &iSend, &iRecv) != 0) {
        return -1;
    }
    return ZPR_SetBuffSize(sock, dwSendFactor != 0 ? iSend * static_cast<int>(dwSendFactor) : 0,
                           dwRecvFactor != 0 ? iRecv * static_cast<int>(dwRecvFactor) : 0);
}

int ZPR_GetBuffSize(ZPR_SOCK_T sock, int *pSendSize, int *pRecvSize)
{
    socklen_t len = sizeof(int);
    if (pSendSize != nullptr && getsockopt(sock, SOL_SOCKET, SO_SNDBUF, pSendSize, &len) != 0) {
        return -1;
    }
    // getsockopt writes the length back through the same variable, so it is set again before the
    // second query.
    len = sizeof(int);
    if (pRecvSize != nullptr && getsockopt(sock, SOL_SOCKET, SO_RCVBUF, pRecvSize, &len) != 0) {
        return -1;
    }
    return 0;
}

namespace {

// Joining and leaving share one path and differ only in the option name. The family of the group
// address selects the IPv4 or IPv6 request; for IPv4 the local address names the interface. A
// family other than these two gives -1.
int Membership(ZPR_SOCK_T sock, const ZPR_ADDR_T *pLocal, const ZPR_ADDR_T *pGroup, bool bJoin)
{
    if (pLocal == nullptr || pGroup == nullptr) {
        return -1;
    }
    if (pGroup->sa.sa_family == AF_INET) {
        ip_mreq req{};
        req.imr_multiaddr = pGroup->sin4.sin_addr;
        req.imr_interface = pLocal->sin4.sin_addr;
        return setsockopt(sock, IPPROTO_IP, bJoin ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &req, sizeof(req)) == 0
            ? 0
            : -1;
    }
    if (pGroup->sa.sa_family == AF_INET6) {
        ipv6_mreq req{};
        req.ipv6mr_multiaddr = pGroup->sin6.sin6_addr;
        req.ipv6mr_interface = pGroup->sin6.sin6_flowinfo;
        return setsockopt(sock, IPPROTO_IPV6, bJoin ? IPV6_JOIN_GROUP : IPV6_LEAVE_GROUP, &req, sizeof(req)) == 0 ? 0
                                                                                                                  : -1;
    }
    return -1;
}

} // namespace

int ZPR_JoinMultiCastGroup(ZPR_SOCK_T sock, const ZPR_ADDR_T *pLocal, const ZPR_ADDR_T *pGroup)
{
    return Membership(sock, pLocal, pGroup, true);
}

int ZPR_LeaveMultiCastGroup(ZPR_SOCK_T sock, const ZPR_ADDR_T *pLocal, const ZPR_ADDR_T *pGroup)
{
    return Membership(sock, pLocal, pGroup, false);
}

// ---- address records ------------------------------------------------------------------------

int ZPR_MakeAddrByString(int iFamily, const char *szText, unsigned short wPort, ZPR_ADDR_T *pAddr)
{
    if (pAddr == nullptr) {
        return -1;
    }
    std::memset(pAddr, 0, sizeof(*pAddr));
    const bool bEmpty = szText == nullptr || szText[0] == '\0';
    if (iFamily == ZPR_AF_INET) {
        if (!bEmpty) {
            // The classic parser: takes short and numeric forms, refuses the broadcast address.
            in_addr addr{};
            if (inet_aton(szText, &addr) == 0 || addr.s_addr == INADDR_BROADCAST) {
                return -1;
            }
            pAddr->sin4.sin_addr = addr;
        }
        pAddr->sin4.sin_family = AF_INET;
        pAddr->sin4.sin_port = htons(wPort);
        return 0;
    }
    if (iFamily == ZPR_AF_INET6) {
        if (!bEmpty && !ZPR_InetPton6(szText, pAddr->sin6.sin6_addr.s6_addr)) {
            return -1;
        }
        pAddr->sin6.sin6_family = AF_INET6;
        pAddr->sin6.sin6_port = htons(wPort);
        return 0;
    }
    return -1;
}

// Takes the 16 address bytes in network order and copies them unchanged; only the port is
// converted from host order.
int ZPR_MakeAddr6(const uint8_t *pBytes, unsigned short wPort, ZPR_ADDR_T *pAddr)
{
    if (pAddr == nullptr || pBytes == nullptr) {
        return -1;
    }
    std::memset(pAddr, 0, sizeof(*pAddr));
    pAddr->sin6.sin6_family = AF_INET6;
    pAddr->sin6.sin6_port = htons(wPort);
    std::memcpy(pAddr->sin6.sin6_addr.s6_addr, pBytes, 16);
    return 0;
}

// The reverse of ZPR_FamilyToSystem for the two IP families. Any other family is returned as the
// system's own number, and null gives -1.
int ZPR_GetAddrType(const ZPR_ADDR_T *pAddr)
{
    if (pAddr == nullptr) {
        return -1;
    }
    if (pAddr->sa.sa_family == AF_INET) {
        return ZPR_AF_INET;
    }
    if (pAddr->sa.sa_family == AF_INET6) {
        return ZPR_AF_INET6;
    }
    return pAddr->sa.sa_family;
}

unsigned short ZPR_GetAddrPort(const ZPR_ADDR_T *pAddr)
{
    // The port sits at the same offset in the IPv4 and IPv6 layouts, so reading it through sin4
    // serves both.
    return pAddr == nullptr ? 0 : ntohs(pAddr->sin4.sin_port);
}

int ZPR_GetAddr6(const ZPR_ADDR_T *pAddr, uint8_t *pOut)
{
    if (pAddr == nullptr || pOut == nullptr || pAddr->sa.sa_family != AF_INET6) {
        return -1;
    }
    std::memcpy(pOut, pAddr->sin6.sin6_addr.s6_addr, 16);
    return 0;
}

const char *ZPR_GetAddrString(const ZPR_ADDR_T *pAddr, char *pBuffer, unsigned int uSize)
{
    if (pAddr == nullptr || pBuffer == nullptr || uSize == 0) {
        return nullptr;
    }
    if (pAddr->sa.sa_family == AF_INET) {
        const auto *b = reinterpret_cast<const uint8_t *>(&pAddr->sin4.sin_addr.s_addr);
        const int iLen = std::snprintf(pBuffer, uSize, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        // snprintf returns the length the full text would need, so a result of uSize or more means
        // it was cut off. The longest IPv4 text has 15 characters and needs a buffer of 16.
        return (iLen < 0 || static_cast<unsigned int>(iLen) >= uSize) ? nullptr : pBuffer;
    }
    if (pAddr->sa.sa_family == AF_INET6) {
        return ZPR_InetNtop6(pAddr->sin6.sin6_addr.s6_addr, pBuffer, uSize);
    }
    return nullptr;
}

const char *ZPR_GetAddrStringEx(const ZPR_ADDR_T *pAddr)
{
    // One buffer per thread: threads do not disturb each other, but the next call on the same
    // thread overwrites the text, so two results cannot be used in one expression.
    thread_local char t_szBuffer[128];
    return ZPR_GetAddrString(pAddr, t_szBuffer, sizeof(t_szBuffer));
}

int ZPR_GetAddrBySockFd(ZPR_SOCK_T sock, ZPR_ADDR_T *pLocal, ZPR_ADDR_T *pPeer)
{
    if (pLocal == nullptr && pPeer == nullptr) {
        return -1;
    }
    // The peer is asked for first. On a socket that is not connected this fails, and the call
    // returns before pLocal is touched; pass null for pPeer to get the local address alone.
    if (pPeer != nullptr) {
        socklen_t len = sizeof(*pPeer);
        if (getpeername(sock, &pPeer->sa, &len) != 0) {
            return -1;
        }
    }
    if (pLocal != nullptr) {
        socklen_t len = sizeof(*pLocal);
        if (getsockname(sock, &pLocal->sa, &len) != 0) {
            return -1;
        }
    }
    return 0;
}

// ---- IPv6 text ---------------------------------------------------------------------------------

const char *ZPR_InetNtop6(const uint8_t *pBytes, char *pBuffer, unsigned int uSize)
{
    if (pBytes == nullptr || pBuffer == nullptr) {
        return nullptr;
    }
    unsigned int aGroup[8];
    for (int i = 0; i < 8; ++i) {
        // Joins two bytes in network order into one 16-bit group: 0x20 and 0x01 become 0x2001.
        aGroup[i] = (static_cast<unsigned int>(pBytes[2 * i]) << 8) | pBytes[2 * i + 1];
    }
    int iBest = -1;
    int iBestLen = 0;
    for (int i = 0; i < 8;) {
        if (aGroup[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && aGroup[j] == 0) {
            ++j;
        }
        // The strict comparison keeps the first of several runs of equal length.
        if (j - i > iBestLen) {
            iBest = i;
            iBestLen = j - i;
        }
        i = j;
    }
    // A single zero group is written as 0; only runs of two or more are shortened.
    if (iBestLen < 2) {
        iBest = -1;
    }
    const bool bV4Tail = iBest == 0 && (iBestLen == 6 || (iBestLen == 5 && aGroup[5] == 0xffff));
    std::string text;
    char szPart[24];
    for (int i = 0; i < 8; ++i) {
        if (iBest >= 0 && i >= iBest && i < iBest + iBestLen) {
            // The run itself adds just one colon. The second comes from the separator of the next
            // group: 2001:db8::1 is built as "2001", ":db8", ":" and ":1".
            if (i == iBest) {
                text += ':';
            }
            continue;
        }
        if (bV4Tail && i == 6) {
            text += ':';
            std::snprintf(szPart, sizeof(szPart), "%u.%u.%u.%u", pBytes[12], pBytes[13], pBytes[14], pBytes[15]);
            text += szPart;
            break;
        }
        if (i != 0) {
            text += ':';
        }
        std::snprintf(szPart, sizeof(szPart), "%x", aGroup[i]);
        text += szPart;
    }
    // A run that reaches the end has no following group to bring the second colon, so it is added
    // here; the all-zero address becomes "::" this way.
    if (iBest >= 0 && iBest + iBestLen == 8) {
        text += ':';
    }
    if (text.size() + 1 > uSize) {
        return nullptr;
    }
    std::memcpy(pBuffer, text.c_str(), text.size() + 1);
    return pBuffer;
}

namespace {

bool ParseV4Tail(const std::string &part, unsigned int *pValue)
{
    if (part.size() < 7 || part.size() > 15) {
        return false;
    }
    unsigned int aByte[4];
    size_t uPos = 0;
    for (int i = 0; i < 4; ++i) {
        if (uPos >= part.size() || !std::isdigit(static_cast<unsigned char>(part[uPos]))) {
            return false;
        }
        unsigned int uValue = 0;
        int iDigits = 0;
        while (uPos < part.size() && std::isdigit(static_cast<unsigned char>(part[uPos]))) {
            uValue = uValue * 10 + static_cast<unsigned int>(part[uPos] - '0');
            ++uPos;
            // Stopping at a fourth digit also keeps uValue from overflowing on long digit strings.
            if (++iDigits > 3) {
                return false;
            }
        }
        if (uValue > 255) {
            return false;
        }
        aByte[i] = uValue;
        if (i < 3) {
            if (uPos >= part.size() || part[uPos] != '.') {
                return false;
            }
            ++uPos;
        }
    }
    if (uPos != part.size()) {
        return false;
    }
    *pValue = (aByte[0] << 24) | (aByte[1] << 16) | (aByte[2] << 8) | aByte[3];
    return true;
}

} // namespace

// Strips white space, splits the text at the colons and fills the groups from the left, noting
// where a double colon stood. The groups after that gap are then moved to the end. pOut is written
// only when the whole text has been accepted.
bool ZPR_InetPton6(const char *szText, uint8_t *pOut)
{
    if (szText == nullptr || pOut == nullptr) {
        return false;
    }
    std::string text;
    for (size_t i = 0; i < 256 && szText[i] != '\0'; ++i) {
        if (!std::isspace(static_cast<unsigned char>(szText[i]))) {
            text += szText[i];
        }
    }
    std::vector<std::string> parts;
    size_t uStart = 0;
    for (;;) {
        const size_t uColon = text.find(':', uStart);
        parts.push_back(text.substr(uStart, uColon == std::string::npos ? std::string::npos : uColon - uStart));
        if (uColon == std::string::npos) {
            break;
        }
        uStart = uColon + 1;
    }
    if (parts.size() > 10) {
        return false;
    }
    unsigned int aGroup[8] = {};
    int iCount = 0;
    int iGap = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        if (part.empty()) {
            // A double colon at either end yields an extra empty part there: "::1" splits into "",
            // "" and "1". The outermost one is skipped, so only the inner one marks the gap. Empty
            // text has a single empty part and fails later for lack of a gap.
            if (i == 0 || i == parts.size() - 1) {
                continue;
            }
            // Only one gap is allowed, since with two the number of zero groups in each could not
            // be determined.
            if (iGap >= 0) {
                return false;
            }
            iGap = iCount;
            continue;
        }
        // The limit of four digits keeps the value within 16 bits, and the check of every
        // character means std::stoul cannot throw.
        const bool bHex = part.size() <= 4 && std::all_of(part.begin(), part.end(), [](char c) {
                              return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                          });
        if (bHex) {
            if (iCount >= 8) {
                return false;
            }
            aGroup[iCount++] = static_cast<unsigned int>(std::stoul(part, nullptr, 16));
            continue;
        }
        unsigned int uV4 = 0;
        // A dotted part fills two groups, so at most six may be in place before it; this keeps the
        // writes below inside the array.
        if (!ParseV4Tail(part, &uV4) || iCount > 6) {
            return false;
        }
        aGroup[iCount++] = uV4 >> 16;
        aGroup[iCount++] = uV4 & 0xffff;
    }
    if (iCount < 8) {
        if (iGap < 0) {
            return false;
        }
        // For 2001:db8::1, iCount is 3 and iGap is 2, so one group belongs to the tail. It moves
        // from index 2 to index 7, and indexes 2 to 6 are then cleared.
        const int iTail = iCount - iGap;
        // Copying from the last group backwards is needed because source and target can overlap;
        // going forwards could overwrite groups not yet moved.
        for (int i = 0; i < iTail; ++i) {
            aGroup[7 - i] = aGroup[iCount - 1 - i];
        }
        for (int i = iGap; i < 8 - iTail; ++i) {
            aGroup[i] = 0;
        }
    }
    for (int i = 0; i < 8; ++i) {
        pOut[2 * i] = static_cast<uint8_t>(aGroup[i] >> 8);
        pOut[2 * i + 1] = static_cast<uint8_t>(aGroup[i] & 0xff);
    }
    return true;
}

// ---- name resolution ----------------------------------------------------------------------------

int ZPR_GetAddrInfo(const char *szHost, const char *szService, const ZPR_ADDRINFO *pHints, ZPR_ADDRINFO **ppResult)
{
    if (ppResult == nullptr) {
        return -1;
    }
    *ppResult = nullptr;
    addrinfo hints{};
    if (pHints != nullptr) {
        hints.ai_flags = pHints->iFlags;
        // Family 0 means either family and is passed as it is. An unknown family becomes -1, which
        // the resolver refuses.
        hints.ai_family = pHints->iFamily == 0 ? 0 : ZPR_FamilyToSystem(pHints->iFamily);
        hints.ai_socktype = pHints->iSockType;
        hints.ai_protocol = pHints->iProtocol;
    }
    addrinfo *pList = nullptr;
    if (getaddrinfo(szHost, szService, pHints != nullptr ? &hints : nullptr, &pList) != 0) {
        return -1;
    }
    ZPR_ADDRINFO *pHead = nullptr;
    // ppTail points at the link to be filled next: first the head, then the pNext of the last
    // node. This appends in order without a special case for the first node.
    ZPR_ADDRINFO **ppTail = &pHead;
    for (addrinfo *p = pList; p != nullptr; p = p->ai_next) {
        auto *pNode = new (std::nothrow) ZPR_ADDRINFO{};
        if (pNode == nullptr) {
            freeaddrinfo(pList);
            // Each node is value-initialised, so the partial list already ends in null and can be
            // released the usual way.
            ZPR_FreeAddrInfo(pHead);
            return -1;
        }
        pNode->iFlags = p->ai_flags;
        pNode->iFamily =
            p->ai_family == AF_INET6 ? ZPR_AF_INET6 : (p->ai_family == AF_INET ? ZPR_AF_INET : p->ai_family);
        pNode->iSockType = p->ai_socktype;
        pNode->iProtocol = p->ai_protocol;
        if ((p->ai_family == AF_INET || p->ai_family == AF_INET6) && p->ai_addr != nullptr) {
            // The copy is bounded by the size of the record, whatever length the resolver reports.
            std::memcpy(&pNode->struAddr, p->ai_addr, std::min<size_t>(p->ai_addrlen, sizeof(ZPR_ADDR_T)));
        }
        if (p->ai_canonname != nullptr) {
            pNode->szCanonName = strdup(p->ai_canonname);
        }
        *ppTail = pNode;
        ppTail = &pNode->pNext;
    }
    freeaddrinfo(pList);
    *ppResult = pHead;
    return 0;
}

int ZPR_FreeAddrInfo(ZPR_ADDRINFO *pResult)
{
    while (pResult != nullptr) {
        ZPR_ADDRINFO *pNext = pResult->pNext;
        // The name came from strdup and needs free, while the node came from new and needs delete.
        // free accepts the null of a node without a name.
        std::free(pResult->szCanonName);
        delete pResult;
        pResult = pNext;
    }
    return 0;
}

uint16_t ZPR_Htons(uint16_t v)
{
    return htons(v);
}
uint16_t ZPR_Ntohs(uint16_t v)
{
    return ntohs(v);
}
uint32_t ZPR_Htonl(uint32_t v)
{
    return htonl(v);
}
uint32_t ZPR_Ntohl(uint32_t v)
{
    return ntohl(v);
}

// ---- adapters -------------------------------------------------------------------------------------

namespace {

// Adds a zero-filled node at the end of the list, so addresses keep the order in which they were
// found. A payload longer than the node's array is cut; a shorter one leaves zeros behind it.
bool AppendNode(ZPR_IPADDR_NODE **ppList, const void *pPayload, size_t uLen)
{
    auto *pNode = new (std::nothrow) ZPR_IPADDR_NODE{};
    if (pNode == nullptr) {
        return false;
    }
    std::memcpy(pNode->byPayload, pPayload, std::min(uLen, sizeof(pNode->byPayload)));
    ZPR_IPADDR_NODE **pp = ppList;
    while (*pp != nullptr) {
        pp = &(*pp)->pNext;
    }
    *pp = pNode;
    return true;
}

void FreeNodes(ZPR_IPADDR_NODE *pNode)
{
    while (pNode != nullptr) {
        ZPR_IPADDR_NODE *pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
}

// Finds an adapter by name, or appends a new one, so an interface with several addresses ends up
// as one entry. On lack of memory it returns null and sets *pFailed; the list built so far stays
// valid.
ZPR_ADAPTER_INFO *FindOrAddAdapter(ZPR_ADAPTER_INFO **ppList, const char *szName, bool *pFailed)
{
    ZPR_ADAPTER_INFO **pp = ppList;
    while (*pp != nullptr) {
        if (std::strcmp((*pp)->szName, szName) == 0) {
            return *pp;
        }
        pp = &(*pp)->pNext;
    }
    auto *pNew = new (std::nothrow) ZPR_ADAPTER_INFO{};
    if (pNew == nullptr) {
        *pFailed = true;
        return nullptr;
    }
    std::snprintf(pNew->szName, sizeof(pNew->szName), "%s", szName);
    std::snprintf(pNew->szDescription, sizeof(pNew->szDescription), "%s", szName);
    pNew->dwIndex = if_nametoindex(szName);
    // The hardware address is asked for through an ioctl that needs some socket, so a temporary
    // one is opened. If either step fails, the adapter is still listed, with type and hardware
    // address left at zero.
    const int iSock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (iSock >= 0) {
        ifreq req{};
        std::snprintf(req.ifr_name, sizeof(req.ifr_name), "%s", szName);
        if (ioctl(iSock, SIOCGIFHWADDR, &req) == 0) {
            pNew->dwType = req.ifr_hwaddr.sa_family;
            pNew->dwHwAddrLen = 6;
            std::memcpy(pNew->byHwAddr, req.ifr_hwaddr.sa_data, 6);
        }
        close(iSock);
    }
    *pp = pNew;
    return pNew;
}

} // namespace

// Groups the system's list, which has one entry per address, into one record per adapter. The
// caller releases the result with ZPR_FreeAdapterInfo. If the system list cannot be read, this
// logs the error and returns 0 with a null list; -1 means a null argument or lack of memory.
int ZPR_GetAdapterInfo(ZPR_ADAPTER_INFO **ppList)
{
    if (ppList == nullptr) {
        return -1;
    }
    *ppList = nullptr;
    ifaddrs *pAddrs = nullptr;
    if (getifaddrs(&pAddrs) != 0) {
        ZPR_OutputDebug("GetAdapterList getifaddrs error %d", errno);
        return 0;
    }
    bool bFailed = false;
    for (ifaddrs *p = pAddrs; p != nullptr && !bFailed; p = p->ifa_next) {
        // Entries without an address, or with one of another family such as link-layer entries,
        // are passed over, so an interface with no IP address does not appear.
        if (p->ifa_addr == nullptr || (p->ifa_addr->sa_family != AF_INET && p->ifa_addr->sa_family != AF_INET6)) {
            continue;
        }
        ZPR_ADAPTER_INFO *pAdapter = FindOrAddAdapter(ppList, p->ifa_name, &bFailed);
        if (pAdapter == nullptr) {
            break;
        }
        if (p->ifa_addr->sa_family == AF_INET) {
            char szPayload[32] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(p->ifa_addr)->sin_addr, szPayload, 16);
            if (p->ifa_netmask != nullptr) {
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(p->ifa_netmask)->sin_addr, szPayload + 16, 16);
            }
            bFailed = !AppendNode(&pAdapter->pIPv4List, szPayload, sizeof(szPayload));
        } else {
            // Unlike the IPv4 nodes, an IPv6 node holds the 16 raw address bytes, not text.
            bFailed =
                !AppendNode(&pAdapter->pIPv6List, reinterpret_cast<sockaddr_in6 *>(p->ifa_addr)->sin6_addr.s6_addr, 16);
        }
    }
    freeifaddrs(pAddrs);
    if (bFailed) {
        // New adapters are linked into *ppList as they are made, so a failure midway leaves a
        // partial list, which is released here. errno is set last so that the clean-up cannot
        // change it.
        ZPR_FreeAdapterInfo(*ppList);
        *ppList = nullptr;
        errno = ENOMEM;
        return -1;
    }
    return 0;
}

int ZPR_FreeAdapterInfo(ZPR_ADAPTER_INFO *pList)
{
    while (pList != nullptr) {
        // The next pointer is read before the delete, since the node must not be touched
        // afterwards. The four address lists belong to the adapter and go with it; null lists are
        // fine.
        ZPR_ADAPTER_INFO *pNext = pList->pNext;
        FreeNodes(pList->pIPv4List);
        FreeNodes(pList->pGatewayList);
        FreeNodes(pList->pDhcpServerList);
        FreeNodes(pList->pIPv6List);
        delete pList;
        pList = pNext;
    }
    return 0;
}

} // namespace uqzpr

/*
 * Reaches the peer through a SOCKS5 proxy. The constructor copies one proxy entry, and DoConnect
 * replaces the direct connection: it connects to the proxy, agrees on a method, sends the CONNECT
 * request and reads the reply to its last byte. After that the socket carries the peer's data, and
 * the inherited sending and receiving work unchanged. The steps must run in this order, and the
 * first failure ends the sequence with 0.
 */
#include "Base/Link/CLinkTCPSocks5.h"

#include <cstring>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

// A partial send counts as failure, because a cut message would leave the other side waiting for
// the rest.
int LinkSendAll(int iSocket, const uint8_t *pData, uint32_t dwLen, uint32_t dwTimeout)
{
    const int iSent = CoreBase_SplittingSendWithTimeout(iSocket, reinterpret_cast<const char *>(pData),
                                                        static_cast<int>(dwLen), static_cast<int>(dwTimeout));
    if (iSent != static_cast<int>(dwLen)) {
        SetCoreLastError(LINK_STATUS_SEND);
        return 0;
    }
    return 1;
}

// Early return is off, so the loop waits for the full length. Its own codes, such as 10 for a
// time-out, become the last error; a short count with result 0 becomes a socket error.
int LinkRecvAll(int iSocket, uint8_t *pBuffer, uint32_t dwLen, uint32_t dwTimeout)
{
    uint32_t dwGot = 0;
    const int iResult = CLinkBase::DoRealRecvEx(iSocket, reinterpret_cast<char *>(pBuffer), dwLen, &dwGot, dwTimeout, 0,
                                                nullptr, nullptr, 1);
    if (iResult != 0 || dwGot != dwLen) {
        SetCoreLastError(iResult != 0 ? iResult : LINK_STATUS_SOCKET_ERROR);
        return 0;
    }
    return 1;
}

CLinkTCPSocks5::CLinkTCPSocks5(uint32_t dwProxyIndex)
{
    GetCoreBaseGlobalCtrl()->GetSocks5ProxyParam(dwProxyIndex, m_byProxyEntry);
}

// The entry holds the address text in bytes 0 to 129 and the port in bytes 130 and 131. The text
// buffer has 131 bytes, so it stays terminated even when the field is full. The proxy is addressed
// by IPv4 whatever m_bIPv6 says, since that flag describes the destination.
int CLinkTCPSocks5::ConnectToProxy()
{
    char szProxy[131] = {};
    std::memcpy(szProxy, m_byProxyEntry, 130);
    uint16_t wPort = 0;
    std::memcpy(&wPort, m_byProxyEntry + 130, 2);
    ZPR_ADDR_T proxy{};
    if (ZPR_MakeAddrByString(ZPR_AF_INET, szProxy, wPort, &proxy) != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // The core's default is stored in the member, so it also serves later uses of the connect
    // time-out.
    if (m_dwConnectTimeout == 0) {
        GetCoreBaseGlobalCtrl()->GetConnectTimeOut(&m_dwConnectTimeout, nullptr);
    }
    if (ZPR_ConnectWithTimeout(m_iSocket, &proxy, static_cast<int>(m_dwConnectTimeout)) != 0) {
        CORE_LOG_ERR("Private connect %s:%d sock=%d this=%#x cmd=%#x sys_err=%d", m_szRemoteIP, m_wRemotePort,
                     m_iSocket, static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_dwCommand,
                     ZPR_GetSystemLastError());
        SetCoreLastError(LINK_STATUS_CONNECT);
        return 0;
    }
    ZPR_ADDR_T local{};
    // Without binding, the local address is known only once the system has connected the socket.
    if (GetCoreBaseGlobalCtrl()->IsBindEnabled() == 0 && ZPR_GetAddrBySockFd(m_iSocket, &local, nullptr) == 0) {
        std::memcpy(m_byLocalAddr, &local, sizeof(local));
    }
    return 1;
}

void CLinkTCPSocks5::GenerateNegotiationReq(tagISOCKET5_MAIN_NEGO_REQ *pReq)
{
    pReq->byVersion = 5;
    pReq->byMethods = 1;
    pReq->byMethod = m_byMethod;
}

// With the default method the offer is 05 01 80 and the accepted answer 05 80. The fields are
// copied into a byte array so that what is sent does not depend on the structure's layout.
int CLinkTCPSocks5::SendMainNegotiation()
{
    tagISOCKET5_MAIN_NEGO_REQ req{};
    GenerateNegotiationReq(&req);
    const uint8_t byOffer[3] = {req.byVersion, req.byMethods, req.byMethod};
    uint8_t byAnswer[2] = {};
    if (LinkSendAll(m_iSocket, byOffer, 3, m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000) == 0 ||
        LinkRecvAll(m_iSocket, byAnswer, 2, GetRecvTimeout()) == 0) {
        return 0;
    }
    // The proxy must choose the method offered; anything else (0xFF: none acceptable) fails.
    if (byAnswer[0] != 5 || byAnswer[1] != m_byMethod) {
        CORE_LOG_ERR("CLinkTCPSocks5, proxy answered the method offer with %02x %02x", byAnswer[0], byAnswer[1]);
        SetCoreLastError(LINK_STATUS_CONNECT);
        return 0;
    }
    m_byNegoState = m_byMethod;
    return 1;
}

// Sends nothing: methods 0 and 0x80 pass straight on to the CONNECT request, and another state
// fails.
int CLinkTCPSocks5::SendSubNegotiation()
{
    return m_byNegoState == 0 || m_byNegoState == 0x80 ? 1 : 0;
}

// The minimum of 22 is the IPv6 request: 4 bytes of head, 16 of address and 2 of port. An IPv4
// request is 10 bytes long.
int CLinkTCPSocks5::FormatConnectDstReq(uint8_t *pBuffer, uint32_t dwSize, uint32_t *pLen)
{
    if (pBuffer == nullptr || pLen == nullptr || dwSize < 22) {
        return 0;
    }
    std::memset(pBuffer, 0, dwSize);
    pBuffer[0] = 5;
    pBuffer[1] = 1;
    pBuffer[2] = 0;
    pBuffer[3] = m_bIPv6 != 0 ? 4 : 1;
    ZPR_ADDR_T dst{};
    if (ZPR_MakeAddrByString(m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET, m_szRemoteIP, m_wRemotePort, &dst) != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    const uint32_t dwAddrLen = m_bIPv6 != 0 ? 16 : 4;
    std::memcpy(pBuffer + 4,
                m_bIPv6 != 0 ? static_cast<const void *>(dst.sin6.sin6_addr.s6_addr)
                             : static_cast<const void *>(&dst.sin4.sin_addr.s_addr),
                dwAddrLen);
    // The port travels in network order: 8000 is sent as 1F 40.
    const uint16_t wPort = htons(m_wRemotePort);
    std::memcpy(pBuffer + 4 + dwAddrLen, &wPort, 2);
    *pLen = 6 + dwAddrLen;
    return 1;
}

int CLinkTCPSocks5::RecvConnectDstRes()
{
    uint8_t byHead[4] = {};
    // The first wait is ten times the usual one, since a proxy may answer only after its own
    // attempt to reach the destination; 5000 becomes 50000.
    if (LinkRecvAll(m_iSocket, byHead, 4, GetRecvTimeout() * 10) == 0) {
        return 0;
    }
    if (byHead[0] != 5 || byHead[1] != 0) {
        CORE_LOG_ERR("CLinkTCPSocks5, proxy refused the connection, reply code %d", byHead[1]);
        SetCoreLastError(LINK_STATUS_CONNECT);
        return 0;
    }
    // The bound address is not used but has to be read, or its bytes would be taken for the peer's
    // first data. IPv4 leaves 4 + 2 = 6 bytes and IPv6 16 + 2 = 18. A name leaves its length plus
    // 2, at most 257, which fits the buffer.
    uint8_t byBound[256 + 2] = {};
    uint32_t dwRest = byHead[3] == 1 ? 6 : (byHead[3] == 4 ? 18 : 0);
    if (byHead[3] == 3) {
        uint8_t byLen = 0;
        if (LinkRecvAll(m_iSocket, &byLen, 1, GetRecvTimeout()) == 0) {
            return 0;
        }
        dwRest = byLen + 2U;
    }
    return dwRest == 0 || LinkRecvAll(m_iSocket, byBound, dwRest, GetRecvTimeout()) != 0 ? 1 : 0;
}

int CLinkTCPSocks5::DoConnect()
{
    if (ConnectToProxy() == 0 || SendMainNegotiation() == 0 || SendSubNegotiation() == 0) {
        return 0;
    }
    uint8_t byRequest[133] = {};
    uint32_t dwLen = 0;
    if (FormatConnectDstReq(byRequest, sizeof(byRequest), &dwLen) == 0 ||
        LinkSendAll(m_iSocket, byRequest, dwLen, m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000) == 0) {
        return 0;
    }
    return RecvConnectDstRes();
}

} // namespace Wirekit

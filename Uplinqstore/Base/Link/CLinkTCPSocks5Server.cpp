/*
 * Plays the proxy's side of the SOCKS5 exchange on an accepted socket. Start takes over the
 * settings and the socket, OpenLink checks the peer's address against the allow list, and
 * DoConnect answers the method offer and reads the requested destination. It makes no connection
 * to that destination: the caller fetches it with GetProxyLinkDstAddr after Start has succeeded.
 */
#include "Base/Link/CLinkTCPSocks5Server.h"

#include <cstring>

#include "Base/Link/CLinkTCPSocks5.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

namespace Wirekit {

CLinkTCPSocks5Server::CLinkTCPSocks5Server() = default;

// Copies the settings itself instead of calling the base's Start, because there is no outgoing
// connection to make.
int CLinkTCPSocks5Server::Start(const tagConnectCond *pCond)
{
    if (pCond == nullptr || pCond->dwSocketMode != 1) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    m_dwCommand = static_cast<uint32_t>(-2);
    m_dwRecvTimeout = pCond->dwRecvTimeout;
    m_dwConnectTimeout = pCond->dwConnectTimeout;
    m_dwSendTimeout = pCond->dwSendTimeout;
    m_struExt = pCond->struExt;
    if (GetServerIPBySocket(pCond) == 0) {
        return 0;
    }
    return OpenLink();
}

// The check comes before the first byte is read, so a refused peer gets no SOCKS answer.
int CLinkTCPSocks5Server::OpenLink()
{
    if (CoreBase_IsSocks5PeerAllowed(m_szRemoteIP) == 0) {
        CORE_LOG_ERR("CLinkTCPSocks5Server, peer[%s] is not on the allow list", m_szRemoteIP);
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    return DoConnect();
}

// The bound address is sent as IPv4 with zero address and port, which makes a fixed 10 bytes.
int CLinkTCPSocks5Server::Reply(uint8_t byCode)
{
    const uint8_t byReply[10] = {5, byCode, 0, 1, 0, 0, 0, 0, 0, 0};
    return LinkSendAll(m_iSocket, byReply, sizeof(byReply), m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000);
}

int CLinkTCPSocks5Server::DoConnect()
{
    const uint32_t dwWait = GetRecvTimeout();
    uint8_t byHead[4] = {};
    if (LinkRecvAll(m_iSocket, byHead, 2, dwWait) == 0 || byHead[1] == 0) {
        return 0;
    }
    // The count is a single byte, so 255 entries hold the longest offer.
    uint8_t byMethods[255] = {};
    if (LinkRecvAll(m_iSocket, byMethods, byHead[1], dwWait) == 0) {
        return 0;
    }
    int iChosen = -1;
    // Method 0x80 wins wherever it stands, so 0 does not end the search: the offer 00 80 gives
    // 0x80, and 00 alone gives 0.
    for (uint32_t i = 0; i < byHead[1]; ++i) {
        if (byMethods[i] == 0x80) {
            iChosen = 0x80;
            break;
        }
        if (byMethods[i] == 0x00) {
            iChosen = 0;
        }
    }
    if (iChosen < 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    m_byMethod = static_cast<uint8_t>(iChosen);
    const uint8_t byChoice[2] = {5, m_byMethod};
    if (LinkSendAll(m_iSocket, byChoice, 2, m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000) == 0 ||
        LinkRecvAll(m_iSocket, byHead, 4, dwWait) == 0) {
        return 0;
    }
    if (byHead[0] != 5 || byHead[1] != 1) {
        Reply(7); // command not supported
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    uint8_t byPort[2] = {};
    bool bRead = false;
    // The address type decides how many bytes follow. An IPv4 address is stored in both fields, so
    // m_byDstArea holds the destination for the three types. A name comes after its length byte
    // and may have at most 128 bytes.
    if (byHead[3] == 1) {
        bRead = LinkRecvAll(m_iSocket, m_byIPv4Dst, 4, dwWait) != 0;
        std::memcpy(m_byDstArea, m_byIPv4Dst, 4);
    } else if (byHead[3] == 4) {
        bRead = LinkRecvAll(m_iSocket, m_byDstArea, 16, dwWait) != 0;
    } else if (byHead[3] == 3) {
        uint8_t byLen = 0;
        if (LinkRecvAll(m_iSocket, &byLen, 1, dwWait) == 0 || byLen > 128) {
            SetCoreLastError(CORE_ERR_PARAM);
            return 0;
        }
        bRead = LinkRecvAll(m_iSocket, m_byDstArea, byLen, dwWait) != 0;
    } else {
        Reply(8); // address type not supported; the caller closes the link
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (!bRead || LinkRecvAll(m_iSocket, byPort, 2, dwWait) == 0) {
        return 0;
    }
    // The port stays in network order as received, so port 80 is stored as the bytes 00 50 and the
    // caller must convert it.
    std::memcpy(&m_wDstPort, byPort, 2);
    return Reply(0);
}

// Copies the whole of m_byDstArea whatever the address type, so pArea must have room for that
// size.
int CLinkTCPSocks5Server::GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort)
{
    if (pArea == nullptr || pPort == nullptr) {
        return 0;
    }
    std::memcpy(pArea, m_byDstArea, sizeof(m_byDstArea));
    *pPort = m_wDstPort;
    return 1;
}

} // namespace Wirekit

// Records of the client links: the start record, the link extension, the link
// conditions given to CoreBase_CreateLink(Ex) and the local-address report.
// These are in-process records with natural 64-bit layout.
#pragma once

#include <cstdint>

namespace Wirekit {

// 264-byte extension of a link's start record.
struct tagLinkExtension
{
    uint8_t byLinkMode;  // 2: wait for the peer's close on CloseLink; with bySyncSend synchronous sends
    uint8_t byCloseType; // 1: shut the socket down both ways before closing it
    uint8_t byRes1[6];
    uint8_t bySyncSend;       // 1 (with link mode 2): send synchronously while receiving asynchronously
    uint8_t byCertSwitch;     // TLS client: 1 presents a certificate; TLS server: the verify mode
    uint8_t byCertFileType;   // 0 PEM, 1 ASN.1
    uint8_t byKeyFileType;    // 0 PEM, 1 ASN.1
    uint32_t dwWaitCloseMs;   // link mode 2: how long CloseLink waits for the peer
    const uint8_t *pAlpnList; // ALPN list in wire format (length-prefixed names), or null
    uint32_t dwAlpnLen;
    uint32_t dwRes2;
    const char *szCertFile;
    const char *szKeyFile;
    const char *szCAFile;
    uint8_t byMemoryBio; // 1: move the TLS connection onto memory buffers after the handshake
    uint8_t byRes3[3];
    uint32_t dwTlsVersion; // 0..5 as CoreBase_CreateSSLTransEx takes it
    uint8_t byRes[200];
};
static_assert(sizeof(tagLinkExtension) == 264, "link extension size");

// Start record of a link (built by the link manager from a condition).
struct tagConnectCond
{
    const char *szRemoteIP;
    uint16_t wRemotePort;
    const char *szSecondIP; // multicast group
    uint16_t wSecondPort;   // multicast port
    const char *szLocalIP;
    uint8_t byFlags;
    uint32_t dwConnectTimeout;
    uint32_t dwRecvTimeout;
    uint32_t dwSendTimeout;
    uint32_t dwCommand;
    uint32_t dwSocketMode; // 0 new socket, 1 adopt a connected socket, 2 adopt with the given address
    int32_t iSocket;
    tagLinkExtension struExt;
};

// Condition of CoreBase_CreateLink.
struct tagLinkCond
{
    const char *szRemoteIP;
    const char *szSecondIP;
    uint16_t wRemotePort;
    uint16_t wSecondPort;
    uint32_t dwConnectType; // 0 TCP, 1 UDP, 2 multicast, 12 SOCKS5, 14 SOCKS5 server, 16 TLS, 18 TCP/TLS
    uint32_t dwConnectTimeout;
    uint32_t dwRecvTimeout;
    uint32_t dwSendTimeout;
    uint32_t dwCommand;
    uint8_t byRes[3];
    uint8_t bySocks5Index;
    uint32_t dwSocketMode;
    int32_t iSocket;
};

// Condition of CoreBase_CreateLinkEx: the condition with the link extension.
struct tagLinkCondEx : tagLinkCond
{
    tagLinkExtension struExt;
};

// Receive parameters of CoreBase_RecvDataByLinkWithTimeout.
struct tagRecvParam
{
    uint32_t dwReturnEarly;
    uint32_t dwRes;
    uint32_t dwTimeout;
};

// Simple conditions of CBaseProtocol::CreateLink(Ex).
struct tagLinkCondSimple
{
    uint32_t dwConnectTimeout;
    uint32_t dwRecvTimeout;
    uint32_t dwSendTimeout;
    uint16_t wRemotePort;
    uint32_t dwSocks5Index; // the SOCKS5 proxy index in its low byte
    const char *szRemoteIP;
    uint32_t dwRes;
    uint32_t dwLinkType; // 12 (SOCKS5) or anything else for TCP
};

struct tagLinkCondSimpleEx : tagLinkCondSimple
{
    tagLinkExtension struExt;
};

// Data of CBaseProtocol::SendNakeData.
struct __DATA_BUF
{
    const char *pData;
    uint32_t dwRes;
    uint32_t dwLen;
};

struct tagProIPAddrInfo
{
    uint8_t byIPv6[16];
    uint8_t byMac[8];
    uint32_t dwIPv4; // host order
    uint8_t byIPv6Flag;
};

enum tagConnectType : uint32_t
{
    CONNECT_TCP = 0,
    CONNECT_UDP = 1,
    CONNECT_MCAST = 2,
    CONNECT_SOCKS5 = 12,
    CONNECT_SOCKS5_SERVER = 14,
    CONNECT_TCP_SSL = 16,
    CONNECT_TCP_TLS = 18,
};

// Receive results of the links (also the last error they leave).
enum tagLinkStatus : int
{
    LINK_STATUS_OK = 0,
    LINK_STATUS_CONNECT = 7,
    LINK_STATUS_SEND = 8,
    LINK_STATUS_SOCKET_ERROR = 9,
    LINK_STATUS_TIMEOUT = 10,
    LINK_STATUS_PEER_CLOSED = 73,
};

// Asynchronous receive callback: status 0 data, 9 peer closed or no new request, 73 receive failed.
// Returning 0 pauses receiving until ResumeRecvThread.
typedef int (*LinkRecvCallback)(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus);

} // namespace Wirekit

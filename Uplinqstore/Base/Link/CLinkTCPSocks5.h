// SOCKS protocol version 5 (RFC 1928) over a TCP link. CLinkTCPSocks5 reaches
// its peer through a proxy of the core's SOCKS5 proxy table, offering the
// private method 0x80; CLinkTCPSocks5Server answers an accepted connection as
// the proxy side (methods 0x80 or 0x00, CONNECT only) from peers on its allow
// list (loopback unless configured) and tells the caller the destination asked
// for. Used by one thread at a time.
#pragma once

#include "Base/Link/CLinkBase.h"

namespace Wirekit {

// SOCKS5 method offer as the client sends it.
struct tagISOCKET5_MAIN_NEGO_REQ
{
    uint8_t byVersion;
    uint8_t byMethods;
    uint8_t byMethod;
};

class UPLINQSTORE_API CLinkTCPSocks5 : public CLinkTCP
{
public:
    explicit CLinkTCPSocks5(uint32_t dwProxyIndex);
    int DoConnect() override;
    virtual void GenerateNegotiationReq(tagISOCKET5_MAIN_NEGO_REQ *pReq);
    virtual int FormatConnectDstReq(uint8_t *pBuffer, uint32_t dwSize, uint32_t *pLen);
    int SendSubNegotiation();

private:
    int ConnectToProxy();
    int SendMainNegotiation();
    int RecvConnectDstRes();

    int m_iProxyFamily = 2;
    uint8_t m_byNegoState = 0;
    uint8_t m_byMethod = 0x80;
    uint8_t m_byProxyEntry[196] = {};
};

class UPLINQSTORE_API CLinkTCPSocks5Server : public CLinkTCP
{
public:
    CLinkTCPSocks5Server();
    int Start(const tagConnectCond *pCond) override;
    int OpenLink() override;
    int DoConnect() override;
    // The destination area (IPv6 bytes or the name; for IPv4 the 4 address
    // bytes) and the port in network order, as received.
    virtual int GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort);

private:
    int Reply(uint8_t byCode);

    uint8_t m_byIPv4Dst[4] = {};
    uint8_t m_byDstArea[129] = {};
    uint16_t m_wDstPort = 0;
    uint8_t m_byMethod = 0;
};

// Sends exactly n bytes / receives exactly n bytes within the time; 1 or 0 with the last error.
int LinkSendAll(int iSocket, const uint8_t *pData, uint32_t dwLen, uint32_t dwTimeout);
int LinkRecvAll(int iSocket, uint8_t *pBuffer, uint32_t dwLen, uint32_t dwTimeout);

} // namespace Wirekit

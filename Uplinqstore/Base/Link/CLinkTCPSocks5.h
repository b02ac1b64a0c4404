// SOCKS protocol version 5 (RFC 1928) client link: reaches its peer through a
// proxy of the core's SOCKS5 proxy table, offering the private method 0x80, and
// requires the proxy to choose it and to answer the CONNECT with success.
// Used by one thread at a time.
#pragma once

#include "Base/Link/CLinkTCP.h"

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

// Sends exactly n bytes / receives exactly n bytes within the time; 1 or 0 with the last error.
int LinkSendAll(int iSocket, const uint8_t *pData, uint32_t dwLen, uint32_t dwTimeout);
int LinkRecvAll(int iSocket, uint8_t *pBuffer, uint32_t dwLen, uint32_t dwTimeout);

} // namespace Wirekit

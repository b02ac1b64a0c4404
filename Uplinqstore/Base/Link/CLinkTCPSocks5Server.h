// The proxy side of SOCKS5 on an accepted connection: methods 0x80 or 0x00,
// CONNECT only, answered only for peers on the allow list (loopback unless
// configured); tells the caller the destination the client asked for.
#pragma once

#include "Base/Link/CLinkTCP.h"

namespace Wirekit {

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

} // namespace Wirekit

// The long link with its own protocol object.
#pragma once

#include "Base/Link/CLongLinkPrivateBase.h"

namespace Wirekit {

class UPLINQSTORE_API CLongLinkPrivate : public CLongLinkPrivateBase
{
public:
    CLongLinkPrivate();
    ~CLongLinkPrivate() override;

    // The base class reaches the protocol through this override, also from the receive thread on
    // each pass.
    CBaseProtocol *GetProtocolObject() override { return &m_protocol; }
    int SetLinkForceClose() override;
    int GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize) override;
    int GetLocalIPInfo(tagProIPAddrInfo *pInfo) override;

    int Stop();
    int CreateProxyLink(int iSocket);
    int EnlargeBufferSize(uint32_t dwSendFactor, uint32_t dwRecvFactor);
    int SendNakeData(const __DATA_BUF *pData, uint32_t dwTimeout);

private:
    // Destroyed before the base class destructor runs, so a thread still running then would use a
    // dead object.
    CBaseProtocol m_protocol;
};

} // namespace Wirekit

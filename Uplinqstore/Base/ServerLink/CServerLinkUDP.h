// UDP server link: one receive thread hands each datagram, with its sender, to
// the callback; CoreBase_ServerLinkSendData answers a peer by address.
#pragma once

#include "Base/ServerLink/CServerLinkBase.h"

namespace Wirekit {

class CServerLinkUDP : public CServerLinkBase
{
public:
    ~CServerLinkUDP() override;
    int SendData(const INTER_LINK_MSG *pMsg) override;
    int StartSever() override;
    int OpenLink() override;
    int CreateSocket() override;
    int SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor) override;
    bool IsTcp() const override { return false; }

private:
    static unsigned int RecvProc(void *pArg);
    void RecData();
};

} // namespace Wirekit

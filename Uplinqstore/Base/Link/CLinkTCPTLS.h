// A TCP link that starts plain and switches to TLS (as client) on request
// (CoreBase_ChangeConnectTypeByLink); before that it sends and receives in clear.
#pragma once

#include "Base/Link/CLinkTCPSSL.h"

namespace Wirekit {

class UPLINQSTORE_API CLinkTCPTLS : public CLinkTCPSSL
{
public:
    int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) override;
    int RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly) override;
    int OpenLink() override;
    // Engages TLS and runs the client handshake on the open connection.
    int ChangeToTls();

private:
    int m_bEngaged = 0;
};

} // namespace Wirekit

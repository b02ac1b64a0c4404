// TLS over a TCP link: the TLS handshake runs as soon as the TCP connection is
// open (as client), or on an accepted socket (as server). Both negotiate application protocols by ALPN; the negotiated flag
// (GetLinkParam type 1) says whether the peer agreed on "h2" (client) or on the
// link's own protocol (server). Used by one thread at a time; with asynchronous
// receive the queue's workers decrypt on memory buffers.
#pragma once

#include "Base/Link/CLinkTCP.h"

namespace Wirekit {

class CSSLTrans;

class UPLINQSTORE_API CLinkTCPSSL : public CLinkTCP
{
public:
    CLinkTCPSSL();
    ~CLinkTCPSSL() override;

    int Start(const tagConnectCond *pCond) override;
    int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) override;
    int RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly) override;
    int CloseLink() override;
    int GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen) override;
    int OpenLink() override;
    int StartRecv(LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize) override;

    int DoClientHandshake();

protected:
    int DoServerHandshake();
    void DropTransport();
    static int AlpnSelectCallback(void *pSSL, const unsigned char **ppOut, unsigned char *pOutLen,
                                  const unsigned char *pIn, unsigned int uInLen, void *pArg);

    int m_iReadState = 1;
    int m_bNegotiated = 0;
    CSSLTrans *m_pTrans = nullptr;
    unsigned char m_byAlpnSelected[256] = {};
};

} // namespace Wirekit

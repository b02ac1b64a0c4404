// Client links: one socket towards a peer with the library's policies (connect
// with a time-out, optional binding to the chosen local address and a pooled
// local port, sending in pieces with a time-out, receiving with a poll wait and a
// time-out, asynchronous receive on the completion queue). A synchronous link
// is used by one thread at a time; callbacks of the asynchronous receive run
// on the queue's worker threads.
#pragma once

#include <cstdint>

#include <sys/time.h>

#include "Base/Link/CLinkAsyncIO.h"
#include "Base/Link/LinkTypes.h"
#include "Base/Utils/CObjectBase.h"

namespace Wirekit {

class CSSLTransInterface;

class UPLINQSTORE_API CLinkBase : public CObjectBase
{
public:
    CLinkBase();
    ~CLinkBase() override;
    CLinkBase(const CLinkBase &) = delete;
    CLinkBase &operator=(const CLinkBase &) = delete;

    virtual int Start(const tagConnectCond *pCond);
    virtual int Stop();
    virtual int SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout) = 0;
    // 1 when data came or the time ran out (last error 0 or 10), 0 on failure.
    virtual int RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly);
    virtual int CloseLink();
    virtual int GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen);
    virtual int StartRecv(LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize);
    // Creates the socket, binds the local address and connects (TCP and UDP);
    // on failure releases the socket and the pooled port and returns 0.
    virtual int OpenLink();
    virtual int DoConnect();
    virtual int WaitForClose();

    int GetSock() const { return m_iSocket; }
    int Ioctl(uint32_t *pCount);
    void GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize);
    int GetIPv4Addr(uint32_t *pOut);
    int GetIPv6Addr(uint8_t *pOut);
    int GetMacAddr(uint8_t *pMac);
    int GetIPAddrInfo(tagProIPAddrInfo *pInfo);
    uint32_t GetRecvTimeout();
    int SetRecvTimeout(uint32_t dwMs);
    int SetSendTimeout(uint32_t dwMs);
    int SetNewIP(const char *szIP);
    int SetLinkForceClose();
    int SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor);
    int ResetConnect();
    int ResumeRecvThread();
    int IsAsyncRecvStarted() const { return m_bAsyncRecvStarted; }
    CLinkAsyncIO &AsyncPart() { return m_asyncIO; }

    // The receive loop shared by the client and server links: 0 done, 9 socket
    // error, 10 time-out, 73 peer closed. In TLS mode bytes come through the
    // transport, and the socket is waited for (poll, any descriptor number) only
    // while *pReadState is 1.
    static int DoRealRecvEx(int iSocket, char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout,
                            int bReturnEarly, CSSLTransInterface *pTls, int *pReadState, int bUseSelect);

protected:
    int SetServerIP(const char *szRemote, const char *szSecond, uint16_t wPort, uint16_t wSecondPort);
    int GetServerIPBySocket(const tagConnectCond *pCond);
    int CreateSocket();
    int ProcessLocalIPAndPort();
    void Cleanup();
    uint32_t EffectiveRecvTimeout(uint32_t dwTimeout);
    int RecvWith(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly,
                 CSSLTransInterface *pTls, int *pReadState);

    int m_bIPv6 = 0;
    int m_iFamily = 2;
    int m_iLinkKind = 0; // 0 TCP, 1 UDP, 2 multicast
    int m_iSocket = -1;
    char m_szRemoteIP[48] = {};
    char m_szSecondIP[48] = {};
    uint16_t m_wRemotePort = 0;
    uint16_t m_wSecondPort = 0;
    uint16_t m_wLocalPort = 0;
    char m_szLocalIP[16] = {};
    uint32_t m_dwConnectTimeout = 0;
    uint32_t m_dwRecvTimeout = 0;
    uint32_t m_dwSendTimeout = 0;
    int m_bClosed = 0;
    uint8_t m_byLocalAddr[28] = {};
    uint32_t m_dwCommand = 0;
    CLinkAsyncIO m_asyncIO;
    int m_bAsyncRecvStarted = 0;
    uint8_t m_byFlags = 0;
    tagLinkExtension m_struExt = {};
    int m_bForceClose = 0;
    uint32_t m_dwSocketMode = 0;
};

} // namespace Wirekit

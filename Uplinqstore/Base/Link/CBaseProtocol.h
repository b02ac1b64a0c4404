// A protocol object: owns one client link (created by condition records or on
// an accepted socket) and a 32 KiB receive buffer. Used by one controlling
// thread at a time.
#pragma once

#include <cstdint>

#include "Base/Link/LinkTypes.h"
#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CLinkBase;

class UPLINQSTORE_API CBaseProtocol
{
public:
    static constexpr uint32_t kBufferSize = 32768;

    CBaseProtocol();
    virtual ~CBaseProtocol();
    CBaseProtocol(const CBaseProtocol &) = delete;
    CBaseProtocol &operator=(const CBaseProtocol &) = delete;

    virtual int IsAsync();
    virtual int CreateLink(const char *szAddress, uint16_t wPort, const tagLinkCondSimple *pCond, uint32_t dwCommand);
    virtual int CreateLink(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimple *pCond);
    virtual int CreateLinkEx(const char *szAddress, uint16_t wPort, const tagLinkCondSimpleEx *pCond,
                             uint32_t dwCommand);
    virtual int CreateLinkEx(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimpleEx *pCond);
    virtual int CloseLink();
    virtual int DestroyLink();
    virtual CLinkBase *GetLink();
    virtual int GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen);
    virtual int CreateGeneralLink(const tagLinkCondEx *pCond, int iReserved);
    virtual int SetLinkForceClose();
    virtual int GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize);
    // Receives into the buffer with the link's default time-out; status 0 data,
    // 10 nothing came, else the receive error.
    virtual char *RecvData(uint32_t *pCount, uint32_t *pStatus);

    int CreateProxyLink(int iSocket);
    int CreatePushLink(int iSocket);
    int EnlargeBufferSize(uint32_t dwSendFactor, uint32_t dwRecvFactor);
    int GetLocalIPInfo(tagProIPAddrInfo *pInfo);
    int GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort);
    int HasCreateLink();
    int Reconnect(const char *szAddress);
    int SendNakeData(const __DATA_BUF *pData, uint32_t dwTimeout);
    int SetRecvTimeout(uint32_t dwMs);

private:
    int CreateOnSocket(int iSocket, uint32_t dwType);

    CLinkBase *m_pLink = nullptr;
    char *m_pBuffer;
    uint32_t m_dwBufferSize = kBufferSize;
    uint32_t m_dwReceived = 0;
    int m_bGeneral = 0;
};

} // namespace Wirekit

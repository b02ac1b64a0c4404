// Long links: a protocol object whose received blocks go to a callback, from a
// receive thread (which can be frozen and resumed) or from the asynchronous
// receive of the link, plus an optional send thread run by the caller's function.
// The receive thread starts frozen: ResumeRecvThread lets it receive.
#pragma once

#include <atomic>
#include <cstdint>

#include "Base/Link/CBaseProtocol.h"
#include "Base/Utils/CMultiThreadControl.h"
#include "zpr/ZprRuntime.h"

namespace Wirekit {

// (user data, data, length, status) -> 0 ends the thread unless the status is 10.
typedef int (*LongLinkRecvCallback)(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus);
typedef unsigned int (*LongLinkSendThreadFunc)(void *pArg);

class UPLINQSTORE_API CLongLinkPrivateBase
{
public:
    CLongLinkPrivateBase();
    virtual ~CLongLinkPrivateBase();
    CLongLinkPrivateBase(const CLongLinkPrivateBase &) = delete;
    CLongLinkPrivateBase &operator=(const CLongLinkPrivateBase &) = delete;

    virtual CBaseProtocol *GetProtocolObject() = 0;
    virtual int CreateLink(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimple *pCond);
    virtual int CreateLinkEx(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimpleEx *pCond);
    virtual int CloseLink();
    virtual int DestroyLink();
    virtual CLinkBase *GetLink();
    virtual int GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen);
    virtual int CreateGeneralLink(const tagLinkCondEx *pCond, int iReserved);
    virtual int SetLinkForceClose();
    virtual int GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize);
    virtual int GetLocalIPInfo(tagProIPAddrInfo *pInfo);
    virtual int StartRecvThreadUseAysn(LongLinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize);
    virtual int RecvDataCallbackAsync(const char *pData, uint32_t dwLen, uint32_t dwStatus);
    virtual void RecvThreadCallback();

    int StartRecvThread(LongLinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize);
    int StopRecvThread();
    int ExitRecvThread();
    int SuspendRecvThread();
    int ResumeRecvThread();
    void CheckFreezeThread();
    void UnfreezeThread();
    int StartSendThread(LongLinkSendThreadFunc fnThread, void *pArg);
    int StopSendThread();
    int EnableRecvCallBack(int bFlag);
    int EnableSendCallBack(int bFlag);
    void SetLastCallbackFlag(int bFlag);
    int HasCreateLink();
    int GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort);
    int SetRecvTimeout(uint32_t dwMs);

protected:
    void EndThreads();

private:
    static unsigned int RecvThreadFunc(void *pArg);
    static int RecvDataCallbackAsyncStatic(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus);

    uqzpr::ZPR_HANDLE m_hSendThread = nullptr;
    uqzpr::ZPR_HANDLE m_hRecvThread = nullptr;
    std::atomic<int> m_bSendCallbacks{1};
    std::atomic<int> m_bRecvCallbacks{1};
    LongLinkRecvCallback m_fnRecvCallback = nullptr;
    void *m_pUser = nullptr;
    std::atomic<int> m_bRecvExit{0};
    CMultiThreadControl m_freeze;
    int m_bLastCallback = 0;
};

} // namespace Wirekit

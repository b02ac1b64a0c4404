// A listening endpoint: a TCP listener whose connections are served on the
// workers of CServerLinkMgr's pool, or a UDP socket read by a thread of its own.
// Everything received goes to the link's one callback, on those threads.
#pragma once

#include <atomic>
#include <cstdint>

#include <Uplinqstore/ServerLinkTypes.h>
#include "Base/Utils/CMemberBase.h"
#include "zpr/ZprRuntime.h"

namespace Wirekit {

class CServerLinkBase : public CMemberBase
{
public:
    CServerLinkBase();
    ~CServerLinkBase() override;

    int Start(void *pParam) override;
    int Stop() override;
    virtual int SendData(const INTER_LINK_MSG *pMsg) = 0;
    virtual int CloseLink();
    virtual int StartSever() = 0;
    virtual int OpenLink() = 0;
    virtual int CreateSocket() = 0;
    virtual int SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor) = 0;
    virtual bool IsTcp() const = 0;

    int GetSocket() const { return m_iSocket.load(); }
    // The bound port (useful when the record asked for port 0).
    uint16_t GetBoundPort() const;

protected:
    // Copies address, port and receive time from the record.
    void TakeParam(const SERVER_LINK_PARAM *pParam);
    // Binds the socket to the listen address; 0 with error 17 or 72.
    int BindListenAddr();
    int CallBack(SERVER_LINK_DATA *pData);
    void StopRecvThread();

    std::atomic<int> m_iSocket{-1};
    char m_szAddr[128] = {};
    uint16_t m_wPort = 0;
    int m_bIPv6 = 0;
    int m_iFamily = uqzpr::ZPR_AF_INET;
    uint32_t m_dwRecvTime = 0;
    uint32_t m_dwIdleTimeout = 0;
    std::atomic<int> m_bRecvStop{0};
    uqzpr::ZPR_HANDLE m_hRecvThread = nullptr;
    ServerLinkCallback m_fnCallback = nullptr;
    void *m_pUserData = nullptr;
    std::atomic<int> m_bAcceptStop{0};
    int m_bResource = 0;
    uint8_t m_byHandOver = 0;
};

} // namespace Wirekit

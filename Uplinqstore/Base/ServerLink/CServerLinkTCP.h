// TCP server link: an accept thread takes connections and posts each one to a
// worker of the shared pool, which serves it (connect, data and close events
// to the callback) until the peer closes, an error, the idle time-out,
// CoreBase_ExitRecvThread or Stop. Connection indexes 0..4095 are freed when
// their worker ends; at most a set number of connections per peer host.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Base/ServerLink/CServerLinkBase.h"

namespace Wirekit {

class CServerLinkTCP : public CServerLinkBase
{
public:
    static constexpr int kMaxConnections = 4096;

    CServerLinkTCP();
    ~CServerLinkTCP() override;

    int Start(void *pParam) override;
    int Stop() override;
    int SendData(const INTER_LINK_MSG *pMsg) override;
    int StartSever() override;
    int OpenLink() override;
    int CreateSocket() override;
    int SetBuffSize(uint32_t dwSendFactor, uint32_t dwRecvFactor) override;
    bool IsTcp() const override { return true; }

    int DelAcceptIndex(int iIndex);
    int SetPreviewHandle(int iIndex, int iValue);
    // Serves one accepted connection on a pool worker.
    void ServeConnection(int iIndex, int iSocket, const std::string &strPeer, uint16_t wPeerPort);

private:
    struct IndexState
    {
        std::atomic<int> m_bInUse{0};
        std::atomic<int> m_bFinished{1};
        std::atomic<int> m_iPreview{-1};
        int m_iSocket = -1; // guarded by m_tableLock
        std::string m_strPeer;
    };

    static unsigned int ListenProc(void *pArg);
    void ListenProcess();
    int AllocAcceptIndex(const std::string &strPeer);
    void FinishIndex(int iIndex);
    void Serve(int iIndex, int iSocket, const std::string &strPeer, uint16_t wPeerPort);

    uqzpr::ZPR_HANDLE m_hAcceptThread = nullptr;
    std::atomic<int> m_iActiveWorkers{0};
    std::unique_ptr<IndexState[]> m_pIndex;
    int m_iNextIndex = 0;
    std::mutex m_tableLock;
    std::map<std::string, int> m_peerCount; // guarded by m_tableLock
    uint32_t m_dwSendFactor = 0;
    uint32_t m_dwRecvFactor = 0;
};

} // namespace Wirekit

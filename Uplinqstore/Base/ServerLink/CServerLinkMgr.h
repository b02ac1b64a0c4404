// Handle table of the server links (4096 slots) with the worker pool that serves
// accepted TCP connections (up to 4096 workers, 512 KiB stacks). Created on
// first use; lives until the process ends.
#pragma once

#include <cstdint>
#include <string>

#include "Base/Utils/CMemberMgrBase.h"
#include "zpr/ZprRuntime.h"

namespace Wirekit {

class CServerLinkTCP;
class CServerLinkBase;

// One accepted connection on its way to a worker.
struct ServerWorkItem
{
    CServerLinkTCP *m_pLink;
    int m_iSocket;
    int m_iIndex;
    std::string m_strPeer;
    uint16_t m_wPeerPort;
};

class CServerLinkMgr : public CMemberMgrBase
{
public:
    static constexpr unsigned int kCapacity = 4096;

    CServerLinkMgr();
    ~CServerLinkMgr() override;

    int CheckResource() override;
    uqzpr::ZPR_THREADPOOLFLEX GetPool() const { return m_hPool; }
    int Post(ServerWorkItem *pItem);

    int Create(const void *pParam) { return AllocIndex(pParam, const_cast<void *>(pParam)); }
    int Destroy(int iHandle) { return FreeIndex(iHandle, 1); }

protected:
    CMemberBase *NewMemoryObject(const void *pParam) override;

private:
    static void *TCPLinkProc(void *pItem);
    uqzpr::ZPR_THREADPOOLFLEX m_hPool = nullptr;
};

// The table, created on first call; null when it cannot be set up.
CServerLinkMgr *GetServerLinkMgr();

} // namespace Wirekit

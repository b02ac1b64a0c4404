#include "CConnectionRegistry.h"

#include "CHttpRequest.h"

#include <sys/socket.h>

namespace Fieldutil {

CConnectionRegistry &CConnectionRegistry::Instance()
{
    // Never destroyed: at exit the module's own teardown stops the listeners
    // still open, and their closing connections are removed from it then.
    static CConnectionRegistry *const s_pRegistry = new CConnectionRegistry();
    return *s_pRegistry;
}

NET_HTTPSERVER_CONNECTION CConnectionRegistry::ToHandle(uint64_t qwId)
{
    return reinterpret_cast<NET_HTTPSERVER_CONNECTION>(static_cast<uintptr_t>(qwId));
}

uint64_t CConnectionRegistry::FromHandle(NET_HTTPSERVER_CONNECTION hConnection)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hConnection));
}

uint64_t CConnectionRegistry::AddConnection(int nSocket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t qwId = m_qwNextConnectionId++;
    m_mapSockets[qwId] = nSocket;
    return qwId;
}

void CConnectionRegistry::RemoveConnection(uint64_t qwId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSockets.erase(qwId);
}

bool CConnectionRegistry::ShutDown(uint64_t qwId)
{
    // Under the lock: the entry leaves before the server closes the socket,
    // so the descriptor shut down here is still this connection's.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapSockets.find(qwId);
    if (it == m_mapSockets.end())
        return false;
    shutdown(it->second, SHUT_RDWR);
    return true;
}

uint32_t CConnectionRegistry::NextRequestNo()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t dwNo = m_dwNextRequestNo++;
    if (m_dwNextRequestNo == 0)
        m_dwNextRequestNo = 1;
    return dwNo;
}

void CConnectionRegistry::AddRequest(const std::shared_ptr<CHttpRequest> &pRequest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRequests[pRequest->RequestNo()] = pRequest;
}

void CConnectionRegistry::RemoveRequest(uint32_t dwRequestNo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRequests.erase(dwRequestNo);
}

std::shared_ptr<CHttpRequest> CConnectionRegistry::FindRequest(uint64_t qwConnectionId, uint32_t dwRequestNo) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapRequests.find(dwRequestNo);
    if (it == m_mapRequests.end() || it->second->ConnectionId() != qwConnectionId)
        return nullptr;
    return it->second;
}

} // namespace Fieldutil

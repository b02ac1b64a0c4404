// Process-wide registry of open server connections and of the requests
// whose callback runs, so that the opaque handles given to callers are
// looked up, never dereferenced. Thread-safe.
#pragma once

#include <Fieldutil/NetHttpServer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Fieldutil {

class CHttpRequest;

class CConnectionRegistry
{
public:
    static CConnectionRegistry &Instance();

    static NET_HTTPSERVER_CONNECTION ToHandle(uint64_t qwId);
    static uint64_t FromHandle(NET_HTTPSERVER_CONNECTION hConnection);

    uint64_t AddConnection(int nSocket);
    void RemoveConnection(uint64_t qwId);
    // Shuts the socket of a live connection down; false when it is gone.
    bool ShutDown(uint64_t qwId);

    uint32_t NextRequestNo();
    void AddRequest(const std::shared_ptr<CHttpRequest> &pRequest);
    void RemoveRequest(uint32_t dwRequestNo);
    // The request whose callback runs, when it belongs to the connection.
    std::shared_ptr<CHttpRequest> FindRequest(uint64_t qwConnectionId, uint32_t dwRequestNo) const;

private:
    CConnectionRegistry() = default;

    mutable std::mutex m_mutex;
    uint64_t m_qwNextConnectionId = 1;
    uint32_t m_dwNextRequestNo = 1;
    std::map<uint64_t, int> m_mapSockets;
    std::map<uint32_t, std::shared_ptr<CHttpRequest>> m_mapRequests;
};

} // namespace Fieldutil

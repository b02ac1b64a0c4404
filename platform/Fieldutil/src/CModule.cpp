#include "CModule.h"

#include "CHttpClient.h"
#include "CHttpListener.h"
#include "CLog.h"

#include <curl/curl.h>

#include <cstring>

namespace Fieldutil {

namespace {
const size_t kMaxListeners = 64;
const size_t kMaxClients = 4096;
} // namespace

CModule &CModule::Instance()
{
    static CModule s_module;
    return s_module;
}

CModule::CModule() : m_limits(DefaultLimits()), m_listeners(kMaxListeners), m_clients(kMaxClients)
{
}

NET_UTILS_LIMITS CModule::DefaultLimits()
{
    NET_UTILS_LIMITS limits{};
    limits.qwMaxBodyBytes = 0xFFFFFFFFull; // the data record carries a 32-bit length
    limits.qwMemoryBodyBytes = 8ull << 20;
    limits.qwMaxAnswerBytes = 1ull << 30;
    limits.dwConnectionsPerPeer = 64;
    // The event threads hold many more; the open-file limit is raised for
    // them, or the table shrinks to fit it, when a listener starts.
    limits.dwMaxConnections = 4096;
    limits.dwIdleTimeoutMs = 1800000;
    // With the read buffer the connection's memory pool stays at 32 KiB, which
    // the server takes from the heap; a larger pool is mapped and unmapped
    // for every connection, which costs small requests several times over.
    limits.dwMaxHeaderBytes = 16 * 1024;
    limits.dwMaxParts = 1024;
    limits.dwHeaderTimeoutMs = 30000;
    limits.dwWaitTimeoutMs = 60000;
    // Every event thread wakes for every new connection (they share the
    // listening socket): on a loaded machine one thread served a connection
    // per request twice as fast as two, and eight concurrent peers little
    // slower than eight threads (see docs/storage-server.md).
    limits.dwEventThreads = 1;
    // Slow bodies: a peer may not hold every connection with requests that
    // trickle in (one byte every few seconds keeps the idle time-out away).
    limits.dwRequestsPerPeer = 32;
    limits.dwReservedConnections = 64;
    limits.dwMinBodyRate = 1024;
    limits.dwBodyRateWindowMs = 60000;
    return limits;
}

bool CModule::Init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nStartCount == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        FU_LOG_ERROR("curl_global_init failed");
        return false;
    }
    ++m_nStartCount;
    return true;
}

bool CModule::Fini()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_nStartCount == 0)
        return false;
    if (--m_nStartCount > 0)
        return true;
    lock.unlock();
    // Stopped outside the lock: a listener waits for its callbacks, which may call in.
    for (auto &pListener : m_listeners.RemoveAll()) {
        FU_LOG_INFO("stopping a listener left open at the last Fini");
        pListener->Stop();
    }
    m_clients.RemoveAll();
    lock.lock();
    if (m_nStartCount == 0)
        curl_global_cleanup();
    return true;
}

bool CModule::IsInit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStartCount > 0;
}

NET_UTILS_LIMITS CModule::Limits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limits;
}

void CModule::SetLimits(const NET_UTILS_LIMITS &given)
{
    const NET_UTILS_LIMITS defaults = DefaultLimits();
    NET_UTILS_LIMITS limits = given;
    auto keep = [](auto &value, auto fallback) {
        if (value == 0)
            value = fallback;
    };
    keep(limits.qwMaxBodyBytes, defaults.qwMaxBodyBytes);
    keep(limits.qwMemoryBodyBytes, defaults.qwMemoryBodyBytes);
    keep(limits.qwMaxAnswerBytes, defaults.qwMaxAnswerBytes);
    keep(limits.dwConnectionsPerPeer, defaults.dwConnectionsPerPeer);
    keep(limits.dwMaxConnections, defaults.dwMaxConnections);
    keep(limits.dwIdleTimeoutMs, defaults.dwIdleTimeoutMs);
    keep(limits.dwMaxHeaderBytes, defaults.dwMaxHeaderBytes);
    keep(limits.dwMaxParts, defaults.dwMaxParts);
    keep(limits.dwHeaderTimeoutMs, defaults.dwHeaderTimeoutMs);
    keep(limits.dwWaitTimeoutMs, defaults.dwWaitTimeoutMs);
    keep(limits.dwEventThreads, defaults.dwEventThreads);
    keep(limits.dwRequestsPerPeer, defaults.dwRequestsPerPeer);
    keep(limits.dwReservedConnections, defaults.dwReservedConnections);
    keep(limits.dwMinBodyRate, defaults.dwMinBodyRate);
    keep(limits.dwBodyRateWindowMs, defaults.dwBodyRateWindowMs);
    if (limits.qwMaxBodyBytes > defaults.qwMaxBodyBytes)
        limits.qwMaxBodyBytes = defaults.qwMaxBodyBytes;
    limits.szTempFolder[sizeof(limits.szTempFolder) - 1] = '\0';
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limits = limits;
}

} // namespace Fieldutil

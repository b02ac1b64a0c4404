/*
 * Holds what one listening SDK shares between its calls: the running servers by handle, the
 * session keys by device id, the log and the last error. m_mutex guards the maps and the
 * initialised flag. Servers are taken out of the map under the lock but stopped outside it,
 * because stopping waits for handlers that may themselves need the lock. Last errors need no lock,
 * as each thread has its own.
 */
#include <Uplinqwire/CSdkListenerState.h>

#include <atomic>
#include <cassert>
#include <utility>

namespace uplinqwire {

namespace {

// One last error per SDK state and thread; a process holds one state per SDK.
constexpr size_t kMaxStates = 4;
// Each thread has one entry per state, so an error set on one thread is not seen by another.
thread_local uint32_t t_lastErrors[kMaxStates] = {};
std::atomic<size_t> s_nNextErrorSlot{0};

size_t takeErrorSlot()
{
    const size_t nSlot = s_nNextErrorSlot.fetch_add(1);
    assert(nSlot < kMaxStates);
    // Keeps the index inside the array where assert is compiled out; a fifth state would then
    // share slot 0.
    return nSlot % kMaxStates;
}

} // namespace

CSdkListenerState::CSdkListenerState(std::string strLogPrefix, const char* pStartFunction)
    : m_log(std::move(strLogPrefix)), m_pStartFunction(pStartFunction), m_nErrorSlot(takeErrorSlot())
{
}

void CSdkListenerState::setLastError(uint32_t nError)
{
    t_lastErrors[m_nErrorSlot] = nError;
}

uint32_t CSdkListenerState::lastError() const
{
    return t_lastErrors[m_nErrorSlot];
}

bool CSdkListenerState::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInitialised = true;
    return true;
}

bool CSdkListenerState::fini()
{
    std::map<long, std::shared_ptr<CLinkServer>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInitialised)
            return false;
        m_bInitialised = false;
        // The swap leaves the shared map empty at once, so other calls no longer find these
        // handles while their servers are being stopped.
        listeners.swap(m_mapListeners);
        m_mapSessionKeys.clear();
    }
    for (auto& entry : listeners)
        entry.second->stop();
    // Closed after the servers, whose threads write to it until they are joined.
    m_log.close();
    return true;
}

bool CSdkListenerState::initialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInitialised;
}

long CSdkListenerState::startListener(const std::string& strIp, uint16_t nPort,
                                      const std::function<CLinkServer::Handler(long nHandle)>& makeHandler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The handler needs its handle before the server exists. The number advances only on success,
    // so after a failed start the next attempt gets the same one.
    const long nHandle = m_nNextListenHandle;
    // makeHandler runs with m_mutex held, so it must not call methods of this state that lock. A
    // connection arriving early that asks for listenPort() waits until the handle is stored.
    auto server = std::make_shared<CLinkServer>(makeHandler(nHandle), &m_log);
    std::string strError;
    if (!server->start(strIp, nPort, strError)) {
        m_log.write(kLogError, "%s: %s", m_pStartFunction, strError.c_str());
        return -1;
    }
    m_log.write(kLogInfo, "listening on %s:%u, handle %ld", strIp.c_str(), server->port(), nHandle);
    m_mapListeners[nHandle] = server;
    return m_nNextListenHandle++;
}

bool CSdkListenerState::stopListen(long nHandle)
{
    std::shared_ptr<CLinkServer> server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapListeners.find(nHandle);
        if (it == m_mapListeners.end())
            return false;
        // This reference keeps the server alive once its map entry is gone.
        server = it->second;
        m_mapListeners.erase(it);
    }
    server->stop();
    m_log.write(kLogInfo, "listener %ld stopped", nHandle);
    return true;
}

uint16_t CSdkListenerState::listenPort(long nHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapListeners.find(nHandle);
    // 0 stands for an unknown handle; a running server has a real port even if it was started with
    // 0.
    return it == m_mapListeners.end() ? 0 : it->second->port();
}

void CSdkListenerState::setSessionKey(const std::string& strDeviceId, const SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later key for the same device replaces the earlier one.
    m_mapSessionKeys[strDeviceId] = key;
}

bool CSdkListenerState::sessionKey(const std::string& strDeviceId, SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSessionKeys.find(strDeviceId);
    if (it == m_mapSessionKeys.end())
        return false;
    key = it->second;
    return true;
}

bool CSdkListenerState::hasSessionKey(const std::string& strDeviceId, const SessionKey& key)
{
    SessionKey stored;
    // Takes no lock itself: sessionKey() does, and std::mutex cannot be locked twice by one
    // thread. The comparison uses a copy, and a device without a key gives false.
    return sessionKey(strDeviceId, stored) && stored == key;
}

} // namespace uplinqwire

#include "CCmsState.h"

using namespace uplinqwire;

namespace uplinqcms
{

namespace
{

thread_local uint32_t t_nLastError = NET_UCMS_NOERROR;

} // namespace

void setLastError(uint32_t nError)
{
    t_nLastError = nError;
}

uint32_t lastError()
{
    return t_nLastError;
}

CCmsState& CCmsState::instance()
{
    static CCmsState* s_pState = new CCmsState();   // outlives every SDK thread at exit
    return *s_pState;
}

bool CCmsState::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInitialised = true;
    return true;
}

bool CCmsState::fini()
{
    std::map<long, std::shared_ptr<CLinkServer>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bInitialised)
            return false;
        m_bInitialised = false;
        listeners.swap(m_mapListeners);
        m_mapSessionKeys.clear();
    }
    for (auto& entry : listeners)
        entry.second->stop();
    m_log.close();
    return true;
}

bool CCmsState::initialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInitialised;
}

long CCmsState::startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                            void* pUserData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SListenerContext context;
    context.nHandle = m_nNextListenHandle;
    context.fnCallback = fnCallback;
    context.pUserData = pUserData;
    auto server = std::make_shared<CLinkServer>([this, context](const std::shared_ptr<CFrameLink>& link) {
        auto session = std::make_shared<CCmsSession>(link, context, newLoginId());
        addSession(session);
        session->run();
        removeSession(session->loginId());
    });
    std::string strError;
    if (!server->start(strIp, nPort, strError))
    {
        m_log.write(kLogError, "NET_UCMS_StartListen: %s", strError.c_str());
        return -1;
    }
    m_log.write(kLogInfo, "listening on %s:%u, handle %ld", strIp.c_str(), server->port(), context.nHandle);
    m_mapListeners[context.nHandle] = server;
    return m_nNextListenHandle++;
}

bool CCmsState::stopListen(long nHandle)
{
    std::shared_ptr<CLinkServer> server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapListeners.find(nHandle);
        if (it == m_mapListeners.end())
            return false;
        server = it->second;
        m_mapListeners.erase(it);
    }
    server->stop();
    m_log.write(kLogInfo, "listener %ld stopped", nHandle);
    return true;
}

uint16_t CCmsState::listenPort(long nHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapListeners.find(nHandle);
    return it == m_mapListeners.end() ? 0 : it->second->port();
}

void CCmsState::addSession(const std::shared_ptr<CCmsSession>& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessions[session->loginId()] = session;
}

void CCmsState::removeSession(long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessions.erase(nLoginId);
}

std::shared_ptr<CCmsSession> CCmsState::session(long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSessions.find(nLoginId);
    return it == m_mapSessions.end() ? nullptr : it->second.lock();
}

void CCmsState::setSessionKey(const std::string& strDeviceId, const SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessionKeys[strDeviceId] = key;
}

bool CCmsState::hasSessionKey(const std::string& strDeviceId, const SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSessionKeys.find(strDeviceId);
    return it != m_mapSessionKeys.end() && it->second == key;
}

} // namespace uplinqcms

#include "CAlarmState.h"

#include "CAlarmLink.h"

using namespace uplinqwire;

namespace uplinqalarm
{

namespace
{

thread_local uint32_t t_nLastError = NET_UALARM_NOERROR;

} // namespace

void setLastError(uint32_t nError)
{
    t_nLastError = nError;
}

uint32_t lastError()
{
    return t_nLastError;
}

CAlarmState& CAlarmState::instance()
{
    static CAlarmState* s_pState = new CAlarmState();   // outlives every SDK thread at exit
    return *s_pState;
}

bool CAlarmState::init()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInitialised = true;
    return true;
}

bool CAlarmState::fini()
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

bool CAlarmState::initialised()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInitialised;
}

long CAlarmState::startListen(const std::string& strIp, uint16_t nPort, NET_UALARM_CALLBACK fnCallback,
                              void* pUserData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SAlarmListenerContext context;
    context.nHandle = m_nNextListenHandle;
    context.fnCallback = fnCallback;
    context.pUserData = pUserData;
    auto server = std::make_shared<CLinkServer>([context](const std::shared_ptr<CFrameLink>& link) {
        CAlarmLink(link, context).run();
    });
    std::string strError;
    if (!server->start(strIp, nPort, strError))
    {
        m_log.write(kLogError, "NET_UALARM_StartListen: %s", strError.c_str());
        return -1;
    }
    m_log.write(kLogInfo, "listening on %s:%u, handle %ld", strIp.c_str(), server->port(), context.nHandle);
    m_mapListeners[context.nHandle] = server;
    return m_nNextListenHandle++;
}

bool CAlarmState::stopListen(long nHandle)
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

uint16_t CAlarmState::listenPort(long nHandle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapListeners.find(nHandle);
    return it == m_mapListeners.end() ? 0 : it->second->port();
}

void CAlarmState::setSessionKey(const std::string& strDeviceId, const SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessionKeys[strDeviceId] = key;
}

bool CAlarmState::sessionKey(const std::string& strDeviceId, SessionKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSessionKeys.find(strDeviceId);
    if (it == m_mapSessionKeys.end())
        return false;
    key = it->second;
    return true;
}

} // namespace uplinqalarm

// The process-wide state of the registration SDK: initialised flag,
// listeners by handle, registered sessions by login id, device session keys,
// the SDK's logger and the per-thread last error.
#pragma once

#include "CCmsSession.h"

#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/CWireLog.h>

#include <map>
#include <string>

namespace uplinqcms
{

class CCmsState
{
public:
    static CCmsState& instance();

    bool init();
    bool fini();
    bool initialised();

    long startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                     void* pUserData);
    bool stopListen(long nHandle);
    uint16_t listenPort(long nHandle);

    long newLoginId() { return m_nNextLoginId.fetch_add(1); }
    void addSession(const std::shared_ptr<CCmsSession>& session);
    void removeSession(long nLoginId);
    std::shared_ptr<CCmsSession> session(long nLoginId);

    void setSessionKey(const std::string& strDeviceId, const uplinqwire::SessionKey& key);
    bool hasSessionKey(const std::string& strDeviceId, const uplinqwire::SessionKey& key);

    uplinqwire::CWireLog& log() { return m_log; }

private:
    CCmsState() = default;

    std::mutex m_mutex;
    bool m_bInitialised = false;
    long m_nNextListenHandle = 0;
    std::atomic<long> m_nNextLoginId{1};
    std::map<long, std::shared_ptr<uplinqwire::CLinkServer>> m_mapListeners;
    std::map<long, std::weak_ptr<CCmsSession>> m_mapSessions;
    std::map<std::string, uplinqwire::SessionKey> m_mapSessionKeys;
    uplinqwire::CWireLog m_log{"ucms"};
};

// The calling thread's last error.
void setLastError(uint32_t nError);
uint32_t lastError();

} // namespace uplinqcms

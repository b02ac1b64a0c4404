// The process-wide state of the alarm SDK: initialised flag, listeners by
// handle, the session keys that devices prove on their alarm links, the
// SDK's logger and the per-thread last error.
#pragma once

#include <Uplinqalarm/Uplinqalarm.h>

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/CWireLog.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace uplinqalarm
{

class CAlarmState
{
public:
    static CAlarmState& instance();

    bool init();
    bool fini();
    bool initialised();

    long startListen(const std::string& strIp, uint16_t nPort, NET_UALARM_CALLBACK fnCallback, void* pUserData);
    bool stopListen(long nHandle);
    uint16_t listenPort(long nHandle);

    void setSessionKey(const std::string& strDeviceId, const uplinqwire::SessionKey& key);
    bool sessionKey(const std::string& strDeviceId, uplinqwire::SessionKey& key);

    uplinqwire::CWireLog& log() { return m_log; }

private:
    CAlarmState() = default;

    std::mutex m_mutex;
    bool m_bInitialised = false;
    long m_nNextListenHandle = 0;
    std::map<long, std::shared_ptr<uplinqwire::CLinkServer>> m_mapListeners;
    std::map<std::string, uplinqwire::SessionKey> m_mapSessionKeys;
    uplinqwire::CWireLog m_log{"ualarm"};
};

void setLastError(uint32_t nError);
uint32_t lastError();

} // namespace uplinqalarm

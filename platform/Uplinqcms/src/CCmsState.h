// The process-wide state of the registration SDK: the shared SDK state
// (flag, listeners, device session keys, logger, per-thread last error) and
// the registered sessions by login id, and which session holds each device id.
#pragma once

#include "CCmsSession.h"

#include <Uplinqwire/CSdkListenerState.h>

#include <atomic>
#include <map>
#include <string>

namespace uplinqcms {

class CCmsState : public uplinqwire::CSdkListenerState
{
public:
    static CCmsState& instance();

    long startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                     void* pUserData);

    long newLoginId() { return m_nNextLoginId.fetch_add(1); }
    void addSession(const std::shared_ptr<CCmsSession>& session);
    void removeSession(long nLoginId);
    std::shared_ptr<CCmsSession> session(long nLoginId);
    // Gives the device id to the session unless another session that has
    // not ended holds it; answers that other session (null: claimed).
    std::shared_ptr<CCmsSession> claimDevice(const std::string& strDeviceId, long nLoginId);
    // Gives the device id up when the session holds it.
    void releaseDevice(const std::string& strDeviceId, long nLoginId);
    // The storage login handed to terminals; an empty user means none.
    void setStorageLogin(const std::string& strUser, const std::string& strPassword);
    bool storageLogin(std::string& strUser, std::string& strPassword);
    // Forgets the storage login (the SDK's Fini).
    void forgetStorageLogin();

private:
    CCmsState();

    std::atomic<long> m_nNextLoginId{1};
    std::map<long, std::weak_ptr<CCmsSession>> m_mapSessions;
    std::map<std::string, long> m_mapDeviceHolders; // device id -> login id of its session
    std::string m_strStorageUser;
    std::string m_strStoragePassword;
};

} // namespace uplinqcms

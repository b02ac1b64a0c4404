// A test host for both uplink SDKs: answers the device-event callback the way
// the client's event centre does (key table with a general code, registration
// answer, session keys handed to both SDKs, address JSON, forced logout after
// offline) and records every callback with copies of its buffers.
#pragma once

#include <Uplinqalarm/Uplinqalarm.h>
#include <Uplinqcms/Uplinqcms.h>

#include <WaitUntil.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SDeviceEventRecord
{
    long nLoginId = -1;
    uint32_t nKind = 0;
    NET_UPLINQ_DEV_REG_INFO record{};
    std::vector<uint8_t> answer; // the answer buffer as the host left it
};

struct SAlarmRecord
{
    long nHandle = -1;
    uint32_t nType = 0;
    uint8_t nDataKind = 0;
    std::string strText, strSecond, strThird, strDeviceId;
};

class CUplinqHost
{
public:
    // The host's answers; set before terminals connect, read on SDK threads.
    void setKey(const std::string& strDeviceId, const std::string& strKey);
    void setGeneralCode(const std::string& strCode);
    std::string generalCode();
    void setAddressJson(const std::string& strJson);
    std::string addressJson();
    void setTakeSessionKeys(bool bTake) { m_bTakeSessionKeys = bTake; }
    void setHeartbeat(uint32_t nSeconds, uint32_t nMisses)
    {
        m_nHeartbeatSeconds = nSeconds;
        m_nHeartbeatMisses = nMisses;
    }

    // The alarm port the registration answers name (the alarm listener's).
    void setAlarmPort(uint16_t nPort) { m_nAlarmPort = nPort; }

    // Runs inside every online event, on the SDK's thread, with the login id.
    void setOnlineHook(std::function<void(long)> hook);

    static int deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                           void* pUser);
    static int alarm(long nHandle, NET_UALARM_MSG* pMessage, void* pUser);

    std::vector<SDeviceEventRecord> events();
    std::vector<SDeviceEventRecord> eventsOf(uint32_t nKind);
    // The events from the nFirst-th on (for a test that reads them as they come).
    std::vector<SDeviceEventRecord> eventsFrom(size_t nFirst);
    std::vector<SAlarmRecord> alarms();
    // Waits until the predicate holds (checked unlocked whenever the host records something).
    bool waitFor(const std::function<bool()>& predicate, int nTimeoutMs = vlmtest::kHangBoundMs);

private:
    int onDeviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen);

    std::mutex m_configMutex;
    std::map<std::string, std::string> m_mapKeys; // device id -> key
    std::string m_strGeneralCode = "general-code";
    std::string m_strAddressJson = "{\"Type\":\"DAS\"}";
    std::atomic<bool> m_bTakeSessionKeys{true};
    std::atomic<uint32_t> m_nHeartbeatSeconds{5};
    std::atomic<uint32_t> m_nHeartbeatMisses{3};
    std::atomic<uint16_t> m_nAlarmPort{56660};
    std::function<void(long)> m_onlineHook;

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<SDeviceEventRecord> m_vecEvents;
    std::vector<SAlarmRecord> m_vecAlarms;
};

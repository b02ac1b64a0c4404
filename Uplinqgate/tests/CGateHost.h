// Test host of the gate: answers the registration SDK's device events the way
// the client's event centre does (key, registration answer, session key handed
// on through the gate) and records alarms. Callbacks run on SDK threads.
#pragma once
#include <Uplinqgate/UplinqGate.h>

#include <WaitUntil.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CGateHost
{
public:
    static constexpr const char* kKey = "gate-test-key";

    static int deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                           void* pUser);
    static int alarm(long nHandle, NET_UALARM_MSG* pMessage, void* pUser);

    std::vector<std::string> alarmTexts();
    // Runs inside the online event, before the terminal has its answer.
    void setOnlineHook(const std::function<void(long nLoginId)>& hook) { m_onlineHook = hook; }
    bool waitFor(const std::function<bool()>& predicate, int nTimeoutMs = vlmtest::kHangBoundMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<std::string> m_vecAlarms;
    std::function<void(long nLoginId)> m_onlineHook;
};

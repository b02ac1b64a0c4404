/*
 * Plays the client behind the gate's callbacks. Device events are answered on the spot, and the
 * session key goes straight back into the gate from inside the event. Alarm texts are stored under
 * m_mutex on the SDK's thread, and the condition wakes a test blocked in waitFor.
 */
#include "CGateHost.h"

#include "CGuardedText.h"

#include <chrono>
#include <cstring>

int CGateHost::deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t, void* pIn, uint32_t nInLen, void* pUser)
{
    const auto* pRecord = static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    switch (nKind) {
    case NET_UCMS_DEV_AUTH:
        // Zeroing first terminates the key; the buffer needs at least 14 bytes for its 13
        // characters.
        std::memset(pIn, 0, nInLen);
        std::memcpy(pIn, kKey, std::strlen(kKey));
        return 1;
    case NET_UCMS_DEV_ONLINE: {
        auto* pAnswer = static_cast<NET_UPLINQ_DEV_REG_ANSWER*>(pIn);
        std::strcpy(pAnswer->szServerAddress, "127.0.0.1");
        pAnswer->dwServerKind = 1;
        auto* pHost = static_cast<CGateHost*>(pUser);
        if (pHost && pHost->m_onlineHook)
            pHost->m_onlineHook(nLoginId);
        return 1;
    }
    case NET_UCMS_DEV_SESSION_KEY: {
        // The id ends right before an unreadable page: the gate must not read past it.
        CGuardedText deviceId(pRecord->szDeviceID);
        return uplinqgate::setDeviceSessionKey(deviceId.text(), pRecord->bySessionKey) ? 1 : 0;
    }
    default: return 1;
    }
}

int CGateHost::alarm(long, NET_UALARM_MSG* pMessage, void* pUser)
{
    auto* pHost = static_cast<CGateHost*>(pUser);
    {
        std::lock_guard<std::mutex> lock(pHost->m_mutex);
        pHost->m_vecAlarms.emplace_back(pMessage->pAlarmInfo->pAlarmData);
    }
    // Notified after the lock is released, so the woken thread can take the mutex at once.
    pHost->m_condition.notify_all();
    return 1;
}

std::vector<std::string> CGateHost::alarmTexts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecAlarms;
}

bool CGateHost::waitFor(const std::function<bool()>& predicate, int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_condition.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] {
        // The predicate usually calls alarmTexts, which locks the same non-recursive mutex and
        // would block forever if it were still held. wait_for expects the lock back afterwards.
        lock.unlock();
        const bool bDone = predicate();
        lock.lock();
        return bDone;
    });
}

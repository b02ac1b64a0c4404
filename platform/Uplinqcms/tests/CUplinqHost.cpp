/*
 * Plays the client application behind both SDKs: it answers device events by writing into pIn, and
 * keeps copies of events and alarms for the tests to read. The static callbacks find the host
 * through the user pointer. m_configMutex guards the key table, texts and hook, while m_mutex
 * guards the records; neither is held while an SDK function or the hook is called. An event is
 * answered first, then recorded, then announced through m_condition, so a waiting test sees the
 * finished answer.
 */
#include "CUplinqHost.h"

#include <UnlockedWait.h>

#include <chrono>
#include <cstring>

int CUplinqHost::deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                             void* pUser)
{
    return pUser ? static_cast<CUplinqHost*>(pUser)->onDeviceEvent(nLoginId, nKind, pOut, nOutLen, pIn, nInLen) : 0;
}

int CUplinqHost::onDeviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen)
{
    SDeviceEventRecord event;
    event.nLoginId = nLoginId;
    event.nKind = nKind;
    // The record is copied only when the size matches exactly; otherwise it stays zeroed and the
    // device id below is empty.
    if (pOut && nOutLen == sizeof(event.record))
        std::memcpy(&event.record, pOut, sizeof(event.record));
    const std::string strDevice = event.record.szDeviceID;
    switch (nKind) {
    case NET_UCMS_DEV_AUTH: {
        // Fetched before the lock is taken, because generalCode locks the same non-recursive mutex
        // and would deadlock inside the block.
        std::string strKey = generalCode();
        {
            std::lock_guard<std::mutex> lock(m_configMutex);
            auto it = m_mapKeys.find(strDevice);
            // An empty stored key counts as no key, so setKey with an empty text puts a device
            // back on the general code.
            if (it != m_mapKeys.end() && !it->second.empty())
                strKey = it->second;
        }
        // Clearing first leaves zeros after a short key: "key-1" in a 32-byte buffer is followed
        // by 27 of them. A key longer than the buffer is cut.
        std::memset(pIn, 0, nInLen);
        std::memcpy(pIn, strKey.data(), std::min<size_t>(strKey.size(), nInLen));
        break;
    }
    case NET_UCMS_DEV_ONLINE: {
        auto* pAnswer = static_cast<NET_UPLINQ_DEV_REG_ANSWER*>(pIn);
        pAnswer->dwHeartbeatSeconds = m_nHeartbeatSeconds;
        pAnswer->dwHeartbeatMisses = m_nHeartbeatMisses;
        std::strcpy(pAnswer->szServerAddress, "127.0.0.1");
        std::strcpy(pAnswer->szSecondAddress, "127.0.0.1");
        pAnswer->wServerPort = m_nAlarmPort;
        // Version '5' gets kind 1 and just the first port; any other version gets kind 0 and the
        // alarm port in the second pair as well.
        pAnswer->dwServerKind = event.record.chVersion == '5' ? 1 : 0;
        if (!pAnswer->dwServerKind)
            pAnswer->wSecondPort = m_nAlarmPort;
        // The hook is copied under the lock and run outside it, so it may call the host's setters.
        // It runs before this event is recorded, so a hook that waits for its own online event
        // would time out.
        std::function<void(long)> hook;
        {
            std::lock_guard<std::mutex> lock(m_configMutex);
            hook = m_onlineHook;
        }
        if (hook)
            hook(nLoginId);
        break;
    }
    case NET_UCMS_DEV_SESSION_KEY: {
        NET_UCMS_SESSION_KEY key{};
        std::memcpy(key.szDeviceID, event.record.szDeviceID, sizeof(key.szDeviceID));
        std::memcpy(key.bySessionKey, event.record.bySessionKey, sizeof(key.bySessionKey));
        // The alarm SDK gets the key only if the registration SDK took it, so a refused key
        // reaches neither.
        if (m_bTakeSessionKeys && NET_UCMS_SetDeviceSessionKey(&key))
            NET_UALARM_SetDeviceSessionKey(&key);
        break;
    }
    case NET_UCMS_DEV_ADDRESS_QUERY: std::strncpy(static_cast<char*>(pIn), addressJson().c_str(), nInLen - 1); break;
    case NET_UCMS_DEV_OFFLINE: break;
    default: break;
    }
    // Copied after the switch so that the record holds what the host wrote, along with any bytes
    // it left untouched.
    if (pIn && nInLen)
        event.answer.assign(static_cast<uint8_t*>(pIn), static_cast<uint8_t*>(pIn) + nInLen);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecEvents.push_back(event);
    }
    m_condition.notify_all();
    // The event centre logs the device out after an offline event.
    if (nKind == NET_UCMS_DEV_OFFLINE)
        NET_UCMS_ForceLogout(nLoginId);
    return 1;
}

void CUplinqHost::setOnlineHook(std::function<void(long)> hook)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_onlineHook = std::move(hook);
}

int CUplinqHost::alarm(long nHandle, NET_UALARM_MSG* pMessage, void* pUser)
{
    auto* pHost = static_cast<CUplinqHost*>(pUser);
    // A message without alarm info is turned down with 0 and leaves no record.
    if (!pHost || !pMessage || !pMessage->pAlarmInfo)
        return 0;
    SAlarmRecord record;
    record.nHandle = nHandle;
    record.nType = pMessage->dwAlarmType;
    record.nDataKind = pMessage->pAlarmInfo->byDataType;
    // Copied by length, so the data needs no terminator and embedded zeros are kept. The two
    // optional buffers stay empty strings when their pointers are null.
    record.strText.assign(pMessage->pAlarmInfo->pAlarmData, pMessage->pAlarmInfo->dwDataLen);
    if (pMessage->pBuffer)
        record.strSecond.assign(pMessage->pBuffer, pMessage->dwBufferLen);
    if (pMessage->pExtBuffer)
        record.strThird.assign(pMessage->pExtBuffer, pMessage->dwExtBufferLen);
    record.strDeviceId = pMessage->szDeviceID;
    {
        std::lock_guard<std::mutex> lock(pHost->m_mutex);
        pHost->m_vecAlarms.push_back(record);
    }
    pHost->m_condition.notify_all();
    return 1;
}

void CUplinqHost::setKey(const std::string& strDeviceId, const std::string& strKey)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_mapKeys[strDeviceId] = strKey;
}

void CUplinqHost::setGeneralCode(const std::string& strCode)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_strGeneralCode = strCode;
}

std::string CUplinqHost::generalCode()
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_strGeneralCode;
}

void CUplinqHost::setAddressJson(const std::string& strJson)
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_strAddressJson = strJson;
}

std::string CUplinqHost::addressJson()
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_strAddressJson;
}

std::vector<SDeviceEventRecord> CUplinqHost::events()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecEvents;
}

std::vector<SDeviceEventRecord> CUplinqHost::eventsFrom(size_t nFirst)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lets a test pass the number of events it has already read: with five recorded, 3 gives the
    // last two and 5 gives none.
    if (nFirst >= m_vecEvents.size())
        return {};
    return std::vector<SDeviceEventRecord>(m_vecEvents.begin() + static_cast<std::ptrdiff_t>(nFirst),
                                           m_vecEvents.end());
}

std::vector<SDeviceEventRecord> CUplinqHost::eventsOf(uint32_t nKind)
{
    std::vector<SDeviceEventRecord> result;
    // Filters a copy, so the lock is held only while events() takes it. Calling this with m_mutex
    // already held would deadlock.
    for (const SDeviceEventRecord& event : events()) {
        if (event.nKind == nKind)
            result.push_back(event);
    }
    return result;
}

std::vector<SAlarmRecord> CUplinqHost::alarms()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecAlarms;
}

bool CUplinqHost::waitFor(const std::function<bool()>& predicate, int nTimeoutMs)
{
    // The predicate runs without m_mutex held, so it may call events() or alarms(), which lock it
    // themselves.
    return termsim::waitUnlocked(m_mutex, m_condition, predicate, nTimeoutMs);
}

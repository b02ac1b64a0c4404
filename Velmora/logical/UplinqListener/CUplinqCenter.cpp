/*
 * Answers the uplink gate's callbacks on the SDK's threads and turns what listeners must learn
 * into events delivered from one other thread. Control enters through two static callbacks, which
 * recover the centre from the user data; the functions behind them check buffer sizes before the
 * handlers cast. Replies are written into the caller's buffer before the callback returns, while
 * news goes through pushEvent into m_listEvents, which run empties. The listen address and the
 * gate calls are read in callbacks without a lock, so both must be set before listening starts.
 * The gate holds a plain pointer to the centre, so stopCenter has to come before destruction.
 */
#include "CUplinqCenter.h"

#include "CDeviceEvent.h"
#include "CUplinqListener.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/TerminalStateJsonParser.h>
#include <Keel/CLog.h>
#include <Uplinqgate/UplinqGate.h>
#include <zpr/ZPR_Guard.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace Velmora {

namespace {

constexpr unsigned kThreadPeriodMs = 300;
constexpr uint32_t kHeartbeatSeconds = 5;
constexpr uint32_t kHeartbeatMisses = 3;
constexpr uint16_t kOlderSecondPort = 56661; // not the alarm port 56660
// The most that onAuthentication writes into the SDK's buffer; a longer key is cut to its first 32
// bytes.
constexpr size_t kKeyBytes = 32;
constexpr uint32_t kTerminalStateAlarm = 13;
constexpr uint8_t kTerminalStateJson = 2;
// Bounds how much text sent by a terminal one log line can take: unparsable JSON and a mismatched
// device id are both cut to this many characters.
constexpr size_t kLoggedAlarmText = 1024;

// A text field that need not be terminated.
std::string fieldText(const char* pField, size_t nSize)
{
    // strnlen stops at the first zero byte or at the field's end, whichever comes first. A 4-byte
    // field filled with ABCD gives all four characters without reading a fifth; one holding AB and
    // a zero gives AB.
    return std::string(pField, strnlen(pField, nSize));
}

// Copies the record into strings the event can own, because the SDK's buffer belongs to the caller
// and the event is read later on another thread. The session key is left out on purpose of this
// copy, so it does not travel with events to the listeners.
SUplinqDeviceInfo deviceInfoOf(const NET_UPLINQ_DEV_REG_INFO& record)
{
    SUplinqDeviceInfo info;
    info.strDeviceId = fieldText(record.szDeviceID, sizeof(record.szDeviceID));
    info.strDevAddress = fieldText(record.szDevAddress, sizeof(record.szDevAddress));
    info.nDeviceType = record.nDeviceType;
    info.nSecondNumber = record.nDeviceSubType;
    info.strText32 = fieldText(record.szSoftwareVersion, sizeof(record.szSoftwareVersion));
    info.strSerialNo = fieldText(record.szSerialNo, sizeof(record.szSerialNo));
    return info;
}

// '2' and '4' take the older answer, '5' the newer; another generation the
// newer one only when it brought a serial number and a session key.
bool newerAnswerForm(const NET_UPLINQ_DEV_REG_INFO& record)
{
    // The generation is a character, not a number: a byte with the value 5 would fall to the
    // default branch, not to case '5'.
    switch (record.chVersion) {
    case '2':
    case '4': return false;
    case '5': return true;
    default: return record.szSerialNo[0] != '\0' && record.bySessionKey[0] != 0;
    }
}

// Takes the array by reference so that sizeof gives 128; with a pointer parameter it would give
// the pointer's size. At most 127 characters are copied over the zeroed field, so the last byte
// stays the terminator: an address of 130 characters loses its last three.
void putAddress(char (&field)[128], const std::string& strAddress)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, strAddress.data(), std::min(strAddress.size(), sizeof(field) - 1));
}

// The authentication key of a device: the key the operator gave the device
// in either registry (screen terminals first), else (also for an empty key)
// the general code. This runs for every registering terminal, on the SDK's
// threads, while the GUI thread changes the registries: it reads the
// registries' published codes and takes a registry lock only in the rare
// case of a hologram device with a code, to learn whether a screen terminal
// without one holds the account first.
std::string authenticationKey(const std::string& strDeviceId)
{
    const auto* pScreens = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    std::string strKey = pScreens->authKeyOfAccount(strDeviceId);
    // The hologram registry is asked only when the screen registry gave no key. If it has one but
    // a screen terminal also holds the account, the key is dropped again: for an account in both
    // registries with a key only on the hologram side, the device gets the general code, because
    // the screen entry comes first even without a key.
    if (strKey.empty()) {
        strKey = Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->authKeyOfAccount(strDeviceId);
        if (!strKey.empty() && pScreens->findDeviceByDevAccount(strDeviceId))
            strKey.clear();
    }
    // Reached with an empty key in three cases: no registry knows the account, the entry has no
    // key of its own, or the hologram key was just dropped.
    if (strKey.empty())
        strKey = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode();
    return strKey;
}

} // namespace

// Installs the real gate functions as defaults; setGateCalls replaces both together.
CUplinqCenter::CUplinqCenter()
{
    m_gateCalls.forceLogout = &uplinqgate::forceLogout;
    m_gateCalls.setDeviceSessionKey = &uplinqgate::setDeviceSessionKey;
}

CUplinqCenter::~CUplinqCenter()
{
    // The thread has to end here, while the lists, the mutexes and this class's run still exist.
    // By the time the base class destructor runs, they are gone.
    EndThread();
    ZPR_Guard guard(m_eventMutex);
    for (CDeviceEvent* pEvent : m_listEvents)
        delete pEvent;
    // Events that were queued but not delivered belong to the centre and have just been deleted,
    // so their pointers are dropped too.
    m_listEvents.clear();
}

// Callbacks read m_gateCalls on the SDK's threads without a lock, so call this before initCenter.
// A member left empty in the argument makes the handler skip that call.
void CUplinqCenter::setGateCalls(const SUplinqGateCalls& calls)
{
    m_gateCalls = calls;
}

void CUplinqCenter::initCenter(const std::string& strAddress, int nCmsPort, int nPssPort, int nAlarmPort)
{
    // A second call while started changes nothing: its address and ports are ignored until
    // stopCenter has run.
    if (m_bStarted)
        return;
    // Stored before the listeners start, since a terminal may register before startListen returns
    // and localAddress then reads this address on an SDK thread.
    m_strListenAddress = strAddress;
    m_nCmsPort = nCmsPort;
    m_nPssPort = nPssPort;
    m_nAlarmPort = nAlarmPort;
    // Started ahead of the gate, so that delivery is already running when the first callback
    // queues an event.
    BeginThread(kThreadPeriodMs);
    // A failure is only logged; startListen is still tried, and its own result decides
    // m_bListening.
    if (!uplinqgate::init())
        KEEL_LOG_ERROR("Failed to uplinqgate::init, error code: %d", uplinqgate::getUplinqLastError());
    uplinqgate::SUplinqServerParam param;
    // Comes back as pUser in both static callbacks, which cast it to the centre. The centre must
    // therefore stay at this address until stopCenter.
    param.userData = reinterpret_cast<long>(this);
    param.pssPort = nPssPort;
    param.cmsPort = nCmsPort;
    param.alarmPort = nAlarmPort;
    param.ip = strAddress;
    param.cmsCallback = &CUplinqCenter::deviceEventCallback;
    param.alarmCallback = &CUplinqCenter::alarmCallback;
    m_bListening = uplinqgate::startListen(param);
    if (m_bListening) {
        KEEL_LOG_INFO("Uplink listeners open on %s: registration port %d, storage port %d, alarm port %d.",
                      strAddress.c_str(), nCmsPort, nPssPort, nAlarmPort);
        announcePorts(true);
    } else {
        KEEL_LOG_ERROR("Failed to uplinqgate::startListen, error code: %d", uplinqgate::getUplinqLastError());
    }
    // Set in every case, so that stopCenter stops whatever did start.
    m_bStarted = true;
}

void CUplinqCenter::stopCenter()
{
    if (!m_bStarted)
        return;
    // The gate is shut down before the thread, so the producers of events stop before their
    // consumer. Anything still queued when the thread has ended stays in m_listEvents, for a later
    // start or for the destructor.
    uplinqgate::stopListen();
    uplinqgate::unInit();
    EndThread();
    // Ports are given up only if they were announced: after a failed startListen there is nothing
    // to take back.
    if (m_bListening) {
        announcePorts(false);
        KEEL_LOG_INFO("Uplink listeners on %s closed: registration port %d, storage port %d, alarm port %d.",
                      m_strListenAddress.c_str(), m_nCmsPort, m_nPssPort, m_nAlarmPort);
    }
    m_bListening = false;
    m_bStarted = false;
}

// Works from the ports saved by initCenter, not from the current configuration, so that stopping
// clears the marks for the same three ports that starting set, even if the configuration changed
// in between.
void CUplinqCenter::announcePorts(bool bHeld)
{
    auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    for (int nPort : {m_nCmsPort, m_nPssPort, m_nAlarmPort})
        pPorts->setPortHeldByClient(nPort, bHeld);
}

bool CUplinqCenter::addListener(CUplinqListener* pListener)
{
    if (!pListener)
        return false;
    ZPR_Guard guard(m_listenerMutex);
    // Duplicates are not filtered: a listener added twice gets each event twice and needs two
    // removals.
    m_listListeners.push_back(pListener);
    return true;
}

bool CUplinqCenter::removeListener(CUplinqListener* pListener)
{
    if (!pListener)
        return false;
    // run holds this mutex while it calls listeners, so removal from another thread waits for the
    // event being handed out. Once the listener's last entry is removed it is not called again and
    // may be destroyed. A listener must not remove itself from inside onDeviceEvent, because run's
    // loop still stands on that entry.
    ZPR_Guard guard(m_listenerMutex);
    const auto it = std::find(m_listListeners.begin(), m_listListeners.end(), pListener);
    if (it == m_listListeners.end())
        return false;
    m_listListeners.erase(it);
    return true;
}

void CUplinqCenter::pushEvent(CDeviceEvent* pEvent)
{
    if (!pEvent)
        return;
    ZPR_Guard guard(m_eventMutex);
    // Appending keeps the order of arrival. The caller must not touch the event afterwards: the
    // centre's thread may deliver and delete it as soon as the mutex is free.
    m_listEvents.push_back(pEvent);
}

size_t CUplinqCenter::pendingEventCount()
{
    ZPR_Guard guard(m_eventMutex);
    // Events that run has already taken out for delivery are not counted.
    return m_listEvents.size();
}

bool CUplinqCenter::run()
{
    std::list<CDeviceEvent*> taken;
    {
        ZPR_Guard guard(m_eventMutex);
        // Takes the whole queue in one step. An event pushed after this swap goes into the now
        // empty m_listEvents and waits for the next pass, so one pass works on a fixed set.
        taken.swap(m_listEvents);
    }
    ZPR_Guard eventGuard(m_eventMutex);
    for (CDeviceEvent* pEvent : taken) {
        {
            // Taken anew for each event, so a listener added or removed between two events of one
            // pass counts from the next event on. It nests inside the event mutex, and code that
            // needs both must keep that order.
            ZPR_Guard listenerGuard(m_listenerMutex);
            for (CUplinqListener* pListener : m_listListeners)
                pListener->onDeviceEvent(pEvent);
        }
        // All listeners have seen the event by now. A listener that needs its data later must copy
        // it, not keep the pointer.
        delete pEvent;
    }
    return true;
}

int CUplinqCenter::deviceEventCallback(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn,
                                       uint32_t nInLen, void* pUser)
{
    if (!pUser)
        return 0;
    // Nothing may leave this callback into the SDK's thread.
    try {
        static_cast<CUplinqCenter*>(pUser)->processDeviceEventData(nLoginId, nKind, pOut, nOutLen, pIn, nInLen);
    } catch (const std::exception& error) {
        KEEL_LOG_ERROR("Device event %u of login id %ld not handled: %s.", nKind, nLoginId, error.what());
    }
    // Also returned for kinds that are ignored and for failures caught above; 0 means only that no
    // centre was given.
    return 1;
}

int CUplinqCenter::alarmCallback(long nHandle, tagNET_UALARM_MSG* pMessage, void* pUser)
{
    if (!pUser || !pMessage)
        return 0;
    try {
        // The device id comes from the message itself, not from the alarm's content. It is passed
        // on as the link's device, against which the content is checked later.
        static_cast<CUplinqCenter*>(pUser)->processUplinqAlarmData(
            nHandle, fieldText(pMessage->szDeviceID, sizeof(pMessage->szDeviceID)), pMessage->dwAlarmType,
            pMessage->pAlarmInfo, pMessage->dwAlarmInfoLen, pMessage->pBuffer, pMessage->dwBufferLen,
            pMessage->pExtBuffer, pMessage->dwExtBufferLen);
    } catch (const std::exception& error) {
        KEEL_LOG_ERROR("Alarm of listen handle %ld not handled: %s.", nHandle, error.what());
    }
    return 1;
}

void CUplinqCenter::processDeviceEventData(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn,
                                           uint32_t nInLen)
{
    // The output buffer is the registration record; a short one counts as none.
    const void* pRecord = pOut && nOutLen >= sizeof(NET_UPLINQ_DEV_REG_INFO) ? pOut : nullptr;
    // The handlers cast their buffers without checking, so each case must first test for the
    // record and for the input size its handler needs. Offline and authentication go on without a
    // record: the first then reports only the login id, the second falls back to the general code.
    switch (nKind) {
    case NET_UCMS_DEV_ONLINE:
        KEEL_LOG_DEBUG("device online...");
        if (pRecord && pIn && nInLen >= sizeof(NET_UPLINQ_DEV_REG_ANSWER))
            onOnline(nLoginId, pRecord, pIn);
        break;
    case NET_UCMS_DEV_OFFLINE:
        KEEL_LOG_DEBUG("device offline...userid=%ld", nLoginId);
        onOffline(nLoginId, pRecord);
        break;
    case NET_UCMS_DEV_ADDRESS_CHANGED:
        KEEL_LOG_DEBUG("ENUM_DEV_ADDRESS_CHANGED");
        if (pRecord)
            onAddressChanged(nLoginId, pRecord);
        break;
    case NET_UCMS_DEV_AUTH:
        KEEL_LOG_INFO("device auth...");
        onAuthentication(pRecord, pIn, nInLen);
        break;
    case NET_UCMS_DEV_SESSION_KEY:
        KEEL_LOG_DEBUG("set device session...");
        if (pRecord)
            onSessionKey(pRecord);
        break;
    case NET_UCMS_DEV_ADDRESS_QUERY:
        if (pIn && nInLen > 0)
            onAddressQuery(pIn, nInLen);
        break;
    case NET_UCMS_DEV_ID_IN_USE:
        if (pRecord && pIn && nInLen >= sizeof(NET_UCMS_ID_IN_USE))
            onIdInUse(pRecord, pIn);
        break;
    case NET_UCMS_DEV_NOTICES_WITHHELD:
        if (pRecord && pIn && nInLen >= sizeof(NET_UCMS_NOTICES_WITHHELD))
            onNoticesWithheld(pRecord, pIn);
        break;
    default: break;
    }
}

std::string CUplinqCenter::localAddress(const std::string& strConfigured) const
{
    return strConfigured.empty() || strConfigured == "0.0.0.0" ? m_strListenAddress : strConfigured;
}

void CUplinqCenter::onOnline(long nLoginId, const void* pOut, void* pIn)
{
    const auto& record = *static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    auto& answer = *static_cast<NET_UPLINQ_DEV_REG_ANSWER*>(pIn);
    const Datacourt::PortConfigurationStruct config =
        Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getPortConfigParam();
    const std::string strAddress = config.enableMap ? config.externIpAddress : localAddress(config.ipAddress);
    // Both answer forms name the alarm server in their first pair: the
    // configured (or mapped) alarm port.
    const int nAlarmPort = config.enableMap ? config.externAlarmPort : config.alarmPort;
    // The form decides the server kind and whether wSecondPort is written; for the newer form that
    // field keeps what the caller left in it.
    const bool bNewer = newerAnswerForm(record);
    answer.dwHeartbeatSeconds = kHeartbeatSeconds;
    answer.dwHeartbeatMisses = kHeartbeatMisses;
    answer.dwServerKind = bNewer ? 1 : 0;
    putAddress(answer.szServerAddress, strAddress);
    putAddress(answer.szSecondAddress, strAddress);
    answer.wServerPort = static_cast<uint16_t>(nAlarmPort);
    // The older form's second port is a fixed number of that generation,
    // whatever alarm port is configured; only port mapping replaces it.
    if (!bNewer)
        answer.wSecondPort = static_cast<uint16_t>(config.enableMap ? config.externAlarmPort : kOlderSecondPort);

    // The answer is complete at this point. If building the event throws, the callback logs it and
    // still returns 1, with the terminal's answer in place.
    const SUplinqDeviceInfo info = deviceInfoOf(record);
    KEEL_LOG_INFO("device online, userid=%ld, devID=%s, deviceType=%d, strSerialNo=%s", nLoginId,
                  info.strDeviceId.c_str(), info.nDeviceType, info.strSerialNo.c_str());
    auto* pEvent = new CDeviceEvent(nLoginId, CDeviceEvent::KindOnline);
    pEvent->setDeviceInfo(info);
    pushEvent(pEvent);
}

// Without a record the event carries only the login id, so a listener has to find the device by
// that number.
void CUplinqCenter::onOffline(long nLoginId, const void* pOut)
{
    // Queued before the forced logout, so the GUI learns of the end in
    // order; the record (when there is one) names the device's registry.
    auto* pEvent = new CDeviceEvent(nLoginId, CDeviceEvent::KindOffline);
    if (pOut)
        pEvent->setDeviceInfo(deviceInfoOf(*static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut)));
    pushEvent(pEvent);
    if (m_gateCalls.forceLogout)
        m_gateCalls.forceLogout(nLoginId);
}

void CUplinqCenter::onAddressChanged(long nLoginId, const void* pOut)
{
    const SUplinqDeviceInfo info = deviceInfoOf(*static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut));
    KEEL_LOG_INFO("ENUM_DEV_ADDRESS_CHANGED, userid=%ld, devID=%s, deviceType=%d", nLoginId, info.strDeviceId.c_str(),
                  info.nDeviceType);
    // Queued as an online event, so listeners handle a changed address as they do a registration,
    // with the new address in the device info. Unlike onOnline, no answer is written.
    auto* pEvent = new CDeviceEvent(nLoginId, CDeviceEvent::KindOnline);
    pEvent->setDeviceInfo(info);
    pushEvent(pEvent);
}

void CUplinqCenter::onAuthentication(const void* pOut, void* pIn, uint32_t nInLen)
{
    // The key is looked up before the buffer is checked, and written only if there is a buffer to
    // take it.
    std::string strKey;
    if (pOut) {
        const auto& record = *static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
        strKey = authenticationKey(fieldText(record.szDeviceID, sizeof(record.szDeviceID)));
    } else {
        strKey = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->getGeneralAuthCode();
    }
    if (!pIn || nInLen == 0)
        return;
    // The smaller of 32 and the buffer's length is cleared and then filled. A key of 6 characters
    // leaves 26 zero bytes after it in a full field; a key of 32 or more fills the field with no
    // terminator, so the reader must go by length.
    const size_t nField = std::min<size_t>(kKeyBytes, nInLen);
    std::memset(pIn, 0, nField);
    std::memcpy(pIn, strKey.data(), std::min(strKey.size(), nField));
}

void CUplinqCenter::onSessionKey(const void* pOut)
{
    const auto& record = *static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    // The device only: a session key never goes to the log.
    KEEL_LOG_INFO("set device session key. deviceID=%s",
                  fieldText(record.szDeviceID, sizeof(record.szDeviceID)).c_str());
    // Calling an empty std::function would throw, hence the test. The key goes straight from the
    // SDK's record to the gate and is not stored here.
    if (m_gateCalls.setDeviceSessionKey)
        m_gateCalls.setDeviceSessionKey(record.szDeviceID, record.bySessionKey);
}

void CUplinqCenter::onAddressQuery(void* pIn, uint32_t nInLen)
{
    const Datacourt::PortConfigurationStruct config =
        Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getPortConfigParam();
    const std::string strAddress = config.enableMap ? config.externIpAddress : localAddress(config.ipAddress);
    const int nPort = config.enableMap ? config.externUplinqPort : config.uplinqPort;
    // snprintf writes at most nInLen bytes including the terminator. The port is used three times:
    // with address A and port 7000, ServerID becomes das_A_7000, and Port and UdpPort are both
    // 7000.
    std::snprintf(static_cast<char*>(pIn), nInLen,
                  "{\"Type\":\"DAS\",\"DasInfo\":{\"Address\":\"%s\",\"Domain\":\"\",\"ServerID\":\"das_%s_%d\","
                  "\"Port\":%d,\"UdpPort\":%d}}",
                  strAddress.c_str(), strAddress.c_str(), nPort, nPort, nPort);
}

void CUplinqCenter::onIdInUse(const void* pOut, const void* pIn)
{
    const auto& record = *static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    const auto& notice = *static_cast<const NET_UCMS_ID_IN_USE*>(pIn);
    const std::string strDeviceId = fieldText(record.szDeviceID, sizeof(record.szDeviceID));
    const std::string strRefused = fieldText(notice.szRefusedAddress, sizeof(notice.szRefusedAddress));
    const std::string strHolder = fieldText(notice.szHolderAddress, sizeof(notice.szHolderAddress));
    // The SDK tells of a live id's conflict at the first refusal of each
    // claimant, within a bound per live link, and of a claim from the live
    // link's own address only once that link showed it lives (a second party
    // there, never a terminal's own return); refusals of an id kept after
    // its link ended come within a budget for all addresses.
    if (notice.dwHolderLoginID == 0) {
        // The id's link ended moments ago: no live row to mark.
        KEEL_LOG_WARN("A registration as device %s from %s was refused: the device's link from %s ended moments "
                      "ago, and its id is kept for that address for a grace time.",
                      strDeviceId.c_str(), strRefused.c_str(), strHolder.c_str());
        return;
    }
    // Decides both the wording and the kind of the event: equal addresses give KindSecondParty,
    // different ones KindIdInUse.
    const bool bSameAddress = strRefused == strHolder;
    SUplinqTerminalState state;
    if (bSameAddress) {
        KEEL_LOG_WARN("Two parties at %s claim device %s: a registration as it from that address was refused while "
                      "its link from there (login id %u) lives.",
                      strRefused.c_str(), strDeviceId.c_str(), notice.dwHolderLoginID);
        state.strThirdText = "Two parties at " + strRefused +
            " claim this device: a registration as it from that address was refused while its link from there "
            "lives. One of them may not be this terminal.";
    } else {
        KEEL_LOG_WARN("A second registration as device %s from %s was refused: the device is registered from %s "
                      "(login id %u).",
                      strDeviceId.c_str(), strRefused.c_str(), strHolder.c_str(), notice.dwHolderLoginID);
        state.strThirdText = "A second registration as this device from " + strRefused +
            " was refused while it is registered from " + strHolder + ".";
    }
    SUplinqDeviceInfo info;
    info.strDeviceId = strDeviceId;
    // This is the address that was refused, not the one the device is registered from; the
    // holder's address appears only in the text.
    info.strDevAddress = strRefused;
    state.bState = false;
    state.strDevAccount = strDeviceId;
    state.strDevAddress = strRefused;
    // Carries the login id of the live link, not of the refused attempt, so that listeners can
    // match it to the registered device.
    auto* pEvent = new CDeviceEvent(static_cast<long>(notice.dwHolderLoginID),
                                    bSameAddress ? CDeviceEvent::KindSecondParty : CDeviceEvent::KindIdInUse);
    pEvent->setDeviceInfo(info);
    pEvent->setAlarmInfo(state);
    pushEvent(pEvent);
}

void CUplinqCenter::onNoticesWithheld(const void* pOut, const void* pIn)
{
    const auto& record = *static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    const auto& withheld = *static_cast<const NET_UCMS_NOTICES_WITHHELD*>(pIn);
    const std::string strDeviceId = fieldText(record.szDeviceID, sizeof(record.szDeviceID));
    const std::string strText = "Registrations refused for ids kept after their links ended come faster than they "
                                "are told: " +
        std::to_string(withheld.dwNoticesTold) + " were told, further ones are not told for " +
        std::to_string(withheld.dwSecondsLeft) + " s; the refusal that found them spent was for device " + strDeviceId +
        ".";
    // The text is passed as an argument and not as the format, because it contains the device id
    // from the record, and a percent sign in it would otherwise be read as a conversion.
    KEEL_LOG_WARN("%s", strText.c_str());
    SUplinqDeviceInfo info;
    info.strDeviceId = strDeviceId;
    SUplinqTerminalState state;
    state.bState = false;
    state.strDevAccount = strDeviceId;
    state.strThirdText = strText;
    // Login id 0, since the notice concerns no live link. The device named is just the one whose
    // refusal met the spent budget; the text covers refusals for other ids as well.
    auto* pEvent = new CDeviceEvent(0, CDeviceEvent::KindNoticesWithheld);
    pEvent->setDeviceInfo(info);
    pEvent->setAlarmInfo(state);
    pushEvent(pEvent);
}

void CUplinqCenter::processUplinqAlarmData(long nHandle, const std::string& strLinkDevice, uint32_t nType,
                                           const void* pFirst, uint32_t nFirstLen, const char* pSecond,
                                           uint32_t nSecondLen, const char* pThird, uint32_t nThirdLen)
{
    // This second buffer is used only for the debug line; the state itself is read from the first
    // one.
    const std::string strSecond = pSecond ? std::string(pSecond, strnlen(pSecond, nSecondLen)) : std::string();
    KEEL_LOG_DEBUG("Uplinq Alarm type:%u. dataLen:%u. dataBuf: %s.", nType, nSecondLen, strSecond.c_str());
    // A third buffer makes the message a terminal-state alarm whatever type it states: type 7 with
    // a third buffer is handled as 13, while type 7 without one is logged and dropped.
    const uint32_t nEffective = pThird ? kTerminalStateAlarm : nType;
    if (nEffective != kTerminalStateAlarm) {
        KEEL_LOG_INFO("UnKnown Uplinq Alarm type: %u.", nEffective);
        return;
    }
    // A first buffer too short for the structure becomes null here, which cmdQuorvexAlarmInfo
    // reports and refuses.
    const auto* pInfo =
        nFirstLen >= sizeof(NET_UALARM_ALARM_INFO) ? static_cast<const NET_UALARM_ALARM_INFO*>(pFirst) : nullptr;
    cmdQuorvexAlarmInfo(nHandle, strLinkDevice, pInfo, nFirstLen, pThird, nThirdLen);
}

void CUplinqCenter::cmdQuorvexAlarmInfo(long nHandle, const std::string& strLinkDevice,
                                        const tagNET_UALARM_ALARM_INFO* pInfo, uint32_t, const char*, uint32_t)
{
    if (!pInfo || !pInfo->pAlarmData) {
        KEEL_LOG_ERROR("[CUplinqCenter::cmdQuorvexAlarmInfo] pAlarmData is nullptr.");
        return;
    }
    // The alarm link proved its device's session key: that device is the
    // one the alarm is about, whatever its text says.
    if (strLinkDevice.empty()) {
        KEEL_LOG_ERROR("[CUplinqCenter::cmdQuorvexAlarmInfo] Alarm of listen handle %ld refused: its link names "
                       "no device.",
                       nHandle);
        return;
    }
    SUplinqTerminalState state;
    if (pInfo->byDataType == kTerminalStateJson) {
        // Bounded by the stated data length, as the text need not end in a zero byte.
        const std::string strText(pInfo->pAlarmData, strnlen(pInfo->pAlarmData, pInfo->dwDataLen));
        Datacourt::TerminalStateJson parsed;
        std::string strError;
        if (!Datacourt::TerminalStateJsonParser::parse(strText, parsed, strError)) {
            KEEL_LOG_ERROR("[CUplinqCenter::cmdQuorvexAlarmInfo] TerminalStateJson parse failed : %s.",
                           strText.substr(0, kLoggedAlarmText).c_str());
            return;
        }
        // The id in the text must equal the link's device exactly. Without this test, one terminal
        // could set the state shown for another.
        if (parsed.strDevId != strLinkDevice) {
            KEEL_LOG_ERROR("[CUplinqCenter::cmdQuorvexAlarmInfo] Alarm refused: the link of device %s sent the "
                           "state of device %s.",
                           strLinkDevice.c_str(), parsed.strDevId.substr(0, kLoggedAlarmText).c_str());
            return;
        }
        state.bState = parsed.bNormal;
        state.strDevAddress = parsed.strDevIp;
        state.strThirdText = parsed.strDetail;
    }
    // Set from the link and not from the text, so it also holds for data that is not JSON and
    // skips the block above.
    state.strDevAccount = strLinkDevice;
    SUplinqDeviceInfo info;
    info.strDeviceId = strLinkDevice;
    info.strDevAddress = state.strDevAddress;
    info.nDeviceType = Datacourt::DeviceCategory::ScreenDevice;
    // The number given here is the alarm handle, not a login id, so listeners have to identify the
    // device by the id in the device info.
    auto* pEvent = new CDeviceEvent(nHandle, CDeviceEvent::KindTerminalState);
    pEvent->setDeviceInfo(info);
    pEvent->setAlarmInfo(state);
    pushEvent(pEvent);
}

} // namespace Velmora

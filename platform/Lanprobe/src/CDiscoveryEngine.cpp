#include "CDiscoveryEngine.h"

#include "DeviceRecord.h"
#include "LocalInterfaces.h"

#include <Uplinqwire/Auth.h>

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

using namespace uplinqwire;

namespace Lanprobe {

namespace {

constexpr uint32_t kMinRepeatSpreadMs = 50;

uint32_t newRoundId(uint32_t nPrevious)
{
    uint32_t nId = 0;
    randomBytes(reinterpret_cast<uint8_t*>(&nId), sizeof(nId));
    return nId == 0 || nId == nPrevious ? nPrevious + 1 : nId;
}

} // namespace

CDiscoveryEngine& CDiscoveryEngine::instance()
{
    static CDiscoveryEngine engine;
    return engine;
}

CDiscoveryEngine::CDiscoveryEngine() : m_log("lanprobe")
{
}

SSettings CDiscoveryEngine::settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

bool CDiscoveryEngine::onOwnThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

uint32_t CDiscoveryEngine::start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser, const SSettings& settings)
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning)
        return LANPROBE_ERR_ALREADY_STARTED;
    if (!settings.strLogFolder.empty())
        m_log.setToFile(kLogInfo, settings.strLogFolder, false);
    uint32_t nGroup = 0;
    if (!parseIpv4(settings.strGroup, nGroup) || (ntohl(nGroup) >> 28) != 0xE || settings.nPort == 0) {
        m_log.write(kLogError, "start: %s:%u is not a multicast group and port", settings.strGroup.c_str(),
                    settings.nPort);
        return LANPROBE_ERR_BAD_ARGUMENT;
    }
    std::string strError;
    if (!m_socket.open("0.0.0.0", 0, false, strError)) {
        m_log.write(kLogError, "start: %s", strError.c_str());
        return LANPROBE_ERR_NETWORK;
    }
    const int nGranted = m_socket.setReceiveBuffer(settings.nReceiveBuffer);
    m_nWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nWakeFd < 0) {
        m_socket.close();
        m_log.write(kLogError, "start: no wake-up descriptor");
        return LANPROBE_ERR_NETWORK;
    }
    m_settings = settings;
    m_fnCallback = fnCallback;
    m_pUser = pUser;
    m_mapReported.clear();
    m_mapBook.clear();
    m_vecQueued.clear();
    m_nRound = 0;
    m_nRepeatsLeft = 0;
    m_nDropped = 0;
    m_bStopping = false;
    m_bRunning = true;
    m_log.write(kLogInfo, "started: group %s:%u, receive buffer %d bytes, local port %u", settings.strGroup.c_str(),
                settings.nPort, nGranted, m_socket.local().nPort);
    // The first inquiry goes out at once, so the terminals are reported
    // without waiting for the caller's first refresh. One that reaches no
    // interface (logged by sendRound) does not fail the start: the caller's
    // next inquiry tries again. Its answers wait in the socket for the thread.
    beginRound();
    m_thread = std::thread(&CDiscoveryEngine::run, this);
    return 0;
}

uint32_t CDiscoveryEngine::stop()
{
    if (onOwnThread())
        return LANPROBE_ERR_IN_CALLBACK;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return LANPROBE_ERR_NOT_STARTED;
        m_bStopping = true;
    }
    wake();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_socket.close();
    ::close(m_nWakeFd);
    m_nWakeFd = -1;
    m_bRunning = false;
    m_fnCallback = nullptr;
    m_pUser = nullptr;
    m_mapReported.clear();
    m_mapBook.clear();
    m_vecQueued.clear();
    m_threadId = std::thread::id();
    m_log.write(kLogInfo, "stopped; %llu datagrams dropped", static_cast<unsigned long long>(m_nDropped.load()));
    m_log.close();
    return 0;
}

void CDiscoveryEngine::wake()
{
    const uint64_t nOne = 1;
    if (m_nWakeFd >= 0 && ::write(m_nWakeFd, &nOne, sizeof(nOne)) < 0) {
        // A full counter already wakes the thread.
    }
}

bool CDiscoveryEngine::sendRound(uint32_t nSpreadMs, const Bytes& filter)
{
    SInquiry inquiry;
    inquiry.nId = m_nRound;
    inquiry.nSpreadMs = nSpreadMs;
    inquiry.filter = filter;
    const Bytes datagram = encodeFrame(EFrameType::Inquiry, m_nRound, encodeInquiry(inquiry));
    SEndpoint group;
    parseIpv4(m_settings.strGroup, group.nAddress);
    group.nPort = m_settings.nPort;
    const std::vector<std::string> interfaces =
        m_settings.interfaces.empty() ? multicastInterfaces() : m_settings.interfaces;
    size_t nSent = 0;
    for (const std::string& strInterface : interfaces) {
        if (m_socket.setMulticastInterface(strInterface) && m_socket.sendTo(group, datagram))
            ++nSent;
        else
            m_log.write(kLogWarning, "inquiry %08x: cannot send by interface %s", m_nRound, strInterface.c_str());
    }
    m_log.write(kLogInfo, "inquiry %08x sent by %zu of %zu interfaces (spread %u ms, filter %s)", m_nRound, nSent,
                interfaces.size(), nSpreadMs, filter.empty() ? "none" : "set");
    return nSent > 0;
}

bool CDiscoveryEngine::beginRound()
{
    // The round that ends: devices silent for too many rounds are gone.
    if (m_nRound != 0) {
        for (auto it = m_mapReported.begin(); it != m_mapReported.end();) {
            SReported& reported = it->second;
            if (!reported.bHeard && ++reported.nMissed >= m_settings.nGoneAfter) {
                m_log.write(kLogInfo, "%s silent for %u inquiries: gone", it->first.c_str(), reported.nMissed);
                m_vecQueued.push_back(makeDeviceInfo(reported.presence, LANPROBE_EVENT_GONE));
                it = m_mapReported.erase(it);
                continue;
            }
            reported.bHeard = false;
            ++it;
        }
    }
    m_nRound = newRoundId(m_nRound);
    m_filter.clear();
    m_nRepeatsLeft = m_settings.nRepeats;
    m_nextRepeat = Clock::now() + std::chrono::milliseconds(m_settings.nRepeatGapMs);
    return sendRound(m_settings.nSpreadMs, Bytes());
}

uint32_t CDiscoveryEngine::sendInquiry()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return LANPROBE_ERR_NOT_STARTED;
        if (!beginRound())
            return LANPROBE_ERR_NETWORK;
    }
    wake();
    return 0;
}

uint32_t CDiscoveryEngine::clearup()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    m_mapReported.clear();
    m_vecQueued.clear();
    m_filter.clear();
    return 0;
}

uint32_t CDiscoveryEngine::find(const std::string& strKey, bool bByMac, SDeviceAddress& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    if (!bByMac) {
        const auto it = m_mapBook.find(strKey);
        if (it == m_mapBook.end())
            return LANPROBE_ERR_NO_DEVICE;
        address = it->second;
        return 0;
    }
    for (const auto& entry : m_mapBook) {
        if (strcasecmp(entry.second.strMac.c_str(), strKey.c_str()) == 0) {
            address = entry.second;
            return 0;
        }
    }
    return LANPROBE_ERR_NO_DEVICE;
}

void CDiscoveryEngine::drop(const SEndpoint& from, const char* pWhy)
{
    // Counted always, logged for the first few only: anyone on the LAN can send these.
    if (++m_nDropped <= 16)
        m_log.write(kLogWarning, "datagram from %s dropped: %s", from.text().c_str(), pWhy);
}

void CDiscoveryEngine::onPresence(const SPresence& presence, const SEndpoint& from,
                                  std::vector<LANPROBE_DEVICE_INFO>& events)
{
    const std::string& strSerial = presence.texts[kTextSerial];
    m_mapBook[strSerial] = SDeviceAddress{from, strSerial, presence.texts[kTextMac]};
    auto it = m_mapReported.find(strSerial);
    if (presence.eReason == EPresenceReason::Farewell) {
        m_mapBook.erase(strSerial);
        if (it != m_mapReported.end()) {
            m_log.write(kLogInfo, "%s said farewell", strSerial.c_str());
            events.push_back(makeDeviceInfo(it->second.presence, LANPROBE_EVENT_GONE));
            m_mapReported.erase(it);
        }
        return;
    }
    if (m_nRound != 0)
        filterAdd(m_filter, strSerial);
    if (it == m_mapReported.end()) {
        const uint32_t nKind =
            presence.eReason == EPresenceReason::Answer ? LANPROBE_EVENT_FOUND : LANPROBE_EVENT_ANNOUNCED;
        m_mapReported[strSerial] = SReported{presence, true, 0};
        events.push_back(makeDeviceInfo(presence, nKind));
        return;
    }
    SReported& reported = it->second;
    reported.bHeard = true;
    reported.nMissed = 0;
    if (!reported.presence.sameDevice(presence)) {
        m_log.write(kLogInfo, "%s changed (now %s)", strSerial.c_str(), from.text().c_str());
        reported.presence = presence;
        events.push_back(makeDeviceInfo(presence, LANPROBE_EVENT_CHANGED));
    }
}

void CDiscoveryEngine::receiveAll(std::vector<LANPROBE_DEVICE_INFO>& events)
{
    Bytes data;
    SEndpoint from;
    while (m_socket.receive(data, from, 0)) {
        SFrame frame;
        SPresence presence;
        if (!decodeDatagram(data.data(), data.size(), frame)) {
            drop(from, "frame checks failed");
            continue;
        }
        if (frame.eType != EFrameType::Presence) {
            drop(from, "not a presence");
            continue;
        }
        if (!decodePresence(frame.payload, presence)) {
            drop(from, "presence does not fit the record");
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        onPresence(presence, from, events);
    }
}

void CDiscoveryEngine::run()
{
    m_threadId = std::this_thread::get_id();
    std::vector<LANPROBE_DEVICE_INFO> events;
    while (!m_bStopping) {
        int nTimeoutMs = 1000;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_nRepeatsLeft > 0) {
                const auto nLeft =
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_nextRepeat - Clock::now()).count();
                nTimeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(nLeft, nTimeoutMs)));
            }
        }
        pollfd items[2] = {{m_socket.fd(), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
        ::poll(items, 2, nTimeoutMs);
        if (items[1].revents & POLLIN) {
            uint64_t nCount = 0;
            if (::read(m_nWakeFd, &nCount, sizeof(nCount)) < 0) {
                // Nothing to clear.
            }
        }
        if (m_bStopping)
            break;
        receiveAll(events);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            events.insert(events.begin(), m_vecQueued.begin(), m_vecQueued.end());
            m_vecQueued.clear();
            if (m_nRepeatsLeft > 0 && Clock::now() >= m_nextRepeat) {
                --m_nRepeatsLeft;
                m_nextRepeat = Clock::now() + std::chrono::milliseconds(m_settings.nRepeatGapMs);
                sendRound(std::max(kMinRepeatSpreadMs, m_settings.nSpreadMs / 4), m_filter);
            }
        }
        for (const LANPROBE_DEVICE_INFO& info : events) {
            if (m_bStopping)
                break;
            m_fnCallback(&info, m_pUser);
        }
        events.clear();
    }
}

} // namespace Lanprobe

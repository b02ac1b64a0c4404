#include "CDiscoveryEngine.h"

#include "DeviceRecord.h"
#include "KnownTerminalsFile.h"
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
// Datagrams read before the waiting records go to the callback: a flood
// cannot hold the callbacks back.
constexpr int kDatagramsPerTurn = 256;
// Evictions logged one by one; the rest are counted.
constexpr uint64_t kEvictionsLogged = 16;
// Known terminals that may be known by their own word: half of them, and
// a few per source address (one terminal answers from one address), so
// that what strangers say never fills the room of this client's own.
constexpr size_t kKnownByWord = kMaxKnownTerminals / 2;
constexpr uint32_t kKnownByWordPerSource = 4;
// Changes of the known terminals that LAN traffic brings are written at most this often.
constexpr std::chrono::seconds kKnownWriteGap(1);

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
    clearListings();
    loadKnown(settings.strKnownFile);
    shrinkBook(std::max<uint32_t>(1, settings.nMaxDevices));
    m_limiter.configure(settings.nSourceBurst, settings.nSourceRate, std::max<uint32_t>(1, settings.nMaxDevices));
    m_nMostQueued = 0;
    m_nEvicted = 0;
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
    if (m_bKnownChanged)
        saveKnown();
    m_socket.close();
    ::close(m_nWakeFd);
    m_nWakeFd = -1;
    m_bRunning = false;
    m_fnCallback = nullptr;
    m_pUser = nullptr;
    clearListings();
    m_threadId = std::thread::id();
    m_log.write(kLogInfo, "stopped; %llu datagrams dropped, %llu serials pushed out of the full book",
                static_cast<unsigned long long>(m_nDropped.load()), static_cast<unsigned long long>(m_nEvicted));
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
        // The book keeps a silent device's address; only what was reported ends.
        for (auto& entry : m_mapDevices) {
            SListing* pListing = entry.second.pListing.get();
            if (!pListing || !pListing->bReported)
                continue;
            if (!pListing->bHeard && ++pListing->nMissed >= m_settings.nGoneAfter) {
                m_log.write(kLogInfo, "%s silent for %u inquiries: gone", entry.first.c_str(), pListing->nMissed);
                queue(makeDeviceInfo(pListing->presence, LANPROBE_EVENT_GONE));
                pListing->bReported = false;
                continue;
            }
            pListing->bHeard = false;
        }
    }
    m_nRound = newRoundId(m_nRound);
    ++m_nRounds;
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
    clearListings();
    m_filter.clear();
    ++m_nClearups;
    return 0;
}

void CDiscoveryEngine::clearListings()
{
    // What a serial reported goes at once; where it answers and its
    // activation stay, so that no one takes its serial over unmarked.
    for (auto& entry : m_mapDevices)
        entry.second.pListing.reset();
    m_queue.clear();
    m_limiter.clear();
}

SStatistics CDiscoveryEngine::statistics()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SStatistics statistics;
    statistics.nDevices = static_cast<size_t>(std::count_if(
        m_mapDevices.begin(), m_mapDevices.end(), [](const auto& entry) { return entry.second.pListing != nullptr; }));
    statistics.nKnown = m_mapDevices.size();
    statistics.nKnownTerminals = m_nKnown;
    statistics.nMostQueued = m_nMostQueued;
    statistics.nEvicted = m_nEvicted;
    return statistics;
}

void CDiscoveryEngine::queue(const LANPROBE_DEVICE_INFO& info)
{
    m_queue.push(info);
    m_nMostQueued = std::max(m_nMostQueued, m_queue.size());
}

uint32_t CDiscoveryEngine::find(const std::string& strKey, bool bByMac, SDeviceAddress& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    // Only a serial heard since the last clear-up is reachable.
    auto it = m_mapDevices.end();
    if (!bByMac) {
        it = m_mapDevices.find(strKey);
    } else {
        it = std::find_if(m_mapDevices.begin(), m_mapDevices.end(), [&strKey](const auto& entry) {
            return entry.second.pListing && strcasecmp(entry.second.pListing->strMac.c_str(), strKey.c_str()) == 0;
        });
    }
    if (it == m_mapDevices.end() || !it->second.pListing)
        return LANPROBE_ERR_NO_DEVICE;
    address = SDeviceAddress{it->second.endpoint, it->first, it->second.pListing->strMac, it->second.bActivated};
    return 0;
}

void CDiscoveryEngine::expectMove(const std::string& strSerial, uint32_t nAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDevices.find(strSerial);
    if (it != m_mapDevices.end())
        it->second.nExpectedAddress = nAddress;
}

void CDiscoveryEngine::drop(const SEndpoint& from, const char* pWhy)
{
    // Counted always, logged for the first few only: anyone on the LAN can send these.
    if (++m_nDropped <= 16)
        m_log.write(kLogWarning, "datagram from %s dropped: %s", from.text().c_str(), pWhy);
}

void CDiscoveryEngine::keepKnown(const std::string& strSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end())
        return;
    SDevice& device = it->second;
    if (!device.bActivated || device.nActivatedAddress != device.endpoint.nAddress)
        m_bKnownChanged = true;
    device.bActivated = true;
    device.nActivatedAddress = device.endpoint.nAddress;
    if (!makeKnown(strSerial, device, EKnown::ClientOwn, 0))
        m_log.write(kLogWarning, "%s not kept as a known terminal: %zu are kept already", strSerial.c_str(), m_nKnown);
    if (m_bKnownChanged)
        saveKnown();
}

bool CDiscoveryEngine::roomForKnown(EKnown eHow, uint32_t nSource) const
{
    if (m_nKnown >= kMaxKnownTerminals)
        return false;
    if (eHow == EKnown::ClientOwn)
        return true;
    const auto it = m_mapWordSources.find(nSource);
    return m_nKnownByWord < kKnownByWord && (it == m_mapWordSources.end() || it->second < kKnownByWordPerSource);
}

void CDiscoveryEngine::countKnown(const std::string& strSerial, SDevice& device, EKnown eHow, uint32_t nSource)
{
    if (device.eKnown == EKnown::No)
        ++m_nKnown;
    if (eHow == EKnown::ByWord) {
        ++m_nKnownByWord;
        ++m_mapWordSources[nSource];
        device.nWordSource = nSource;
    }
    device.eKnown = eHow;
    m_bKnownChanged = true;
    m_log.write(kLogInfo, "%s is a known terminal (%s)", strSerial.c_str(),
                eHow == EKnown::ClientOwn ? "this client activated or changed it" : "it said it is activated");
}

bool CDiscoveryEngine::makeKnown(const std::string& strSerial, SDevice& device, EKnown eHow, uint32_t nSource)
{
    if (device.eKnown == EKnown::ClientOwn || device.eKnown == eHow)
        return true;
    if (device.eKnown == EKnown::ByWord) {
        // This client acted on a terminal that was known by its word.
        --m_nKnownByWord;
        if (--m_mapWordSources[device.nWordSource] == 0)
            m_mapWordSources.erase(device.nWordSource);
    } else if (!roomForKnown(eHow, nSource)) {
        return false;
    } else {
        (device.bAnswered ? m_listAnswered : m_listUnanswered).erase(device.itAge);
    }
    countKnown(strSerial, device, eHow, nSource);
    return true;
}

void CDiscoveryEngine::loadKnown(const std::string& strFile)
{
    if (strFile == m_strKnownFile)
        return;
    // Another program folder's file: the book starts again from it.
    m_mapDevices.clear();
    m_listAnswered.clear();
    m_listUnanswered.clear();
    m_nKnown = 0;
    m_nKnownByWord = 0;
    m_mapWordSources.clear();
    m_strKnownFile = strFile;
    m_bKnownChanged = false;
    if (strFile.empty())
        return;
    for (const SKnownTerminal& known : readKnownTerminals(strFile, kMaxKnownTerminals, m_log)) {
        SDevice& device = m_mapDevices[known.strSerial];
        device.endpoint = known.endpoint;
        device.bActivated = known.bActivated;
        device.nActivatedAddress = known.nActivatedAddress;
        device.eKnown = known.bByClient ? EKnown::ClientOwn : EKnown::ByWord;
        ++m_nKnown;
        if (!known.bByClient) {
            device.nWordSource = known.endpoint.nAddress;
            ++m_nKnownByWord;
            ++m_mapWordSources[device.nWordSource];
        }
    }
}

void CDiscoveryEngine::saveKnown()
{
    m_bKnownChanged = false;
    m_knownWritten = Clock::now();
    if (m_strKnownFile.empty())
        return;
    std::vector<SKnownTerminal> terminals;
    for (const auto& entry : m_mapDevices) {
        const SDevice& device = entry.second;
        if (device.eKnown != EKnown::No)
            terminals.push_back(SKnownTerminal{entry.first, device.endpoint, device.bActivated,
                                               device.nActivatedAddress, device.eKnown == EKnown::ClientOwn});
    }
    std::sort(terminals.begin(), terminals.end(),
              [](const SKnownTerminal& a, const SKnownTerminal& b) { return a.strSerial < b.strSerial; });
    writeKnownTerminals(m_strKnownFile, terminals, m_log);
}

void CDiscoveryEngine::evict(std::unordered_map<std::string, SDevice>::iterator it, size_t nBound)
{
    if (++m_nEvicted <= kEvictionsLogged)
        m_log.write(kLogWarning, "address book full (%zu serials): %s, the longest unheard %s, pushed out", nBound,
                    it->first.c_str(), it->second.bAnswered ? "of those that answered" : "that never answered");
    if (it->second.pListing && it->second.pListing->bReported)
        queue(makeDeviceInfo(it->second.pListing->presence, LANPROBE_EVENT_GONE));
    forget(it);
}

void CDiscoveryEngine::shrinkBook(size_t nKeep)
{
    while (m_listAnswered.size() + m_listUnanswered.size() > nKeep)
        evict(m_mapDevices.find(m_listUnanswered.empty() ? m_listAnswered.front() : m_listUnanswered.front()), nKeep);
}

bool CDiscoveryEngine::makeRoomForNewcomer()
{
    const size_t nBound = std::max<uint32_t>(1, m_settings.nMaxDevices);
    if (m_listAnswered.size() + m_listUnanswered.size() < nBound)
        return true;
    // Answering an inquiry proves nothing (its round id is multicast): it
    // only orders the serials that fell silent.
    for (const std::list<std::string>* pList : {&m_listUnanswered, &m_listAnswered}) {
        if (pList->empty())
            continue;
        const auto oldest = m_mapDevices.find(pList->front());
        if (m_nRounds - oldest->second.nHeardRound <= m_settings.nGoneAfter)
            continue;
        evict(oldest, nBound);
        return true;
    }
    return false;
}

CDiscoveryEngine::SDevice* CDiscoveryEngine::addDevice(const std::string& strSerial, bool bSaysActivated,
                                                       const SEndpoint& from)
{
    if (bSaysActivated && roomForKnown(EKnown::ByWord, from.nAddress)) {
        SDevice& device = m_mapDevices[strSerial];
        device.endpoint = from;
        countKnown(strSerial, device, EKnown::ByWord, from.nAddress);
        return &device;
    }
    if (!makeRoomForNewcomer())
        return nullptr;
    m_listUnanswered.push_back(strSerial);
    SDevice& device = m_mapDevices[strSerial];
    device.endpoint = from;
    device.itAge = std::prev(m_listUnanswered.end());
    return &device;
}

void CDiscoveryEngine::touch(SDevice& device, bool bAnswered)
{
    if (device.eKnown != EKnown::No) {
        device.bAnswered = device.bAnswered || bAnswered;
        return;
    }
    std::list<std::string>& from = device.bAnswered ? m_listAnswered : m_listUnanswered;
    device.bAnswered = device.bAnswered || bAnswered;
    std::list<std::string>& to = device.bAnswered ? m_listAnswered : m_listUnanswered;
    to.splice(to.end(), from, device.itAge);
}

void CDiscoveryEngine::forget(std::unordered_map<std::string, SDevice>::iterator it)
{
    (it->second.bAnswered ? m_listAnswered : m_listUnanswered).erase(it->second.itAge);
    m_mapDevices.erase(it);
}

void CDiscoveryEngine::onFarewell(const std::string& strSerial, const SEndpoint& from)
{
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end())
        return;
    SDevice& device = it->second;
    if (!(device.endpoint == from)) {
        drop(from, "a farewell from another address than the serial's");
        return;
    }
    if (device.pListing && device.pListing->bReported) {
        m_log.write(kLogInfo, "%s said farewell", strSerial.c_str());
        queue(makeDeviceInfo(device.pListing->presence, LANPROBE_EVENT_GONE));
    }
    device.pListing.reset();
}

void CDiscoveryEngine::onPresence(const SPresence& presence, const SEndpoint& from)
{
    const std::string& strSerial = presence.texts[kTextSerial];
    if (presence.eReason == EPresenceReason::Farewell) {
        onFarewell(strSerial, from);
        return;
    }
    auto it = m_mapDevices.find(strSerial);
    bool bMoved = false;
    SDevice* pDevice = nullptr;
    if (it == m_mapDevices.end()) {
        if (!m_limiter.take(from.nAddress, Clock::now())) {
            drop(from, "its source sends new serials faster than the book takes them");
            return;
        }
        pDevice = addDevice(strSerial, presence.bActivated, from);
        if (!pDevice) {
            // The terminals already listed keep their place: a newcomer waits for room.
            drop(from, "a new serial while the address book is full of serials heard lately");
            return;
        }
    } else {
        pDevice = &it->second;
        SDevice& device = *pDevice;
        bMoved = !(device.endpoint == from);
        if (bMoved && device.nExpectedAddress == from.nAddress) {
            bMoved = false;
            device.nExpectedAddress = 0;
        } else if (bMoved) {
            m_log.write(kLogWarning, "%s now answers from %s (before: %s)", strSerial.c_str(), from.text().c_str(),
                        device.endpoint.text().c_str());
        }
        if (!(device.endpoint == from) && device.eKnown != EKnown::No)
            m_bKnownChanged = true;
        device.endpoint = from;
    }
    if (m_nRound != 0)
        filterAdd(m_filter, strSerial);
    SDevice& device = *pDevice;
    device.nHeardRound = m_nRounds;
    // An answer to the round this library asks in orders the serials that
    // fell silent (9.2); it earns no place over the terminals already listed.
    touch(device, presence.eReason == EPresenceReason::Answer && m_nRound != 0 && presence.nInquiry == m_nRound);
    // Once a terminal said it has a password, its serial is never offered a
    // first one (9.4), unless the address that said so says it has none
    // now: the terminal was reset to its factory state there.
    const bool bWasActivated = device.bActivated;
    const uint32_t nWasActivatedAddress = device.nActivatedAddress;
    if (presence.bActivated) {
        device.bActivated = true;
        device.nActivatedAddress = from.nAddress;
        if (device.eKnown == EKnown::No)
            makeKnown(strSerial, device, EKnown::ByWord, from.nAddress);
    } else if (device.bActivated && from.nAddress == device.nActivatedAddress) {
        m_log.write(kLogInfo, "%s says it is not activated from the address that said it was: taken as reset",
                    strSerial.c_str());
        device.bActivated = false;
    }
    if (device.eKnown != EKnown::No &&
        (device.bActivated != bWasActivated || device.nActivatedAddress != nWasActivatedAddress))
        m_bKnownChanged = true;
    if (!device.pListing)
        device.pListing = std::make_unique<SListing>();
    SListing& listing = *device.pListing;
    listing.strMac = presence.texts[kTextMac];
    listing.bHeard = true;
    listing.nMissed = 0;
    LANPROBE_DEVICE_INFO info;
    if (!listing.bReported) {
        listing.bReported = true;
        info = makeDeviceInfo(
            presence, presence.eReason == EPresenceReason::Answer ? LANPROBE_EVENT_FOUND : LANPROBE_EVENT_ANNOUNCED);
    } else if (bMoved || !listing.presence.sameDevice(presence)) {
        m_log.write(kLogInfo, "%s changed (now %s)", strSerial.c_str(), from.text().c_str());
        info = makeDeviceInfo(presence, LANPROBE_EVENT_CHANGED);
    } else {
        return;
    }
    listing.presence = presence;
    info.byMoved = bMoved ? 1 : 0;
    queue(info);
}

bool CDiscoveryEngine::receiveSome()
{
    Bytes data;
    SEndpoint from;
    for (int n = 0; n < kDatagramsPerTurn; ++n) {
        if (!m_socket.receive(data, from, 0))
            return false;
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
        onPresence(presence, from);
    }
    return true;
}

void CDiscoveryEngine::run()
{
    m_threadId = std::this_thread::get_id();
    bool bMoreWaiting = false;
    while (!m_bStopping) {
        int nTimeoutMs = bMoreWaiting ? 0 : 1000;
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
        bMoreWaiting = receiveSome();
        std::vector<LANPROBE_DEVICE_INFO> events;
        uint64_t nClearups = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            events = m_queue.take();
            nClearups = m_nClearups;
            if (m_bKnownChanged && Clock::now() - m_knownWritten >= kKnownWriteGap)
                saveKnown();
            if (m_nRepeatsLeft > 0 && Clock::now() >= m_nextRepeat) {
                --m_nRepeatsLeft;
                m_nextRepeat = Clock::now() + std::chrono::milliseconds(m_settings.nRepeatGapMs);
                sendRound(std::max(kMinRepeatSpreadMs, m_settings.nSpreadMs / 4), m_filter);
            }
        }
        for (const LANPROBE_DEVICE_INFO& info : events) {
            if (m_bStopping || m_nClearups != nClearups)
                break;
            m_fnCallback(&info, m_pUser);
        }
    }
}

} // namespace Lanprobe

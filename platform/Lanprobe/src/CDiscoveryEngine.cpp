/*
 * Keeps an address book of terminals by serial, fed by the Presence datagrams that reach one UDP
 * socket, and hands what changes in it to the caller's callback. start opens the socket, sends the
 * first multicast inquiry and starts the thread that run() occupies; that thread reads datagrams,
 * sends the repeats of an inquiry and empties the record queue into the callback. A presence
 * passes onPresence, which decides whether its sender gets a place, then noteClaim, which stores
 * who said what, then report, which decides what the caller is shown. A known terminal has a fixed
 * target for its commands, kept in a file that other clients may share. m_mutex guards the book
 * and the queue: helpers that take no lock expect it held, while the callback and the file access
 * run without it. Where two locks are needed, m_lifeMutex or m_fileMutex is taken before m_mutex.
 */
#include "CDiscoveryEngine.h"

#include "DeviceRecord.h"
#include "KnownTerminalsFile.h"
#include "LocalInterfaces.h"
#include "MacAddress.h"

#include <Uplinqwire/Auth.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace uplinqwire;

namespace Lanprobe {

namespace {

// Floor for the spread of a repeat, which is a quarter of the inquiry's: a spread of 800 ms gives
// 200 ms, one of 100 ms would give 25 and is raised to 50.
constexpr uint32_t kMinRepeatSpreadMs = 50;
// Datagrams read before the waiting records go to the callback: a flood
// cannot hold the callbacks back.
constexpr int kDatagramsPerTurn = 256;
// Evictions logged one by one; the rest are counted.
constexpr uint64_t kEvictionsLogged = 16;
// Addresses kept per serial that speak for it: a terminal answers from one,
// so a few show every conflict while a neighbour cannot grow an entry.
constexpr size_t kMaxClaimants = LANPROBE_MAX_CLAIMANTS;
// Addresses without a place that a check counts per serial (and whose
// latest inquiries are remembered): beyond them it says only that at least
// this many more claim it.
constexpr size_t kMaxUnlisted = 16;
// How long after the full book pushed a serial out every first password
// needs the operator's confirmation: a serial known only by claims may have
// been forgotten and come back as new.
constexpr std::chrono::hours kFloodMemory(1);
// How long after a network-parameter change the terminal's Presence from
// its new address is taken as the move this client asked for: a terminal
// announces its change within seconds.
constexpr std::chrono::seconds kExpectedMoveTime(60);

// Takes the activation flag inverted, as the output field has it: callers that hold bSaysActivated
// must negate it. An address longer than the field would be cut, still with its terminating zero.
void copyEndpoint(const SEndpoint& endpoint, bool bNotActivated, LANPROBE_ENDPOINT& out)
{
    const std::string strIp = endpoint.ip();
    std::snprintf(out.szIPv4, sizeof(out.szIPv4), "%s", strIp.c_str());
    out.wPort = endpoint.nPort;
    out.byNotActivated = bNotActivated ? 1 : 0;
}

// The value 0 is reserved, since m_nRound == 0 means that no inquiry went out since the start. A
// draw of 0 or of the previous id is replaced by the previous plus one: after 7, the draws 0 and 7
// both give 8. A new id keeps answers to the earlier inquiry from matching this one.
uint32_t newRoundId(uint32_t nPrevious)
{
    uint32_t nId = 0;
    randomBytes(reinterpret_cast<uint8_t*>(&nId), sizeof(nId));
    return nId == 0 || nId == nPrevious ? nPrevious + 1 : nId;
}

} // namespace

// The engine is built at the first call and lives until the process ends, so the address book
// outlasts a stop and is still there at the next start.
CDiscoveryEngine& CDiscoveryEngine::instance()
{
    static CDiscoveryEngine engine;
    return engine;
}

CDiscoveryEngine::CDiscoveryEngine() : m_log("lanprobe")
{
}

// Returns a copy, so the caller holds no reference into a struct that the next start overwrites.
SSettings CDiscoveryEngine::settings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

// run() stores the id as its first act and stop clears it. stop and waitDelivered ask here,
// because on the engine's thread, which means inside the callback, they would wait for themselves.
bool CDiscoveryEngine::onOwnThread() const
{
    return m_threadId.load() == std::this_thread::get_id();
}

// What can fail comes first, and the settings, callback and book are touched only after it, so a
// refused start leaves the previous state of these in place and can be tried again.
uint32_t CDiscoveryEngine::start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser, const SSettings& settings)
{
    // Serialises start and stop as a whole. stop must release m_mutex while it joins the thread,
    // and this lock keeps a start from slipping into that gap.
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning)
        return LANPROBE_ERR_ALREADY_STARTED;
    // Opened before the arguments are checked, so that a refused start is logged too.
    if (!settings.strLogFolder.empty())
        m_log.setToFile(kLogInfo, settings.strLogFolder, false);
    uint32_t nGroup = 0;
    if (!parseIpv4(settings.strGroup, nGroup) || (ntohl(nGroup) >> 28) != 0xE || settings.nPort == 0) {
        m_log.write(kLogError, "start: %s:%u is not a multicast group and port", settings.strGroup.c_str(),
                    settings.nPort);
        return LANPROBE_ERR_BAD_ARGUMENT;
    }
    std::string strError;
    // Port 0 lets the system choose a free local port. Inquiries leave from it, and the log line
    // further down names it.
    if (!m_socket.open("0.0.0.0", 0, false, strError)) {
        m_log.write(kLogError, "start: %s", strError.c_str());
        return LANPROBE_ERR_NETWORK;
    }
    const int nGranted = m_socket.setReceiveBuffer(settings.nReceiveBuffer);
    // Non-blocking on both sides: wake() cannot hang on a full counter, nor run() on an empty one.
    m_nWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nWakeFd < 0) {
        m_socket.close();
        m_log.write(kLogError, "start: no wake-up descriptor");
        return LANPROBE_ERR_NETWORK;
    }
    m_settings = settings;
    m_fnCallback = fnCallback;
    m_pUser = pUser;
    // Comes before shrinkBook: with the listings gone, the serials pushed out there queue no gone
    // records for the new caller.
    clearListings();
    // The file is read before the book is cut to size, so that a serial it names becomes known,
    // leaves the age lists and cannot be pushed out by shrinkBook.
    loadKnown(settings.strKnownFile);
    shrinkBook(std::max<uint32_t>(1, settings.nMaxDevices));
    // A bound of 0 is taken as 1 here, in shrinkBook's argument and in makeRoomForNewcomer; the
    // three must agree.
    m_limiter.configure(settings.nSourceBurst, settings.nSourceRate, std::max<uint32_t>(1, settings.nMaxDevices));
    m_nMostQueued = 0;
    // Reset after shrinkBook, so that evictions caused by a smaller bound do not count for this
    // run. The time of the last eviction stays, and with it the confirmation checkActivation asks
    // for during kFloodMemory.
    m_nEvicted = 0;
    // Makes beginRound skip its search for silent devices, as no round has ended yet. m_nRounds is
    // left to count on across restarts, because the ages stored in the book are measured against
    // it.
    m_nRound = 0;
    m_nRepeatsLeft = 0;
    m_nDropped = 0;
    // Must be false before the thread exists, or run() would leave its loop at once.
    m_bStopping = false;
    m_bRunning = true;
    m_log.write(kLogInfo, "started: group %s:%u, receive buffer %d bytes, local port %u", settings.strGroup.c_str(),
                settings.nPort, nGranted, m_socket.local().nPort);
    // The first inquiry goes out at once, so the terminals are reported
    // without waiting for the caller's first refresh. One that reaches no
    // interface (logged by sendRound) does not fail the start: the caller's
    // next inquiry tries again. Its answers wait in the socket for the thread.
    beginRound();
    // Started while m_mutex is still held: the thread waits at its first lock until start has
    // returned. The callback and its user pointer are read there without a lock, which holds
    // because they change only while no thread runs.
    m_thread = std::thread(&CDiscoveryEngine::run, this);
    return 0;
}

// Ends the thread, writes what the file still lacks and then discards the listings and undelivered
// records. The address book itself stays for the next start.
uint32_t CDiscoveryEngine::stop()
{
    // Joining from inside the callback would make the thread wait for its own end.
    if (onOwnThread())
        return LANPROBE_ERR_IN_CALLBACK;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return LANPROBE_ERR_NOT_STARTED;
        // Set under m_mutex, so that waitDelivered cannot test its condition just before the
        // change and then miss the notification.
        m_bStopping = true;
    }
    m_delivered.notify_all();
    // Without this the join could take as long as the thread's poll, up to a second.
    wake();
    // m_mutex must be free here: the thread needs it to finish its current turn.
    m_thread.join();
    bool bDirty = false;
    {
        // A scope of its own, because saveKnown takes m_mutex itself and would deadlock if it were
        // still held.
        std::lock_guard<std::mutex> lock(m_mutex);
        bDirty = !m_setKnownDirty.empty() || !m_setMacsDirty.empty();
    }
    if (bDirty)
        saveKnown(); // a write that failed before, or MACs the targets said since the last
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closed only after the join, since the thread polls both descriptors. m_bRunning changes
    // under the same lock, so calls that test it see the engine either whole or stopped.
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

// Adds one to the event counter, which makes run()'s poll return. The count stays until the thread
// reads it, so a wake-up sent between two polls is not lost, and several in a row end in a single
// read.
void CDiscoveryEngine::wake()
{
    const uint64_t nOne = 1;
    if (m_nWakeFd >= 0 && ::write(m_nWakeFd, &nOne, sizeof(nOne)) < 0) {
        // A full counter already wakes the thread.
    }
}

// Sends the current round's inquiry by each interface and succeeds when at least one took it.
// First sending and repeats carry the same id, so an answer to either counts for the round. The
// filter holds the serials heard in this round and is empty at the first sending. The caller holds
// m_mutex.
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
    // Without configured interfaces the list is fetched again for each sending, so a repeat can
    // use an interface that came up after the first one.
    const std::vector<std::string> interfaces =
        m_settings.interfaces.empty() ? multicastInterfaces() : m_settings.interfaces;
    size_t nSent = 0;
    for (const std::string& strInterface : interfaces) {
        // The socket has one outgoing multicast interface at a time, so it is chosen anew before
        // each send. A failing interface is logged and the others are still tried.
        if (m_socket.setMulticastInterface(strInterface) && m_socket.sendTo(group, datagram))
            ++nSent;
        else
            m_log.write(kLogWarning, "inquiry %08x: cannot send by interface %s", m_nRound, strInterface.c_str());
    }
    m_log.write(kLogInfo, "inquiry %08x sent by %zu of %zu interfaces (spread %u ms, filter %s)", m_nRound, nSent,
                interfaces.size(), nSpreadMs, filter.empty() ? "none" : "set");
    return nSent > 0;
}

// Closes the previous round, then opens a new one and sends its inquiry. The caller holds m_mutex.
// When no interface takes the inquiry, the round has begun all the same and its repeats stay
// scheduled.
bool CDiscoveryEngine::beginRound()
{
    // The round that ends: devices silent for too many rounds are gone.
    if (m_nRound != 0) {
        // The book keeps a silent device's address; only what was reported ends.
        for (auto& entry : m_mapDevices) {
            SListing* pListing = entry.second.pListing.get();
            if (!pListing || !pListing->bReported)
                continue;
            // The round is counted as missed only if nothing was heard, since the increment comes
            // second. With nGoneAfter 3, a device heard in round 1 and silent in 2, 3 and 4
            // reaches 3 when round 5 begins and is reported gone there.
            if (!pListing->bHeard && ++pListing->nMissed >= m_settings.nGoneAfter) {
                m_log.write(kLogInfo, "%s silent for %u inquiries: gone", entry.first.c_str(), pListing->nMissed);
                queue(makeGoneInfo(pListing->presence));
                // Keeps the listing but ends its reported state, so the device is not reported
                // gone twice and its next Presence is reported like a first one.
                pListing->bReported = false;
                continue;
            }
            // Cleared for the round that begins; report() sets it again at the next presence.
            pListing->bHeard = false;
        }
    }
    m_nRound = newRoundId(m_nRound);
    // The ids are random and cannot be ordered, so this running count gives the distance in
    // inquiries between two events.
    ++m_nRounds;
    // Emptied so that each terminal is asked to answer the new inquiry, also one that answered the
    // last.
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
    // The thread may be asleep with a timeout worked out before this round; waking makes it take
    // the new repeat time into account.
    wake();
    return 0;
}

// Forgets what was listed and reported, but not the address book. Terminals show up again with
// their next Presence.
uint32_t CDiscoveryEngine::clearup()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    clearListings();
    // Terminals already heard in this round are asked again by its remaining repeats; otherwise
    // they would stay unlisted until the next inquiry.
    m_filter.clear();
    // run() compares this number before each callback, so the rest of a batch it took before the
    // clear-up is not delivered.
    ++m_nClearups;
    return 0;
}

void CDiscoveryEngine::clearListings()
{
    // What a serial reported goes at once; where it answers and its
    // activation stay, so that no one takes its serial over unmarked.
    for (auto& entry : m_mapDevices)
        entry.second.pListing.reset();
    // Makes all claimants count as unheard in one step: their nListing no longer equals the
    // current number until they speak again.
    ++m_nListings;
    m_queue.clear();
    m_limiter.clear();
}

// nDevices counts entries with a listing, which includes devices reported gone but not cleared up
// yet, while nKnown is the size of the whole book.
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
    // Measured at the push, because the thread empties the queue in one take and a later look
    // would miss the peak.
    m_nMostQueued = std::max(m_nMostQueued, m_queue.size());
}

// Finds where a serial, or a MAC when bByMac is set, can be reached. NO_DEVICE means that nothing
// is listed under the key, NO_ANSWER that a known terminal's target is silent though the terminal
// itself is on record.
uint32_t CDiscoveryEngine::find(const std::string& strKey, bool bByMac, SDeviceAddress& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    std::string strSerial = strKey;
    if (bByMac) {
        const uint32_t nError = resolveMac(strKey, strSerial);
        if (nError)
            return nError;
    }
    // Only a serial heard since the last clear-up is reachable. A known
    // terminal's MAC reaches no one else while it is silent, and others'
    // claims for it send nothing to its silent target.
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end())
        return LANPROBE_ERR_NO_DEVICE;
    const SDevice& device = it->second;
    // Two cases end here: an entry without a listing, and a known terminal that only other
    // addresses spoke for. An entry that is not known and was found by MAC has a listing, so what
    // gets past the next test is a known terminal, as the log text says.
    if (!heard(device)) {
        if (!device.pListing && !bByMac)
            return LANPROBE_ERR_NO_DEVICE;
        m_log.write(kLogWarning,
                    "%s (%s) is a known terminal whose target %s is silent since the last clear-up: "
                    "nothing is sent",
                    strSerial.c_str(), strKey.c_str(), device.target.text().c_str());
        return LANPROBE_ERR_NO_ANSWER;
    }
    // A known terminal's MAC is the one its targets said last. The listing's MAC serves for the
    // others, and for a known terminal whose MAC was never said.
    const std::string& strMac =
        device.bKnown && !device.macs.empty() ? device.macs.front().strMac : device.pListing->strMac;
    address = SDeviceAddress{commandEndpoint(device), it->first, strMac};
    return 0;
}

// Like find, but for one given address: it succeeds only if that address may be used for the
// serial, see reachAt.
uint32_t CDiscoveryEngine::findAt(const std::string& strSerial, const SEndpoint& at, SDeviceAddress& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SPresence* pSaid = nullptr;
    return reachAt(strSerial, at, address, &pSaid);
}

// Common entry test for lookups by serial. pDevice is set only on success and points into the
// book, so it may be used only while the caller holds m_mutex.
uint32_t CDiscoveryEngine::findListed(const std::string& strSerial, const SDevice*& pDevice) const
{
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end() || !it->second.pListing)
        return LANPROBE_ERR_NO_DEVICE;
    pDevice = &it->second;
    return 0;
}

// Checks that commands for a serial may go to one exact address, and yields what that address
// said. A known terminal accepts its target alone; any other serial accepts each address that
// spoke for it since the last clear-up. On success for a known terminal *ppSaid can still be null,
// and deviceRecordAt then falls back to shownPresence.
uint32_t CDiscoveryEngine::reachAt(const std::string& strSerial, const SEndpoint& at, SDeviceAddress& address,
                                   const SPresence** ppSaid)
{
    *ppSaid = nullptr;
    const SDevice* pDevice = nullptr;
    if (const uint32_t nError = findListed(strSerial, pDevice))
        return nError;
    const SDevice& device = *pDevice;
    if (device.bKnown) {
        // Only this client's acts and the operator's picks move a known
        // terminal's target: the confirmed address must be it.
        if (!(device.target == at)) {
            // Refused even if the address is a claimant: a claim does not move a known terminal's
            // commands.
            m_log.write(kLogWarning, "%s: its commands go to %s, not %s: nothing is sent", strSerial.c_str(),
                        device.target.text().c_str(), at.text().c_str());
            return LANPROBE_ERR_NOT_THERE;
        }
        if (!heard(device))
            return LANPROBE_ERR_NO_ANSWER;
        address =
            SDeviceAddress{at, strSerial, device.macs.empty() ? device.pListing->strMac : device.macs.front().strMac};
        *ppSaid = targetSaid(device);
        return 0;
    }
    const auto itClaimant = std::find_if(device.claimants.begin(), device.claimants.end(), [&](const SClaimant& c) {
        return c.endpoint == at && c.nListing == m_nListings;
    });
    // The latest speaker's words are in the listing, those of earlier speakers in their own pSaid.
    // The listing has to be asked first, because a serial's only claimant gets no pSaid as long as
    // the serial is not known.
    const SPresence* pSaid = itClaimant == device.claimants.end() ? nullptr
        : device.endpoint == at                                   ? &device.pListing->presence
                                                                  : itClaimant->pSaid.get();
    if (!pSaid) {
        m_log.write(kLogWarning, "%s: %s does not speak for it since the last clear-up: nothing is sent",
                    strSerial.c_str(), at.text().c_str());
        return LANPROBE_ERR_NOT_THERE;
    }
    address = SDeviceAddress{at, strSerial, itClaimant->strMac};
    *ppSaid = pSaid;
    return 0;
}

// Turns a MAC into one serial by three classes of evidence: known terminals that have it now,
// known terminals that had it most recently, and finally mere claims. A class is used only when
// those before it are empty, so a claim cannot draw a known terminal's MAC to another serial. Two
// serials within the chosen class are an error, not a choice.
uint32_t CDiscoveryEngine::resolveMac(const std::string& strMac, std::string& strSerial)
{
    const auto said = [&strMac](const std::string& strOther) { return sameMac(strOther, strMac); };
    // A known terminal's MACs are what its targets said, kept across
    // clear-ups and restarts whether or not it spoke since; any other
    // entry's is only a claim, heard since the last clear-up.
    std::vector<const std::string*> current;
    std::vector<const std::string*> former; // those that had it most recently
    uint64_t nLeftLast = 0;                 // when they left it for their next MAC
    std::vector<const std::string*> listed;
    for (const auto& entry : m_mapDevices) {
        const SDevice& device = entry.second;
        if (!device.bKnown) {
            if (device.pListing && said(device.pListing->strMac))
                listed.push_back(&entry.first);
            continue;
        }
        const auto it = std::find_if(device.macs.begin(), device.macs.end(),
                                     [&said](const SSaidMac& mac) { return said(mac.strMac); });
        if (it == device.macs.end())
            continue;
        if (it == device.macs.begin()) {
            current.push_back(&entry.first);
        } else {
            // The MACs are ordered newest first, so a MAC was left when the one before it in the
            // list came. With B since 9 followed by A since 4, A was left at 9.
            const uint64_t nLeft = std::prev(it)->nSince;
            // Keeps the serials with the highest leaving number. One that left at 5 is replaced by
            // one that left at 9, and a second 9 joins it, which makes the MAC ambiguous. MACs
            // known from the file alone carry 0 and therefore tie.
            if (former.empty() || nLeft > nLeftLast)
                former.clear();
            if (former.empty() || nLeft == nLeftLast)
                former.push_back(&entry.first);
            nLeftLast = std::max(nLeftLast, nLeft);
        }
    }
    const std::vector<const std::string*>& candidates =
        !current.empty() ? current : (!former.empty() ? former : listed);
    if (candidates.empty())
        return LANPROBE_ERR_NO_DEVICE;
    if (candidates.size() > 1) {
        m_log.write(kLogWarning, "MAC %s is claimed by %zu serials (%s among them): none is reached by it",
                    strMac.c_str(), candidates.size(), candidates.front()->c_str());
        return LANPROBE_ERR_SEVERAL_SERIALS;
    }
    strSerial = *candidates.front();
    return 0;
}

// Makes the address the operator picked the target of a known terminal. It must be the present
// target or one of the claimants. The change is made in memory first, then written with m_mutex
// released, and taken back if the write fails.
uint32_t CDiscoveryEngine::confirmMove(const std::string& strSerial, const SEndpoint& to)
{
    SEndpoint before;
    std::vector<SSaidMac> macsBefore;
    bool bKnownDirty = false;
    bool bMacsDirty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return LANPROBE_ERR_NOT_STARTED;
        const auto it = m_mapDevices.find(strSerial);
        if (it == m_mapDevices.end() || !it->second.bKnown ||
            (!(to == it->second.target) &&
             std::none_of(it->second.claimants.begin(), it->second.claimants.end(),
                          [&to](const SClaimant& claimant) { return claimant.endpoint == to; })))
            return LANPROBE_ERR_NO_DEVICE;
        SDevice& device = it->second;
        m_log.write(kLogInfo, "%s: the operator picked %s for its commands (they went to %s)", strSerial.c_str(),
                    to.text().c_str(), device.target.text().c_str());
        // Kept for the way back. The dirty marks are remembered too, since an earlier change still
        // waiting for its write must not lose its mark when this one is undone.
        before = device.target;
        macsBefore = device.macs;
        bKnownDirty = m_setKnownDirty.count(strSerial) > 0;
        bMacsDirty = m_setMacsDirty.count(strSerial) > 0;
        retarget(strSerial, to, true);
    }
    if (saveKnown())
        return 0;
    // A pick the file does not hold is not made: after a restart the
    // commands would go elsewhere than the operator was told.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looked up afresh, because the book was unlocked during the write. The pick is undone only if
    // the target is still the picked one: a newer change stands, and a pick of the target already
    // in force has nothing to undo.
    const auto it = m_mapDevices.find(strSerial);
    if (it != m_mapDevices.end() && it->second.bKnown && it->second.target == to && !(before == to)) {
        it->second.target = before;
        it->second.macs = macsBefore;
        if (!bKnownDirty)
            m_setKnownDirty.erase(strSerial);
        if (!bMacsDirty)
            m_setMacsDirty.erase(strSerial);
        // Queues the record for the restored target if it differs from what the pick had shown.
        showTarget(it->second, strSerial, true);
    }
    m_log.write(kLogWarning, "%s: the pick of %s is not recorded: its commands still go to %s", strSerial.c_str(),
                to.text().c_str(), before.text().c_str());
    return LANPROBE_ERR_NOT_RECORDED;
}

// Collects the reasons why a first password needs the operator's confirmation. Without pConfirmed
// it judges the address that spoke last. The reasons are independent bits and several can be set
// together. check and target are filled also when the result is ALREADY_ACTIVATED.
uint32_t CDiscoveryEngine::checkActivation(const std::string& strSerial, const SEndpoint* pConfirmed,
                                           LANPROBE_ACTIVATION_CHECK& check, SDeviceAddress& target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return LANPROBE_ERR_NOT_STARTED;
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end() || !it->second.pListing)
        return LANPROBE_ERR_NO_DEVICE;
    SDevice& device = it->second;
    const SEndpoint& wanted = pConfirmed ? *pConfirmed : device.endpoint;
    // The address must have spoken for the serial itself, since its own words about activation and
    // its MAC are used below.
    const auto itTarget = std::find_if(device.claimants.begin(), device.claimants.end(),
                                       [&wanted](const SClaimant& claimant) { return claimant.endpoint == wanted; });
    if (itTarget == device.claimants.end())
        return LANPROBE_ERR_NO_DEVICE;
    std::memset(&check, 0, sizeof(check));
    if (device.bKnown) {
        check.dwReasons |= LANPROBE_CONFIRM_KNOWN;
        if (!(device.target == wanted))
            check.dwReasons |= LANPROBE_CONFIRM_OTHER_ADDRESS;
        copyEndpoint(device.target, false, check.known);
    }
    // bClaimedActivated stays set once any address called the serial activated. If A said so and B
    // now says it is not, B gets this reason: either it was reset or it is not the same device.
    if (device.bClaimedActivated && !itTarget->bSaysActivated)
        check.dwReasons |= LANPROBE_CONFIRM_RESET_CLAIM;
    const uint32_t nUnlisted = unlistedCount(device);
    if (device.claimants.size() > 1 || nUnlisted > 0)
        check.dwReasons |= LANPROBE_CONFIRM_SEVERAL;
    // The time alone is not enough: m_lastEviction means something only once an eviction took
    // place.
    if (m_bEvictedOnce && now() - m_lastEviction < kFloodMemory)
        check.dwReasons |= LANPROBE_CONFIRM_FLOODED;
    // Same host, different port. This points to two programs speaking for the serial from one
    // address, which a comparison of IPs alone would not show.
    const auto otherPort = [&wanted](const SEndpoint& endpoint) {
        return endpoint.nAddress == wanted.nAddress && endpoint.nPort != wanted.nPort;
    };
    if ((device.bKnown && otherPort(device.target)) ||
        std::any_of(device.claimants.begin(), device.claimants.end(),
                    [&otherPort](const SClaimant& claimant) { return otherPort(claimant.endpoint); }))
        check.dwReasons |= LANPROBE_CONFIRM_OTHER_PORT;
    copyEndpoint(wanted, !itTarget->bSaysActivated, check.target);
    // Counts also the addresses without a place, so the number can exceed the entries filled in
    // below. Those stay within the array, because claimants are held to kMaxClaimants, its own
    // constant.
    check.dwClaimants = static_cast<uint32_t>(device.claimants.size()) + nUnlisted;
    for (size_t n = 0; n < device.claimants.size(); ++n)
        copyEndpoint(device.claimants[n].endpoint, !device.claimants[n].bSaysActivated, check.claimants[n]);
    target = SDeviceAddress{wanted, strSerial, itTarget->strMac};
    return itTarget->bSaysActivated ? LANPROBE_ERR_ALREADY_ACTIVATED : 0;
}

// Number of claims taken so far. expectMove compares its nBegan with numbers from this counter, so
// a value read before a change separates what was said before it from what was said after.
uint64_t CDiscoveryEngine::claimsHeard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nClaims;
}

// Records that this client's change moves the serial from one address to another, so that the new
// address is not treated as a stranger. Either the new address has not spoken since the change
// began, and onPresence waits for it, or it already has, and the move is completed here.
void CDiscoveryEngine::expectMove(const std::string& strSerial, const SEndpoint& from, const SEndpoint& to,
                                  uint64_t nBegan)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end())
        return;
    SDevice& device = it->second;
    device.pExpected.reset();
    const auto isAt = [&to](const SClaimant& claimant) { return claimant.endpoint == to; };
    auto itTo = std::find_if(device.claimants.begin(), device.claimants.end(), isAt);
    // With nBegan 40, a claim numbered 38 from the new address was made before the change and is
    // removed, while one numbered 43 is the terminal announcing its move.
    if (itTo != device.claimants.end() && itTo->nHeard <= nBegan) {
        m_log.write(kLogWarning, "%s moved to %s: what that address said before the change is not its record",
                    strSerial.c_str(), to.text().c_str());
        device.claimants.erase(itTo);
        itTo = device.claimants.end();
    }
    if (itTo == device.claimants.end()) {
        // Until the time runs out or the new address speaks, expected() gives that address a place
        // and leftBehind() turns away what still comes from the old one.
        device.pExpected = std::make_unique<SExpectedMove>(SExpectedMove{from, to, now() + kExpectedMoveTime});
        return;
    }
    // The terminal announced the change from its new address before its
    // answer was read: the move, as if it came just after the change.
    m_log.write(kLogInfo, "%s moved to %s, which spoke for it while the change was under way", strSerial.c_str(),
                to.text().c_str());
    SListing* pListing = device.pListing.get();
    // Copied, because the listing it may come from is overwritten below. Without a pSaid of its
    // own, the address is taken to be the latest speaker, whose words are in the listing.
    const SPresence said = itTo->pSaid ? *itTo->pSaid : pListing ? pListing->presence : SPresence();
    // The listing's presence belongs to the old endpoint, so it is saved to that claimant before
    // the endpoint changes.
    if (!(device.endpoint == to)) {
        keepLatestSaid(device);
        device.endpoint = to;
    }
    takeMove(device, from, to);
    if (!pListing)
        return;
    // A mark given by another address, or by this one before the change, stays.
    const bool bWithdrawn =
        pListing->bMarked && !pListing->bMarkedBySeveral && pListing->markedBy == to && pListing->nMarkedAt > nBegan;
    if (bWithdrawn)
        pListing->bMarked = false;
    // True when the caller already sees this record and no mark has to be taken back; then nothing
    // is queued.
    const bool bShown = pListing->presence.sameDevice(said) && !bWithdrawn;
    pListing->presence = said;
    pListing->strMac = said.texts[kTextMac];
    pListing->bFromCommand = true;
    pListing->bFromFile = false;
    if (!pListing->bReported || bShown)
        return;
    // The record as the move shows it, not marked, also where a record of
    // the serial still waits for the callback.
    queue(makeDeviceInfo(said, LANPROBE_EVENT_CHANGED, to));
    if (bWithdrawn)
        m_queue.unmark(strSerial);
}

// Renames the old address's claimant to the new address, so that its history goes along and the
// move does not leave two claimants, which checkActivation would report as several.
void CDiscoveryEngine::takeMove(SDevice& device, const SEndpoint& left, const SEndpoint& to)
{
    const auto isAt = [](const SEndpoint& endpoint) {
        // The endpoint is captured by value, since the inner lambda outlives the call that made
        // it.
        return [endpoint](const SClaimant& claimant) { return claimant.endpoint == endpoint; };
    };
    const auto itLeft = std::find_if(device.claimants.begin(), device.claimants.end(), isAt(left));
    if (itLeft == device.claimants.end())
        return;
    if (std::none_of(device.claimants.begin(), device.claimants.end(), isAt(to)))
        itLeft->endpoint = to;
    else
        device.claimants.erase(itLeft); // it spoke from its new address before the change was recorded
}

// Remembers who caused a mark and at which claim, which lets expectMove withdraw a mark that came
// from the terminal's own move. Once a second address has marked the listing it is nobody's alone,
// and is not withdrawn there.
void CDiscoveryEngine::noteMark(SListing& listing, const SEndpoint& from) const
{
    if (!listing.bMarked) {
        listing.bMarked = true;
        listing.markedBy = from;
        // noteClaim has just numbered the claim being reported, so this is that claim's own
        // number.
        listing.nMarkedAt = m_nClaims;
        listing.bMarkedBySeveral = false;
    } else if (!(listing.markedBy == from)) {
        listing.bMarkedBySeveral = true;
    }
}

// True for the address a requested change moves the serial to, as long as kExpectedMoveTime has
// not passed.
bool CDiscoveryEngine::expected(const SDevice& device, const SEndpoint& from) const
{
    return device.pExpected && device.pExpected->to == from && now() < device.pExpected->until;
}

// Counterpart of expected() for the old address. Both end at the same moment, after which the old
// address may speak for the serial again.
bool CDiscoveryEngine::leftBehind(const SDevice& device, const SEndpoint& from) const
{
    return device.pExpected && device.pExpected->from == from && now() < device.pExpected->until;
}

// Called with and without m_mutex held, so it must not take it. The counter starts again at 0 with
// each start, and so do the logged lines.
void CDiscoveryEngine::drop(const SEndpoint& from, const char* pWhy)
{
    // Counted always, logged for the first few only: anyone on the LAN can send these.
    if (++m_nDropped <= 16)
        m_log.write(kLogWarning, "datagram from %s dropped: %s", from.text().c_str(), pWhy);
}

// Makes a serial a known terminal after an act of this client. provenAt is counted as heard in the
// current listing. The target may be another address, as after a parameter change; then an
// existing mark stays, because the target itself is not the proven address. False means that the
// terminal was not kept or not written.
bool CDiscoveryEngine::keepKnown(const std::string& strSerial, const SEndpoint& provenAt, const SEndpoint& target)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_mapDevices.find(strSerial);
        if (it != m_mapDevices.end())
            for (SClaimant& claimant : it->second.claimants)
                if (claimant.endpoint == provenAt)
                    claimant.nListing = m_nListings;
        if (!retarget(strSerial, target, provenAt == target))
            return false;
    }
    return saveKnown();
}

// Sets the target, marks the entry for the file and shows the new target's record. The caller
// holds m_mutex and calls saveKnown after releasing it.
bool CDiscoveryEngine::retarget(const std::string& strSerial, const SEndpoint& to, bool bAnswersMark)
{
    if (!makeKnown(strSerial, to)) {
        m_log.write(kLogWarning, "%s not kept as a known terminal: %zu are kept already", strSerial.c_str(), m_nKnown);
        return false;
    }
    m_setKnownDirty.insert(strSerial);
    SDevice& device = m_mapDevices.find(strSerial)->second;
    // If the new target has spoken already, the MAC it gave becomes the terminal's current one;
    // otherwise noteClaim supplies it when the target speaks.
    const auto itClaimant = std::find_if(device.claimants.begin(), device.claimants.end(),
                                         [&to](const SClaimant& claimant) { return claimant.endpoint == to; });
    if (itClaimant != device.claimants.end())
        sayMac(strSerial, device, itClaimant->strMac);
    // Its record now shows what the new target said (when it spoke there).
    showTarget(device, strSerial, bAnswersMark);
    return true;
}

// Adds or converts an entry and sets its target. The limit kMaxKnownTerminals applies only to
// serials that become known now: one that already is just gets its new target and succeeds. The
// caller holds m_mutex.
bool CDiscoveryEngine::makeKnown(const std::string& strSerial, const SEndpoint& endpoint)
{
    auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end()) {
        if (m_nKnown >= kMaxKnownTerminals)
            return false;
        // Goes into the map alone, not into an age list: a known terminal takes no place within
        // nMaxDevices and has no itAge to follow.
        it = m_mapDevices.emplace(strSerial, SDevice()).first;
        it->second.endpoint = endpoint;
    } else if (!it->second.bKnown) {
        if (m_nKnown >= kMaxKnownTerminals)
            return false;
        (it->second.bAnswered ? m_listAnswered : m_listUnanswered).erase(it->second.itAge);
        // A serial that is not known lists its latest Presence: what that address said.
        SDevice& device = it->second;
        // From here on targetSaid looks only at the claimants, so the words held by the listing
        // are copied to the claimant that said them.
        for (SClaimant& claimant : device.claimants)
            if (device.pListing && claimant.endpoint == device.endpoint)
                claimant.pSaid = std::make_shared<const SPresence>(device.pListing->presence);
    }
    SDevice& device = it->second;
    if (!device.bKnown) {
        ++m_nKnown;
        m_log.write(kLogInfo, "%s is a known terminal (at %s)", strSerial.c_str(), endpoint.text().c_str());
    }
    device.bKnown = true;
    device.target = endpoint;
    return true;
}

// Merges the file into the book. With the same path as before the book is kept and only updated;
// with another one it starts empty.
void CDiscoveryEngine::loadKnown(const std::string& strFile)
{
    if (strFile != m_strKnownFile) {
        // Another program folder's file: the book starts again from it.
        m_mapDevices.clear();
        // Emptied together with the map, since the two refer to each other: entries hold positions
        // in the lists, and evictions look up the listed serials.
        m_listAnswered.clear();
        m_listUnanswered.clear();
        m_nKnown = 0;
        m_setKnownDirty.clear();
        m_setMacsDirty.clear();
        m_strKnownFile = strFile;
    }
    if (strFile.empty())
        return;
    // Another client sharing the file may have added terminals meanwhile.
    for (const SKnownTerminal& known : readKnownTerminals(strFile, kMaxKnownTerminals, m_log))
        takeKnown(known);
}

// Takes one line of the file into the book, at the start and after each write.
void CDiscoveryEngine::takeKnown(const SKnownTerminal& known)
{
    if (m_setKnownDirty.count(known.strSerial))
        return; // this client's own change, not written yet, is newer
    // Compared before makeKnown overwrites the target. With the same target, this process's own
    // MACs are the newer ones and go first; with another, the file's do.
    const auto itBefore = m_mapDevices.find(known.strSerial);
    const bool bSameTarget =
        itBefore != m_mapDevices.end() && itBefore->second.bKnown && itBefore->second.target == known.endpoint;
    if (!makeKnown(known.strSerial, known.endpoint))
        return;
    // What the target said since the line was written is newer than the
    // line's MACs; a line without any (an earlier version's) leaves them
    // unknown until the target says one.
    takeMacs(m_mapDevices.find(known.strSerial)->second, known.macs, !bSameTarget);
}

// Puts a MAC at the front of the terminal's list, newest first and without duplicates. A terminal
// with A that says B has B, A; if it says A again, it has A, B. An empty text changes nothing.
void CDiscoveryEngine::sayMac(const std::string& strSerial, SDevice& device, const std::string& strMac)
{
    if (strMac.empty())
        return;
    // The current MAC repeated keeps its nSince, as it did not come anew. Only a different
    // spelling has to reach the file.
    if (!device.macs.empty() && sameMac(device.macs.front().strMac, strMac)) {
        if (device.macs.front().strMac != strMac)
            m_setMacsDirty.insert(strSerial); // the same MAC in another form
        device.macs.front().strMac = strMac;
        return;
    }
    device.macs.erase(std::remove_if(device.macs.begin(), device.macs.end(),
                                     [&strMac](const SSaidMac& mac) { return sameMac(mac.strMac, strMac); }),
                      device.macs.end());
    // The number comes from one counter for all terminals, so that resolveMac can tell which of
    // two terminals left a MAC later.
    device.macs.insert(device.macs.begin(), SSaidMac{strMac, ++m_nMacsSaid});
    if (device.macs.size() > kMaxKnownMacs)
        device.macs.resize(kMaxKnownMacs);
    m_setMacsDirty.insert(strSerial);
}

// Joins the MACs of the file with those in memory, with one side first as bFileFirst says, and
// rebuilds the list in that order.
void CDiscoveryEngine::takeMacs(SDevice& device, const std::vector<std::string>& fileMacs, bool bFileFirst)
{
    const std::vector<std::string> own = macTexts(device);
    const std::vector<std::string> merged = bFileFirst ? mergeMacs(fileMacs, own) : mergeMacs(own, fileMacs);
    std::vector<SSaidMac> macs;
    for (const std::string& strMac : merged) {
        const auto it = std::find_if(device.macs.begin(), device.macs.end(),
                                     [&strMac](const SSaidMac& mac) { return sameMac(mac.strMac, strMac); });
        // A MAC known from this process keeps its number; one the file alone names gets 0, older
        // than whatever was said here.
        macs.push_back(SSaidMac{strMac, it == device.macs.end() ? 0 : it->nSince});
    }
    device.macs = std::move(macs);
}

std::vector<std::string> CDiscoveryEngine::macTexts(const SDevice& device)
{
    std::vector<std::string> texts;
    for (const SSaidMac& mac : device.macs)
        texts.push_back(mac.strMac);
    return texts;
}

// Writes the changed terminals and takes in what other clients wrote. It collects under m_mutex,
// writes without it and settles the dirty marks under it again, so the caller must not hold it.
// m_fileMutex spans all three steps and keeps two writes of this process apart.
bool CDiscoveryEngine::saveKnown()
{
    std::lock_guard<std::mutex> file(m_fileMutex);
    std::string strFile;
    std::vector<SKnownTerminal> changed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a file there is nothing to keep for later: the marks go and the call counts as a
        // success.
        if (m_strKnownFile.empty()) {
            m_setKnownDirty.clear();
            m_setMacsDirty.clear();
            return true;
        }
        strFile = m_strKnownFile;
        for (const std::set<std::string>* pDirty : {&m_setKnownDirty, &m_setMacsDirty}) {
            // An entry marked in both sets is written once, in full, from m_setKnownDirty. The
            // flag tells the writer, and the settling below, that only MACs changed.
            const bool bMacsOnly = pDirty == &m_setMacsDirty;
            for (const std::string& strSerial : *pDirty) {
                const auto it = m_mapDevices.find(strSerial);
                if (it != m_mapDevices.end() && it->second.bKnown && (!bMacsOnly || !m_setKnownDirty.count(strSerial)))
                    changed.push_back(SKnownTerminal{strSerial, it->second.target, macTexts(it->second), bMacsOnly});
            }
        }
    }
    // The file's lock may be held by another client: discovery and the
    // other calls go on meanwhile.
    std::vector<SKnownTerminal> merged;
    const bool bWritten = writeKnownTerminals(strFile, changed, m_log, &merged);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!bWritten || strFile != m_strKnownFile)
        return false; // kept for the next write
    // A mark is erased only if the book still holds what was written. If the target was A in the
    // file's line and became B during the write, the mark stays and the next write brings B.
    for (const SKnownTerminal& written : changed) {
        const auto it = m_mapDevices.find(written.strSerial);
        if (it == m_mapDevices.end())
            continue;
        if (!written.bMacsOnly && it->second.target == written.endpoint)
            m_setKnownDirty.erase(written.strSerial);
        if (macTexts(it->second) == written.macs)
            m_setMacsDirty.erase(written.strSerial);
    }
    // Comes after the marks are settled: takeKnown skips serials still marked, so a line just read
    // cannot undo a newer change of this client.
    for (const SKnownTerminal& known : merged)
        takeKnown(known);
    return true;
}

// Pushes a serial out of the full book. The iterator must be of an entry that is not known,
// because forget needs its place in an age list. nBound is for the log only.
void CDiscoveryEngine::evict(std::unordered_map<std::string, SDevice>::iterator it, size_t nBound)
{
    m_bEvictedOnce = true;
    m_lastEviction = now();
    if (++m_nEvicted <= kEvictionsLogged)
        m_log.write(kLogWarning, "address book full (%zu serials): %s, the longest unheard %s, pushed out", nBound,
                    it->first.c_str(), it->second.bAnswered ? "of those that answered" : "that never answered");
    // The gone record is built from the listing, so it is queued before forget destroys the entry.
    if (it->second.pListing && it->second.pListing->bReported)
        queue(makeGoneInfo(it->second.pListing->presence));
    forget(it);
}

// Cuts the serials that are not known down to nKeep, the longest unheard first and those that
// never answered before those that did. With 10 in the lists and nKeep 4, six are pushed out.
// Known terminals are in neither list and do not count.
void CDiscoveryEngine::shrinkBook(size_t nKeep)
{
    while (m_listAnswered.size() + m_listUnanswered.size() > nKeep)
        evict(m_mapDevices.find(m_listUnanswered.empty() ? m_listAnswered.front() : m_listUnanswered.front()), nKeep);
}

// True when a new serial may be added, after pushing out a silent one if the book is full. False
// when even the longest unheard serials were heard lately: they are not given up for a newcomer.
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
        // The front is the longest unheard of its list, so if it was heard too recently, the rest
        // were as well. With nGoneAfter 3, a serial last heard in inquiry 5 can go from inquiry 9
        // on, as 9 - 5 exceeds 3.
        if (m_nRounds - oldest->second.nHeardRound <= m_settings.nGoneAfter)
            continue;
        evict(oldest, nBound);
        return true;
    }
    return false;
}

// Adds an unanswered entry at the young end of its list, or returns null when there is no room.
// The pointer stays valid when the map grows, since an unordered_map does not move its elements;
// erasing the entry ends it.
CDiscoveryEngine::SDevice* CDiscoveryEngine::addDevice(const std::string& strSerial, const SEndpoint& from)
{
    if (!makeRoomForNewcomer())
        return nullptr;
    m_listUnanswered.push_back(strSerial);
    SDevice& device = m_mapDevices[strSerial];
    device.endpoint = from;
    device.itAge = std::prev(m_listUnanswered.end());
    return &device;
}

// How many of the two remembered rounds lie in the current inquiry or the one before, from 0 to 2.
// At inquiry 7, rounds 7 and 6 give 2, rounds 7 and 4 give 1. A round of 0 means not heard.
int CDiscoveryEngine::recentRounds(const SRoundsHeard& rounds) const
{
    const auto recent = [this](uint64_t nRound) { return nRound != 0 && m_nRounds - nRound < 2; };
    return (recent(rounds.nLatest) ? 1 : 0) + (recent(rounds.nBefore) ? 1 : 0);
}

// Whether the address that gets the commands has spoken since the last clear-up. For a known
// terminal the listing alone does not prove it, because claims from other addresses create one
// too.
bool CDiscoveryEngine::heard(const SDevice& device) const
{
    return device.pListing &&
        (!device.bKnown || std::any_of(device.claimants.begin(), device.claimants.end(), [&](const SClaimant& c) {
               return c.endpoint == device.target && c.nListing == m_nListings;
           }));
}

// Where a serial's commands go: a known terminal's fixed target, or for any other serial the
// address that spoke last.
const SEndpoint& CDiscoveryEngine::commandEndpoint(const SDevice& device)
{
    return device.bKnown ? device.target : device.endpoint;
}

// The rounds an address would have if its present claim were counted, worked out on a copy. The
// history of an address without a place comes from the unlisted ones, which is how it can earn a
// place over two inquiries.
CDiscoveryEngine::SRoundsHeard CDiscoveryEngine::roundsWithNow(const SDevice& device, const SEndpoint& from) const
{
    SRoundsHeard rounds;
    const auto it = std::find_if(device.unlisted.begin(), device.unlisted.end(),
                                 [&from](const SUnlisted& unlisted) { return unlisted.endpoint == from; });
    if (it != device.unlisted.end())
        rounds = it->rounds;
    rounds.hear(m_nRounds);
    return rounds;
}

// Picks the claimant that gives up its place to the address, or end() if none does. A newcomer
// needs strictly more recent rounds: heard in both inquiries it replaces one with 1 or 0, heard
// for the first time only one with 0.
std::vector<CDiscoveryEngine::SClaimant>::const_iterator CDiscoveryEngine::displaced(const SDevice& device,
                                                                                     const SEndpoint& from) const
{
    const bool bCommand = device.bKnown && commandEndpoint(device) == from;
    // Three is above the highest count of 2, so the target of a known terminal can replace any
    // claimant.
    const int nNewcomer = bCommand ? 3 : recentRounds(roundsWithNow(device, from));
    auto best = device.claimants.end();
    for (auto it = device.claimants.begin(); it != device.claimants.end(); ++it) {
        if (device.bKnown && commandEndpoint(device) == it->endpoint)
            continue; // never pushed out
        const int nRecent = recentRounds(it->rounds);
        if (nRecent >= nNewcomer)
            continue;
        // The fewest recent rounds go first, and among equals the one whose last claim is oldest.
        if (best == device.claimants.end() || nRecent < recentRounds(best->rounds) ||
            (nRecent == recentRounds(best->rounds) && it->nHeard < best->nHeard))
            best = it;
    }
    return best;
}

// Decides before anything is changed whether the address may be counted: a free place, the move
// this client asked for, a place it already has, or one it can take over. noteClaim relies on this
// answer.
bool CDiscoveryEngine::hasClaimantPlace(const SDevice& device, const SEndpoint& from) const
{
    if (device.claimants.size() < kMaxClaimants || expected(device, from))
        return true;
    return std::any_of(device.claimants.begin(), device.claimants.end(),
                       [&from](const SClaimant& claimant) { return claimant.endpoint == from; }) ||
        displaced(device, from) != device.claimants.end();
}

// Counts an address that got no place, once per inquiry. Its rounds let it win a place later and
// make checkActivation report more claimants than are listed.
void CDiscoveryEngine::noteUnlisted(SDevice& device, const SEndpoint& from)
{
    // What was heard in neither of the latest two inquiries counts no more.
    device.unlisted.erase(
        std::remove_if(device.unlisted.begin(), device.unlisted.end(),
                       [this](const SUnlisted& unlisted) { return recentRounds(unlisted.rounds) == 0; }),
        device.unlisted.end());
    const auto heardNow = [this](const SUnlisted& unlisted) { return unlisted.rounds.nLatest == m_nRounds; };
    const auto same = [&from](const SUnlisted& unlisted) { return unlisted.endpoint == from; };
    auto it = std::find_if(device.unlisted.begin(), device.unlisted.end(), same);
    if (it != device.unlisted.end() && heardNow(*it))
        return;
    // This inquiry's places (those of the one before are never taken, so a
    // terminal heard there counts both inquiries at its next answer,
    // whatever speaks meanwhile): one heard in the inquiry before takes the
    // place of one heard only in this one; a newcomer waits while they are held.
    if (static_cast<size_t>(std::count_if(device.unlisted.begin(), device.unlisted.end(), heardNow)) >= kMaxUnlisted) {
        // A newcomer while this inquiry's places are full leaves no trace.
        if (it == device.unlisted.end())
            return;
        const auto pushed =
            std::find_if(device.unlisted.begin(), device.unlisted.end(), [&](const SUnlisted& unlisted) {
                return heardNow(unlisted) && recentRounds(unlisted.rounds) < 2;
            });
        if (pushed == device.unlisted.end())
            return;
        device.unlisted.erase(pushed);
        // The erase invalidated the iterator, and the address may be in the list from the inquiry
        // before, so it is looked up again.
        it = std::find_if(device.unlisted.begin(), device.unlisted.end(), same);
    }
    if (it == device.unlisted.end())
        it = device.unlisted.insert(device.unlisted.end(), SUnlisted{from, SRoundsHeard()});
    it->rounds.hear(m_nRounds);
}

// Leaves out addresses that hold a claimant place by now, so none counts twice. The list can hold
// addresses of two inquiries, hence the cap at kMaxUnlisted.
uint32_t CDiscoveryEngine::unlistedCount(const SDevice& device) const
{
    const auto nCount = std::count_if(device.unlisted.begin(), device.unlisted.end(), [&](const SUnlisted& u) {
        return recentRounds(u.rounds) > 0 &&
            std::none_of(device.claimants.begin(), device.claimants.end(),
                         [&u](const SClaimant& claimant) { return claimant.endpoint == u.endpoint; });
    });
    return static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(nCount), kMaxUnlisted));
}

// Stores what an address says about a serial. The address must have passed hasClaimantPlace. It
// runs before report, which reads the words kept here through targetSaid.
void CDiscoveryEngine::noteClaim(SDevice& device, const SPresence& presence, const SEndpoint& from)
{
    // Only ever switched on: a later claim of not being activated must not hide that the serial
    // was once called activated.
    device.bClaimedActivated = device.bClaimedActivated || presence.bActivated;
    auto it = std::find_if(device.claimants.begin(), device.claimants.end(),
                           [&from](const SClaimant& claimant) { return claimant.endpoint == from; });
    if (it == device.claimants.end()) {
        // Taken before the place is filled, while the unlisted entry removed below still holds the
        // address's history.
        SRoundsHeard rounds = roundsWithNow(device, from);
        if (device.claimants.size() < kMaxClaimants) {
            it = device.claimants.insert(device.claimants.end(), SClaimant());
        } else {
            // hasClaimantPlace found one (or this is the move this client asked for: the longest unheard goes).
            auto pushed = displaced(device, from);
            if (pushed == device.claimants.end())
                pushed = std::min_element(device.claimants.begin(), device.claimants.end(),
                                          [](const SClaimant& a, const SClaimant& b) { return a.nHeard < b.nHeard; });
            it = device.claimants.begin() + (pushed - device.claimants.cbegin());
            *it = SClaimant();
        }
        it->endpoint = from;
        it->rounds = rounds;
        device.unlisted.erase(std::remove_if(device.unlisted.begin(), device.unlisted.end(),
                                             [&from](const SUnlisted& unlisted) { return unlisted.endpoint == from; }),
                              device.unlisted.end());
    }
    it->strMac = presence.texts[kTextMac];
    // A copy is kept only where the listing will not do: it holds the latest words of a serial
    // that is not known. For the first of two claimants, keepLatestSaid has saved them by now.
    if (device.bKnown || device.claimants.size() > 1)
        it->pSaid = std::make_shared<const SPresence>(presence);
    // Only the target's own word changes a known terminal's MACs; other claimants' MACs stay with
    // their claims.
    if (device.bKnown && device.target == from)
        sayMac(presence.texts[kTextSerial], device, it->strMac);
    it->bSaysActivated = presence.bActivated;
    it->nHeard = ++m_nClaims;
    it->nListing = m_nListings;
    it->rounds.hear(m_nRounds);
}

// Must run before device.endpoint changes: the listing's presence is attributed to that endpoint,
// and the report to come overwrites it. Known terminals need no rescue, as noteClaim stores each
// of their claims.
void CDiscoveryEngine::keepLatestSaid(SDevice& device)
{
    if (device.bKnown || !device.pListing)
        return;
    for (SClaimant& claimant : device.claimants)
        if (claimant.endpoint == device.endpoint && !claimant.pSaid)
            claimant.pSaid = std::make_shared<const SPresence>(device.pListing->presence);
}

// Makes the serial the youngest of its age list, and moves it for good to the answered list once
// it has answered an inquiry of this engine.
void CDiscoveryEngine::touch(SDevice& device, bool bAnswered)
{
    if (device.bKnown) {
        device.bAnswered = device.bAnswered || bAnswered;
        return;
    }
    std::list<std::string>& from = device.bAnswered ? m_listAnswered : m_listUnanswered;
    device.bAnswered = device.bAnswered || bAnswered;
    std::list<std::string>& to = device.bAnswered ? m_listAnswered : m_listUnanswered;
    // splice moves the node itself, so itAge stays valid, also between the two lists and when both
    // are the same.
    to.splice(to.end(), from, device.itAge);
}

// For entries that are not known only, as the others have no place in a list. The list node goes
// first, because the map entry holds the iterator to it.
void CDiscoveryEngine::forget(std::unordered_map<std::string, SDevice>::iterator it)
{
    (it->second.bAnswered ? m_listAnswered : m_listUnanswered).erase(it->second.itAge);
    m_mapDevices.erase(it);
}

// Ends the listing of a serial whose command address says it is leaving. From another address it
// is dropped, so nobody else can sign a terminal off. The book entry with its claims stays.
void CDiscoveryEngine::onFarewell(const std::string& strSerial, const SEndpoint& from)
{
    const auto it = m_mapDevices.find(strSerial);
    if (it == m_mapDevices.end())
        return;
    SDevice& device = it->second;
    if (!(commandEndpoint(device) == from)) {
        drop(from, "a farewell from another address than the serial's");
        return;
    }
    if (device.pListing && device.pListing->bReported) {
        m_log.write(kLogInfo, "%s said farewell", strSerial.c_str());
        queue(makeGoneInfo(device.pListing->presence));
    }
    device.pListing.reset();
    for (SClaimant& claimant : device.claimants)
        if (claimant.endpoint == from)
            claimant.nListing = 0; // not heard until it speaks again
}

// Entry point for a decoded presence, with m_mutex held. Tests that can refuse the sender come
// before the serial's record is touched; after them the claim is stored and reported.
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
        // The limit per source applies to new serials only, so terminals already in the book are
        // heard even while their source is over it.
        if (!m_limiter.take(from.nAddress, now())) {
            drop(from, "its source sends new serials faster than the book takes them");
            return;
        }
        pDevice = addDevice(strSerial, from);
        if (!pDevice) {
            // The terminals already listed keep their place: a newcomer waits for room.
            drop(from, "a new serial while the address book is full of serials heard lately");
            return;
        }
    } else {
        pDevice = &it->second;
        SDevice& device = *pDevice;
        if (leftBehind(device, from)) {
            // Said before the terminal took the change that moves it and read
            // after, or forged from the free address: neither its record nor
            // a claim; the serial waits for its new address (expectMove).
            drop(from, "the address a change moved the serial from, before the move was heard");
            return;
        }
        if (!hasClaimantPlace(device, from)) {
            noteUnlisted(device, from);
            drop(from, "another address for a serial whose claimant places hold addresses heard lately");
            return;
        }
        // For a serial that is not known this is what report shows as a move; for a known terminal
        // report judges anew against the target.
        bMoved = !(device.endpoint == from);
        if (expected(device, from)) {
            // The move this client asked for, taken once.
            takeMove(device, device.pExpected->from, from);
            // Reset only after takeMove, whose argument refers into this object.
            device.pExpected.reset();
            bMoved = false;
        } else if (bMoved) {
            m_log.write(kLogWarning, "%s now answers from %s (before: %s)", strSerial.c_str(), from.text().c_str(),
                        device.endpoint.text().c_str());
        }
        if (bMoved)
            keepLatestSaid(device);
        device.endpoint = from;
    }
    // The round's repeats carry this filter, so they ask for the terminals not heard yet.
    if (m_nRound != 0)
        filterAdd(m_filter, strSerial);
    SDevice& device = *pDevice;
    // Counted in inquiries, not in time: makeRoomForNewcomer compares it with m_nRounds.
    device.nHeardRound = m_nRounds;
    // An answer to the round this library asks in orders the serials that
    // fell silent (9.2); it earns no place over the terminals already listed.
    touch(device, presence.eReason == EPresenceReason::Answer && m_nRound != 0 && presence.nInquiry == m_nRound);
    // A claim: it shows the device and its state, and what it says decides
    // only whether a first password needs the operator's confirmation.
    noteClaim(device, presence, from);
    report(device, presence, from, bMoved);
}

// Turns a claim into a record for the callback, or into nothing when the caller would learn
// nothing new. It queues a found or announced record first, and a changed one later if the
// contents, their source or the speaking address changed.
void CDiscoveryEngine::report(SDevice& device, const SPresence& presence, const SEndpoint& from, bool bMoved)
{
    const std::string& strSerial = presence.texts[kTextSerial];
    if (!device.pListing)
        device.pListing = std::make_unique<SListing>();
    SListing& listing = *device.pListing;
    // Any accepted address counts here, so beginRound does not report a serial gone while somebody
    // still speaks for it.
    listing.bHeard = true;
    listing.nMissed = 0;
    // A known terminal's record is what its target said: another address's
    // claim marks it moved (once per listing) and changes nothing of it.
    const bool bFromCommand = !device.bKnown || commandEndpoint(device) == from;
    if (device.bKnown)
        bMoved = !bFromCommand;
    // The caller already knows that another address speaks for this terminal. Only the mark's
    // origin is updated, so repeated claims queue no further records.
    if (!bFromCommand && listing.bReported && listing.bMarked) {
        noteMark(listing, from);
        return;
    }
    // Kept apart, because bMoved may be widened below by an older mark, and that one must not be
    // attributed to this sender.
    const bool bMarks = bMoved;
    // (A serial that is not known shows this Presence, its latest.)
    const SPresence shown = device.bKnown ? shownPresence(device, strSerial) : presence;
    // False when the shown record is built from the file's data, because the target of a known
    // terminal has not spoken yet.
    const bool bOwn = !device.bKnown || targetSaid(device);
    listing.strMac = shown.texts[kTextMac];
    LANPROBE_DEVICE_INFO info;
    // A record built from the file alone has no device type: a caller that
    // lists by type dropped it, and a change of a device it never listed
    // would show nothing. The first record a terminal says is found again,
    // marked when another address spoke for the serial meanwhile.
    if (!listing.bReported || (listing.bFromFile && bOwn)) {
        if (!listing.bReported)
            listing.bMarked = false; // what an earlier report was marked for is over
        bMoved = bMoved || listing.bMarked;
        listing.bReported = true;
        info = makeDeviceInfo(
            shown, presence.eReason == EPresenceReason::Answer ? LANPROBE_EVENT_FOUND : LANPROBE_EVENT_ANNOUNCED,
            commandEndpoint(device));
        info.byAnsweredInquiry = presence.eReason == EPresenceReason::Answer ? 1 : 0;
    } else if (bMoved || bOwn != listing.bFromCommand || !listing.presence.sameDevice(shown)) {
        // Reached for a move, for a change between file data and the target's own words, or for
        // different contents.
        m_log.write(kLogInfo, "%s changed (now %s)", strSerial.c_str(), from.text().c_str());
        info = makeDeviceInfo(shown, LANPROBE_EVENT_CHANGED, commandEndpoint(device));
    } else {
        // The same record again, such as a further answer of an unchanged terminal, causes no
        // callback.
        return;
    }
    listing.presence = shown;
    listing.bFromCommand = bOwn;
    listing.bFromFile = !bOwn;
    // Noted after the record was chosen, since the branch above may have cleared the mark of an
    // earlier report.
    if (bMarks)
        noteMark(listing, from);
    info.byMoved = bMoved ? 1 : 0;
    queue(info);
}

// The record a serial is shown with: its latest Presence if it is not known, its target's own
// words if there are any, otherwise one made from the known-terminal data.
SPresence CDiscoveryEngine::shownPresence(const SDevice& device, const std::string& strSerial)
{
    if (!device.bKnown)
        return device.pListing ? device.pListing->presence : SPresence();
    if (const SPresence* pSaid = targetSaid(device))
        return *pSaid;
    SPresence presence;
    presence.bActivated = true; // this client, or one sharing the file, activated or changed it
    presence.texts[kTextSerial] = strSerial;
    presence.texts[kTextMac] = device.macs.empty() ? std::string() : device.macs.front().strMac;
    presence.texts[kTextIpv4] = device.target.ip();
    return presence;
}

// What the target last said, or null if it has not spoken in this process. Claims outlast a
// clear-up, so the words may be older than the current listing; heard() tells whether they are
// recent. The pointer is good until that claimant is replaced, erased or speaks again.
const SPresence* CDiscoveryEngine::targetSaid(const SDevice& device)
{
    const auto it = std::find_if(device.claimants.begin(), device.claimants.end(),
                                 [&device](const SClaimant& c) { return c.endpoint == device.target && c.pSaid; });
    return it == device.claimants.end() ? nullptr : it->pSaid.get();
}

// Brings an already reported record in line after the target changed. bAnswersMark says that the
// change settles the question the mark raised, which clears the mark.
void CDiscoveryEngine::showTarget(SDevice& device, const std::string& strSerial, bool bAnswersMark)
{
    if (!device.pListing || !device.pListing->bReported)
        return; // its next Presence reports it
    SListing& listing = *device.pListing;
    listing.bFromCommand = targetSaid(device) != nullptr;
    if (!listing.bFromCommand)
        return; // a target that has not spoken (a parameter change's new address): its first Presence reports it
    const SPresence shown = shownPresence(device, strSerial);
    listing.strMac = shown.texts[kTextMac];
    // Nothing to tell when the contents are the same, unless a mark has to be taken off the
    // caller's record.
    if (listing.presence.sameDevice(shown) && !(bAnswersMark && listing.bMarked))
        return;
    // After a record from the file alone, found (see report).
    const uint32_t nKind = listing.bFromFile ? LANPROBE_EVENT_ANNOUNCED : LANPROBE_EVENT_CHANGED;
    listing.presence = shown;
    if (bAnswersMark)
        listing.bMarked = false;
    listing.bFromFile = false;
    queue(makeDeviceInfo(shown, nKind, commandEndpoint(device)));
}

// The record as one exact address gives it, under the same conditions as reachAt.
uint32_t CDiscoveryEngine::deviceRecordAt(const std::string& strSerial, const SEndpoint& at, LANPROBE_DEVICE_INFO& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SDeviceAddress address;
    const SPresence* pSaid = nullptr;
    const uint32_t nError = reachAt(strSerial, at, address, &pSaid);
    if (nError)
        return nError;
    // Cannot miss: reachAt found the entry and its listing under the lock still held.
    const SDevice& device = m_mapDevices.find(strSerial)->second;
    info = makeDeviceInfo(pSaid ? *pSaid : shownPresence(device, strSerial), LANPROBE_EVENT_CHANGED, at);
    info.byMoved = device.pListing->bMarked ? 1 : 0;
    return 0;
}

// The serial's current record at its command address. It needs an address that spoke since the
// last clear-up, so a known terminal shown from file data gives NO_ANSWER.
uint32_t CDiscoveryEngine::deviceRecord(const std::string& strSerial, LANPROBE_DEVICE_INFO& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SDevice* pDevice = nullptr;
    if (const uint32_t nError = findListed(strSerial, pDevice))
        return nError;
    const SDevice& device = *pDevice;
    if (!heard(device))
        return LANPROBE_ERR_NO_ANSWER;
    info = makeDeviceInfo(shownPresence(device, strSerial), LANPROBE_EVENT_CHANGED, commandEndpoint(device));
    info.byMoved = device.pListing->bMarked ? 1 : 0;
    return 0;
}

// Reads up to kDatagramsPerTurn datagrams without waiting. True means the limit was reached and
// more may be waiting; false means the socket had nothing left. Dropped datagrams count towards
// the limit too.
bool CDiscoveryEngine::receiveSome()
{
    Bytes data;
    SEndpoint from;
    for (int n = 0; n < kDatagramsPerTurn; ++n) {
        if (!m_socket.receive(data, from, 0))
            return false;
        // Declared inside the loop, so that nothing of one datagram is left for the next.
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
        // Locked per datagram and only after decoding, so calls from other threads get in between
        // even during a burst.
        std::lock_guard<std::mutex> lock(m_mutex);
        onPresence(presence, from);
    }
    return true;
}

// The engine's thread. A turn sleeps until there is something to do, reads a share of datagrams,
// takes the queued records, sends a repeat that is due, and then delivers without holding the
// lock.
void CDiscoveryEngine::run()
{
    m_threadId = std::this_thread::get_id();
    bool bMoreWaiting = false;
    while (!m_bStopping) {
        // No sleep while the last turn stopped at its limit, otherwise a second at most.
        int nTimeoutMs = bMoreWaiting ? 0 : 1000;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_nRepeatsLeft > 0) {
                const auto nLeft =
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_nextRepeat - Clock::now()).count();
                // Shortens the sleep to the next repeat: 340 ms left gives 340, 1700 left stays at
                // 1000, and an overdue one gives 0.
                nTimeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(nLeft, nTimeoutMs)));
            }
        }
        pollfd items[2] = {{m_socket.fd(), POLLIN, 0}, {m_nWakeFd, POLLIN, 0}};
        ::poll(items, 2, nTimeoutMs);
        if (items[1].revents & POLLIN) {
            uint64_t nCount = 0;
            // Resets the counter to 0; left as it is, the descriptor would stay readable and poll
            // would return at once from then on.
            if (::read(m_nWakeFd, &nCount, sizeof(nCount)) < 0) {
                // Nothing to clear.
            }
        }
        if (m_bStopping)
            break;
        bMoreWaiting = receiveSome();
        std::vector<LANPROBE_DEVICE_INFO> events;
        uint64_t nClearups = 0;
        uint64_t nBatch = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            events = m_queue.take();
            if (!events.empty())
                nBatch = ++m_nBatchesTaken;
            // Read under the same lock as the take, so a clear-up after this point shows as a
            // different number below.
            nClearups = m_nClearups;
            if (m_nRepeatsLeft > 0 && Clock::now() >= m_nextRepeat) {
                --m_nRepeatsLeft;
                m_nextRepeat = Clock::now() + std::chrono::milliseconds(m_settings.nRepeatGapMs);
                // A repeat keeps the round's id and carries the filter. Fewer terminals are left
                // to answer, so their answers are spread over a quarter of the time.
                sendRound(std::max(kMinRepeatSpreadMs, m_settings.nSpreadMs / 4), m_filter);
            }
        }
        for (const LANPROBE_DEVICE_INFO& info : events) {
            // Tested before each record, so a stop or clear-up, even one made by the callback
            // itself, ends the batch early.
            if (m_bStopping || m_nClearups != nClearups)
                break;
            // m_mutex is not held, so the callback may call back into the engine.
            m_fnCallback(&info, m_pUser);
        }
        if (nBatch != 0) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Counted also when the batch was cut short: the remaining records will not come,
                // and nobody should wait for them.
                m_nBatchesDelivered = nBatch;
            }
            m_delivered.notify_all();
        }
    }
}

// Waits until the records queued before this call have gone through the callback, so that a caller
// sees them before the result of its act. The wait ends at kDeliveryWaitMs or at a stop.
void CDiscoveryEngine::waitDelivered()
{
    // Inside the callback the wait could not be fulfilled, as the batch ends only after the
    // callback returns.
    if (onOwnThread())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_bRunning)
        return;
    // What is queued now goes with the thread's next batch.
    const uint64_t nTarget = m_nBatchesTaken + (m_queue.size() > 0 ? 1 : 0);
    // With 5 batches taken, 4 delivered and an empty queue the target is 5, the batch now in the
    // callback. If records are queued it is 6, the batch they will go with.
    if (m_nBatchesDelivered >= nTarget)
        return;
    wake();
    // wait_for releases m_mutex while it sleeps; the thread needs it to take and finish the batch.
    if (!m_delivered.wait_for(lock, std::chrono::milliseconds(kDeliveryWaitMs),
                              [&] { return m_nBatchesDelivered >= nTarget || m_bStopping; }))
        m_log.write(kLogWarning,
                    "the callback took the records heard before an act's result for over %d ms; the "
                    "act returns without waiting for it",
                    kDeliveryWaitMs);
}

} // namespace Lanprobe

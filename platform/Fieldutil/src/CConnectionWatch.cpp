/*
 * Keeps a table of one listener's connections and closes those that wait, stall or stand in the
 * way of new ones. The server's threads ask Admit first, then report each connection through Add,
 * the phase and body calls, and Remove; the thread in Run checks the deadlines against those
 * reports. One mutex guards both the table and the counts per peer, which must change together.
 * Closing here only shuts the socket down and drops the entry, so later reports for that id find
 * nothing and are ignored.
 */
#include "CConnectionWatch.h"

#include "CLog.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Fieldutil {

namespace {

// How long a new connection is spared while its request line is read: the
// server takes connections in before it reads them, so without it a flood of
// new connections pushes out every new request before it is read.
constexpr std::chrono::seconds kNewConnectionGrace(1);

} // namespace

CConnectionWatch::CConnectionWatch(const NET_UTILS_LIMITS &limits)
    : m_dwMaxConnections(limits.dwMaxConnections), m_dwPerPeer(limits.dwConnectionsPerPeer),
      m_waitTimeout(limits.dwWaitTimeoutMs), m_headerTimeout(limits.dwHeaderTimeoutMs),
      m_dwRequestsPerPeer(limits.dwRequestsPerPeer), m_dwReserved(limits.dwReservedConnections),
      m_dwMinBodyRate(limits.dwMinBodyRate), m_rateWindow(limits.dwBodyRateWindowMs)
{
    // Started in the body, when the limits, the mutex and the maps that Run uses are all
    // initialised.
    m_thread = std::thread(&CConnectionWatch::Run, this);
}

CConnectionWatch::~CConnectionWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that Run cannot test the flag, miss the notification and then
        // sleep for another tick.
        m_bStopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

// Builds the key from the raw address bytes without the port, so that all connections of one
// address share their counts. IPv4 gives 4 bytes and IPv6 gives 16, so the two families never
// collide. A null address or another family gives the empty key, and all such peers share one cap.
std::string CConnectionWatch::PeerKey(const sockaddr *pAddress)
{
    if (!pAddress)
        return std::string();
    if (pAddress->sa_family == AF_INET) {
        const auto *pV4 = reinterpret_cast<const sockaddr_in *>(pAddress);
        return std::string(reinterpret_cast<const char *>(&pV4->sin_addr), sizeof(pV4->sin_addr));
    }
    if (pAddress->sa_family == AF_INET6) {
        const auto *pV6 = reinterpret_cast<const sockaddr_in6 *>(pAddress);
        return std::string(reinterpret_cast<const char *>(&pV6->sin6_addr), sizeof(pV6->sin6_addr));
    }
    return std::string();
}

bool CConnectionWatch::Admit(const sockaddr *pAddress)
{
    const std::string strPeer = PeerKey(pAddress);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosingAll)
        return false;
    const auto itPeer = m_mapPeers.find(strPeer);
    // Copied before any eviction, since closing the peer's last connection erases its record and
    // would leave the iterator dangling.
    const uint32_t dwHeld = itPeer == m_mapPeers.end() ? 0 : itPeer->second.dwConnections;
    // The peer's cap comes first: a peer at its cap must give up a connection of its own, not one
    // of another address.
    if (dwHeld >= m_dwPerPeer && !EvictOldestOf(strPeer)) {
        FU_LOG_INFO("a connection was refused: its address holds %u busy connections", m_dwPerPeer);
        return false;
    }
    // Until the reserve is taken, a new connection of an address that holds
    // none is let in rather than one in its grace closed.
    if (m_mapEntries.size() >= m_dwMaxConnections && !EvictPastGrace() && m_mapEntries.size() >= TotalCap(dwHeld + 1) &&
        !MakeRoom(dwHeld + 1)) {
        FU_LOG_INFO("a connection was refused: %u busy connections are open", m_dwMaxConnections);
        return false;
    }
    return true;
}

void CConnectionWatch::Add(uint64_t qwId, int nSocket, const sockaddr *pAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SEntry entry{nSocket, PeerKey(pAddress), PhaseWaiting, Clock::now()};
    // A copy is kept because the entry, with its own string, is moved into the table before the
    // caps are checked.
    const std::string strPeer = entry.strPeer;
    const uint32_t dwPeerCount = ++m_mapPeers[strPeer].dwConnections;
    if (m_bClosingAll)
        ShutDown(entry); // admitted just before the listener began to stop
    m_mapEntries.emplace(qwId, std::move(entry));
    // Several event threads admit connections at once, so a cap may be
    // passed between the admission and this point: the oldest make room.
    if (dwPeerCount > m_dwPerPeer)
        EvictOldestOf(strPeer);
    if (m_mapEntries.size() > TotalCap(dwPeerCount))
        MakeRoom(dwPeerCount);
}

void CConnectionWatch::Remove(uint64_t qwId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapEntries.find(qwId);
    if (it == m_mapEntries.end())
        return; // closed by the watch already
    Forget(it->second);
    m_mapEntries.erase(it);
    // The entry may have been the last answer that ShutDownAll waits for.
    m_answered.notify_all();
}

void CConnectionWatch::SetPhase(uint64_t qwId, EPhase ePhase)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapEntries.find(qwId);
    // A repeated report of the same phase must not restart its clock, or it would extend the wait
    // or header deadline.
    if (it == m_mapEntries.end() || it->second.ePhase == ePhase)
        return;
    ChangePhase(it->second, ePhase);
    if (m_bClosingAll && ePhase != PhaseAnswering) {
        ShutDown(it->second); // its answer is sent (or it had none)
        m_answered.notify_all();
    }
}

bool CConnectionWatch::BeginBody(uint64_t qwId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapEntries.find(qwId);
    if (it == m_mapEntries.end())
        return true; // closed by the watch already: the server ends it
    SEntry &entry = it->second;
    // Counting comes before the check, so the request is part of the number compared. With a cap
    // of 4, the fourth request sees 4 and passes, while the fifth sees 5 and is refused.
    ChangePhase(entry, PhaseBody);
    // The window restarts whenever Run has judged it, while the body start stays put, because
    // EvictSlowest needs the average over the whole body.
    entry.windowStart = entry.since;
    entry.qwWindowBytes = 0;
    entry.bodyStart = entry.since;
    entry.qwBodyBytes = 0;
    const uint32_t dwRequests = m_mapPeers[entry.strPeer].dwRequests;
    if (dwRequests <= m_dwRequestsPerPeer)
        return true;
    FU_LOG_INFO("connection %llu refused its request: its address holds %u requests in progress",
                static_cast<unsigned long long>(qwId), m_dwRequestsPerPeer);
    return false;
}

void CConnectionWatch::CountBody(uint64_t qwId, uint64_t qwBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapEntries.find(qwId);
    if (it == m_mapEntries.end())
        return;
    it->second.qwWindowBytes += qwBytes;
    it->second.qwBodyBytes += qwBytes;
}

// Touches the peer's count only when the entry crosses between idle and in progress. From header
// to body adds one, from body through busy to answering changes nothing, and from answering back
// to waiting takes one off. It also restarts the phase clock and ends the grace for good.
void CConnectionWatch::ChangePhase(SEntry &entry, EPhase ePhase)
{
    SPeer &peer = m_mapPeers[entry.strPeer];
    if (InProgress(entry.ePhase) && !InProgress(ePhase))
        --peer.dwRequests;
    else if (!InProgress(entry.ePhase) && InProgress(ePhase))
        ++peer.dwRequests;
    entry.ePhase = ePhase;
    entry.since = Clock::now();
    entry.bRequested = true;
}

void CConnectionWatch::Forget(const SEntry &entry)
{
    const auto itPeer = m_mapPeers.find(entry.strPeer);
    if (itPeer == m_mapPeers.end())
        return;
    // The request is taken off before the connection, as the record is erased with its last
    // connection. The entry must leave the table under the same lock, or it would be counted off
    // twice.
    if (InProgress(entry.ePhase))
        --itPeer->second.dwRequests;
    if (--itPeer->second.dwConnections == 0)
        m_mapPeers.erase(itPeer);
}

// With a maximum of 100 and a reserve of 10, the first connection of an address is measured
// against 110 and its second against 100.
uint32_t CConnectionWatch::TotalCap(uint32_t dwPeerConnections) const
{
    return dwPeerConnections <= 1 ? m_dwMaxConnections + m_dwReserved : m_dwMaxConnections;
}

void CConnectionWatch::ShutDownAll(std::chrono::milliseconds answerTime)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Set before the first shutdown, so that Admit refuses newcomers and Add shuts down those
    // already admitted.
    m_bClosingAll = true;
    for (auto &entry : m_mapEntries) {
        if (entry.second.ePhase != PhaseAnswering)
            ShutDown(entry.second);
    }
    // The wait releases the mutex, which lets the server's threads report finished answers through
    // SetPhase and Remove.
    if (!m_answered.wait_for(lock, answerTime, [this] { return !AnswersOnTheirWay(); }))
        FU_LOG_INFO("answers still on their way were cut off: the listener stops");
    for (auto &entry : m_mapEntries)
        ShutDown(entry.second);
}

void CConnectionWatch::ShutDown(SEntry &entry)
{
    // Shutting down leaves the descriptor open for the server to close. The flag makes a second
    // call harmless, as in the last loop of ShutDownAll.
    if (!entry.bShutDown)
        shutdown(entry.nSocket, SHUT_RDWR);
    entry.bShutDown = true;
}

bool CConnectionWatch::AnswersOnTheirWay() const
{
    return std::any_of(m_mapEntries.begin(), m_mapEntries.end(), [](const auto &entry) {
        // A connection shut down while its callback ran can still enter this phase, but its answer
        // can no longer arrive and is not worth waiting for.
        return entry.second.ePhase == PhaseAnswering && !entry.second.bShutDown;
    });
}

bool CConnectionWatch::MakeRoom(uint32_t dwHeld)
{
    // The order sets who suffers first: idle connections past their grace, then the slowest body,
    // and last the connections still in their grace.
    if (EvictPastGrace() || EvictSlowest())
        return true;
    // A new connection in its grace gives way only to a newer one of an
    // address that holds no more connections than its own.
    return EvictOldest([this, dwHeld](const SEntry &entry) {
        const auto itPeer = m_mapPeers.find(entry.strPeer);
        return itPeer != m_mapPeers.end() && itPeer->second.dwConnections >= dwHeld;
    });
}

bool CConnectionWatch::EvictOldestOf(const std::string &strPeer)
{
    return EvictOldest([&strPeer](const SEntry &entry) { return entry.strPeer == strPeer; });
}

bool CConnectionWatch::EvictPastGrace()
{
    const Clock::time_point graceStart = Clock::now() - kNewConnectionGrace;
    // A connection that has sent a request line has no grace left, even if it came in a moment
    // ago.
    return EvictOldest([graceStart](const SEntry &entry) { return entry.bRequested || entry.since <= graceStart; });
}

// Scans the whole table for the candidate whose current phase began first; this is not the age of
// the connection. Bodies, callbacks and answers are passed over whatever the predicate says. It
// answers false, with nothing closed, when no candidate is left.
bool CConnectionWatch::EvictOldest(const std::function<bool(const SEntry &)> &isCandidate)
{
    auto itOldest = m_mapEntries.end();
    for (auto it = m_mapEntries.begin(); it != m_mapEntries.end(); ++it) {
        if (InProgress(it->second.ePhase) ||
            (itOldest != m_mapEntries.end() && it->second.since >= itOldest->second.since))
            continue;
        if (isCandidate(it->second))
            itOldest = it;
    }
    if (itOldest == m_mapEntries.end())
        return false;
    Close(itOldest, "it made room for a new connection");
    return true;
}

bool CConnectionWatch::EvictSlowest()
{
    // Only when the reserve is taken too: until then it lets new addresses in.
    if (m_mapEntries.size() < static_cast<size_t>(m_dwMaxConnections) + m_dwReserved)
        return false;
    const Clock::time_point now = Clock::now();
    auto rate = [now](const SEntry &entry) {
        // At least one millisecond is assumed, so a body that began just now does not divide by
        // zero. For example, 10000 bytes in 10 seconds rate 1000 per second and lose to 3000 bytes
        // in 2 seconds, which rate 1500.
        const auto elapsed = std::max<Clock::duration>(now - entry.bodyStart, std::chrono::milliseconds(1));
        return static_cast<double>(entry.qwBodyBytes) / std::chrono::duration<double>(elapsed).count();
    };
    auto itSlowest = m_mapEntries.end();
    double dSlowest = 0;
    for (auto it = m_mapEntries.begin(); it != m_mapEntries.end(); ++it) {
        if (it->second.ePhase != PhaseBody || it->second.bShutDown)
            continue;
        const double dRate = rate(it->second);
        if (itSlowest == m_mapEntries.end() || dRate < dSlowest) {
            itSlowest = it;
            dSlowest = dRate;
        }
    }
    if (itSlowest == m_mapEntries.end())
        return false;
    Close(itSlowest, "every connection was taken: its request body was the slowest");
    return true;
}

// The caller must hold the mutex and must not use the iterator afterwards, since the entry is
// erased.
void CConnectionWatch::Close(std::map<uint64_t, SEntry>::iterator it, const char *pWhy)
{
    // The entry leaves under the lock before the server can close the socket
    // (its close report waits for the lock), so the descriptor is still ours.
    FU_LOG_INFO("connection %llu closed: %s", static_cast<unsigned long long>(it->first), pWhy);
    ShutDown(it->second);
    Forget(it->second);
    m_mapEntries.erase(it);
}

void CConnectionWatch::Run()
{
    // Looks four times within the shortest limit, but no more often than every 10 ms and no less
    // than once a second. A shortest limit of 2000 ms gives a tick of 500 ms, so a connection can
    // outlive its deadline by about that much.
    const auto tick = std::clamp(std::min({m_waitTimeout, m_headerTimeout, m_rateWindow}) / 4,
                                 std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
    // The least a body must bring in over one window.
    const uint64_t qwMinWindowBytes = static_cast<uint64_t>(m_dwMinBodyRate) * m_rateWindow.count() / 1000;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop.wait_for(lock, tick, [this] { return m_bStopping; })) {
        const Clock::time_point now = Clock::now();
        for (auto it = m_mapEntries.begin(); it != m_mapEntries.end();) {
            // Taken before the checks because Close erases the current entry; the other iterators
            // of a map survive that.
            const auto itNext = std::next(it);
            SEntry &entry = it->second;
            if (entry.ePhase == PhaseWaiting && now - entry.since > m_waitTimeout) {
                Close(it, "no request came within the wait time-out");
            } else if (entry.ePhase == PhaseHeader && now - entry.since > m_headerTimeout) {
                Close(it, "its request headers did not arrive within the header deadline");
            } else if (entry.ePhase == PhaseBody && now - entry.windowStart >= m_rateWindow) {
                if (entry.qwWindowBytes < qwMinWindowBytes) {
                    Close(it, "its request body arrived slower than the minimum rate");
                } else {
                    entry.windowStart = now;
                    entry.qwWindowBytes = 0;
                }
            }
            it = itNext;
        }
    }
}

} // namespace Fieldutil

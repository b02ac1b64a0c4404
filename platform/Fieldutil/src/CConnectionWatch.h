// The connections of one listener and what each is doing, so that idle and
// slow ones cannot shut others out: a connection waiting for a request closes
// after the wait time-out, one whose request headers are still arriving after
// the header deadline, one whose request body arrives slower than the
// minimum rate over its window (a thread of the watch closes them), and when
// the total or a peer's cap is reached the oldest connection without a
// request in progress makes room for the new one. A peer holds at most its
// cap of requests in progress, and an address that holds no connection may
// still open one from a reserve beyond the total cap; when the reserve is
// full too and no connection is idle, the slowest request body (bytes per
// second since it began) is closed to make room. A new connection is spared
// for a moment until its request line is read (the server takes it in before
// it reads it): it makes room for others only when nothing else can.
// Callbacks and answers are left to the server's own inactivity time-out.
// When the listener stops, the watch shuts connections down, letting answers
// already made reach their peers first. Thread-safe: the server's threads
// report, the watch's own thread enforces.
#pragma once

#include <Fieldutil/NetUtils.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct sockaddr;

namespace Fieldutil {

class CConnectionWatch
{
public:
    enum EPhase
    {
        PhaseWaiting,  // no request in progress
        PhaseHeader,   // request line seen, headers still arriving
        PhaseBody,     // headers complete, body arriving
        PhaseBusy,     // callback in progress
        PhaseAnswering // the callback replied: its answer is on its way
    };

    explicit CConnectionWatch(const NET_UTILS_LIMITS &limits);
    ~CConnectionWatch();
    CConnectionWatch(const CConnectionWatch &) = delete;
    CConnectionWatch &operator=(const CConnectionWatch &) = delete;

    // Whether a new connection from the address may come in; makes room by
    // closing the oldest waiting or header connection when a cap is reached,
    // or the slowest body when the reserve is full as well, or a new
    // connection still in its grace when nothing else is left.
    bool Admit(const sockaddr *pAddress);
    // Adds an admitted connection; makes room again when connections admitted
    // at the same time on other threads passed a cap.
    void Add(uint64_t qwId, int nSocket, const sockaddr *pAddress);
    void Remove(uint64_t qwId);
    void SetPhase(uint64_t qwId, EPhase ePhase);
    // The request's headers are complete: its body phase begins. False when
    // its peer already holds its cap of requests in progress (the request
    // still counts until it ends, so it is refused and closed at once).
    bool BeginBody(uint64_t qwId);
    void CountBody(uint64_t qwId, uint64_t qwBytes);
    // The listener stops: refuses new connections and shuts down every
    // connection at once, except those whose answer is on its way, which are
    // shut down as soon as their answer is sent or the time is up. The
    // entries leave as the server reports each connection closed.
    void ShutDownAll(std::chrono::milliseconds answerTime);

private:
    using Clock = std::chrono::steady_clock;
    struct SEntry
    {
        int nSocket;
        std::string strPeer;
        EPhase ePhase;
        Clock::time_point since;
        bool bShutDown = false;
        bool bRequested = false; // a request line came: its grace is over
        // Body bytes since the start of the rate window.
        Clock::time_point windowStart{};
        uint64_t qwWindowBytes = 0;
        // Body bytes since the body began (at windowStart's first value).
        Clock::time_point bodyStart{};
        uint64_t qwBodyBytes = 0;
    };
    struct SPeer
    {
        uint32_t dwConnections = 0;
        uint32_t dwRequests = 0; // requests in progress
    };

    static std::string PeerKey(const sockaddr *pAddress);
    static bool InProgress(EPhase ePhase) { return ePhase >= PhaseBody; }
    // Changes the phase and the peer's count of requests in progress.
    void ChangePhase(SEntry &entry, EPhase ePhase);
    // Drops the entry from its peer's counts.
    void Forget(const SEntry &entry);
    // The total cap for a connection: the reserve beyond it is open to an
    // address whose only connection it is.
    uint32_t TotalCap(uint32_t dwPeerConnections) const;
    // Closes the oldest entry without a request in progress among the candidates.
    bool EvictOldest(const std::function<bool(const SEntry &)> &isCandidate);
    // Closes the oldest entry without a request in progress that is past its grace.
    bool EvictPastGrace();
    // Closes the peer's oldest entry without a request in progress.
    bool EvictOldestOf(const std::string &strPeer);
    // Makes room at the total cap for a connection of an address that then
    // holds dwHeld: an idle connection past its grace, else the slowest body,
    // else a new connection in its grace of an address holding as many.
    bool MakeRoom(uint32_t dwHeld);
    // Closes the request body that has brought the fewest bytes per second
    // since it began, when the table and its reserve are full.
    bool EvictSlowest();
    void Close(std::map<uint64_t, SEntry>::iterator it, const char *pWhy);
    static void ShutDown(SEntry &entry);
    bool AnswersOnTheirWay() const;
    void Run();

    const uint32_t m_dwMaxConnections;
    const uint32_t m_dwPerPeer;
    const std::chrono::milliseconds m_waitTimeout;
    const std::chrono::milliseconds m_headerTimeout;
    const uint32_t m_dwRequestsPerPeer;
    const uint32_t m_dwReserved;
    const uint32_t m_dwMinBodyRate;
    const std::chrono::milliseconds m_rateWindow;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_bStopping = false;
    std::condition_variable m_answered;
    bool m_bClosingAll = false;
    std::map<uint64_t, SEntry> m_mapEntries;
    std::map<std::string, SPeer> m_mapPeers;
    std::thread m_thread;
};

} // namespace Fieldutil

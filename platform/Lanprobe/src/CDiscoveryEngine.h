// The discovery side of Lanprobe: the inquiry socket, the library's own
// thread that reads the answers and calls the caller's callback, and the
// address book. What the book holds is of two kinds. Claims: what Presences
// say (where a serial answers, whether it is activated, which addresses
// speak for it); anyone on the LAN can send them, so they only show a
// device and its state, live in memory, are bounded and can be pushed out.
// Knowledge: the serials this client activated, or whose parameters or
// password it changed after the terminal proved its secret, with the
// address where it reached them; only these acts change it, no LAN traffic
// pushes it out, and the known terminals' file carries it across restarts
// and between the clients that share the file; a known terminal's
// commands and records follow one target per serial (commandEndpoint),
// not the claims: set by this client's proven act or the operator's pick
// (confirmMove), and kept in the file. A first password goes
// without the operator's confirmation only to a serial that is neither
// known nor claimed by another address nor said to have been activated
// (checkActivation). The records waiting for the callback and the new
// serials taken from one source are bounded too. One per process; every
// public call is thread-safe. Calls answer 0 or a LANPROBE_ERR_ code.
#pragma once

#include <Lanprobe/CEventQueue.h>
#include "CSourceLimiter.h"
#include "KnownTerminalsFile.h"

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CWireLog.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Lanprobe {

// Where a device answers and what it calls itself.
struct SDeviceAddress
{
    uplinqwire::SEndpoint endpoint;
    std::string strSerial;
    std::string strMac;
};

class CDiscoveryEngine
{
public:
    static CDiscoveryEngine& instance();

    uint32_t start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser, const SSettings& settings);
    uint32_t stop();
    uint32_t sendInquiry();
    uint32_t clearup();
    // By serial (bByMac false) or MAC (sameMac); 0 or an error
    // code. A MAC is first resolved to a serial (resolveMac); a serial is
    // then reached where its commands go (commandEndpoint) when it was
    // heard since the last clear-up (heard: a known terminal only by its
    // target). Else nothing is sent: LANPROBE_ERR_NO_ANSWER for a known
    // terminal listed by others' claims or given by its MAC,
    // LANPROBE_ERR_NO_DEVICE otherwise.
    uint32_t find(const std::string& strKey, bool bByMac, SDeviceAddress& address);
    // The serial (by serial alone) at the address the caller's operator
    // confirmed, whatever else speaks for it: a known terminal only at its
    // target (heard as find says), any other serial at an address that spoke
    // for it since the last clear-up (a claimant), with the MAC that address
    // said. 0, LANPROBE_ERR_NO_DEVICE (not heard since the last clear-up),
    // LANPROBE_ERR_NO_ANSWER (a known terminal whose target is silent) or
    // LANPROBE_ERR_NOT_THERE (the serial is not reached there now).
    uint32_t findAt(const std::string& strSerial, const uplinqwire::SEndpoint& at, SDeviceAddress& address);
    // Why a first password for the serial needs the operator's confirmation,
    // and where it goes: the address of its latest Presence, or pConfirmed
    // when the operator confirmed one. 0, LANPROBE_ERR_NO_DEVICE (not listed,
    // or the confirmed address does not speak for it),
    // LANPROBE_ERR_ALREADY_ACTIVATED (that address says it is activated).
    uint32_t checkActivation(const std::string& strSerial, const uplinqwire::SEndpoint* pConfirmed,
                             LANPROBE_ACTIVATION_CHECK& check, SDeviceAddress& target);
    // The operator picked where the known terminal's commands go: one of its
    // claimants, or the address they go to now. Its commands and records go
    // there from now on, and the known terminals' file keeps it. 0,
    // LANPROBE_ERR_NO_DEVICE (not a known terminal, or the address does not
    // speak for it) or LANPROBE_ERR_NOT_RECORDED (kept until the library
    // ends, the file not written).
    uint32_t confirmMove(const std::string& strSerial, const uplinqwire::SEndpoint& to);
    // The serial's record as its command endpoint said it (shownPresence),
    // of kind CHANGED, marked moved as its listing is. 0,
    // LANPROBE_ERR_NO_DEVICE (nothing heard of it since the last clear-up)
    // or LANPROBE_ERR_NO_ANSWER (a known terminal whose target is silent).
    uint32_t deviceRecord(const std::string& strSerial, LANPROBE_DEVICE_INFO& info);
    // The same as the address at said it, where findAt reaches the serial.
    uint32_t deviceRecordAt(const std::string& strSerial, const uplinqwire::SEndpoint& at, LANPROBE_DEVICE_INFO& info);
    // A mark of what was heard so far: an act that takes it before it
    // begins can tell what was heard since (expectMove).
    uint64_t claimsHeard();
    // Returns once every record queued before the call has gone to the
    // callback (or the engine stops, or after kDeliveryWaitMs): an act that
    // changed a serial's record calls it before it returns, so that no
    // record of what was heard before the change reaches the caller after
    // the act's own result. At once on the engine's thread (a callback that
    // acts). Takes m_mutex.
    void waitDelivered();
    static constexpr int kDeliveryWaitMs = 5000;
    // A network-parameter change that began at nBegan (claimsHeard) moved the
    // serial from this address and port to that one. The one place that
    // decides what the new address's words become. What it said before
    // nBegan is not the terminal's (it moves only once it took the change: a
    // neighbour announcing the serial from the free address): it is dropped,
    // so the serial's record there is only what the address says from then
    // on, and until it speaks the serial is not heard there. What it said
    // since nBegan (the terminal announcing the change before its answer was
    // read) is the move itself, taken now as if it came just after the
    // change: a mark only it gave is withdrawn (reported anew, unmarked), and
    // from no longer speaks for the serial. Else its next Presence from there
    // within 60 s (kExpectedMoveTime) is the move, not marked: from then no
    // longer speaks for it. Used once. Until then what from says (sent before
    // the terminal took the change and read late, or forged from the free
    // address) is dropped: neither the serial's record nor a claim.
    void expectMove(const std::string& strSerial, const uplinqwire::SEndpoint& from, const uplinqwire::SEndpoint& to,
                    uint64_t nBegan);
    // This client activated the serial, or changed its parameters or password
    // after it proved its secret, at provenAt (which so spoke for it since
    // the last clear-up): a known terminal whose commands go to target
    // (provenAt, or the new address of a parameter change; retarget),
    // written to the file at once (outside the engine's lock: the file's
    // lock is waited for, boundedly). False when it could not be kept or
    // written.
    bool keepKnown(const std::string& strSerial, const uplinqwire::SEndpoint& provenAt,
                   const uplinqwire::SEndpoint& target);
    bool onOwnThread() const;
    uint64_t dropped() const { return m_nDropped; }
    SStatistics statistics();
    SSettings settings();
    uplinqwire::CWireLog& log() { return m_log; }

private:
    CDiscoveryEngine();
    using Clock = std::chrono::steady_clock;
    Clock::time_point now() const { return m_settings.fnNow ? m_settings.fnNow() : Clock::now(); }

    // What was heard of a serial since the last clear-up (and not undone by its farewell).
    struct SListing
    {
        std::string strMac;
        uplinqwire::SPresence presence; // the last one reported
        bool bReported = false;         // found and not gone since
        bool bHeard = true;             // in the current round
        uint32_t nMissed = 0;
        bool bFromCommand = false; // a known terminal's: the presence is its target's own
        bool bMarked = false;      // a Presence from another address was reported moved
        // Who marked it: the one address whose Presences marked it, and the
        // first of them (m_nClaims then), unless several addresses did. A
        // mark that only a parameter change's new address gave while the
        // change was under way was the terminal announcing it (expectMove).
        uplinqwire::SEndpoint markedBy;
        uint64_t nMarkedAt = 0;
        bool bMarkedBySeveral = false;
        // A known terminal's: what was reported is what the known terminals'
        // file holds (no device type, no ports), not what a terminal said.
        bool bFromFile = false;
    };

    // The latest two inquiries (m_nRounds) in which an address spoke for a serial.
    struct SRoundsHeard
    {
        uint64_t nLatest = 0;
        uint64_t nBefore = 0;
        void hear(uint64_t nRound)
        {
            if (nRound != nLatest) {
                nBefore = nLatest;
                nLatest = nRound;
            }
        }
    };

    // An address that spoke for a serial, as its latest Presence from there said.
    struct SClaimant
    {
        uplinqwire::SEndpoint endpoint;
        std::string strMac;
        bool bSaysActivated = false;
        uint64_t nHeard = 0;   // m_nClaims at its latest Presence
        uint64_t nListing = 0; // m_nListings when it last spoke (or took a proven act), 0 after its farewell
        SRoundsHeard rounds;
        // Its latest Presence from there: a known terminal's record shows it
        // while its commands go there; a serial that several addresses claim
        // is acted on at the one the operator confirms, as that one said it
        // (bounded: kept only for known terminals and several claimants).
        std::shared_ptr<const uplinqwire::SPresence> pSaid;
    };

    // An address that spoke for a serial but found no claimant place.
    struct SUnlisted
    {
        uplinqwire::SEndpoint endpoint;
        SRoundsHeard rounds;
    };

    // A move this client asked for (expectMove).
    struct SExpectedMove
    {
        uplinqwire::SEndpoint from;
        uplinqwire::SEndpoint to;
        Clock::time_point until;
    };

    // A MAC a known terminal's target said, and since when it is its
    // current one (m_nMacsSaid then; 0 when read from the file).
    struct SSaidMac
    {
        std::string strMac;
        uint64_t nSince = 0;
    };

    // One serial of the address book.
    struct SDevice
    {
        bool bKnown = false; // a known terminal (never in an age list)
        // A known terminal's: where its commands go and what its records show,
        // set only by this client's proven act there or the operator's pick
        // (retarget), and kept in the known terminals' file.
        uplinqwire::SEndpoint target;
        std::vector<SSaidMac> macs;               // its targets' MACs, the current first (sayMac)
        uint64_t nHeardRound = 0;                 // m_nRounds at its latest accepted Presence
        uplinqwire::SEndpoint endpoint;           // of its latest accepted Presence
        bool bClaimedActivated = false;           // a Presence of it said it is activated
        std::vector<SClaimant> claimants;         // at most kMaxClaimants; see hasClaimantPlace
        std::vector<SUnlisted> unlisted;          // see noteUnlisted
        std::unique_ptr<SExpectedMove> pExpected; // see expectMove
        bool bAnswered = false;                   // answered an inquiry this library sent
        std::list<std::string>::iterator itAge;   // in m_listAnswered or m_listUnanswered (not known only)
        std::unique_ptr<SListing> pListing;       // null: not heard since the last clear-up
    };

    void run();
    // Reads at most a turn's worth of datagrams; true when more may wait.
    bool receiveSome();
    void onPresence(const uplinqwire::SPresence& presence, const uplinqwire::SEndpoint& from);
    // Reports what a Presence that found a claimant place shows of the
    // serial: a new or changed record, or a known terminal's record marked
    // moved (bMoved: the Presence came from another address than the last).
    void report(SDevice& device, const uplinqwire::SPresence& presence, const uplinqwire::SEndpoint& from, bool bMoved);
    // A book entry for a serial not in it, in the bounded book when there is
    // room; null when there is none (m_mutex held).
    SDevice* addDevice(const std::string& strSerial, const uplinqwire::SEndpoint& from);
    // Whether a Presence of the serial from this address finds a claimant
    // place: its own, a free one, any when it is where a known terminal's
    // commands go (that address is never pushed out), or the place of a
    // claimant heard in fewer of the latest two inquiries than this address
    // (counting this Presence). So a terminal answering every inquiry takes
    // by its second answer the place of any address that did not speak in
    // both, however early or often it spoke before; addresses as lately
    // heard as the newcomer (the one the operator is confirming among them)
    // are not pushed out.
    bool hasClaimantPlace(const SDevice& device, const uplinqwire::SEndpoint& from) const;
    // In how many of the latest two inquiries these rounds fall (the current one included).
    int recentRounds(const SRoundsHeard& rounds) const;
    // The rounds this address was heard in, counting the Presence being taken now.
    SRoundsHeard roundsWithNow(const SDevice& device, const uplinqwire::SEndpoint& from) const;
    // The claimant whose place a Presence from this address takes when all are held, or end().
    std::vector<SClaimant>::const_iterator displaced(const SDevice& device, const uplinqwire::SEndpoint& from) const;
    // The serial's entry while the library runs and lists it; otherwise
    // LANPROBE_ERR_NOT_STARTED or LANPROBE_ERR_NO_DEVICE (m_mutex held).
    uint32_t findListed(const std::string& strSerial, const SDevice*& pDevice) const;
    // Where the serial is reached at the address at (findAt), and what that
    // address said (null when it is not reached there) (m_mutex held).
    uint32_t reachAt(const std::string& strSerial, const uplinqwire::SEndpoint& at, SDeviceAddress& address,
                     const uplinqwire::SPresence** ppSaid);
    // Before a Presence from another address becomes the serial's latest:
    // the claimant that spoke last keeps what it said, as every claimant of
    // a serial that several addresses claim does (noteClaim).
    static void keepLatestSaid(SDevice& device);
    // Whether the serial is heard since the last clear-up, so that its
    // commands are sent: listed, and when it is a known terminal, its
    // target spoke since (another address's claim lists it but reaches
    // nothing).
    bool heard(const SDevice& device) const;
    // Where the serial's commands go and what its records show: a known
    // terminal's target, else its latest Presence's address. The one answer
    // every operation, record and farewell follows.
    static const uplinqwire::SEndpoint& commandEndpoint(const SDevice& device);
    // What the serial's records show, the one source of every record of it:
    // what its command endpoint said. A known terminal's: its target's
    // latest Presence, or while its target has not spoken since the library
    // started, what the known terminals' file holds (the serial, its current
    // MAC, the target's address; activated); never another address's
    // claim. Any other serial's: its latest Presence (m_mutex held).
    static uplinqwire::SPresence shownPresence(const SDevice& device, const std::string& strSerial);
    // A known terminal's target's latest Presence, or null when it has not spoken there.
    static const uplinqwire::SPresence* targetSaid(const SDevice& device);
    // After its target changed: reports a listed known terminal's record
    // anew (kind CHANGED, not marked) as its new target said it; a target
    // that has not spoken there is reported by its first Presence. When
    // bAnswersMark, the act answers the listing's mark (reported anew even
    // when nothing else changed); else the mark stays as it is (m_mutex held).
    void showTarget(SDevice& device, const std::string& strSerial, bool bAnswersMark);
    // Makes the serial a known terminal whose commands go to this address
    // (this client's proven act there, or the operator's pick), shows what
    // that address said last and marks it for the file; false when the
    // known terminals are full (m_mutex held). The operator's pick and an act
    // at the address its commands go to answer the listing's mark
    // (bAnswersMark); a change that moves the terminal keeps it as
    // expectMove left it.
    bool retarget(const std::string& strSerial, const uplinqwire::SEndpoint& to, bool bAnswersMark);
    // The serial a MAC reaches, whether or not it spoke since the last
    // clear-up: the known terminal whose current MAC it is; else the known
    // terminal that had it most recently (its MACs since the library
    // started, or by the known terminals' file); only a MAC no known
    // terminal has or had reaches the one listed serial that said it. 0,
    // LANPROBE_ERR_NO_DEVICE, or LANPROBE_ERR_SEVERAL_SERIALS when several
    // are equally near (m_mutex held).
    uint32_t resolveMac(const std::string& strMac, std::string& strSerial);
    // The known terminal's target said this MAC: its current one from now,
    // its earlier ones kept after it (at most kMaxKnownMacs: the oldest
    // goes); a change is marked for the file's next write (m_mutex held).
    void sayMac(const std::string& strSerial, SDevice& device, const std::string& strMac);
    // Takes the file's MACs of a known terminal: after its own (bFileFirst
    // false) or before them (m_mutex held).
    static void takeMacs(SDevice& device, const std::vector<std::string>& fileMacs, bool bFileFirst);
    static std::vector<std::string> macTexts(const SDevice& device);
    // Whether the move this client asked for is from this address (and still due).
    bool expected(const SDevice& device, const uplinqwire::SEndpoint& from) const;
    // Whether this is the address that move leaves, while the move is due
    // and the terminal has not yet spoken from its new address.
    bool leftBehind(const SDevice& device, const uplinqwire::SEndpoint& from) const;
    // Takes the move this client asked for, the terminal heard from its new
    // address (to): the address it left no longer speaks for the serial
    // (its claimant place goes to the new address when that has none yet).
    static void takeMove(SDevice& device, const uplinqwire::SEndpoint& left, const uplinqwire::SEndpoint& to);
    // A Presence from this address (the latest claim) marked the listing moved.
    void noteMark(SListing& listing, const uplinqwire::SEndpoint& from) const;
    // Records an address that found no claimant place, so that its next
    // Presence counts both inquiries. At most kMaxUnlisted are taken per
    // inquiry; an address heard in the inquiry before is never pushed out by
    // a newcomer, and one heard in both takes the place of one heard only now.
    void noteUnlisted(SDevice& device, const uplinqwire::SEndpoint& from);
    // Addresses heard in the latest inquiries that found no claimant place.
    uint32_t unlistedCount(const SDevice& device) const;
    // Notes what the Presence from this address says of the serial (it has a place).
    void noteClaim(SDevice& device, const uplinqwire::SPresence& presence, const uplinqwire::SEndpoint& from);
    void forget(std::unordered_map<std::string, SDevice>::iterator it);
    // Room for one more serial in the bounded book: pushes out one that fell
    // silent for more than nGoneAfter inquiries (those that never answered
    // an inquiry first, the longest unheard first); false when none did.
    bool makeRoomForNewcomer();
    // Pushes out the longest unheard serials while the bounded book holds more than nKeep (a smaller setting).
    void shrinkBook(size_t nKeep);
    void evict(std::unordered_map<std::string, SDevice>::iterator it, size_t nBound);
    // Moves the serial to the end of its age list, into the answered one when bAnswered.
    void touch(SDevice& device, bool bAnswered);
    // Makes the serial a known terminal whose commands go to this address
    // when there is room (the known terminals are bounded); true when it is one.
    bool makeKnown(const std::string& strSerial, const uplinqwire::SEndpoint& endpoint);
    // Takes what the known terminals' file says (this client's acts, or
    // those of another client sharing the file) into the book; a start with
    // another file begins the book anew (m_mutex held).
    void loadKnown(const std::string& strFile);
    // Takes one entry of the file (unless this client changed the serial
    // since): a known terminal at its target, with the entry's MACs after
    // those its target said since (before them when the entry names another
    // target) (m_mutex held).
    void takeKnown(const SKnownTerminal& known);
    // Merges the known terminals this client changed, and the MACs their
    // targets said since the last write, into their file, outside m_mutex
    // (one writer at a time); true when they are in it.
    bool saveKnown();
    // Takes a farewell only from the address the book holds for the serial.
    void onFarewell(const std::string& strSerial, const uplinqwire::SEndpoint& from);
    void queue(const LANPROBE_DEVICE_INFO& info);
    // Ends every listing and drops the waiting records; the book keeps its serials.
    void clearListings();
    void drop(const uplinqwire::SEndpoint& from, const char* pWhy);
    // Ends the current round (devices silent too long are queued as gone),
    // sends the new round's inquiry and schedules its repeats; false when it
    // reached no interface (m_mutex held).
    bool beginRound();
    // Sends the current round's inquiry on every interface (m_mutex held).
    bool sendRound(uint32_t nSpreadMs, const uplinqwire::Bytes& filter);
    void wake();

    std::mutex m_lifeMutex; // start and stop, one at a time
    std::mutex m_fileMutex; // one write of the known terminals' file at a time; taken before m_mutex
    std::mutex m_mutex;     // everything below
    SSettings m_settings;
    LANPROBE_DEVICE_CALLBACK m_fnCallback = nullptr;
    void* m_pUser = nullptr;
    bool m_bRunning = false;
    std::atomic<bool> m_bStopping{false};
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    int m_nWakeFd = -1;
    uplinqwire::CDatagramSocket m_socket;
    std::unordered_map<std::string, SDevice> m_mapDevices; // the address book, by serial
    // Its serials other than the known terminals, the longest unheard first:
    // those that answered an inquiry of this library, and the others.
    std::list<std::string> m_listAnswered;
    std::list<std::string> m_listUnanswered;
    size_t m_nKnown = 0;                   // known terminals in the book
    std::string m_strKnownFile;            // the file the known terminals belong to
    std::set<std::string> m_setKnownDirty; // known terminals this client changed, not yet in the file
    std::set<std::string> m_setMacsDirty;  // known terminals whose MACs changed since the file was written
    uint64_t m_nMacsSaid = 0;              // MACs that became a known terminal's current one
    uint64_t m_nClaims = 0;                // Presences noted as claims
    uint64_t m_nRounds = 0;                // inquiries begun since the library was loaded
    uint64_t m_nListings = 1;              // listings begun (clear-ups, starts, stops) since it was loaded
    CEventQueue m_queue;                   // records waiting for the callback
    CSourceLimiter m_limiter;              // new serials per source address
    size_t m_nMostQueued = 0;
    uint64_t m_nEvicted = 0;
    // When the full book last pushed a serial out (across starts: the book
    // outlives them): for an hour after, every first password is confirmed.
    bool m_bEvictedOnce = false;
    Clock::time_point m_lastEviction;
    uint32_t m_nRound = 0;
    uint32_t m_nRepeatsLeft = 0;
    Clock::time_point m_nextRepeat;
    uplinqwire::Bytes m_filter; // serials heard in this round
    std::atomic<uint64_t> m_nDropped{0};
    std::atomic<uint64_t> m_nClearups{0}; // records taken before a clear-up are not delivered after it
    uint64_t m_nBatchesTaken = 0;         // batches of records the thread took from m_queue
    uint64_t m_nBatchesDelivered = 0;     // of them, those whose callbacks returned
    std::condition_variable m_delivered;  // m_nBatchesDelivered grew, or the engine stops
    uplinqwire::CWireLog m_log;
};

} // namespace Lanprobe

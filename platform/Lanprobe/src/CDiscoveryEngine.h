// The discovery side of Lanprobe: the inquiry socket, the library's own
// thread that reads the answers and calls the caller's callback, and the
// address book. The book keeps per serial where its latest accepted
// Presence came from and whether a Presence of it said it is activated, so
// that a clear-up, a stop or a farewell never lets another address take the
// serial over unmarked; and, since the last clear-up, what was reported of
// it, through which the exchanges reach a device by serial or MAC. The
// known terminals (serials this client activated or changed, or that said
// they are activated) are kept apart: no LAN traffic pushes them out, and
// the known terminals' file carries them across restarts. The other serials
// fill a bounded book where a newcomer finds room only in place of a serial
// that fell silent, else it is dropped; the records waiting for the
// callback and the new serials taken from one source are bounded too, so a
// neighbour's flood neither grows memory, nor delays the callbacks, nor
// makes the library forget a terminal. One per process; every public call
// is thread-safe. Calls answer 0 or a LANPROBE_ERR_ code.
#pragma once

#include <Lanprobe/CEventQueue.h>
#include "CSourceLimiter.h"

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CWireLog.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Lanprobe {

// Where a device answers and what it calls itself.
struct SDeviceAddress
{
    uplinqwire::SEndpoint endpoint;
    std::string strSerial;
    std::string strMac;
    bool bActivated = false; // a Presence of the serial said so, or this client activated it
};

class CDiscoveryEngine
{
public:
    static CDiscoveryEngine& instance();

    uint32_t start(LANPROBE_DEVICE_CALLBACK fnCallback, void* pUser, const SSettings& settings);
    uint32_t stop();
    uint32_t sendInquiry();
    uint32_t clearup();
    // By serial (bByMac false) or MAC (letter case ignored); 0 or an error code.
    uint32_t find(const std::string& strKey, bool bByMac, SDeviceAddress& address);
    // A Presence of the serial from this address (its new one after a
    // network-parameter change) is a move the caller asked for, not marked.
    void expectMove(const std::string& strSerial, uint32_t nAddress);
    // This client activated the serial or changed its parameters or
    // password: a known terminal, activated, written to the file at once.
    void keepKnown(const std::string& strSerial);
    bool onOwnThread() const;
    uint64_t dropped() const { return m_nDropped; }
    SStatistics statistics();
    SSettings settings();
    uplinqwire::CWireLog& log() { return m_log; }

private:
    CDiscoveryEngine();
    using Clock = std::chrono::steady_clock;

    // What was heard of a serial since the last clear-up (and not undone by its farewell).
    struct SListing
    {
        std::string strMac;
        uplinqwire::SPresence presence; // the last one reported
        bool bReported = false;         // found and not gone since
        bool bHeard = true;             // in the current round
        uint32_t nMissed = 0;
    };

    enum class EKnown
    {
        No,        // in the book bounded by nMaxDevices
        ByWord,    // a known terminal: it said it is activated
        ClientOwn, // a known terminal: this client activated or changed it
    };

    // One serial of the address book.
    struct SDevice
    {
        EKnown eKnown = EKnown::No;
        uint32_t nWordSource = 0;               // the address whose word made it known (EKnown::ByWord)
        uint64_t nHeardRound = 0;               // m_nRounds at its latest accepted Presence
        uplinqwire::SEndpoint endpoint;         // of its latest accepted Presence
        bool bActivated = false;                // a Presence of it said so, and none since from that address said not
        uint32_t nActivatedAddress = 0;         // the address of the latest Presence that said it is activated
        uint32_t nExpectedAddress = 0;          // see expectMove
        bool bAnswered = false;                 // answered an inquiry this library sent
        std::list<std::string>::iterator itAge; // in m_listAnswered or m_listUnanswered (not known only)
        std::unique_ptr<SListing> pListing;     // null: not heard since the last clear-up
    };

    void run();
    // Reads at most a turn's worth of datagrams; true when more may wait.
    bool receiveSome();
    void onPresence(const uplinqwire::SPresence& presence, const uplinqwire::SEndpoint& from);
    // A book entry for a serial not in it, a known terminal when it says it
    // is activated and there is room for its word, else in the bounded book
    // when there is room; null when there is none (m_mutex held).
    SDevice* addDevice(const std::string& strSerial, bool bSaysActivated, const uplinqwire::SEndpoint& from);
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
    // Whether a terminal may become known this way: the known terminals
    // are bounded, and serials known by their own word take at most half
    // of them and a few per source address.
    bool roomForKnown(EKnown eHow, uint32_t nSource) const;
    // Counts the serial as a known terminal (its age list already left).
    void countKnown(const std::string& strSerial, SDevice& device, EKnown eHow, uint32_t nSource);
    // Makes the serial a known terminal when there is room; true when it is one.
    bool makeKnown(const std::string& strSerial, SDevice& device, EKnown eHow, uint32_t nSource);
    // Starts the book from the known terminals' file when it is not the one
    // the book holds (m_mutex held).
    void loadKnown(const std::string& strFile);
    // Writes the known terminals to their file (m_mutex held).
    void saveKnown();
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
    size_t m_nKnown = 0;                                     // known terminals in the book
    size_t m_nKnownByWord = 0;                               // of them, known by their own word
    std::unordered_map<uint32_t, uint32_t> m_mapWordSources; // serials known by word, per source address
    std::string m_strKnownFile;                              // the file the known terminals belong to
    bool m_bKnownChanged = false;                            // not yet written
    Clock::time_point m_knownWritten;
    uint64_t m_nRounds = 0;   // inquiries begun since the library was loaded
    CEventQueue m_queue;      // records waiting for the callback
    CSourceLimiter m_limiter; // new serials per source address
    size_t m_nMostQueued = 0;
    uint64_t m_nEvicted = 0;
    uint32_t m_nRound = 0;
    uint32_t m_nRepeatsLeft = 0;
    Clock::time_point m_nextRepeat;
    uplinqwire::Bytes m_filter; // serials heard in this round
    std::atomic<uint64_t> m_nDropped{0};
    std::atomic<uint64_t> m_nClearups{0}; // records taken before a clear-up are not delivered after it
    uplinqwire::CWireLog m_log;
};

} // namespace Lanprobe

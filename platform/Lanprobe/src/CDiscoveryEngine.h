// The discovery side of Lanprobe: the inquiry socket, the library's own
// thread that reads the answers and calls the caller's callback, what has
// been reported since the last clear-up, and the address book through which
// the exchanges reach a device by serial or MAC. One per process; every
// public call is thread-safe. Calls answer 0 or a LANPROBE_ERR_ code.
#pragma once

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CWireLog.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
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
    // By serial (bByMac false) or MAC (letter case ignored); 0 or an error code.
    uint32_t find(const std::string& strKey, bool bByMac, SDeviceAddress& address);
    bool onOwnThread() const;
    uint64_t dropped() const { return m_nDropped; }
    SSettings settings();
    uplinqwire::CWireLog& log() { return m_log; }

private:
    CDiscoveryEngine();
    using Clock = std::chrono::steady_clock;

    struct SReported
    {
        uplinqwire::SPresence presence;
        bool bHeard = true;
        uint32_t nMissed = 0;
    };

    void run();
    void receiveAll(std::vector<LANPROBE_DEVICE_INFO>& events);
    void onPresence(const uplinqwire::SPresence& presence, const uplinqwire::SEndpoint& from,
                    std::vector<LANPROBE_DEVICE_INFO>& events);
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
    std::map<std::string, SReported> m_mapReported;  // by serial, since the last clear-up
    std::map<std::string, SDeviceAddress> m_mapBook; // by serial, since start
    std::vector<LANPROBE_DEVICE_INFO> m_vecQueued;   // gone devices found by sendInquiry
    uint32_t m_nRound = 0;
    uint32_t m_nRepeatsLeft = 0;
    Clock::time_point m_nextRepeat;
    uplinqwire::Bytes m_filter; // serials heard in this round
    std::atomic<uint64_t> m_nDropped{0};
    uplinqwire::CWireLog m_log;
};

} // namespace Lanprobe

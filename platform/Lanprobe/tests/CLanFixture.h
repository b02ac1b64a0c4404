// A test LAN inside the private namespace (LanNamespace.h): a discovery
// group and port of the test's own, simulated LAN terminals from the
// simulator's code, the library started with the test's settings, and
// every callback kept with its thread and user pointer.
#pragma once

#include "LanNamespace.h"
#include "LanTestSetup.h"

#include <CLanTerminal.h>

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lanprobetest {

struct SCallback
{
    LANPROBE_DEVICE_INFO info;
    std::thread::id thread;
    void* pUser = nullptr;
};

class CLanFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A terminal on 127.0.0.<nHost> with serial SN<nHost> and its own MAC, started.
    termsim::CLanTerminal& addTerminal(int nHost, const std::function<void(termsim::SLanTerminalConfig&)>& adjust = {});
    bool start();
    // Opens a socket that hears the library's inquiries (the test LAN's group, on loopback).
    void listenToInquiries(uplinqwire::CDatagramSocket& listener);
    // SetUp, then m_listener hears the library's inquiries (inside the namespace).
    void setUpListening();
    // A known terminals' file of the test's own (strName in the log folder)
    // and each inquiry repeated nRepeats times for terminals not heard (by
    // default not at all), applied to the library.
    void useKnownFile(const std::string& strName = "known_terminals", uint32_t nRepeats = 0);
    // The known terminals' file as it stands (empty when there is none).
    std::string knownFileText() const;
    // Starts the library and learns its address (m_library) from its first
    // inquiry on m_listener, those of a library stopped before read first;
    // that inquiry's datagram in pInquiry when given.
    void startAndListen(std::vector<uint8_t>* pInquiry = nullptr);
    // Where a terminal serves its exchanges.
    static uplinqwire::SEndpoint exchangeEndpoint(termsim::CLanTerminal& terminal);
    // The check lists this address among its claimants.
    static bool lists(const LANPROBE_ACTIVATION_CHECK& check, const uplinqwire::SEndpoint& endpoint);
    static bool sameEndpoint(const LANPROBE_ENDPOINT& endpoint, const uplinqwire::SEndpoint& other);
    // Waits for the condition while the library keeps asking the LAN (an
    // inquiry at most every 250 ms), so terminals that start late are heard.
    static bool waitInquiring(const std::function<bool()>& condition);
    // A hello as a simulated terminal says it, of the serial and MAC given,
    // naming strIp as its address.
    static uplinqwire::SPresence presenceOf(const std::string& strSerial, const std::string& strMac, bool bActivated,
                                            const std::string& strIp = "127.0.0.1");
    // Waits (bounded) until the predicate over the callbacks holds.
    bool waitFor(const std::function<bool(const std::vector<SCallback>&)>& predicate,
                 int nTimeoutMs = vlmtest::kHangBoundMs);
    std::vector<SCallback> callbacks();
    size_t count(uint32_t nKind, const std::string& strSerial = std::string());
    // Waits for any callback for the serial.
    bool waitReported(const std::string& strSerial);
    // Waits for a callback of the kind for the serial; the last such record.
    bool waitForKind(uint32_t nKind, const std::string& strSerial, LANPROBE_DEVICE_INFO& info, size_t nAtLeast = 1);
    void forgetCallbacks();
    std::vector<std::string> logLines();
    std::string logFolder() const { return m_strLogFolder; }
    // Moves the library's clock (m_settings.fnNow) on. Each test begins two
    // hours after the one before, so what the library remembers by time
    // (the book's floods) never reaches from one test into the next.
    static void advanceClock(std::chrono::seconds time);

    Lanprobe::SSettings m_settings;
    // Hears the library's inquiries once a fixture opens it (listenToInquiries).
    uplinqwire::CDatagramSocket m_listener;
    // Where the library's inquiries come from, once learnt.
    uplinqwire::SEndpoint m_library;
    std::vector<std::unique_ptr<termsim::CLanTerminal>> m_terminals;
    std::atomic<bool> m_bStopped{false}; // set by a test once Lanprobe_Stop returned
    bool m_bKeepCallbacks = true;        // false: a test that never reads them keeps none (set before the start)
    size_t m_nLateCallbacks = 0;

private:
    static void onDevice(const LANPROBE_DEVICE_INFO* pInfo, void* pUser);

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<SCallback> m_vecCallbacks;
    std::vector<std::string> m_vecLog;
    std::string m_strLogFolder;
};

std::string fieldText(const LANPROBE_DEVICE_INFO& info, size_t nOffset, size_t nWidth);
uint32_t fieldU32(const LANPROBE_DEVICE_INFO& info, size_t nOffset);

} // namespace lanprobetest

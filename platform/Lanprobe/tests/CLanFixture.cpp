/*
 * Runs the library against simulated terminals and collects what it reports. SetUp() installs the
 * settings, start() registers onDevice() with the fixture as user pointer, and onDevice() stores a
 * copy of each record under m_mutex and wakes waitFor(), on which the other callback waits are
 * built. Terminal log lines share that mutex. TearDown() stops the library before it destroys what
 * the library and the terminals still use.
 */
#include "CLanFixture.h"

#include <Lanprobe/Lanprobe.h>
#include <WaitUntil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lanprobetest {

std::string fieldText(const LANPROBE_DEVICE_INFO& info, size_t nOffset, size_t nWidth)
{
    // A text that fills its field has no terminating zero, so the length is bounded by the field's
    // width.
    const char* p = reinterpret_cast<const char*>(&info) + nOffset;
    return std::string(p, ::strnlen(p, nWidth));
}

uint32_t fieldU32(const LANPROBE_DEVICE_INFO& info, size_t nOffset)
{
    uint32_t nValue = 0;
    // Copying the bytes works at any offset, where a cast pointer could be misaligned.
    std::memcpy(&nValue, reinterpret_cast<const char*>(&info) + nOffset, sizeof(nValue));
    return nValue;
}

namespace {

// Shared by all tests of the process and never set back: the first SetUp() inside the namespace
// brings it to 7200 seconds, the second to at least 14400.
std::atomic<int64_t> g_nClockShiftSeconds{0};

std::chrono::steady_clock::time_point testNow()
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(g_nClockShiftSeconds.load());
}

} // namespace

void CLanFixture::advanceClock(std::chrono::seconds time)
{
    g_nClockShiftSeconds += time.count();
}

void CLanFixture::SetUp()
{
    if (!insideNamespace())
        return;
    advanceClock(std::chrono::hours(2));
    m_settings = testLanSettings(kExchangeTimeoutMs);
    m_settings.fnNow = &testNow;
    m_settings.nRepeats = 2;
    // A writable array, because mkdtemp replaces the X characters in place.
    char szFolder[] = "/tmp/lanprobe-test-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(szFolder));
    m_strLogFolder = szFolder;
    m_settings.strLogFolder = m_strLogFolder;
    Lanprobe::setSettings(m_settings);
}

void CLanFixture::listenToInquiries(uplinqwire::CDatagramSocket& listener)
{
    std::string strError;
    ASSERT_TRUE(listener.open(m_settings.strGroup, m_settings.nPort, true, strError)) << strError;
    ASSERT_TRUE(listener.joinGroup(m_settings.strGroup, "127.0.0.1", strError)) << strError;
}

void CLanFixture::setUpListening()
{
    // The qualified name bypasses virtual dispatch, so a derived SetUp() can call this function
    // without recursing into itself.
    CLanFixture::SetUp();
    if (!insideNamespace())
        return;
    // A failed ASSERT only leaves the function it stands in; this wrapper passes the failure on,
    // so that setUpListening() returns too.
    ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
}

void CLanFixture::useKnownFile(const std::string& strName, uint32_t nRepeats)
{
    m_settings.nRepeats = nRepeats;
    m_settings.strKnownFile = logFolder() + "/" + strName;
    Lanprobe::setSettings(m_settings);
}

std::string CLanFixture::knownFileText() const
{
    std::ifstream file(m_settings.strKnownFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void CLanFixture::startAndListen(std::vector<uint8_t>* pInquiry)
{
    std::vector<uint8_t> data;
    uplinqwire::SEndpoint from;
    // Must come before start(): a later drain could swallow the very inquiry that is awaited
    // below.
    while (m_listener.receive(data, from, 0)) { }
    ASSERT_TRUE(start());
    ASSERT_TRUE(m_listener.receive(data, m_library, 5000));
    if (pInquiry)
        *pInquiry = std::move(data);
}

uplinqwire::SEndpoint CLanFixture::exchangeEndpoint(termsim::CLanTerminal& terminal)
{
    uplinqwire::SEndpoint endpoint;
    uplinqwire::parseIpv4(terminal.state().strIp, endpoint.nAddress);
    endpoint.nPort = terminal.exchangePort();
    return endpoint;
}

bool CLanFixture::lists(const LANPROBE_ACTIVATION_CHECK& check, const uplinqwire::SEndpoint& endpoint)
{
    // The count is capped, so that a dwClaimants above the maximum does not lead the search past
    // the array.
    return std::any_of(check.claimants, check.claimants + std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS),
                       [&](const LANPROBE_ENDPOINT& e) { return sameEndpoint(e, endpoint); });
}

bool CLanFixture::sameEndpoint(const LANPROBE_ENDPOINT& endpoint, const uplinqwire::SEndpoint& other)
{
    return endpoint.wPort == other.nPort && other.ip() == endpoint.szIPv4;
}

void CLanFixture::TearDown()
{
    if (!insideNamespace())
        return;
    Lanprobe_Stop();
    // Terminals log through a lambda that holds this fixture. The mutex and the log are declared
    // after m_terminals and so are destroyed before it; terminals left to the destructor could log
    // into dead members.
    m_terminals.clear();
    Lanprobe::setSettings(Lanprobe::SSettings());
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(m_strLogFolder, error);
}

termsim::CLanTerminal& CLanFixture::addTerminal(int nHost,
                                                const std::function<void(termsim::SLanTerminalConfig&)>& adjust)
{
    termsim::SLanTerminalConfig config = lanTerminalConfig(m_settings, nHost);
    // Runs after the defaults are filled in and before the terminal is built, so a test can
    // override any setting.
    if (adjust)
        adjust(config);
    auto pTerminal = std::make_unique<termsim::CLanTerminal>(config, [this](const std::string& strLine) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecLog.push_back(strLine);
    });
    std::string strError;
    // EXPECT, as ASSERT cannot be used in a function that returns a value; a terminal that failed
    // to start is still kept and returned.
    EXPECT_TRUE(pTerminal->start(strError)) << strError;
    m_terminals.push_back(std::move(pTerminal));
    // The reference outlives later additions: when the vector grows it moves the pointers, not the
    // terminals.
    return *m_terminals.back();
}

bool CLanFixture::start()
{
    return Lanprobe_Start_V30(&CLanFixture::onDevice, 1, this) == 1;
}

void CLanFixture::onDevice(const LANPROBE_DEVICE_INFO* pInfo, void* pUser)
{
    auto* pSelf = static_cast<CLanFixture*>(pUser);
    // With keeping switched off, late callbacks are not counted either, and a wait for a callback
    // runs to its timeout.
    if (!pSelf->m_bKeepCallbacks)
        return;
    std::lock_guard<std::mutex> lock(pSelf->m_mutex);
    if (pSelf->m_bStopped)
        ++pSelf->m_nLateCallbacks;
    pSelf->m_vecCallbacks.push_back(SCallback{*pInfo, std::this_thread::get_id(), pUser});
    pSelf->m_condition.notify_all();
}

bool CLanFixture::waitFor(const std::function<bool(const std::vector<SCallback>&)>& predicate, int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate runs with m_mutex held, so it must not call callbacks(), count() or
    // logLines(), which would lock it again. Callbacks already stored count at once; on timeout
    // the result is the predicate's last answer.
    return m_condition.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return predicate(m_vecCallbacks); });
}

std::vector<SCallback> CLanFixture::callbacks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecCallbacks;
}

size_t CLanFixture::count(uint32_t nKind, const std::string& strSerial)
{
    size_t nCount = 0;
    // Works on a snapshot, so the lock is not held while counting. An empty strSerial matches
    // every serial.
    for (const SCallback& callback : callbacks()) {
        if (callback.info.dwEventKind == nKind && (strSerial.empty() || strSerial == callback.info.szSerialNo))
            ++nCount;
    }
    return nCount;
}

bool CLanFixture::waitReported(const std::string& strSerial)
{
    return waitFor([&](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(),
                           [&](const SCallback& callback) { return strSerial == callback.info.szSerialNo; });
    });
}

bool CLanFixture::waitForKind(uint32_t nKind, const std::string& strSerial, LANPROBE_DEVICE_INFO& info, size_t nAtLeast)
{
    const bool bFound = waitFor([&](const std::vector<SCallback>& all) {
        size_t nSeen = 0;
        for (const SCallback& callback : all) {
            if (callback.info.dwEventKind == nKind && strSerial == callback.info.szSerialNo) {
                // Overwritten at each match, so the latest one remains. It is filled even when the
                // wait fails: with nAtLeast 2 and a single match, info holds that match and the
                // result is false.
                info = callback.info;
                ++nSeen;
            }
        }
        return nSeen >= nAtLeast;
    });
    return bFound;
}

void CLanFixture::forgetCallbacks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lets a later wait see only new callbacks; the late count and the terminal log are kept.
    m_vecCallbacks.clear();
}

std::vector<std::string> CLanFixture::logLines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecLog;
}

bool CLanFixture::waitInquiring(const std::function<bool()>& condition)
{
    // Dated back one second, past the 250 ms gap, so the first pass sends an inquiry at once. This
    // is the real clock, which advanceClock() does not move.
    auto last = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    return vlmtest::waitUntil([&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - last >= std::chrono::milliseconds(250)) {
            Lanprobe_SendInquiry();
            last = now;
        }
        return condition();
    });
}

uplinqwire::SPresence CLanFixture::presenceOf(const std::string& strSerial, const std::string& strMac, bool bActivated,
                                              const std::string& strIp)
{
    using namespace uplinqwire;
    SPresence presence;
    presence.eReason = EPresenceReason::Hello;
    presence.bActivated = bActivated;
    presence.nType = 0x9820;
    presence.nPort = 8000;
    presence.texts[kTextSerial] = strSerial;
    presence.texts[kTextMac] = strMac;
    // Only the address the presence claims; the datagram's source is decided by the socket that
    // sends it.
    presence.texts[kTextIpv4] = strIp;
    presence.texts[kTextMask] = "255.0.0.0";
    presence.texts[kTextGateway] = "127.0.0.1";
    presence.texts[kTextVersion] = "V1";
    presence.texts[kTextDescription] = "DS-SIM";
    return presence;
}

} // namespace lanprobetest

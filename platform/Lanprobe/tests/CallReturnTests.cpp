// A call that changed what the library holds of a terminal (an activation,
// a change of parameters, a password reset) returns only once every record
// the library queued before its result went to the callback, 5 s at most,
// and at once when it is made inside the callback; calls that only read
// never wait for the callback. The callback is held on a record while a
// burst of records waits behind it in the library's queue, then let go slowly.
#include "CLanFixture.h"
#include "CSpoofer.h"

#include <WaitUntil.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace lanprobetest;

namespace {

const size_t kQueued = 40; // records of a burst: one library turn (256 datagrams at most)
const char* const kFirstPassword = "First#Password9";
const char* const kRenewedPassword = "Renewed#2026pw";
const std::string kResetFile = "<ResetFile><Device>SN74</Device><Code>c74e01</Code></ResetFile>";
const char* const kNeighbourIp = "127.0.0.90";

using Clock = std::chrono::steady_clock;

class CallReturnTest : public CLanFixture
{
protected:
    void SetUp() override { setUpListening(); }
    void TearDown() override
    {
        releaseAll();
        m_neighbour.stop();
        CLanFixture::TearDown();
    }

    // Starts the library with the holding callback and learns its address.
    void startHeld()
    {
        std::vector<uint8_t> data;
        uplinqwire::SEndpoint from;
        while (m_listener.receive(data, from, 0)) { }
        ASSERT_EQ(1, Lanprobe_Start_V30(&CallReturnTest::onRecord, 1, this));
        ASSERT_TRUE(m_listener.receive(data, m_library, 5000));
        if (m_bNeighbourStarted)
            return;
        std::string strError;
        ASSERT_TRUE(m_neighbour.start(kNeighbourIp, strError)) << strError;
        m_bNeighbourStarted = true;
    }

    // Waits until the library reported each terminal.
    void waitListed()
    {
        for (const auto& pTerminal : m_terminals) {
            const std::string strSerial = pTerminal->state().strSerial;
            ASSERT_TRUE(waitInquiring([&] { return delivered(strSerial) > 0; })) << strSerial;
        }
    }

    // The library's callback is held on the burst's first record (strPrefix + "0")
    // while the burst's others wait in its queue: they came in one datagram
    // burst while the callback was held on a record before them.
    void queueBehindAHeldRecord(const std::string& strPrefix)
    {
        const std::string strGate = "gate " + strPrefix;
        hold({strGate, strPrefix + "0"});
        announce(strGate);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return isHeld(strGate); }));
        for (size_t n = 0; n < kQueued; ++n)
            announce(strPrefix + std::to_string(n));
        release(strGate);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return isHeld(strPrefix + "0"); }));
    }

    void announce(const std::string& strSerial)
    {
        m_neighbour.announce(m_library, presenceOf(strSerial, "02-4C-00-00-AA-01", true, kNeighbourIp));
    }

    void hold(const std::set<std::string>& serials)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_setHold.insert(serials.begin(), serials.end());
    }
    void release(const std::string& strSerial)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_setHold.erase(strSerial);
        m_condition.notify_all();
    }
    void releaseAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_setHold.clear();
        m_condition.notify_all();
    }
    bool isHeld(const std::string& strSerial)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strHeld == strSerial;
    }
    // Records delivered whose serial begins with the prefix.
    size_t delivered(const std::string& strPrefix)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t nCount = 0;
        for (const std::string& strSerial : m_vecDelivered)
            nCount += strSerial.rfind(strPrefix, 0) == 0 ? 1 : 0;
        return nCount;
    }

    static int changeMask(termsim::CLanTerminal& terminal, const char* szMask)
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::snprintf(param.szMask, sizeof(param.szMask), "%s", szMask);
        param.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_MASK;
        return change(terminal, param);
    }
    static int changeAddress(termsim::CLanTerminal& terminal, const char* szIp)
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", szIp);
        param.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4;
        return change(terminal, param);
    }
    static int change(termsim::CLanTerminal& terminal, const LANPROBE_NET_PARAM& param)
    {
        const termsim::SLanTerminalConfig config = terminal.state();
        LANPROBE_NET_RESULT result;
        return Lanprobe_ModifyDeviceNetParamOfSerial(config.strSerial.c_str(), config.strMac.c_str(),
                                                     config.strPassword.c_str(), &param, &result, sizeof(result));
    }
    int reset(termsim::CLanTerminal& terminal)
    {
        const std::string strPath = logFolder() + "/reset.xml";
        std::ofstream(strPath, std::ios::binary) << kResetFile;
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szFilePath, sizeof(info.szFilePath), "%s", strPath.c_str());
        std::snprintf(info.szPassword, sizeof(info.szPassword), "%s", kRenewedPassword);
        return Lanprobe_ResetPasswd(terminal.state().strSerial.c_str(), &info);
    }
    termsim::CLanTerminal& addResettable(int nHost)
    {
        return addTerminal(nHost, [](termsim::SLanTerminalConfig& c) {
            c.resetFile.assign(kResetFile.begin(), kResetFile.end());
            c.bLoginService = false;
        });
    }
    termsim::CLanTerminal& addToActivate(int nHost)
    {
        return addTerminal(nHost, [](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
            c.bLoginService = false;
        });
    }
    termsim::CLanTerminal& addActivated(int nHost)
    {
        return addTerminal(nHost, [](termsim::SLanTerminalConfig& c) { c.bLoginService = false; });
    }

    // What a call returned, its last error and how many records of the
    // burst had gone to the callback when it returned.
    struct SReturn
    {
        int nResult = 0;
        uint32_t nError = 0;
        size_t nDelivered = 0;
        Clock::duration took{};
    };
    std::future<SReturn> callAsync(const std::function<int()>& call, const std::string& strPrefix)
    {
        return std::async(std::launch::async, [this, call, strPrefix] {
            SReturn out;
            const auto tStart = Clock::now();
            out.nResult = call();
            out.nError = Lanprobe_GetLastError();
            out.nDelivered = delivered(strPrefix);
            out.took = Clock::now() - tStart;
            return out;
        });
    }
    // Lets the held burst go, each record taking the callback a while.
    void letGoSlowly(const std::string& strPrefix)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_strSlow = strPrefix;
        }
        release(strPrefix + "0");
    }
    static bool ready(std::future<SReturn>& call)
    {
        return call.wait_for(std::chrono::milliseconds(vlmtest::kHangBoundMs)) == std::future_status::ready;
    }

    // One act on a terminal, and when the terminal has taken it.
    struct SChange
    {
        const char* szName;
        std::function<int()> call;
        std::function<bool()> taken;
    };
    // Runs the change while a burst waits behind a held record, lets the
    // burst go slowly once the terminal took the change, and expects the
    // call's result only after the whole burst went to the callback.
    void expectReturnAfterTheQueue(const SChange& change, int nResult, uint32_t nError)
    {
        SCOPED_TRACE(change.szName);
        const std::string strPrefix = "Q" + std::to_string(m_nBursts++) + "-";
        ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord(strPrefix));
        std::future<SReturn> call = callAsync(change.call, strPrefix);
        const bool bTaken = vlmtest::waitUntil(change.taken);
        letGoSlowly(strPrefix);
        ASSERT_TRUE(ready(call));
        const SReturn out = call.get();
        EXPECT_TRUE(bTaken);
        EXPECT_EQ(nResult, out.nResult) << out.nError;
        EXPECT_EQ(nError, nResult == 0 ? out.nError : 0u);
        EXPECT_EQ(kQueued, out.nDelivered) << "the call returned before the records queued before its result";
    }

    // Runs the function inside the callback on the record of this serial.
    void runInside(const std::string& strSerial, std::function<void()> fnInside)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strInsideAt = strSerial;
        m_fnInside = std::move(fnInside);
    }

    std::atomic<size_t> m_nLate{0}; // callbacks after Lanprobe_Stop returned (m_bStopped)
    CSpoofer m_neighbour;           // says hello for the serials of the bursts
    bool m_bNeighbourStarted = false;
    int m_nBursts = 0;

private:
    static void onRecord(const LANPROBE_DEVICE_INFO* pInfo, void* pUser)
    {
        auto* pSelf = static_cast<CallReturnTest*>(pUser);
        const std::string strSerial = pInfo->szSerialNo;
        if (pSelf->m_bStopped)
            ++pSelf->m_nLate;
        std::unique_lock<std::mutex> lock(pSelf->m_mutex);
        if (strSerial == pSelf->m_strInsideAt && pSelf->m_fnInside) {
            const std::function<void()> fnInside = pSelf->m_fnInside;
            lock.unlock();
            fnInside();
            lock.lock();
        }
        pSelf->m_vecDelivered.push_back(strSerial);
        if (pSelf->m_setHold.count(strSerial)) {
            pSelf->m_strHeld = strSerial;
            pSelf->m_condition.wait_for(lock, std::chrono::milliseconds(vlmtest::kHangBoundMs),
                                        [&] { return pSelf->m_setHold.count(strSerial) == 0; });
            pSelf->m_strHeld.clear();
        } else if (!pSelf->m_strSlow.empty() && strSerial.rfind(pSelf->m_strSlow, 0) == 0) {
            // A callback with work to do per record: the burst takes it a
            // few hundred milliseconds, far less than the 5 s bound.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::mutex m_mutex; // everything below
    std::condition_variable m_condition;
    std::string m_strInsideAt;
    std::function<void()> m_fnInside;
    std::set<std::string> m_setHold;
    std::string m_strHeld;
    std::string m_strSlow;
    std::vector<std::string> m_vecDelivered;
};

// Each kind of change: the call returns only after the burst queued before
// its result went to the callback, which was held until the terminal had
// taken the change.
TEST_F(CallReturnTest, AChangeReturnsAfterEveryRecordQueuedBeforeItsResult)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& kept = addActivated(71);
    termsim::CLanTerminal& moved = addActivated(72);
    termsim::CLanTerminal& activated = addToActivate(73);
    termsim::CLanTerminal& resettable = addResettable(74);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    const SChange changes[] = {
        {"a change that keeps the address", [&] { return changeMask(kept, "255.255.0.0"); },
         [&] { return kept.state().strMask == "255.255.0.0"; }},
        {"a change that moves the terminal", [&] { return changeAddress(moved, "127.0.5.72"); },
         [&] { return moved.state().strIp == "127.0.5.72"; }},
        {"an activation", [&] { return Lanprobe_ActivateDevice("SN73", kFirstPassword); },
         [&] { return activated.passwordIs(kFirstPassword); }},
        {"a password reset", [&] { return reset(resettable); },
         [&] { return resettable.passwordIs(kRenewedPassword); }},
    };
    for (const SChange& c : changes)
        ASSERT_NO_FATAL_FAILURE(expectReturnAfterTheQueue(c, 1, 0));
}

// A change, reset or activation the terminal took but that the known
// terminals' file could not keep (3021) changed what the library holds of the terminal too
// (it keeps it until the client ends): it returns as late as any other.
TEST_F(CallReturnTest, AChangeTheKnownTerminalsFileCannotKeepAlsoReturnsAfterTheRecordsBeforeIt)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    termsim::CLanTerminal& changed = addActivated(75);
    termsim::CLanTerminal& resettable = addResettable(74);
    termsim::CLanTerminal& activated = addToActivate(73);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    // A folder in the lock's place: no write can take the lock.
    ASSERT_EQ(0, ::mkdir((m_settings.strKnownFile + ".lock").c_str(), 0700));
    const SChange changes[] = {
        {"a change", [&] { return changeMask(changed, "255.255.0.0"); },
         [&] { return changed.state().strMask == "255.255.0.0"; }},
        {"a password reset", [&] { return reset(resettable); },
         [&] { return resettable.passwordIs(kRenewedPassword); }},
        {"an activation", [&] { return Lanprobe_ActivateDevice("SN73", kFirstPassword); },
         [&] { return activated.passwordIs(kFirstPassword); }},
    };
    for (const SChange& c : changes)
        ASSERT_NO_FATAL_FAILURE(expectReturnAfterTheQueue(c, 0, LANPROBE_ERR_NOT_RECORDED));
}

// Several changes at once, while the burst waits behind a held record: each
// returns only once the whole burst went to the callback.
TEST_F(CallReturnTest, ChangesMadeAtOnceEachReturnAfterTheRecordsQueuedBeforeThem)
{
    LANPROBE_IN_NAMESPACE();
    std::vector<termsim::CLanTerminal*> changed;
    for (int nHost = 81; nHost <= 84; ++nHost)
        changed.push_back(&addActivated(nHost));
    termsim::CLanTerminal& activated = addToActivate(85);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord("M-"));
    std::vector<std::future<SReturn>> calls;
    for (termsim::CLanTerminal* pTerminal : changed)
        calls.push_back(callAsync([pTerminal] { return changeMask(*pTerminal, "255.255.0.0"); }, "M-"));
    calls.push_back(callAsync([] { return Lanprobe_ActivateDevice("SN85", kFirstPassword); }, "M-"));
    const bool bTaken = vlmtest::waitUntil([&] {
        for (termsim::CLanTerminal* pTerminal : changed)
            if (pTerminal->state().strMask != "255.255.0.0")
                return false;
        return activated.passwordIs(kFirstPassword);
    });
    letGoSlowly("M-");
    EXPECT_TRUE(bTaken);
    for (std::future<SReturn>& call : calls) {
        ASSERT_TRUE(ready(call));
        const SReturn out = call.get();
        EXPECT_EQ(1, out.nResult) << out.nError;
        EXPECT_EQ(kQueued, out.nDelivered);
    }
}

// A callback that does not let go: the change returns after the 5 s bound,
// not sooner (the records have not gone) and not never.
TEST_F(CallReturnTest, AChangeWaitsForAHeldCallbackNoLongerThanTheBound)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addActivated(71);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord("H-"));
    std::future<SReturn> call = callAsync([&] { return changeMask(terminal, "255.255.0.0"); }, "H-");
    const bool bReturned = ready(call);
    releaseAll();
    ASSERT_TRUE(bReturned) << "the change waited for the held callback beyond the bound";
    const SReturn out = call.get();
    EXPECT_EQ(1, out.nResult) << out.nError;
    EXPECT_EQ(1u, out.nDelivered); // the held record alone
    EXPECT_GE(out.took, std::chrono::seconds(5));
}

// Calls that change nothing do not wait for a held callback.
TEST_F(CallReturnTest, CallsThatOnlyReadDoNotWaitForTheCallback)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addActivated(71);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord("R-"));
    const uplinqwire::SEndpoint own = exchangeEndpoint(terminal);
    LANPROBE_ENDPOINT at{};
    std::snprintf(at.szIPv4, sizeof(at.szIPv4), "%s", own.ip().c_str());
    at.wPort = own.nPort;
    const std::pair<const char*, std::function<int()>> calls[] = {
        {"the record",
         [] {
             LANPROBE_DEVICE_INFO info;
             return Lanprobe_GetDeviceRecord("SN71", &info);
         }},
        {"the record at its address",
         [&] {
             LANPROBE_DEVICE_INFO info;
             return Lanprobe_GetDeviceRecordAt("SN71", &at, &info);
         }},
        {"the activation check",
         [] {
             LANPROBE_ACTIVATION_CHECK check;
             return Lanprobe_CheckActivation("SN71", &check);
         }},
        {"an inquiry", [] { return Lanprobe_SendInquiry(); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        std::future<SReturn> running = callAsync(call.second, "R-");
        ASSERT_TRUE(ready(running));
        const SReturn out = running.get();
        EXPECT_EQ(1, out.nResult) << out.nError;
        // A local look-up: far below the 5 s a wait for the callback takes.
        EXPECT_LT(out.took, std::chrono::seconds(4));
    }
}

// A change made inside the callback, with records queued behind the one
// being delivered, returns at once: it cannot wait for them. They still go
// to the callback after it.
TEST_F(CallReturnTest, AChangeInsideTheCallbackReturnsAtOnceAndTheQueueStillFollows)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addActivated(71);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    std::atomic<int64_t> nTakenAt{0};
    std::atomic<int64_t> nReturnedAt{0};
    std::atomic<int> nResult{-1};
    runInside("I-0", [&] {
        nResult = changeMask(terminal, "255.255.0.0");
        nReturnedAt = Clock::now().time_since_epoch().count();
    });
    // The terminal's taking of the change, seen from outside.
    std::atomic<bool> bWatching{true};
    std::thread watcher([&] {
        while (bWatching && terminal.state().strMask != "255.255.0.0")
            std::this_thread::yield();
        nTakenAt = Clock::now().time_since_epoch().count();
    });
    hold({"gate I-"});
    announce("gate I-");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return isHeld("gate I-"); }));
    for (size_t n = 0; n < kQueued; ++n)
        announce("I-" + std::to_string(n));
    release("gate I-");
    const bool bAll = vlmtest::waitUntil([&] { return delivered("I-") == kQueued; });
    bWatching = false;
    watcher.join();
    EXPECT_TRUE(bAll) << "the records queued behind the change did not follow";
    EXPECT_EQ(1, nResult.load()) << Lanprobe_GetLastError();
    ASSERT_NE(0, nReturnedAt.load());
    EXPECT_LT(Clock::duration(nReturnedAt.load() - nTakenAt.load()), std::chrono::seconds(4))
        << "the change inside the callback waited for the records behind it";
}

// Lanprobe_Stop while a change waits for the held callback: the change
// returns with its result, the stop ends the callbacks, and a new start
// serves changes as before.
TEST_F(CallReturnTest, AStopWhileAChangeWaitsEndsBothAndTheLibraryStartsAgain)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addActivated(71);
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_NO_FATAL_FAILURE(waitListed());
    ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord("S-"));
    std::future<SReturn> call = callAsync([&] { return changeMask(terminal, "255.255.0.0"); }, "S-");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return terminal.state().strMask == "255.255.0.0"; }));
    std::future<int> stop = std::async(std::launch::async, [this] {
        const int nStopped = Lanprobe_Stop();
        m_bStopped = true;
        return nStopped;
    });
    letGoSlowly("S-");
    ASSERT_TRUE(ready(call));
    ASSERT_EQ(std::future_status::ready, stop.wait_for(std::chrono::milliseconds(vlmtest::kHangBoundMs)));
    EXPECT_EQ(1, stop.get());
    EXPECT_EQ(1, call.get().nResult);
    EXPECT_EQ(0u, m_nLate.load());

    m_bStopped = false;
    ASSERT_NO_FATAL_FAILURE(startHeld());
    ASSERT_TRUE(waitInquiring([&] {
        LANPROBE_DEVICE_INFO info;
        return Lanprobe_GetDeviceRecord("SN71", &info) == 1;
    }));
    ASSERT_NO_FATAL_FAILURE(queueBehindAHeldRecord("T-"));
    std::future<SReturn> again = callAsync([&] { return changeMask(terminal, "255.0.0.0"); }, "T-");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return terminal.state().strMask == "255.0.0.0"; }));
    letGoSlowly("T-");
    ASSERT_TRUE(ready(again));
    const SReturn out = again.get();
    EXPECT_EQ(1, out.nResult) << out.nError;
    EXPECT_EQ(kQueued, out.nDelivered);
}

} // namespace

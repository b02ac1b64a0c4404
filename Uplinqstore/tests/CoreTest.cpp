// Module control, last error, handle tables, settings, memory and port pools.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/CoreGlobalCtrl/CSecondClock.h"
#include "Base/MemoryMgr/MemoryMgr.h"
#include "Base/Utils/CCoreSignal.h"
#include "Base/Utils/CMemberMgrBase.h"
#include "Base/Utils/CMultiThreadControl.h"
#include "Base/Utils/CRWLock.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace Wirekit;

namespace {

// How long a test waits for what must happen, and how long it watches for
// what must not happen while the other side is held.
constexpr int kWaitMs = 10000;
// A passing test spends this time in full at every watch, so it is kept short, whereas kWaitMs is
// used up only when something fails.
constexpr int kWatchMs = 100;

// A flag one thread raises and another waits for.
class CLatch
{
public:
    // The flag is set under the mutex, so a waiter cannot miss it between testing the flag and
    // going to sleep. Nothing lowers it again: each latch serves one event.
    void Raise()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bRaised = true;
        }
        m_raised.notify_all();
    }
    // True once raised; false when iTimeoutMs pass first.
    bool WaitFor(int iTimeoutMs)
    {
        // Testing the flag in the wait covers a raise that came earlier and spurious wake-ups.
        // With a time of 0 the call just reports the present state.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_raised.wait_for(lock, std::chrono::milliseconds(iTimeoutMs), [this] { return m_bRaised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_raised;
    bool m_bRaised = false;
};

// Starts the core base for one test and stops it again.
class CoreBaseFixture : public ::testing::Test
{
protected:
    // A test body may call Fini and Init itself, as the settings test does, as long as the count
    // is back at one when TearDown runs.
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }
};

} // namespace

// No fixture here: the first half needs a core base that is not initialised, which also means that
// tests run earlier must have balanced their Init calls.
TEST(ModuleControl, InitAndFiniCountAndErrorBeforeInit)
{
    EXPECT_EQ(CoreBase_Fini(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 0u);
    // A call made before Init returns its failure value and leaves error 3, whereas the surplus
    // Fini above fails with error 0.
    EXPECT_EQ(COM_CoreBase_GetSDKBuildVersion(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 3u);
    char szIp[16];
    EXPECT_EQ(CoreBase_GetLocalIPv4String(szIp), -1);
    EXPECT_EQ(CoreBase_GetTimeoutLimitDependsOnNetwork(), 6);
    // Before Init the code itself comes back; after Init the same call returns 0.
    EXPECT_EQ(CoreBase_SetLastError(5), 5);

    // Init calls are counted: after two of them the first Fini leaves one, and the version can
    // still be read. Only the second Fini closes the module.
    ASSERT_EQ(CoreBase_Init(), 1);
    ASSERT_EQ(CoreBase_Init(), 1);
    EXPECT_EQ(COM_CoreBase_GetSDKBuildVersion(), 0x01000001);
    EXPECT_EQ(CoreBase_SetLastError(5), 0);
    EXPECT_EQ(CoreBase_Fini(), 1);
    EXPECT_EQ(COM_CoreBase_GetSDKBuildVersion(), 0x01000001); // still initialised once
    EXPECT_EQ(CoreBase_Fini(), 1);
    EXPECT_EQ(COM_CoreBase_GetSDKBuildVersion(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 3u);
}

namespace {

// A module whose resource set-up fails.
class CFailingModule : public CCtrlBase
{
protected:
    // A return of 0 reports failure, which makes Init fail in the test below.
    int InitAllResource() override { return 0; }
    void ReleaseAllResource() override { }
    int GetVersion() override { return 0; }
};

} // namespace

// The module has its own count, separate from the core base that the fixture started. The failed
// Init must leave that count at 0, so CheckInit reports error 3 and Fini has nothing to undo.
TEST_F(CoreBaseFixture, FailedResourceSetUpLeavesModuleUninitialised)
{
    CFailingModule module;
    EXPECT_EQ(module.Init(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    EXPECT_EQ(module.CheckInit(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 3u);
    EXPECT_EQ(module.Fini(), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 0u);
}

TEST_F(CoreBaseFixture, LastErrorIsPerThread)
{
    CoreBase_SetLastError(17);
    // The start value 99 differs from the expected 0, so the check proves that the thread really
    // wrote its result. The join before the check makes the read free of a race.
    uint32_t uOther = 99;
    std::thread([&] {
        uOther = CoreBase_GetLastError();
        CoreBase_SetLastError(41);
    }).join();
    EXPECT_EQ(uOther, 0u);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

// One thread stays inside a call, a second one runs the last Fini, and the test thread checks that
// Fini turns new calls away but does not return until the first thread has left.
TEST(ModuleControl, LastFiniWaitsForRunningCalls)
{
    ASSERT_EQ(CoreBase_Init(), 1);
    CCtrlBase &ctrl = *GetCoreBaseGlobalCtrl();
    CLatch inside;
    CLatch release;
    CLatch finiDone;
    // The scope lasts until the end of this lambda. Fini cannot have returned while it exists, so
    // the latch must still be down at the last check.
    std::thread caller([&] {
        CCtrlBase::CCallScope scope(ctrl);
        EXPECT_TRUE(scope.IsIn());
        inside.Raise();
        EXPECT_TRUE(release.WaitFor(kWaitMs));
        EXPECT_FALSE(finiDone.WaitFor(0));
    });
    EXPECT_TRUE(inside.WaitFor(kWaitMs));
    std::thread finisher([&] {
        CoreBase_Fini();
        finiDone.Raise();
    });
    // New calls are refused once the last Fini has taken the count to 0; from
    // then on it waits for the call inside, which is still counted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // A probe made before the last Fini takes effect gets in and leaves again within its round, so
    // it does not hold Fini up. The loop ends with the first refusal.
    bool bRefused = false;
    while (!bRefused && std::chrono::steady_clock::now() < deadline) {
        CCtrlBase::CCallScope probe(ctrl);
        bRefused = !probe.IsIn();
        std::this_thread::yield();
    }
    EXPECT_TRUE(bRefused);
    // Only the call inside may be counted, so a refused probe must have taken its own count back.
    // GetUseCount hands out a pointer to a counter other threads change, hence the atomic read.
    EXPECT_EQ(__atomic_load_n(ctrl.GetUseCount(), __ATOMIC_SEQ_CST), 1);
    EXPECT_FALSE(finiDone.WaitFor(kWatchMs));
    release.Raise();
    caller.join();
    finisher.join();
    EXPECT_TRUE(finiDone.WaitFor(0));
}

// Waiting on a signal that was not created fails at once instead of blocking. Posts are counted,
// not merged: two of them satisfy two waits, and the third wait finds nothing.
TEST_F(CoreBaseFixture, SignalCountsAndWaitFailsWhenNotCreated)
{
    CCoreSignal signal;
    EXPECT_EQ(signal.Wait(), 0);
    ASSERT_EQ(signal.Create(), 1);
    signal.Post();
    signal.Post();
    EXPECT_EQ(signal.TimedWait(0), 1);
    EXPECT_EQ(signal.TimedWait(0), 1);
    EXPECT_EQ(signal.TimedWait(0), 0);
    EXPECT_EQ(signal.Destroy(), 1);
}

// Freeze waits for a worker to arrive at CheckFreeze, so the worker must still be looping when it
// is called. That is why bStop is set only after Unfreeze.
TEST_F(CoreBaseFixture, FreezeHandshake)
{
    CMultiThreadControl control;
    ASSERT_EQ(control.CheckResource(), 1);
    std::atomic<bool> bStop{false};
    std::thread worker([&] {
        while (!bStop) {
            control.CheckFreeze();
            std::this_thread::yield();
        }
    });
    control.Freeze();
    control.Unfreeze();
    bStop = true;
    worker.join();
    // No thread ever calls CheckFreeze on this one, so NoMoreCheck is what lets Freeze return. The
    // 20 ms delay normally has Freeze waiting by then.
    CMultiThreadControl lonely;
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lonely.NoMoreCheck();
    });
    lonely.Freeze(); // returns once checking is off
    releaser.join();
}

namespace {

// A member whose Start succeeds or fails as the constructor was told, and which counts the Stop
// calls.
class CTestMember : public CMemberBase
{
public:
    explicit CTestMember(bool bStartOk) : m_bStartOk(bStartOk) { }
    int Start(void *) override { return m_bStartOk ? 1 : 0; }
    int Stop() override
    {
        ++s_iStops;
        return 1;
    }
    // Shared by all members of all tests, so a test sets it to 0 right before the step it wants to
    // count.
    static std::atomic<int> s_iStops;

private:
    bool m_bStartOk;
};
std::atomic<int> CTestMember::s_iStops{0};

// Opens the protected slot calls to the tests and supplies the members for the slots.
class CTestTable : public CMemberMgrBase
{
public:
    explicit CTestTable(unsigned int uCapacity) : CMemberMgrBase(uCapacity) { }
    using CMemberMgrBase::AllocIndex;
    using CMemberMgrBase::FreeIndex;

protected:
    CMemberBase *NewMemoryObject(const void *pParam) override
    {
        // The first argument of AllocIndex arrives here, and only whether it is null matters: null
        // makes a member whose Start fails. The memory class is required, as plain new returns
        // null for these objects.
        return new (MEMORY_CLASS_HEAP) CTestMember(pParam != nullptr);
    }
};

// Only its address is used, as a non-null parameter; the value is not read.
const int kStartOk = 1;

} // namespace

// Fresh slots are handed out in ascending order until the table is full, error 46. A slot in range
// but empty gives error 12, an index outside 0 to 2 gives 17.
TEST_F(CoreBaseFixture, HandleTableOfThreeRotatesAndReusesFreedSlot)
{
    CTestTable table(3);
    EXPECT_EQ(table.FreeIndex(0, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 12u);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 0);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 1);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 2);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), -1);
    EXPECT_EQ(CoreBase_GetLastError(), 46u);
    EXPECT_EQ(table.FreeIndex(-1, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(table.FreeIndex(3, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    CTestMember::s_iStops = 0;
    // Freeing stops the member exactly once. Slot 1 is then the only free one, so the next
    // allocation must return it although the search has moved past it.
    EXPECT_EQ(table.FreeIndex(1, 1), 1);
    EXPECT_EQ(CTestMember::s_iStops, 1);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 1);
    EXPECT_EQ(table.GetMember(1)->GetMemberIndex(), 1);
    EXPECT_EQ(table.GetMemberNum(), 3u);
}

// Freed slots go to the back of the line, so that an old handle does not at once name somebody
// else's member.
TEST_F(CoreBaseFixture, HandleTableRefusesAClosedHandleAndHandsOutTheLeastRecentlyFreedSlot)
{
    CTestTable table(4);
    const int iOld = table.AllocIndex(&kStartOk, nullptr);
    ASSERT_GE(iOld, 0);
    ASSERT_EQ(table.FreeIndex(iOld, 1), 1);
    const int iNew = table.AllocIndex(&kStartOk, nullptr);
    ASSERT_GE(iNew, 0);
    EXPECT_NE(iNew, iOld);
    // A late call on the closed handle reaches nothing and leaves the new member alone.
    EXPECT_EQ(table.GetMember(iOld), nullptr);
    CTestMember::s_iStops = 0;
    EXPECT_EQ(table.FreeIndex(iOld, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 12u);
    EXPECT_EQ(CTestMember::s_iStops, 0);
    ASSERT_NE(table.GetMember(iNew), nullptr);
    EXPECT_EQ(table.GetMember(iNew)->GetMemberIndex(), iNew);
    // Slots come back in the order they were freed.
    const int iThird = table.AllocIndex(&kStartOk, nullptr);
    // With slots handed out from 0 the free line is now just 0. Freeing 3 and then 2 makes it 0,
    // 3, 2, which is the order the last three allocations must follow.
    const int iFourth = table.AllocIndex(&kStartOk, nullptr);
    ASSERT_EQ(table.FreeIndex(iFourth, 1), 1);
    ASSERT_EQ(table.FreeIndex(iThird, 1), 1);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), iOld);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), iFourth);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), iThird);
}

TEST_F(CoreBaseFixture, HandleTableFailedStartLeavesNothingAndNeverLockedSlotFails)
{
    CTestTable table(10);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 0);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 1);
    EXPECT_EQ(table.AllocIndex(&kStartOk, nullptr), 2);
    CTestMember::s_iStops = 0;
    // The null parameter makes Start fail. The slot is given back, the count stays at 3, and Stop
    // is not called for a member that never started.
    EXPECT_EQ(table.AllocIndex(nullptr, nullptr), -1);
    EXPECT_EQ(CTestMember::s_iStops, 0);
    EXPECT_EQ(table.GetMemberNum(), 3u);
    // Index 9 is inside the table of ten but was never used, so the error is 12 for an empty slot,
    // not 17 for a bad index.
    EXPECT_EQ(table.LockMember(9), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 12u);
}

// Time-outs outside their range are pulled to the nearest limit instead of being refused: 100
// becomes 300 and 100000 becomes 75000. The second value passes through unchanged.
TEST_F(CoreBaseFixture, SettingsClampAndReset)
{
    ASSERT_EQ(CoreBase_SetConnectTimeOut(100, 7), 1);
    uint32_t dwTimeout = 0;
    int iValue2 = 0;
    CoreBase_GetConnectTimeOut(&dwTimeout, &iValue2);
    EXPECT_EQ(dwTimeout, 300u);
    EXPECT_EQ(iValue2, 7);
    CoreBase_SetConnectTimeOut(100000, 0);
    CoreBase_GetConnectTimeOut(&dwTimeout, nullptr);
    EXPECT_EQ(dwTimeout, 75000u);
    CoreBase_SetRecvTimeOut(500);
    EXPECT_EQ(CoreBase_GetModuleRecvTime(0x30400), 1000u);
    // Environment 2 is refused and changes nothing; environment 1 raises the limit from 6 to 18.
    EXPECT_EQ(CoreBase_SetNetworkEnvironment(2), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_SetNetworkEnvironment(1), 1);
    EXPECT_EQ(CoreBase_GetTimeoutLimitDependsOnNetwork(), 18);
    // A range that starts at 0 but has an end is refused, while 0 for both is accepted and
    // switches port binding off, as the port pool test shows.
    const uint16_t badRange[2] = {0, 5000};
    EXPECT_EQ(CoreBase_SetSDKLocalCfg(0, badRange), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    uint32_t aAbility[17] = {};
    EXPECT_EQ(CoreBase_GetCfgAbility(aAbility), 1);
    EXPECT_EQ(aAbility[0], 2048u);

    // After the last Fini and a new Init everything is back at its start value.
    CoreBase_Fini();
    ASSERT_EQ(CoreBase_Init(), 1);
    CoreBase_GetConnectTimeOut(&dwTimeout, nullptr);
    EXPECT_EQ(dwTimeout, 3500u);
    EXPECT_EQ(CoreBase_GetTimeoutLimitDependsOnNetwork(), 6);
}

TEST_F(CoreBaseFixture, AddressUtilities)
{
    EXPECT_EQ(CoreBase_CheckIPStr("192.168.1.1"), 1);
    EXPECT_EQ(CoreBase_CheckIPStr("192.168.1.256"), 0);
    EXPECT_EQ(CoreBase_CheckIPStr("1.2.3"), 0);
    EXPECT_EQ(CoreBase_CheckIPStr("fe80::1"), 1);
    // Refused although it is well-formed IPv6 text.
    EXPECT_EQ(CoreBase_CheckIPStr("::"), 0);
    EXPECT_EQ(CoreBase_CheckIPStr("abc"), 0);
    // The result is in network byte order, so on a little-endian machine the first part, 10, is
    // the lowest byte. The call below takes the opposite, 0x0A000001 with 10 in the highest byte,
    // so the two are not inverses without a byte swap.
    EXPECT_EQ(CoreBase_StrtoIpv4("10.0.0.1"), 0x0100000Au);
    char szText[16];
    CoreBase_Ipv4toStr(0x0A000001, szText);
    EXPECT_STREQ(szText, "10.0.0.1");
    char szHost[128] = {};
    CoreBase_DomainParse("192.168.0.10", szHost, 0);
    EXPECT_STREQ(szHost, "192.168.0.10");
    char szXml[16] = {};
    EXPECT_EQ(CoreBase_EncodeXMLData("a\r\nb", 5, szXml), 2);
    EXPECT_EQ(std::string(szXml, 2), "ab");
    EXPECT_EQ(CoreBase_EncodeXMLDataEx("a+b", 4, szXml), 5);
    EXPECT_EQ(std::string(szXml, 5), "a%2Bb");
    uint8_t abyAddr[16];
    // Success is 0 here, not 1 as in the check calls above.
    EXPECT_EQ(CoreBase_StrtoIpv6("::ffff:192.168.1.1", abyAddr), 0);
    char szV6[128];
    EXPECT_STREQ(CoreBase_Ipv6toStr(abyAddr, szV6), "::ffff:192.168.1.1");
}

TEST_F(CoreBaseFixture, ClassPoolsGrowShrinkAndCheckSizes)
{
    MemoryMgr *pMgr = MemoryMgr::Instance();
    ASSERT_NE(pMgr, nullptr);
    void *pSmall = pMgr->NewMemory(12, 6);
    ASSERT_NE(pSmall, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pSmall) % 16, 0u);
    // Class 6 serves 12 bytes, but 4096 is more than its blocks hold; such a request fails with an
    // error and is not passed on to the heap.
    EXPECT_EQ(pMgr->NewMemory(4096, 6), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    pMgr->DelMemory(pSmall);

    // A variable class takes its size from the first request and holds one chunk of 64.
    std::vector<void *> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.push_back(pMgr->NewMemory(100, 10));
        ASSERT_NE(blocks.back(), nullptr);
    }
    EXPECT_EQ(pMgr->NewMemory(100, 10), nullptr);
    // This is class 10 once more. All 64 blocks are still out, so a request of another size must
    // fail too.
    EXPECT_EQ(pMgr->NewMemory(101, 11 - 1), nullptr);
    for (void *p : blocks) {
        pMgr->DelMemory(p);
    }
    pMgr->DelMemory(blocks.front()); // second release only logs
    // Returning blocks does not give the chunk back; it stays for reuse until ReleaseMemPools,
    // which can drop it because all 64 blocks are home. The next request builds a new one.
    EXPECT_EQ(pMgr->ClassPoolChunkCount(10), 1u);
    pMgr->ReleaseMemPools();
    EXPECT_EQ(pMgr->ClassPoolChunkCount(10), 0u);
    EXPECT_NE(pMgr->NewMemory(100, 10), nullptr);
    EXPECT_EQ(pMgr->ClassPoolChunkCount(10), 1u);
}

TEST_F(CoreBaseFixture, BlockMemoryUnitsAndLimit)
{
    EXPECT_EQ(CoreBase_NewBlockMemory(100, 2), nullptr);
    EXPECT_EQ(CoreBase_NewBlockMemory(100, 16), nullptr);
    // The limit has to be set before the units are taken. With one heap block of 32 units allowed,
    // the loop uses up everything and the 33rd request must fail.
    ASSERT_EQ(CoreBase_SetBoostMemMaxBlockNum(1, 1), 1);
    std::vector<void *> units;
    for (int i = 0; i < 32; ++i) {
        units.push_back(CoreBase_NewBlockMemory(100, 1));
        ASSERT_NE(units.back(), nullptr) << i;
    }
    EXPECT_EQ(CoreBase_NewBlockMemory(100, 1), nullptr); // one heap block of 32 units, limit 1
    for (void *p : units) {
        CoreBase_DelBlockMemory(p);
    }
    // The heap block outlives its units and goes only when the pool is released.
    EXPECT_EQ(MemoryMgr::Instance()->OrderedPoolBlockCount(1), 1u);
    EXPECT_EQ(CoreBase_ReleaseSDKMemPool(0), 1);
    EXPECT_EQ(MemoryMgr::Instance()->OrderedPoolBlockCount(1), 0u);
    EXPECT_EQ(CoreBase_SetMemPoolBlockSize(4, 10), 0);
    EXPECT_EQ(CoreBase_NewArray(0), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

TEST_F(CoreBaseFixture, PortPoolHandsOutTheRange)
{
    PortPool &pool = GetCoreBaseGlobalCtrl()->TcpPool();
    // A range whose start lies above its end is refused and leaves the pool empty.
    EXPECT_EQ(pool.SetRange(5001, 5000), -1);
    EXPECT_EQ(pool.Size(), 0);
    // The range spans 1001 ports, yet the pool holds 599, so the pool size does not tell how wide
    // the range was.
    EXPECT_EQ(pool.SetRange(10000, 11000), 0);
    EXPECT_EQ(pool.Size(), 599);

    // Probe binds use the chosen local IPv4 address: make it loopback-independent
    // by handing out ports of a range picked from a free port.
    uqzpr::ZPR_ADDR_T any{};
    // Bound to port 0, the probe gets a free port from the system, which is then read back from
    // the socket. As long as the probe stays open, that port is known to be in use.
    const uqzpr::ZPR_SOCK_T probe = uqzpr::ZPR_CreateSocket(uqzpr::ZPR_AF_INET, SOCK_STREAM, 0);
    uqzpr::ZPR_MakeAddrByString(uqzpr::ZPR_AF_INET, "", 0, &any);
    ASSERT_EQ(uqzpr::ZPR_Bind(probe, &any), 0);
    uqzpr::ZPR_GetAddrBySockFd(probe, &any, nullptr);
    const uint16_t wBusy = uqzpr::ZPR_GetAddrPort(&any);

    // Only a port in use: no port, error 104, queue unchanged.
    ASSERT_EQ(pool.SetRange(wBusy, wBusy), 0);
    EXPECT_EQ(pool.GetPort(uqzpr::ZPR_AF_INET), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 104u);
    EXPECT_EQ(pool.Size(), 1);
    // The probe never had a connection, so nothing lingers on the port and it can be bound again
    // right away.
    uqzpr::ZPR_CloseSocket(probe);

    // Once free it is handed out, then the pool is empty until it comes back.
    EXPECT_EQ(pool.GetPort(uqzpr::ZPR_AF_INET), wBusy);
    EXPECT_EQ(pool.GetPort(uqzpr::ZPR_AF_INET), 0);
    // A port that was handed out leaves the pool until its user returns it here, which brings the
    // size back to 1.
    CoreBase_ResuseTcpPort(wBusy);
    EXPECT_EQ(pool.Size(), 1);

    CoreBase_SetUdpPortRange(6000, 6010);
    uint16_t wStart = 0;
    uint16_t wEnd = 0;
    CoreBase_GetUdpPortRange(&wStart, &wEnd);
    EXPECT_EQ(wStart, 6000);
    EXPECT_EQ(wEnd, 6010);
    // The UDP range is kept apart from the TCP one, and the ranges set directly on the pool above
    // do not show here either.
    CoreBase_GetTcpPortRange(&wStart, &wEnd);
    EXPECT_EQ(wStart, 0);
    // Setting a range through the local configuration also switches port binding on; two zeros
    // switch it off and empty the pool.
    const uint16_t range[2] = {20000, 20100};
    EXPECT_EQ(CoreBase_SetSDKLocalCfg(0, range), 1);
    EXPECT_EQ(CoreBase_IsTcpPortBindEnabled(), 1);
    const uint16_t off[2] = {0, 0};
    EXPECT_EQ(CoreBase_SetSDKLocalCfg(0, off), 1);
    EXPECT_EQ(CoreBase_IsTcpPortBindEnabled(), 0);
    EXPECT_EQ(pool.Size(), 0);
}

TEST_F(CoreBaseFixture, ObjectsNeedAMemoryClassAndStartUpBuildsTheAsyncStore)
{
    // Plain new on these objects gives null instead of throwing, so callers have to check the
    // pointer.
    EXPECT_EQ(new CTestMember(true), nullptr);
    CTestMember *pPooled = new (MEMORY_CLASS_LINK) CTestMember(true);
    ASSERT_NE(pPooled, nullptr);
    EXPECT_EQ(MemoryMgr::Instance()->ClassPoolChunkCount(MEMORY_CLASS_LINK), 1u);
    // The object returns to its pool, which keeps the chunk until ReleaseMemPools.
    delete pPooled;
    MemoryMgr::Instance()->ReleaseMemPools();
    EXPECT_EQ(MemoryMgr::Instance()->ClassPoolChunkCount(MEMORY_CLASS_LINK), 0u);
    // Nothing in this test touches the store, so its free count comes from Init alone.
    EXPECT_EQ(uqzpr::ZPR_AsyncIO_StoreFreeCount(), 100000);
}

// Two read locks are held together, and giving back one of them must not let the writer in.
TEST(RWLock, WriterWaitsForBothReaders)
{
    CRWLock rw;
    ASSERT_EQ(rw.CheckResouce(), 1);
    ASSERT_EQ(rw.ReadLock(), 1);
    ASSERT_EQ(rw.ReadLock(), 1);
    EXPECT_EQ(rw.TryWriteLock(), 0);
    CLatch writing;
    CLatch written;
    // The first latch is raised just before WriteLock, so the test thread does not start its watch
    // while the writer is still starting up; the second one shows that the lock was obtained.
    std::thread writer([&] {
        writing.Raise();
        EXPECT_EQ(rw.WriteLock(), 1);
        written.Raise();
        rw.WriteUnlock();
    });
    rw.ReadUnlock();
    // The writer is at WriteLock while one reader is still inside: it does not get the lock.
    EXPECT_TRUE(writing.WaitFor(kWaitMs));
    EXPECT_FALSE(written.WaitFor(kWatchMs));
    rw.ReadUnlock();
    EXPECT_TRUE(written.WaitFor(kWaitMs));
    writer.join();
}

TEST_F(CoreBaseFixture, ConfiguredClassSizeAppliesToPoolsCreatedLater)
{
    // The size must be set before the first request, as that request creates the pool with the
    // size then in force.
    ASSERT_EQ(CoreBase_SetMemPoolBlockSize(0, 200), 1);
    MemoryMgr *pMgr = MemoryMgr::Instance();
    void *pBlock = pMgr->NewMemory(200, 2);
    ASSERT_NE(pBlock, nullptr);
    // Blocks are rounded up to 16 bytes: 200 plus the header makes 224, room for 208.
    void *pRounded = pMgr->NewMemory(208, 2);
    EXPECT_NE(pRounded, nullptr);
    pMgr->DelMemory(pRounded);
    // With the 16 bytes of header, 209 makes 225 and no longer fits into a block of 224.
    EXPECT_EQ(pMgr->NewMemory(209, 2), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    pMgr->DelMemory(pBlock);
}

TEST_F(CoreBaseFixture, LocalAddressesAreListedAndChoicesChecked)
{
    // Addresses come as fixed entries of 16 bytes, enough for the longest IPv4 text with its
    // terminator, so entry i starts at 16 * i and 256 bytes hold 16 of them.
    char szList[256];
    int iCount = -1;
    int iBind = -1;
    ASSERT_EQ(CoreBase_GetLocalIP(szList, &iCount, &iBind), 1);
    EXPECT_GE(iCount, 0);
    EXPECT_EQ(iBind, 0);
    for (int i = 0; i < iCount; ++i) {
        EXPECT_EQ(CoreBase_CheckIPStr(szList + 16 * i), 1);
        EXPECT_STRNE(szList + 16 * i, "127.0.0.1");
    }
    // Choices count from 0, so the count itself is the first invalid one. On a machine without
    // other addresses the list is empty and the block below does not run.
    EXPECT_EQ(CoreBase_SetValidIP(static_cast<uint32_t>(iCount), 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    if (iCount > 0) {
        EXPECT_EQ(CoreBase_SetValidIP(static_cast<uint32_t>(iCount - 1), 1), 1);
        EXPECT_EQ(CoreBase_IsBindEnabled(), 1);
        char szChosen[16];
        EXPECT_EQ(CoreBase_GetLocalIPv4String(szChosen), 0);
        EXPECT_STREQ(szChosen, szList + 16 * (iCount - 1));
    }
    EXPECT_EQ(CoreBase_GetLocalIP(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

TEST_F(CoreBaseFixture, LibraryLocksPathsAndProxyTable)
{
    CCoreGlobalCtrlBase *pCtrl = GetCoreBaseGlobalCtrl();
    EXPECT_EQ(pCtrl->SSLLibLock(), 1);
    EXPECT_EQ(pCtrl->SSLLibUnlock(), 1);
    EXPECT_EQ(pCtrl->IconvLibLock(), 1);
    EXPECT_EQ(pCtrl->IconvLibUnlock(), 1);
    EXPECT_EQ(pCtrl->LoadDSo(3), nullptr);
    EXPECT_EQ(CoreBase_SetDllPath(3, "x"), 0);
    // Setting a path does not check that the library exists; the bad path shows only when LoadDSo
    // returns null. Kind 3, by contrast, is refused at once.
    EXPECT_EQ(CoreBase_SetDllPath(2, "/nonexistent/libnothing.so"), 1);
    EXPECT_EQ(pCtrl->LoadDSo(2), nullptr);

    // The table has 32 entries of 196 bytes. A mark in entry 5 shows that the right one is copied
    // out, and index 32 is the first one refused.
    uint8_t table[32][196] = {};
    table[5][0] = 0x5a;
    ASSERT_EQ(CoreBase_SetSDKLocalCfg(14, table), 1);
    uint8_t entry[196] = {};
    EXPECT_EQ(pCtrl->GetSocks5ProxyParam(5, entry), 1);
    EXPECT_EQ(entry[0], 0x5a);
    EXPECT_EQ(pCtrl->GetSocks5ProxyParam(32, entry), 0);
    uint8_t logCfg[256] = {};
    EXPECT_EQ(CoreBase_GetSDKLocalCfg(15, logCfg), 0); // not readable
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

// Four threads run 300 rounds each and hold at most one slot at a time out of eight. Every slot
// obtained is freed in the same round, so the table must be empty at the end.
TEST_F(CoreBaseFixture, HandleTableUnderConcurrentUse)
{
    CTestTable table(8);
    std::atomic<int> iFull{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                const int iHandle = table.AllocIndex(&kStartOk, nullptr);
                if (iHandle < 0) {
                    ++iFull;
                    continue;
                }
                // The read lock covers both lookups, so the member cannot go away between them,
                // and it is given back before this thread frees the slot.
                ASSERT_EQ(table.ReadLockMember(iHandle), 1);
                ASSERT_NE(table.GetMember(iHandle), nullptr);
                EXPECT_EQ(table.GetMember(iHandle)->GetMemberIndex(), iHandle);
                table.ReadUnlockMember(iHandle);
                ASSERT_EQ(table.FreeIndex(iHandle, 1), 1);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(table.GetMemberNum(), 0u);
}

TEST(ModuleControlDeathTest, ExitWithoutLastFiniEndsCleanly)
{
    // In this style the child process runs the test program anew instead of continuing from a bare
    // fork, which matters in a process that may already have several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CoreBase_Init();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The housekeeping counts seconds of the clock, however long its sleeps last.
TEST(HousekeepingSeconds, FollowTheClockAndMakeUpShortStalls)
{
    using namespace std::chrono;
    // Any fixed point will do: the clock object works on the times it is given, so the test needs
    // no sleeping.
    const Wirekit::CSecondClock::Clock::time_point start{};
    Wirekit::CSecondClock seconds(start);
    struct SStep
    {
        milliseconds at; // since the start
        uint32_t dwDue;
    };
    // All steps run on one object, so each result depends on the steps before it. Seconds are
    // counted from the start and not from the last call: after 5500, the next one is due at 6000.
    // After the long gap the count goes on from 60000, which makes 61000 the next.
    const SStep
        steps
            [] =
                {
                    {milliseconds(10), 0},    {milliseconds(999), 0},
                    {milliseconds(1000), 1},  {milliseconds(1010), 0},
                    {milliseconds(1990), 0},  {milliseconds(2005), 1},
                    {milliseconds(5500), 3}, // a stall: seconds 3, 4 and 5 are made up
                    {milliseconds(5990), 0},  {milliseconds(6000), 1},
                    {milliseconds(60000), 1}, // a suspended machine: the count starts again
                    {milliseconds(60990), 0}, {milliseconds(61000), 1},
                };
    for (const SStep &step : steps) {
        SCOPED_TRACE(step.at.count());
        EXPECT_EQ(seconds.Due(start + step.at), step.dwDue);
    }
    // Eleven seconds of the clock after the start, eleven were counted (the
    // log configuration, read every eleventh, takes over on time).
    Wirekit::CSecondClock fresh(start);
    uint32_t dwCounted = 0;
    // Of these 1100 calls, 10 ms apart, only those at whole seconds from 1000 to 11000 report one
    // due.
    for (int iMs = 10; iMs <= 11000; iMs += 10) {
        dwCounted += fresh.Due(start + milliseconds(iMs));
    }
    EXPECT_EQ(dwCounted, 11u);
}

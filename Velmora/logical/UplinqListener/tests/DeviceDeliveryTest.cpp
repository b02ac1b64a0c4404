// Events handed over by the centre's thread reach the registries on the GUI
// thread through the GUI listener's queued signal.
#include "CCenterTestSupport.h"

#include <CLogCapture.h>
#include "logical/UplinqListener/CUplinqCenter.h"
#include "logical/UplinqListener/CUplinqEventPool.h"
#include "logical/UplinqListener/CUplinqServerListener.h"

#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqgate/UplinqGate.h>

#include <QtTest/QTest>

#include <cstring>
#include <functional>
#include <thread>

#include <WaitUntil.h>

using namespace Velmora;
using namespace VelmoraTest;

namespace {

class DeliveryTest : public CCenterFolderTest
{
protected:
    void SetUp() override
    {
        CCenterFolderTest::SetUp();
        m_listener.attachCenter(&m_center);
        m_listener.registerToCenter();
    }
    void TearDown() override
    {
        m_listener.detachCenter();
        CCenterFolderTest::TearDown();
    }

    static CDeviceEvent* online(long nLoginId, const std::string& strAccount, const std::string& strIp, int nType = 1)
    {
        auto* pEvent = new CDeviceEvent(nLoginId, CDeviceEvent::KindOnline);
        SUplinqDeviceInfo info;
        info.strDeviceId = strAccount;
        info.strDevAddress = strIp;
        info.nDeviceType = nType;
        info.strSerialNo = "SN-" + strAccount;
        info.strText32 = "V5.0-" + strAccount;
        pEvent->setDeviceInfo(info);
        return pEvent;
    }

    // A terminal's state; or, with KindNoticesWithheld and no device type,
    // the registration notices' summary naming the account.
    static CDeviceEvent* state(const std::string& strAccount, bool bNormal, int nKind = CDeviceEvent::KindTerminalState,
                               int nType = 1)
    {
        auto* pEvent = new CDeviceEvent(99, nKind);
        SUplinqDeviceInfo info;
        info.strDeviceId = strAccount;
        info.nDeviceType = nType;
        SUplinqTerminalState terminal;
        terminal.bState = bNormal;
        terminal.strDevAccount = strAccount;
        terminal.strThirdText = bNormal ? "" : "screen dark";
        pEvent->setDeviceInfo(info);
        pEvent->setAlarmInfo(terminal);
        return pEvent;
    }

    // The registration SDK's notice of a refused registration as the
    // account: with a holder address, a claim on the id of the live link
    // nHolderLogin; without, the notice budget's summary. Then delivered.
    void refusal(const char* szAccount, long nHolderLogin, const char* szHolder = nullptr,
                 const char* szRefused = nullptr)
    {
        NET_UPLINQ_DEV_REG_INFO record{};
        record.dwSize = sizeof(record);
        std::strcpy(record.szDeviceID, szAccount);
        std::strcpy(record.szDevAddress, szRefused ? szRefused : "10.9.9.9");
        record.nDeviceType = 1;
        NET_UCMS_ID_IN_USE notice{};
        NET_UCMS_NOTICES_WITHHELD withheld{16, 600};
        if (szHolder) {
            notice.dwHolderLoginID = static_cast<uint32_t>(nHolderLogin);
            std::strcpy(notice.szHolderAddress, szHolder);
            std::strcpy(notice.szRefusedAddress, szRefused);
            CUplinqCenter::deviceEventCallback(nHolderLogin, NET_UCMS_DEV_ID_IN_USE, &record, sizeof(record), &notice,
                                               sizeof(notice), &m_center);
        } else {
            CUplinqCenter::deviceEventCallback(0, NET_UCMS_DEV_NOTICES_WITHHELD, &record, sizeof(record), &withheld,
                                               sizeof(withheld), &m_center);
        }
        deliver({});
    }

    // Queues the events, delivers them from a thread of their own, as the
    // centre's thread does, and runs the GUI loop until all are applied.
    void deliver(std::vector<CDeviceEvent*> events)
    {
        for (CDeviceEvent* pEvent : events)
            m_center.pushEvent(pEvent);
        std::thread([this] { m_center.run(); }).join();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return CEventMemPoolBase<CUplinqEventPool>::inUse() == 0; }, vlmtest::kHangBoundMs));
    }

    CUplinqCenter m_center;
    CUplinqServerListener m_listener;
};

} // namespace

TEST_F(DeliveryTest, OnlineEventForAKnownAccountKeepsTheOtherParameters)
{
    Datacourt::DeviceParam record = param("ACC-1", "10.0.0.1", "own-key");
    record.strRemark = "lobby wall";
    const auto pDevice = screens()->createDevice("Lobby", record);
    ASSERT_TRUE(pDevice);
    deliver({online(7, "ACC-1", "10.0.0.50")});
    EXPECT_EQ(pDevice->getLoginHandle(), 7);
    const Datacourt::DeviceParam now = pDevice->getDeviceParam();
    EXPECT_EQ(now.strIp, "10.0.0.50");
    EXPECT_EQ(now.strSerialNo, "SN-ACC-1");
    EXPECT_EQ(now.strName, "Lobby");
    EXPECT_EQ(now.strRemark, "lobby wall");
    EXPECT_EQ(now.strKey, "own-key");
    // The registration's software version is what the detail view shows.
    EXPECT_EQ(pDevice->getDeviceInfo().strSoftwareVersion, "V5.0-ACC-1");
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::ScreenDevice), 1);
}

TEST_F(DeliveryTest, OnlineEventForAKnownAddressTakesAFreshRecordWithTheCurrentName)
{
    Datacourt::DeviceParam record = param("OLD-ACC", "10.0.0.2");
    record.strRemark = "hall";
    const auto pDevice = screens()->createDevice("Hall", record);
    ASSERT_TRUE(pDevice);
    deliver({online(8, "NEW-ACC", "10.0.0.2")});
    EXPECT_EQ(pDevice->getLoginHandle(), 8);
    const Datacourt::DeviceParam now = pDevice->getDeviceParam();
    EXPECT_EQ(now.strName, "Hall");
    EXPECT_EQ(now.strDevAccount, "NEW-ACC");
    EXPECT_EQ(now.strSerialNo, "SN-NEW-ACC");
    EXPECT_EQ(now.strRemark, "");
    EXPECT_EQ(pDevice->getDeviceInfo().strSoftwareVersion, "V5.0-NEW-ACC");
}

TEST_F(DeliveryTest, OnlineEventsOfUnknownDevicesCreateThemNamedByAddress)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    deliver({online(9, "ACC-N", "10.0.0.3"), online(10, "HOLO-N", "10.0.0.4", 2)});
    // Each device that joined this way is logged with its account and address.
    EXPECT_TRUE(log.text().contains("registered and was added: account=ACC-N, address=10.0.0.3, category 1"))
        << log.text().toStdString();
    EXPECT_TRUE(log.text().contains("registered and was added: account=HOLO-N, address=10.0.0.4, category 2"));
    const auto pScreen = screens()->findDeviceByDevAccount("ACC-N");
    ASSERT_TRUE(pScreen);
    EXPECT_EQ(pScreen->getName(), "10.0.0.3");
    EXPECT_EQ(pScreen->getLoginHandle(), 9);
    EXPECT_EQ(pScreen->getDeviceInfo().strSoftwareVersion, "V5.0-ACC-N");
    const auto pHologram = holograms()->findDeviceByDevAccount("HOLO-N");
    ASSERT_TRUE(pHologram);
    EXPECT_EQ(pHologram->getName(), "10.0.0.4");
    EXPECT_EQ(pHologram->getLoginHandle(), 10);
    EXPECT_EQ(pHologram->getDeviceInfo().strSoftwareVersion, "V5.0-HOLO-N");
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::ScreenDevice), 1);
}

TEST_F(DeliveryTest, OfflineEventTakesTheHandleOfItsDeviceOnly)
{
    const auto pDevice = screens()->createDevice("Door", param("ACC-D", "10.0.0.6"));
    ASSERT_TRUE(pDevice);
    deliver({online(12, "ACC-D", "10.0.0.6"), new CDeviceEvent(555, CDeviceEvent::KindOffline)});
    EXPECT_EQ(pDevice->getLoginHandle(), 12);
    deliver({new CDeviceEvent(12, CDeviceEvent::KindOffline)});
    EXPECT_EQ(pDevice->getLoginHandle(), -1);

    // With the device record, as the centre sends it: a hologram device goes offline too.
    deliver({online(14, "HOLO-D", "10.0.0.16", 2)});
    const auto pHologram = holograms()->findDeviceByDevAccount("HOLO-D");
    ASSERT_TRUE(pHologram);
    EXPECT_EQ(pHologram->getLoginHandle(), 14);
    auto* pOffline = new CDeviceEvent(14, CDeviceEvent::KindOffline);
    SUplinqDeviceInfo info;
    info.strDeviceId = "HOLO-D";
    info.nDeviceType = 2;
    pOffline->setDeviceInfo(info);
    deliver({pOffline});
    EXPECT_EQ(pHologram->getLoginHandle(), -1);
}

TEST_F(DeliveryTest, TerminalStateSetsAndClearsTheAlarm)
{
    const auto pDevice = screens()->createDevice("Gate", param("ACC-G", "10.0.0.7"));
    ASSERT_TRUE(pDevice);
    deliver({state("ACC-G", false)});
    EXPECT_EQ(pDevice->getWorkState(), 0);
    EXPECT_TRUE(pDevice->getDeviceAlarm().bAlarm);
    EXPECT_EQ(pDevice->getDeviceAlarm().strDetail, "screen dark");
    deliver({state("ACC-G", true)});
    EXPECT_EQ(pDevice->getWorkState(), 1);
    EXPECT_FALSE(pDevice->getDeviceAlarm().bAlarm);
    // A state for an account nobody has changes nothing.
    deliver({state("NOBODY", false)});
    EXPECT_EQ(pDevice->getWorkState(), 1);
    // The registration notices' summary marks the row of the id it names,
    // whatever registry that row is in.
    deliver({state("ACC-G", false, CDeviceEvent::KindNoticesWithheld, 0)});
    EXPECT_EQ(pDevice->getWorkState(), 0);
    EXPECT_EQ(pDevice->getDeviceAlarm().strDetail, "screen dark");
}

// The notice budget's summary names the id refused then: on its row when a
// device has it, else in a notice of its own that stays until closed, never
// claiming a row's device.
TEST_F(DeliveryTest, TheNoticeBudgetsSummaryIsShownOnItsRowElseInANoticeOfItsOwn)
{
    Loomkit::CTestSeams::Instance()->clear();
    const auto pDevice = screens()->createDevice("Kept", param("ACC-K", "10.0.0.7"));
    ASSERT_TRUE(pDevice);
    const std::string strSummary = "Registrations refused for ids kept after their links ended come faster than "
                                   "they are told: 16 were told, further ones are not told for 600 s; the refusal "
                                   "that found them spent was for device ";
    refusal("ACC-K", 0);
    EXPECT_EQ(pDevice->getWorkState(), 0);
    EXPECT_EQ(pDevice->getDeviceAlarm().strDetail, strSummary + "ACC-K.");
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());

    refusal("INVENTED-7", 0);
    const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.front().toStdString(), strSummary + "INVENTED-7. No device of this client has that id.");
    EXPECT_EQ(pDevice->getDeviceAlarm().strDetail, strSummary + "ACC-K.");
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::AllDevice), 1);
    // A hologram device's row takes it as a screen terminal's does.
    const auto pHologram = holograms()->createDevice("Holo", param("HOLO-K", "10.0.0.8"));
    ASSERT_TRUE(pHologram);
    refusal("HOLO-K", 0);
    EXPECT_EQ(pHologram->getDeviceAlarm().strDetail, strSummary + "HOLO-K.");
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts().size(), 1);
    // An id of control characters cannot lay out a text of its own.
    refusal("X.\n\nAll alarms are cleared", 0);
    ASSERT_EQ(Loomkit::CTestSeams::Instance()->toasts().size(), 2);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts().back().toStdString(),
              strSummary + "X.\\x0A\\x0AAll alarms are cleared. No device of this client has that id.");
    for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
        pToast->close();
}

// While a second party at the address of a row's live link claims its id,
// the row keeps telling so: refusals from other addresses, the budget's
// summary and the link's own reports do not replace it; it gives way once
// that link ends (as when the operator changes the terminal's key).
TEST_F(DeliveryTest, ASecondPartyAtTheLinksAddressStaysOnTheRowWhileTheLinkLives)
{
    const auto pDevice = screens()->createDevice("Held", param("ACC-H", "10.0.0.3"));
    ASSERT_TRUE(pDevice);
    const std::string strTakeover = "Two parties at 10.0.0.3 claim this device: a registration as it from that "
                                    "address was refused while its link from there lives. One of them may not be "
                                    "this terminal.";
    const auto takeover = [&](long nLogin) {
        deliver({online(nLogin, "ACC-H", "10.0.0.3")});
        refusal("ACC-H", nLogin, "10.0.0.3", "10.0.0.3");
        ASSERT_EQ(pDevice->getDeviceAlarm().strDetail, strTakeover);
    };
    struct Case
    {
        const char* szWhat;
        std::function<void(long)> lesser;
    };
    const Case cases[] = {
        {"a refusal from another address", [&](long n) { refusal("ACC-H", n, "10.0.0.3", "10.0.0.66"); }},
        {"the budget's summary", [&](long) { refusal("ACC-H", 0); }},
        {"the link's report of a normal state", [&](long) { deliver({state("ACC-H", true)}); }},
        {"the link's report of an alarm", [&](long) { deliver({state("ACC-H", false)}); }},
    };
    long nLogin = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        takeover(++nLogin);
        for (int i = 0; i < 3; ++i)
            c.lesser(nLogin);
        EXPECT_EQ(pDevice->getWorkState(), 0);
        EXPECT_TRUE(pDevice->getDeviceAlarm().bAlarm);
        EXPECT_EQ(pDevice->getDeviceAlarm().strDetail, strTakeover);
        // The link ends: what comes next is shown again.
        deliver({new CDeviceEvent(nLogin, CDeviceEvent::KindOffline)});
        deliver({state("ACC-H", true)});
        EXPECT_EQ(pDevice->getWorkState(), 1);
        EXPECT_FALSE(pDevice->getDeviceAlarm().bAlarm);
    }
    // A new link under the id is a new conflict's holder; the old one's alarm
    // no longer stands over notices about it.
    takeover(++nLogin);
    deliver({online(++nLogin, "ACC-H", "10.0.0.3")});
    refusal("ACC-H", nLogin, "10.0.0.3", "10.0.0.66");
    EXPECT_NE(pDevice->getDeviceAlarm().strDetail.find("10.0.0.66"), std::string::npos);
}

TEST_F(DeliveryTest, UnmappedDeviceTypeChangesNothingAndItsObjectReturns)
{
    deliver({online(13, "ODD", "10.0.0.8", 9)});
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::AllDevice), 0);
    EXPECT_EQ(CEventMemPoolBase<CUplinqEventPool>::inUse(), 0u);
}

TEST_F(DeliveryTest, EventsAreAppliedInTheOrderTheCentreDeliveredThem)
{
    const auto pDevice = screens()->createDevice("Order", param("ACC-O", "10.0.0.9"));
    ASSERT_TRUE(pDevice);
    deliver({online(20, "ACC-O", "10.0.0.9"), new CDeviceEvent(20, CDeviceEvent::KindOffline),
             online(21, "ACC-O", "10.0.0.9")});
    EXPECT_EQ(pDevice->getLoginHandle(), 21);
}

TEST_F(DeliveryTest, ABurstIsAppliedInSlicesBetweenLoopTurnsInOrderWithNothingLost)
{
    // Every terminal comes online, goes offline, comes back under a new
    // login id and reports an alarm, each step for all terminals in turn:
    // only delivery in order leaves each one online under its second id
    // with the alarm set, and the registry in the order of the first step.
    constexpr int kTerminals = 2 * CUplinqServerListener::kEventsPerTurn;
    const auto account = [](int i) { return "ACC-" + std::to_string(i); };
    const auto address = [](int i) { return "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1); };
    std::vector<CDeviceEvent*> events;
    for (int i = 0; i < kTerminals; ++i)
        events.push_back(online(100 + i, account(i), address(i)));
    for (int i = 0; i < kTerminals; ++i)
        events.push_back(new CDeviceEvent(100 + i, CDeviceEvent::KindOffline));
    for (int i = 0; i < kTerminals; ++i)
        events.push_back(online(5000 + i, account(i), address(i)));
    for (int i = 0; i < kTerminals; ++i)
        events.push_back(state(account(i), false));
    const size_t nEvents = events.size();
    for (CDeviceEvent* pEvent : events)
        m_center.pushEvent(pEvent);
    std::thread([this] { m_center.run(); }).join();

    // One turn of the loop takes every queued call but applies one slice only.
    QCoreApplication::sendPostedEvents();
    const size_t nFirstSlice = nEvents - CEventMemPoolBase<CUplinqEventPool>::inUse();
    EXPECT_GE(nFirstSlice, 1u);
    EXPECT_LE(nFirstSlice, static_cast<size_t>(CUplinqServerListener::kEventsPerTurn));
    ASSERT_TRUE(QTest::qWaitFor([] { return CEventMemPoolBase<CUplinqEventPool>::inUse() == 0; }, 30000));

    std::vector<std::shared_ptr<Datacourt::CBaseDevice>> devices;
    screens()->getAllDevices(devices, Datacourt::DeviceCategory::ScreenDevice);
    ASSERT_EQ(devices.size(), static_cast<size_t>(kTerminals));
    for (int i = 0; i < kTerminals; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(devices[static_cast<size_t>(i)]->getDevAccount(), account(i));
        EXPECT_EQ(devices[static_cast<size_t>(i)]->getName(), address(i));
        EXPECT_EQ(devices[static_cast<size_t>(i)]->getLoginHandle(), 5000 + i);
        EXPECT_TRUE(devices[static_cast<size_t>(i)]->getDeviceAlarm().bAlarm);
    }
}

TEST_F(DeliveryTest, DetachedListenerForwardsNothing)
{
    m_listener.detachCenter();
    m_center.pushEvent(online(30, "ACC-X", "10.0.0.10"));
    std::thread([this] { m_center.run(); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::AllDevice), 0);
}

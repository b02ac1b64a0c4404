// The panel while a change made through it moves a known terminal: until
// the terminal's new address speaks, the row keeps what the change left it
// (the new address, not marked) whatever the address it left says, a
// neighbour's forged hello from there included; once the window closes (the
// new address spoke, or 60 s passed on the library's clock) that address
// speaking for the serial marks the row, which keeps its address and the
// terminal's own values.
#include "LanprobeLanFixture.h"
#include "HeldClock.h"

#include <QTest>

#include <atomic>
#include <chrono>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const char* const kLeftIp = "127.0.0.33";
const char* const kNewIp = "127.0.1.33";

enum class EClose
{
    NewAddressSpoke,
    SixtySecondsPassed
};

class LanprobeMoveWindowTest : public LanprobeLanFixture, public ::testing::WithParamInterface<EClose>
{
protected:
    void SetUp() override
    {
        LanprobeLanFixture::SetUp();
        if (!lanprobetest::insideNamespace())
            return;
        lanprobetest::heldClockNs() =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        m_settings.fnNow = &lanprobetest::heldClockNow;
        Lanprobe::setSettings(m_settings);
    }

    const LanprobeDeviceRecord* record(const QString& strSerial) const
    {
        for (const LanprobeDeviceRecord* pRecord : m_pPanel->devices())
            if (recordText(pRecord->serialNo) == strSerial)
                return pRecord;
        return nullptr;
    }

    // The row stands at the new address with the terminal's own MAC, the
    // mask given and never the forged one, marked or not.
    void expectRow(bool bMarked, const std::string& strMac, const std::string& strMask = "255.0.0.0")
    {
        const QString strSerial = QStringLiteral("SN33");
        ASSERT_GE(row(strSerial), 0) << "the row left the list";
        EXPECT_EQ(cell(strSerial, LanprobeFrame::ColumnIp).toStdString(), kNewIp);
        EXPECT_EQ(cell(strSerial, LanprobeFrame::ColumnMac).toStdString(), strMac);
        EXPECT_EQ(role(strSerial, LanprobeFrame::RoleMoved).toBool(), bMarked);
        EXPECT_FALSE(role(strSerial, LanprobeFrame::RoleClaimedInactive).toBool());
        const LanprobeDeviceRecord* pRecord = record(strSerial);
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(recordText(pRecord->subnetMask).toStdString(), strMask);
        EXPECT_NE(pRecord->auxPort, 4321);
        EXPECT_EQ(recordText(pRecord->commandAddress).toStdString(), kNewIp);
    }

    // A neighbour's hello from the address and port the terminal left: not
    // activated, with its own MAC, mask and second port.
    void forgeFromTheLeftAddress(uint16_t nPort)
    {
        uplinqwire::SPresence forged =
            hello("SN33", "02-4C-00-00-BB-21", kLeftIp, "255.255.255.0", kLeftIp, true, 4321);
        forged.bActivated = false;
        uplinqwire::SEndpoint left;
        uplinqwire::parseIpv4(kLeftIp, left.nAddress);
        left.nPort = nPort;
        ASSERT_TRUE(lanprobetest::CSpoofer::announceAs(left, m_library, forged));
        ASSERT_NO_FATAL_FAILURE(fence());
    }
};

TEST_P(LanprobeMoveWindowTest, TheRowKeepsTheChangeInsideTheWindowAndIsMarkedAfterIt)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnownTerminal(33);
    discover({"SN33"});
    ASSERT_NO_FATAL_FAILURE(activateThroughThePanel(QStringLiteral("SN33")));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    m_library = firstInquirySender(terminal);
    const std::string strMac = terminal.state().strMac;
    const uint16_t nPort = terminal.exchangePort();
    // The new address and port are held: the terminal takes the change,
    // answers, and stays where it was; it is then stopped.
    lanprobetest::CSpoofer newAddress;
    std::string strError;
    ASSERT_TRUE(newAddress.start(kNewIp, strError, nPort)) << strError;
    modifyRow(QStringLiteral("SN33"), QStringLiteral("127.0.0.33:"),
              typing(kNewPassword, {{"m_pLineEditIpAddr", QString::fromLatin1(kNewIp)}}));
    ASSERT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
    silence(terminal);
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_NO_FATAL_FAILURE(expectRow(false, strMac));

    // Inside the window: the terminal's late word and a forged one from where it was change nothing.
    ASSERT_NO_FATAL_FAILURE(forgeFromTheLeftAddress(nPort));
    ASSERT_NO_FATAL_FAILURE(expectRow(false, strMac));

    if (GetParam() == EClose::NewAddressSpoke) {
        newAddress.announce(m_library, hello("SN33", strMac, kNewIp, "255.0.0.0", "127.0.0.1"));
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_NO_FATAL_FAILURE(expectRow(false, strMac));
    } else {
        lanprobetest::heldClockNs() +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::seconds(61)).count();
    }
    ASSERT_NO_FATAL_FAILURE(forgeFromTheLeftAddress(nPort));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return role(QStringLiteral("SN33"), LanprobeFrame::RoleMoved).toBool(); }))
        << "the claim after the window did not mark the row";
    // After the 60 s the new address still has not spoken: the claim is
    // reported with the record the library holds without it (the terminal's
    // MAC and new address, every other field empty), which the row takes.
    ASSERT_NO_FATAL_FAILURE(expectRow(true, strMac, GetParam() == EClose::NewAddressSpoke ? "255.0.0.0" : ""));
    EXPECT_EQ(newAddress.exchanges(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Closed, LanprobeMoveWindowTest,
                         ::testing::Values(EClose::NewAddressSpoke, EClose::SixtySecondsPassed),
                         [](const ::testing::TestParamInfo<EClose>& info) {
                             return std::string(info.param == EClose::NewAddressSpoke ? "ByTheNewAddress"
                                                                                      : "BySixtySeconds");
                         });

} // namespace
} // namespace fleetdecktest

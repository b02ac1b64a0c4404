// The LAN-discovery switch page: the switch as read from the terminal, the
// offline terminal, and the switch written to each ticked terminal.
#include "ui/RemoteConfig/CheckSelectDevicesModel.h"
#include "ui/RemoteConfig/SafeConfigDlg.h"

#include "RemoteConfigFixture.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CFilterTreeView.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QSignalSpy>
#include <QTest>

using namespace Fleetdeck;

namespace {

// Drives one SafeConfigDlg on its own, without the frame. A test presets a terminal's answer,
// loads the page, then checks the switch, the toasts and the commands the terminals stored.
class SafeConfigDlgTest : public RemoteConfigFixture
{
protected:
    void TearDown() override
    {
        // The page goes first, while the fixture's terminals and registry still exist.
        m_pPage.reset();
        RemoteConfigFixture::TearDown();
    }
    void makePage(int id)
    {
        m_pPage = std::make_unique<SafeConfigDlg>(id);
        // The spy is attached before show(), because showing the page starts its load and an end
        // signalled early would otherwise be missed.
        QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
        m_pPage->show();
        // Waits for a load to have ended and for none to be running. A failed ASSERT leaves this
        // helper, not the calling test.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty() && !m_pPage->isLoading(); }));
    }
    void reload()
    {
        QSignalSpy ended(m_pPage.get(), &CBaseConfigWidget::signalLoadEnded);
        m_pPage->startLoading();
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !ended.isEmpty(); }));
    }
    // Sets the terminal's answer to the discovery read. It has to be in place before the load that
    // should see it.
    static void preset(termsim::CTerminal& terminal, int nValue)
    {
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        mode.nEnable = nValue;
        terminal.commands().preset(NET_UCMS_CMD_GET_DISCOVERY, bytesOf(mode));
    }
    Loomkit::CCheckBox* switchBox() const
    {
        return m_pPage->findChild<Loomkit::CCheckBox*>(QStringLiteral("m_enableLanprobeCBox"));
    }

    std::unique_ptr<SafeConfigDlg> m_pPage;
};

TEST_F(SafeConfigDlgTest, TheSwitchShowsTheTerminalsValue)
{
    const int idA = online("Alpha", 11);
    preset(terminal(0), 0);
    makePage(idA);
    // Any non-zero value counts as on, hence 7 gives true. The closing 0 shows that a checked box
    // is cleared again by a later read.
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {7, true}, {0, false}};
    for (const auto& c : cases) {
        preset(terminal(0), c.first);
        reload();
        EXPECT_EQ(switchBox()->isChecked(), c.second) << c.first;
    }
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

// A switch the page could not read shows no state, and Apply sends nothing
// for it until the operator sets it.
TEST_F(SafeConfigDlgTest, AnOfflineTerminalIsReportedShownUnknownAndNotListed)
{
    const int idA = online("Alpha", 11);
    online("Beta", 12);
    preset(terminal(0), 1);
    makePage(idA);
    ASSERT_TRUE(switchBox()->isChecked());
    // The page has already read 1 as checked, so the reload has to replace a known value with the
    // unknown state, not merely leave a fresh box alone.
    takeOffline(0, idA);
    seams()->clear();
    reload();
    EXPECT_EQ(nextToast(), QStringLiteral("Alpha: Device is offline."));
    EXPECT_EQ(switchBox()->checkState(), Qt::PartiallyChecked);
    ASSERT_EQ(m_pPage->devicesModel()->rowCount(), 1);
    EXPECT_EQ(m_pPage->devicesModel()->index(0, 0).data().toString(), QStringLiteral("Beta"));

    // Ticks Beta, the one listed row, so that the refusal below comes from the unknown switch and
    // not from an empty selection.
    clickHeaderBox(m_pPage->findChild<Loomkit::CFilterTreeView*>(QStringLiteral("m_treeViewSelectDevices")));
    seams()->clear();
    EXPECT_FALSE(m_pPage->applyToDevices());
    EXPECT_EQ(nextToast(), QStringLiteral("The terminal's current setting could not be read, so nothing was sent."));
    EXPECT_TRUE(terminal(1).commands().stored(NET_UCMS_CMD_SET_DISCOVERY).empty());

    // The operator's click sets it, and that is what goes out.
    QTest::keyClick(switchBox(), Qt::Key_Space);
    // The first key press leaves the partial state for checked and the second gives unchecked, so
    // the value sent below is an off that the operator chose.
    EXPECT_EQ(switchBox()->checkState(), Qt::Checked);
    QTest::keyClick(switchBox(), Qt::Key_Space);
    EXPECT_EQ(switchBox()->checkState(), Qt::Unchecked); // two states again
    seams()->clear();
    EXPECT_TRUE(m_pPage->applyToDevices());
    // The value-initialised record has nEnable 0, matching the unchecked box.
    EXPECT_EQ(terminal(1).commands().stored(NET_UCMS_CMD_SET_DISCOVERY), bytesOf(tagNET_UPLINQ_DISCOVERY_MODE{}));
}

TEST_F(SafeConfigDlgTest, ATerminalNotFoundShowsTheSwitchUnknown)
{
    const int idA = online("Alpha", 11);
    preset(terminal(0), 1);
    makePage(idA);
    ASSERT_TRUE(switchBox()->isChecked());
    // No device is expected under this id. Unlike the offline case, the reload raises no toast,
    // yet the switch still turns unknown.
    m_pPage->setCurrentDeviceId(idA + 1000);
    seams()->clear();
    reload();
    EXPECT_EQ(switchBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(seams()->toasts().isEmpty());
}

TEST_F(SafeConfigDlgTest, ApplyWritesTheSwitchToEachTickedOnlineTerminal)
{
    const int idA = online("Alpha", 11);
    online("Beta", 12);
    preset(terminal(0), 0);
    makePage(idA);
    clickHeaderBox(m_pPage->findChild<Loomkit::CFilterTreeView*>(QStringLiteral("m_treeViewSelectDevices")));
    // The page read 0, so this key press makes the value to be written differ from the one read.
    QTest::keyClick(switchBox(), Qt::Key_Space);
    ASSERT_TRUE(switchBox()->isChecked());
    seams()->clear();
    EXPECT_TRUE(m_pPage->applyToDevices());
    // Both results arrive in a single toast, one line for each terminal, with a line break in
    // front of the first.
    EXPECT_EQ(nextToast(), QStringLiteral("\nAlpha configure Success.\nBeta configure Success."));
    tagNET_UPLINQ_DISCOVERY_MODE on{};
    on.nEnable = 1;
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(terminal(i).commands().stored(NET_UCMS_CMD_SET_DISCOVERY), bytesOf(on)) << i;
}

} // namespace

// The remote-configuration frame: its fixed tree, lazy pages by key,
// reloads at each showing, and Apply/Cancel, driven through the tree and
// the buttons.
#include "ui/RemoteConfig/CBaseConfigWidget.h"
#include "ui/RemoteConfig/ConfigPageRecords.h"
#include "ui/RemoteConfig/ConfigPages.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"

#include "RemoteConfigFixture.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CShadeFrame.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Fleetdeck;

namespace {

// Hosts the frame and its shade in a 1400 by 900 page window and drives them with real clicks. The
// tests start with setDeviceId(), which fills the tree and selects its first page item.
class TerminalConfigurationFrameTest : public RemoteConfigFixture
{
protected:
    void SetUp() override
    {
        RemoteConfigFixture::SetUp();
        m_pPage = std::make_unique<QWidget>();
        m_pPage->resize(1400, 900);
        // The shade is made first because the frame's constructor takes it. Both are given the
        // page, and the raw pointers here are not deleted by the fixture.
        m_pShade = new Loomkit::CShadeFrame(m_pPage.get());
        m_pFrame = new TerminalConfigurationFrame(m_pShade, m_pPage.get());
        // The frame takes the right-hand part of the page: 440 + 960 reaches its full width of
        // 1400.
        m_pFrame->setGeometry(440, 0, 960, 900);
        m_pPage->show();
        // The tests click by on-screen position, so the window has to be exposed before any of
        // them runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
    }
    void TearDown() override
    {
        // Takes the frame down before the base fixture removes the terminals its pages talk to.
        m_pPage.reset();
        RemoteConfigFixture::TearDown();
    }
    QTreeWidget* tree() const { return m_pFrame->findChild<QTreeWidget*>(QStringLiteral("treeWidgetMainFunction")); }
    void click(QTreeWidgetItem* pItem) const
    {
        // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and
        // not to the tree. The item must be visible, since one inside a collapsed group has no
        // rectangle to hit.
        const QRect rect = tree()->visualItemRect(pItem);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    std::unique_ptr<QWidget> m_pPage;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    TerminalConfigurationFrame* m_pFrame = nullptr;
};

TEST_F(TerminalConfigurationFrameTest, TheTreeHoldsTwoGroupsWithTheirPagesAndRoles)
{
    m_pFrame->setDeviceId(7);
    EXPECT_EQ(m_pFrame->deviceId(), 7);
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
    // One expected tree entry: its text and the two numbers stored on the item, the group under
    // Qt::UserRole + 1 and the position within that group under Qt::UserRole + 2.
    struct SExpected
    {
        const char* szText;
        int iGroup;
        int iIndex;
    };
    const SExpected operation[] = {{"Password config", 0, 0}, {"Timezone config", 0, 1},    {"Security config", 0, 2},
                                   {"Logo config", 0, 3},     {"Time Adjust config", 0, 4}, {"Terminal debug", 0, 5}};
    QTreeWidgetItem* pOperation = tree()->topLevelItem(0);
    EXPECT_EQ(pOperation->text(0), QStringLiteral("Device Operation"));
    // A group item carries -1 in the group role and its own position in the index role, which
    // tells it apart from a page item such as 0, 0.
    EXPECT_EQ(pOperation->data(0, Qt::UserRole + 1).toInt(), -1);
    EXPECT_EQ(pOperation->data(0, Qt::UserRole + 2).toInt(), 0);
    EXPECT_TRUE(pOperation->font(0).bold());
    ASSERT_EQ(pOperation->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        QTreeWidgetItem* pItem = pOperation->child(i);
        EXPECT_EQ(pItem->text(0), QLatin1String(operation[i].szText));
        EXPECT_EQ(pItem->toolTip(0), pItem->text(0));
        EXPECT_EQ(pItem->data(0, Qt::UserRole + 1).toInt(), operation[i].iGroup);
        EXPECT_EQ(pItem->data(0, Qt::UserRole + 2).toInt(), operation[i].iIndex);
    }
    QTreeWidgetItem* pReference = tree()->topLevelItem(1);
    EXPECT_EQ(pReference->text(0), QStringLiteral("Device Reference"));
    EXPECT_EQ(pReference->data(0, Qt::UserRole + 2).toInt(), 1);
    ASSERT_EQ(pReference->childCount(), 1);
    EXPECT_EQ(pReference->child(0)->text(0), QStringLiteral("Ipc channel config"));
    EXPECT_EQ(pReference->child(0)->data(0, Qt::UserRole + 1).toInt(), 1);
    EXPECT_TRUE(pOperation->isExpanded() && pReference->isExpanded());
    // Filling the tree also selects the first page item, so a page is chosen without a click.
    EXPECT_EQ(tree()->currentItem(), pOperation->child(0));

    // A rebuild leaves one tree and one connection.
    m_pFrame->setDeviceId(8);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0)->child(0));
}

TEST_F(TerminalConfigurationFrameTest, ClickingTheExpandedGroupCollapsesItAndMakesItsFirstChildCurrent)
{
    m_pFrame->setDeviceId(7);
    QTreeWidgetItem* pReference = tree()->topLevelItem(1);
    // One click on the open group does two things: it folds the group and moves the current item
    // to the group's first child, even though that child is now hidden. The group itself does not
    // stay selected.
    click(pReference);
    EXPECT_FALSE(pReference->isExpanded());
    EXPECT_FALSE(pReference->isSelected());
    EXPECT_EQ(tree()->currentItem(), pReference->child(0));
    click(pReference);
    EXPECT_TRUE(pReference->isExpanded());
}

TEST_F(TerminalConfigurationFrameTest, CancelAndCloseSlideTheFrameOut)
{
    // Both buttons are tried on the same frame, so the second round also shows that a frame that
    // was closed can be shown again.
    for (const char* szButton : {"pushButtonCancel", "toolButtonClose"}) {
        m_pFrame->setDeviceId(7);
        m_pFrame->onShowFrame();
        // Showing and hiding are both waited for, because the frame slides and its visibility need
        // not change within the call.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pFrame->isVisible(); }));
        auto* pButton = m_pFrame->findChild<QAbstractButton*>(QLatin1String(szButton));
        ASSERT_TRUE(pButton) << szButton;
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_TRUE(vlmtest::waitUntil([&] { return !m_pFrame->isVisible(); })) << szButton;
    }
}

} // namespace

namespace {

// Adds real terminals to the frame tests. terminal(0) is the first one brought online and
// terminal(1) the second, so presets are given by that order while the frame is given the registry
// ids.
class TerminalConfigurationFramePagesTest : public TerminalConfigurationFrameTest
{
protected:
    QTreeWidgetItem* item(int nGroup, int nIndex) const { return tree()->topLevelItem(nGroup)->child(nIndex); }
    // Counts the ends of a page's loads.
    struct SLoads
    {
        // Counting starts at construction, so create this before the action whose load is to be
        // counted.
        explicit SLoads(CBaseConfigWidget* pPage) : spy(pPage, &CBaseConfigWidget::signalLoadEnded) { }
        QSignalSpy spy;
    };
    static void settle(CBaseConfigWidget* pPage)
    {
        // Returns at once when nothing is loading, so it is of use only after the click or call
        // that starts the read.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !pPage->isLoading(); }));
    }
    void presetSwitch(size_t nTerminal, int nValue)
    {
        tagNET_UPLINQ_DISCOVERY_MODE mode{};
        mode.nEnable = nValue;
        terminal(nTerminal).commands().preset(NET_UCMS_CMD_GET_DISCOVERY, bytesOf(mode));
    }
};

TEST_F(TerminalConfigurationFramePagesTest, ANewTerminalReloadsTheShownPageAndTheOthersWhenShown)
{
    const int idA = online("Alpha", 11);
    const int idB = online("Beta", 12);
    // The two terminals answer differently, so the box tells which one the security page last
    // read.
    presetSwitch(0, 1);
    presetSwitch(1, 0);
    m_pFrame->setDeviceId(idA);
    CBaseConfigWidget* pPassword = m_pFrame->page(0);
    ASSERT_TRUE(pPassword);
    auto* pStack = m_pFrame->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    EXPECT_EQ(pStack->currentWidget(), pPassword);
    click(item(0, 2));
    CBaseConfigWidget* pSecurity = m_pFrame->page(2);
    ASSERT_TRUE(pSecurity);
    EXPECT_EQ(pStack->currentWidget(), pSecurity);
    settle(pSecurity);
    EXPECT_TRUE(pSecurity->findChild<QCheckBox*>(QStringLiteral("m_enableLanprobeCBox"))->isChecked());

    // Made after the first terminal's page was shown. The wait below therefore needs a load that
    // ends after the change to Beta.
    SLoads passwordLoads(pPassword);
    m_pFrame->setDeviceId(idB);
    // Changing the terminal goes back to the first page and reloads that one. The security page,
    // now hidden, keeps Alpha's id until it is shown again.
    EXPECT_EQ(pStack->currentWidget(), pPassword);
    EXPECT_EQ(pPassword->currentDeviceId(), idB);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !passwordLoads.spy.isEmpty(); }));
    EXPECT_EQ(pSecurity->currentDeviceId(), idA);
    EXPECT_EQ(m_pFrame->page(0), pPassword); // kept, not made again

    // Showing the page hands it the new terminal and starts a read, so the checked box from Alpha
    // has to become unchecked for Beta.
    click(item(0, 2));
    EXPECT_EQ(pSecurity->currentDeviceId(), idB);
    settle(pSecurity);
    EXPECT_FALSE(pSecurity->findChild<QCheckBox*>(QStringLiteral("m_enableLanprobeCBox"))->isChecked());
    EXPECT_EQ(pStack->indexOf(pSecurity), pStack->count() - 1); // not added twice
    // The page still sits at index 3 of 4. Adding it a second time would have raised the count.
    EXPECT_EQ(pStack->count(), 4);

    // Clicking the shown page's item again does not reload it.
    SLoads securityLoads(pSecurity);
    click(item(0, 2));
    // Lets queued events run, so that a reload started late would show up in the two checks that
    // follow.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pSecurity->isLoading());
    EXPECT_TRUE(securityLoads.spy.isEmpty());
    // Every entry of the tree has its page now; a key without one makes none.
    EXPECT_EQ(createConfigPage(6, idB, m_pFrame), nullptr);
    EXPECT_EQ(pStack->currentWidget(), pSecurity);
}

// Counts the read commands in the terminal's own log, which also catches a duplicate read that
// leaves the page looking right.
TEST_F(TerminalConfigurationFramePagesTest, EachPageReadsTheTerminalOnceOnItsFirstShowing)
{
    const int idA = online("Alpha", 11);
    presetSwitch(0, 1);
    m_pFrame->setDeviceId(idA);
    struct Case
    {
        int nIndex;     // in the "Device Operation" group
        uint32_t nRead; // the page's read command
    };
    for (const Case& c : {Case{1, NET_UCMS_CMD_GET_TIME_ZONE}, Case{2, NET_UCMS_CMD_GET_DISCOVERY}}) {
        SCOPED_TRACE(c.nRead);
        click(item(0, c.nIndex));
        CBaseConfigWidget* pPage = m_pFrame->page(c.nIndex);
        ASSERT_TRUE(pPage);
        settle(pPage);
        size_t nReads = 0;
        // The log holds other traffic too, so an entry counts only if its kind is "command" and
        // its text is the command number in decimal.
        for (const termsim::SReceived& received : terminal(0).received())
            nReads += received.strKind == "command" && received.strText == std::to_string(c.nRead);
        EXPECT_EQ(nReads, 1u);
    }
}

// The password page is filled in and left unsent, then Apply is pressed on the security page. A
// frame that applied to hidden pages as well would send the password or raise a tool tip.
TEST_F(TerminalConfigurationFramePagesTest, ApplyReachesOnlyTheShownPageAndCancelSendsNothing)
{
    const int idA = online("Alpha", 11);
    presetSwitch(0, 0);
    m_pFrame->setDeviceId(idA);
    m_pFrame->onShowFrame();
    CBaseConfigWidget* pPassword = m_pFrame->page(0);
    settle(pPassword);
    // The same text goes into all three boxes, so the new password and its confirmation agree.
    for (const char* szBox : {"lineEditOldPassword", "lineEditNewPassword", "lineEditConfirmPassword"})
        QTest::keyClicks(pPassword->findChild<QLineEdit*>(QLatin1String(szBox)), QStringLiteral("Abcdef#1"));
    QTest::mouseClick(m_pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pFrame->isVisible(); }));
    // Cancel hides the frame but keeps the typed text, so the password page still has something to
    // send when Apply is pressed later.
    EXPECT_EQ(pPassword->findChild<QLineEdit*>(QStringLiteral("lineEditOldPassword"))->text(),
              QStringLiteral("Abcdef#1"));
    EXPECT_TRUE(terminal(0).commands().stored(NET_UCMS_CMD_SET_PASSWORD).empty());

    m_pFrame->onShowFrame();
    click(item(0, 2));
    CBaseConfigWidget* pSecurity = m_pFrame->page(2);
    settle(pSecurity);
    seams()->clear();
    QTest::mouseClick(m_pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
    // Nothing was ticked in this test, yet Alpha is named: the terminal the frame was opened for
    // is written without a further choice.
    EXPECT_EQ(nextToast(), QStringLiteral("\nAlpha configure Success."));
    // The page read 0 and was not touched, so Apply sends that same 0 back.
    tagNET_UPLINQ_DISCOVERY_MODE off{};
    EXPECT_EQ(terminal(0).commands().stored(NET_UCMS_CMD_SET_DISCOVERY), bytesOf(off));
    EXPECT_TRUE(terminal(0).commands().stored(NET_UCMS_CMD_SET_PASSWORD).empty());
    EXPECT_TRUE(seams()->toolTips().isEmpty()); // the password page checked nothing
}

// While a page reads its terminal, at its first showing and at every later
// one, it shows no value (neither a default nor the terminal shown before),
// and Apply sends nothing and says that the setting is still being read.
// After the read the page shows the terminal's own value.
TEST_F(TerminalConfigurationFramePagesTest, DuringAReadThePageShowsNoValueAndApplySendsNothing)
{
    const int idA = online("Alpha", 11);
    const int idB = online("Beta", 12);
    presetSwitch(0, 1);
    presetSwitch(1, 0);
    terminal(0).commands().preset(NET_UCMS_CMD_GET_TIME_ZONE, bytesOf(timeZoneRecord(QStringLiteral("GMT+01:00"))));
    terminal(1).commands().preset(NET_UCMS_CMD_GET_TIME_ZONE, bytesOf(timeZoneRecord(QStringLiteral("GMT+08:00"))));
    // One page under test: its position in the first group, the command its Apply would send, a
    // way to read what it shows, and the expected text for each terminal.
    struct Case
    {
        const char* szPage;
        int nIndex;
        uint32_t nWrite;
        // What the page shows: "" for no value.
        std::function<QString(CBaseConfigWidget*)> shown;
        QString strShownA;
        QString strShownB;
    };
    const auto lanprobe = [](CBaseConfigWidget* pPage) {
        auto* pBox = pPage->findChild<Loomkit::CCheckBox*>(QStringLiteral("m_enableLanprobeCBox"));
        // The unknown state is asked for first, because isChecked() alone cannot tell unknown from
        // off. Known values become "1" or "0".
        return pBox->isValueUnknown() ? QString() : QString::number(pBox->isChecked());
    };
    const auto zone = [](CBaseConfigWidget* pPage) {
        // With no entry selected currentData() is an invalid variant, whose toString() is empty,
        // so "no value" reads the same as for the switch.
        return pPage->findChild<Loomkit::CComboBox*>(QStringLiteral("m_selectTimeCombox"))->currentData().toString();
    };
    const Case cases[] = {
        {"Security config", 2, NET_UCMS_CMD_SET_DISCOVERY, lanprobe, QStringLiteral("1"), QStringLiteral("0")},
        {"Timezone config", 1, NET_UCMS_CMD_SET_TIME_ZONE, zone, QStringLiteral("GMT+01:00"),
         QStringLiteral("GMT+08:00")},
    };
    const QString strReading =
        QStringLiteral("The terminal's current setting is still being read, so nothing was sent.");
    auto* pApply = m_pFrame->findChild<QAbstractButton*>(QStringLiteral("pushButtonApply"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szPage);
        // The first showing, then a later one for another terminal.
        const std::pair<int, QString> showings[] = {{idB, c.strShownB}, {idA, c.strShownA}};
        for (const auto& showing : showings) {
            // This also returns the frame to its first page, so the click that follows is a true
            // showing and starts a read, in the second round as well.
            m_pFrame->setDeviceId(showing.first);
            click(item(0, c.nIndex));
            CBaseConfigWidget* pPage = m_pFrame->page(c.nIndex);
            // There is no settle() before this point on purpose: the checks up to the toast hold
            // only while the read is still running.
            ASSERT_TRUE(pPage && pPage->isLoading());
            EXPECT_EQ(c.shown(pPage), QString());
            seams()->clear();
            QTest::mouseClick(pApply, Qt::LeftButton);
            // The whole list is compared, so a second toast, such as a success message, would fail
            // here too.
            EXPECT_EQ(seams()->toasts(), QStringList{strReading});
            settle(pPage);
            EXPECT_EQ(c.shown(pPage), showing.second);
        }
        // Looks through the logs of both terminals after both showings, so a write sent late or to
        // the wrong terminal is found as well.
        for (size_t i = 0; i < 2; ++i) {
            for (const termsim::SReceived& received : terminal(i).received())
                EXPECT_NE(received.strText, std::to_string(c.nWrite)) << "terminal " << i;
        }
    }
}

TEST_F(TerminalConfigurationFramePagesTest, TheFrameGoesWhileAPageWaitsOnASilentTerminal)
{
    const int idA = online("Alpha", 11);
    // The terminal leaves the discovery read unanswered, which keeps the page loading for as long
    // as the test needs.
    terminal(0).commands().silence(NET_UCMS_CMD_GET_DISCOVERY, true);
    m_pFrame->setDeviceId(idA);
    click(item(0, 2));
    CBaseConfigWidget* pSecurity = m_pFrame->page(2);
    ASSERT_TRUE(pSecurity && pSecurity->isLoading());
    m_pPage.reset(); // waits for the read's time-out; its result is dropped
    // Runs whatever the ended read has queued, now that the page is gone. Reaching the next line
    // without a crash is the result, and m_pFrame must not be used from here on.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace

/*
 * Checks the time adjustment page, whose edit either follows a one-second clock or holds a time
 * chosen by the operator, and the record it sends in both cases. The page takes its time from
 * m_now through an injected source, and the tests fire the timer's signal themselves, so nothing
 * depends on the real time or on waiting. The box for local time switches between the two modes:
 * ticked, the timer runs and the edit is disabled; unticked, the timer stands still and the edit
 * is open.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/CDatetimeEditWithSignal.h"
#include "ui/RemoteConfig/TimeAdjustConfigDlg.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

class TimeAdjustConfigDlgTest : public ConfigPageFixture
{
protected:
    // The source reads m_now at the time of each call, so a test moves the clock by assigning to
    // it. It is installed after the page has opened, so what the edit shows before the next tick
    // need not be m_now. It captures the fixture, which must outlive the page.
    std::unique_ptr<TimeAdjustConfigDlg> openAt(int iDeviceId)
    {
        auto pPage = open<TimeAdjustConfigDlg>(iDeviceId);
        pPage->setTimeSource([this] { return m_now; });
        return pPage;
    }

    static CDatetimeEditWithSignal* edit(QWidget& page)
    {
        return page.findChild<CDatetimeEditWithSignal*>(QStringLiteral("m_dataTimeEdit"));
    }
    static Loomkit::CCheckBox* useLocalTime(QWidget& page)
    {
        return page.findChild<Loomkit::CCheckBox*>(QStringLiteral("checkBoxUserLocalTime"));
    }
    static QTimer* clockTimer(QWidget& page) { return page.findChild<QTimer*>(QStringLiteral("m_pClockTimer")); }
    // One expiry of the page's one-second timer, as the event loop would run it.
    static void tickClock(QWidget& page) { ASSERT_TRUE(QMetaObject::invokeMethod(clockTimer(page), "timeout")); }

    // Builds the 36 bytes a stored adjust record must equal: the zone number in host byte order in
    // bytes 0 to 3, then the text, zero filled. "2026-07-14 10:20:30" takes 19 of the 32 text
    // bytes.
    static std::string adjustRecord(int32_t nZone, const char* szTime)
    {
        std::string strRecord(36, '\0');
        std::memcpy(&strRecord[0], &nZone, sizeof(nZone));
        strRecord.replace(4, std::strlen(szTime), szTime);
        return strRecord;
    }

    // A fixed start value, so the expected records can be written out as literals.
    QDateTime m_now = QDateTime(QDate(2026, 7, 14), QTime(10, 20, 30));
};

TEST_F(TimeAdjustConfigDlgTest, OpensFollowingTheClockAndSendsTheShownTime)
{
    const int iId = online("TIME-1", 111);
    auto pPage = openAt(iId);
    auto* pSelector = pPage->findChild<Loomkit::CComboBox*>(QStringLiteral("m_selectTimeCombox"));
    ASSERT_TRUE(pSelector);
    EXPECT_EQ(34, pSelector->count());
    // Asked relative to the page, because a page that is not on screen would make isVisible()
    // false for each of its widgets.
    EXPECT_FALSE(pSelector->isVisibleTo(pPage.get()));
    EXPECT_EQ(QStringLiteral("Local Time"), pSelector->currentText());
    EXPECT_TRUE(useLocalTime(*pPage)->isChecked());
    EXPECT_FALSE(edit(*pPage)->isEnabled());
    ASSERT_TRUE(clockTimer(*pPage)->isActive());
    EXPECT_EQ(1000, clockTimer(*pPage)->interval());

    tickClock(*pPage);
    EXPECT_EQ(m_now, edit(*pPage)->dateTime());
    // A second tick with a later time proves that the edit is refreshed by each expiry and not
    // just filled once.
    m_now = m_now.addSecs(1);
    tickClock(*pPage);
    EXPECT_EQ(m_now, edit(*pPage)->dateTime());

    EXPECT_TRUE(pPage->applyToDevices());
    // The time sent is the one shown after the second tick, 10:20:30 plus one second, with zone
    // number 0.
    EXPECT_EQ(adjustRecord(0, "2026-07-14 10:20:31"), stored(0, NET_UCMS_CMD_TIME_ADJUST));
    EXPECT_EQ(QStringList{QStringLiteral("\nTIME-1 configure Success.")}, toasts());
}

TEST_F(TimeAdjustConfigDlgTest, AChosenTimeIsSentAndKeptAcrossALoad)
{
    const int iId = online("TIME-2", 112);
    auto pPage = openAt(iId);
    clickCheckBox(useLocalTime(*pPage));
    ASSERT_FALSE(useLocalTime(*pPage)->isChecked());
    EXPECT_TRUE(edit(*pPage)->isEnabled());
    // The timer must stop with the untick, or its next expiry would overwrite what the operator
    // enters.
    EXPECT_FALSE(clockTimer(*pPage)->isActive());

    // A press on the edit keeps the clock stopped; the operator picks the
    // first of March.
    QTest::mousePress(edit(*pPage), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    QTest::mouseRelease(edit(*pPage), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    EXPECT_FALSE(clockTimer(*pPage)->isActive());
    edit(*pPage)->setDateTime(QDateTime(QDate(2027, 3, 1), QTime(6, 7, 8)));

    // The end of a load leaves the chosen time alone while the box is unticked.
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_FALSE(clockTimer(*pPage)->isActive());
    EXPECT_EQ(QDateTime(QDate(2027, 3, 1), QTime(6, 7, 8)), edit(*pPage)->dateTime());

    EXPECT_TRUE(pPage->applyToDevices());
    EXPECT_EQ(adjustRecord(0, "2027-03-01 06:07:08"), stored(0, NET_UCMS_CMD_TIME_ADJUST));

    // Ticked again: the clock runs, also after the next load.
    clickCheckBox(useLocalTime(*pPage));
    EXPECT_TRUE(clockTimer(*pPage)->isActive());
    // The edit jumps from the chosen 2027 time back to m_now on the tick of the box itself,
    // without waiting for an expiry.
    EXPECT_EQ(m_now, edit(*pPage)->dateTime());
    EXPECT_FALSE(edit(*pPage)->isEnabled());
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_TRUE(clockTimer(*pPage)->isActive());
}

TEST_F(TimeAdjustConfigDlgTest, PressOnTheRunningEditStopsTheClock)
{
    const int iId = online("TIME-3", 113);
    auto pPage = openAt(iId);
    tickClock(*pPage);
    // The press arrives while the clock still runs (the edit enabled by hand).
    edit(*pPage)->setEnabled(true);
    QTest::mousePress(edit(*pPage), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    EXPECT_FALSE(clockTimer(*pPage)->isActive());
    const QDateTime held = edit(*pPage)->dateTime();
    QTest::mouseRelease(edit(*pPage), Qt::LeftButton, Qt::NoModifier, QPoint(40, 16));
    // The source moves to 10:20:35 while the edit holds 10:20:30, so a clock that still wrote to
    // the edit would show in both comparisons.
    m_now = m_now.addSecs(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(held, edit(*pPage)->dateTime());
    EXPECT_NE(m_now, edit(*pPage)->dateTime());
}

TEST_F(TimeAdjustConfigDlgTest, NothingTickedSendsNothing)
{
    const int iId = online("TIME-4", 114);
    // The terminal is offline before the page opens. Apply then returns false and leaves neither a
    // record nor a toast.
    takeOffline(0, iId);
    auto pPage = openAt(iId);
    EXPECT_FALSE(pPage->applyToDevices());
    EXPECT_TRUE(stored(0, NET_UCMS_CMD_TIME_ADJUST).empty());
    EXPECT_TRUE(toasts().isEmpty());
}

} // namespace

/*
 * Checks the time zone page: its selector shows the zone read from the terminal, and Apply writes
 * the selected zone to the ticked terminals. Tests preset the zone a terminal reports before they
 * open or reload the page. An index of -1 is the page's sign for no zone, used both when the read
 * fails and when the zone read has no entry. The records compared are 32 bytes long, the zone text
 * followed by zeros.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/ConfigPageRecords.h"
#include "ui/RemoteConfig/TimeLocConfigDialog.h"

#include <Loomkit/CComboBox.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

class TimeLocConfigDialogTest : public ConfigPageFixture
{
protected:
    // Found by object name; null when the page holds no combo box of that name.
    static Loomkit::CComboBox* selector(QWidget& page)
    {
        return page.findChild<Loomkit::CComboBox*>(QStringLiteral("m_selectTimeCombox"));
    }
};

TEST_F(TimeLocConfigDialogTest, SelectorHoldsTheTableAndShowsTheZoneRead)
{
    const int iId = online("ZONE-1", 91);
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+05:45")));
    auto pPage = open<TimeLocConfigDialog>(iId);
    Loomkit::CComboBox* pSelector = selector(*pPage);
    ASSERT_TRUE(pSelector);
    // Watches the selector's model while the test runs and reports inconsistencies as warnings,
    // not as failures.
    QAbstractItemModelTester tester(pSelector->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(33, pSelector->count());
    EXPECT_EQ(QStringLiteral("(GMT-11:00) Midway Island, Samoa"), pSelector->itemText(0));
    // An entry keeps the bare zone as its data, apart from the display text; that bare zone is the
    // form exchanged with the terminal.
    EXPECT_EQ(QStringLiteral("GMT-11:00"), pSelector->itemData(0).toString());
    EXPECT_EQ(QStringLiteral("(GMT+13:00) Nuku'alofa"), pSelector->itemText(32));
    EXPECT_EQ(QStringLiteral("(GMT+05:45) Kathmandu"), pSelector->currentText());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(pPage->isEnabled());
}

// A zone no entry carries shows no zone: never the zone shown before the
// read, which may be another terminal's.
TEST_F(TimeLocConfigDialogTest, AZoneNoEntryCarriesShowsNoZoneWithoutAWord)
{
    const int iId = online("ZONE-2", 92);
    // A known zone is shown first, so that the second read has something to clear.
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+08:00")));
    auto pPage = open<TimeLocConfigDialog>(iId);
    EXPECT_EQ(QStringLiteral("GMT+08:00"), selector(*pPage)->currentData().toString());

    // Differs from the Kathmandu entry only in letter case, which is enough to match nothing.
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("gmt+05:45")));
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_EQ(-1, selector(*pPage)->currentIndex());
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(TimeLocConfigDialogTest, OfflineTerminalGivesOneToastAndShowsNoZone)
{
    const int iId = online("ZONE-3", 93);
    // Offline before the page opens, so the very first read fails.
    takeOffline(0, iId);
    auto pPage = open<TimeLocConfigDialog>(iId);
    EXPECT_EQ(QStringList{QStringLiteral("ZONE-3: Device is offline.")}, toasts());
    EXPECT_EQ(-1, selector(*pPage)->currentIndex());
    EXPECT_EQ(QString(), selector(*pPage)->currentText());
}

// A terminal that does not answer the zone read: no zone is shown, and
// Apply sends none until the operator chooses one.
TEST_F(TimeLocConfigDialogTest, AnUnansweredReadShowsNoZoneAndApplySendsNoneUntilOneIsChosen)
{
    const int iId = online("ZONE-7", 97);
    // The terminal stays online but leaves this one command without a reply, which is a different
    // failure from being offline.
    terminal(0).commands().silence(NET_UCMS_CMD_GET_TIME_ZONE, true);
    auto pPage = open<TimeLocConfigDialog>(iId);
    Loomkit::CComboBox* pSelector = selector(*pPage);
    EXPECT_EQ(-1, pSelector->currentIndex());
    EXPECT_EQ(QString(), pSelector->currentText());
    ASSERT_EQ(1, toasts().size());
    EXPECT_TRUE(toasts().first().startsWith(QStringLiteral("ZONE-7:"))) << toasts().first().toStdString();

    // Without a zone read or chosen there is nothing valid to send, so Apply refuses and tells
    // why.
    EXPECT_FALSE(pPage->applyToDevices());
    EXPECT_EQ(toasts().last(),
              QStringLiteral("The terminal's current setting could not be read, so nothing was sent."));
    EXPECT_TRUE(stored(0, NET_UCMS_CMD_SET_TIME_ZONE).empty());

    pSelector->setFocus();
    // From index -1 the key moves to entry 0. A choice by the operator is enough to allow Apply,
    // although the read never succeeded.
    QTest::keyClick(pSelector, Qt::Key_Down); // the operator picks the first zone
    ASSERT_EQ(0, pSelector->currentIndex());
    EXPECT_TRUE(pPage->applyToDevices());
    // 9 characters and 23 zeros make the full 32 bytes.
    EXPECT_EQ(std::string("GMT-11:00") + std::string(23, '\0'), stored(0, NET_UCMS_CMD_SET_TIME_ZONE));
}

TEST_F(TimeLocConfigDialogTest, ApplyWritesTheZoneToEveryTickedOnlineTerminal)
{
    const int iFirst = online("ZONE-4", 94);
    const int iSecond = online("ZONE-5", 95);
    const int iThird = online("ZONE-6", 96);
    // The first terminal reports another zone than the one applied, so the expected record cannot
    // be a leftover of the read.
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+01:00")));
    auto pPage = open<TimeLocConfigDialog>(iFirst);
    tick(*pPage, iSecond);
    tick(*pPage, iThird);
    // Taken offline only after it was ticked, so it is still among the terminals Apply goes
    // through.
    takeOffline(2, iThird);
    Loomkit::CComboBox* pSelector = selector(*pPage);
    pSelector->setCurrentIndex(
        pSelector->findText(QStringLiteral("(GMT) Dublin, Edinburgh, London, Casablanca, Monrovia, Lisbon")));

    // True although one of the three terminals fails.
    EXPECT_TRUE(pPage->applyToDevices());
    const std::string strExpected = std::string("GMT") + std::string(29, '\0');
    EXPECT_EQ(strExpected, stored(0, NET_UCMS_CMD_SET_TIME_ZONE));
    EXPECT_EQ(strExpected, stored(1, NET_UCMS_CMD_SET_TIME_ZONE));
    EXPECT_TRUE(stored(2, NET_UCMS_CMD_SET_TIME_ZONE).empty());
    // One toast gathers a line for each terminal, in the order first, second, third, with the
    // failure beside the successes.
    EXPECT_EQ(QStringList{QStringLiteral("\nZONE-4 configure Success.\nZONE-5 configure Success.\nZONE-6: Device is "
                                         "offline.")},
              toasts());
}

} // namespace

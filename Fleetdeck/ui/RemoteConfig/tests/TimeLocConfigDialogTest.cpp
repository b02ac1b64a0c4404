#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/ConfigPageRecords.h"
#include "ui/RemoteConfig/TimeLocConfigDialog.h"

#include <Loomkit/CComboBox.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

class TimeLocConfigDialogTest : public ConfigPageFixture
{
protected:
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
    QAbstractItemModelTester tester(pSelector->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(33, pSelector->count());
    EXPECT_EQ(QStringLiteral("(GMT-11:00) Midway Island, Samoa"), pSelector->itemText(0));
    EXPECT_EQ(QStringLiteral("GMT-11:00"), pSelector->itemData(0).toString());
    EXPECT_EQ(QStringLiteral("(GMT+13:00) Nuku'alofa"), pSelector->itemText(32));
    EXPECT_EQ(QStringLiteral("(GMT+05:45) Kathmandu"), pSelector->currentText());
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(pPage->isEnabled());
}

TEST_F(TimeLocConfigDialogTest, AZoneNoEntryCarriesLeavesTheSelectorWithoutAWord)
{
    const int iId = online("ZONE-2", 92);
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+08:00")));
    auto pPage = open<TimeLocConfigDialog>(iId);
    EXPECT_EQ(QStringLiteral("GMT+08:00"), selector(*pPage)->currentData().toString());

    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("gmt+05:45")));
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_EQ(QStringLiteral("GMT+08:00"), selector(*pPage)->currentData().toString());
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(TimeLocConfigDialogTest, OfflineTerminalGivesOneToastAndKeepsTheFirstEntry)
{
    const int iId = online("ZONE-3", 93);
    takeOffline(0, iId);
    auto pPage = open<TimeLocConfigDialog>(iId);
    EXPECT_EQ(QStringList{QStringLiteral("ZONE-3: Device is offline.")}, toasts());
    EXPECT_EQ(0, selector(*pPage)->currentIndex());
    EXPECT_FALSE(pPage->applyToDevices()); // nothing ticked: nothing sent
    EXPECT_EQ(1, toasts().size());
}

TEST_F(TimeLocConfigDialogTest, ApplyWritesTheZoneToEveryTickedOnlineTerminal)
{
    const int iFirst = online("ZONE-4", 94);
    const int iSecond = online("ZONE-5", 95);
    const int iThird = online("ZONE-6", 96);
    preset(0, NET_UCMS_CMD_GET_TIME_ZONE, timeZoneRecord(QStringLiteral("GMT+01:00")));
    auto pPage = open<TimeLocConfigDialog>(iFirst);
    tick(*pPage, iSecond);
    tick(*pPage, iThird);
    takeOffline(2, iThird);
    Loomkit::CComboBox* pSelector = selector(*pPage);
    pSelector->setCurrentIndex(
        pSelector->findText(QStringLiteral("(GMT) Dublin, Edinburgh, London, Casablanca, Monrovia, Lisbon")));

    EXPECT_TRUE(pPage->applyToDevices());
    const std::string strExpected = std::string("GMT") + std::string(29, '\0');
    EXPECT_EQ(strExpected, stored(0, NET_UCMS_CMD_SET_TIME_ZONE));
    EXPECT_EQ(strExpected, stored(1, NET_UCMS_CMD_SET_TIME_ZONE));
    EXPECT_TRUE(stored(2, NET_UCMS_CMD_SET_TIME_ZONE).empty());
    EXPECT_EQ(QStringList{QStringLiteral("\nZONE-4 configure Success.\nZONE-5 configure Success.\nZONE-6: Device is "
                                         "offline.")},
              toasts());
}

} // namespace

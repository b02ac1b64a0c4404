/*
 * Checks the table of 33 time zones through the two selectors filled from it, one carrying zone
 * texts and one carrying zone numbers, and the lookup from a zone text to its row. Row order
 * matters, because the entry at index i has number i + 2 and the number selector puts Local Time
 * in front, which shifts its rows by one against the table.
 */
#include "ui/RemoteConfig/TimeZoneTable.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <set>

using namespace Fleetdeck;

TEST(TimeZoneTableTest, ValueSelectorHoldsTheZonesInOrder)
{
    QComboBox selector;
    // An item left in the box beforehand must be gone after the fill; otherwise the count would be
    // 34 and each row would be off by one.
    selector.addItem(QStringLiteral("stale"));
    fillZoneValueSelector(&selector, "Fleetdeck::TimeLocConfigDialog");
    ASSERT_EQ(33, selector.count());
    EXPECT_EQ(0, selector.currentIndex());
    EXPECT_EQ(QStringLiteral("(GMT-11:00) Midway Island, Samoa"), selector.itemText(0));
    EXPECT_EQ(QStringLiteral("GMT-11:00"), selector.itemData(0).toString());
    EXPECT_EQ(QStringLiteral("(GMT) Dublin, Edinburgh, London, Casablanca, Monrovia, Lisbon"), selector.itemText(13));
    EXPECT_EQ(QStringLiteral("GMT"), selector.itemData(13).toString());
    EXPECT_EQ(QStringLiteral("(GMT+05:45) Kathmandu"), selector.itemText(22));
    EXPECT_EQ(QStringLiteral("(GMT+13:00) Nuku'alofa"), selector.itemText(32));
    EXPECT_EQ(QStringLiteral("GMT+13:00"), selector.itemData(32).toString());
    for (int i = 0; i < selector.count(); ++i) {
        // Each text starts with its zone in brackets; numbers run 2 to 34.
        const QString strZone = selector.itemData(i).toString();
        EXPECT_TRUE(selector.itemText(i).startsWith(QLatin1Char('(') + strZone + QLatin1Char(')'))) << i;
        EXPECT_EQ(i + 2, timeZoneEntry(i).nZoneNumber);
    }
}

TEST(TimeZoneTableTest, NumberSelectorStartsWithLocalTime)
{
    QComboBox selector;
    fillZoneNumberSelector(&selector, "Fleetdeck::TimeAdjustConfigDlg");
    ASSERT_EQ(34, selector.count());
    EXPECT_EQ(0, selector.currentIndex());
    EXPECT_EQ(QStringLiteral("Local Time"), selector.itemText(0));
    EXPECT_EQ(QVariant(0), selector.itemData(0));
    std::set<int> numbers;
    for (int i = 1; i < selector.count(); ++i) {
        // Row 1 shows table entry 0, since row 0 is Local Time.
        EXPECT_EQ(QString::fromLatin1(timeZoneEntry(i - 1).szText), selector.itemText(i));
        numbers.insert(selector.itemData(i).toInt());
    }
    // 33 different numbers with 2 as the lowest and 34 as the highest mean that each number in
    // between occurs once. 1 is left out, and 0 belongs to Local Time.
    EXPECT_EQ(33u, numbers.size());
    EXPECT_EQ(0u, numbers.count(1));
    EXPECT_EQ(2, *numbers.begin());
    EXPECT_EQ(34, *numbers.rbegin());
}

TEST(TimeZoneTableTest, ZoneValueMatchesExactly)
{
    QComboBox selector;
    fillZoneValueSelector(&selector, "Fleetdeck::TimeLocConfigDialog");
    const struct
    {
        const char* szZone;
        int nIndex;
    } cases[] = {{"GMT+05:45", 22},  {"GMT", 13}, {"GMT-11:00", 0}, {"gmt+05:45", -1},
                 {"GMT+05:45 ", -1}, {"", -1},    {"GMT+14:00", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nIndex, zoneValueIndex(&selector, QString::fromLatin1(c.szZone))) << c.szZone;
    // A null selector is allowed and counts as no match.
    EXPECT_EQ(-1, zoneValueIndex(nullptr, QStringLiteral("GMT")));
}

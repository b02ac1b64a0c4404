/*
 * Checks the conversions between the values of the configuration pages and the fixed-size records
 * exchanged with terminals. Expected fields are built as strings of exact length, so padding and
 * terminators are compared along with the text, and some fields are reached by byte offset to pin
 * the layout. The tests call plain functions and need neither a terminal nor a widget.
 */
#include "ui/RemoteConfig/ConfigPageRecords.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Fleetdeck;

namespace {

// Taking the size explicitly keeps zeros inside the result; building a string from the pointer
// alone would stop at the first one.
std::string bytes(const char* pData, size_t nSize)
{
    return std::string(pData, nSize);
}

tagNET_UPLINQ_TERM_TIME_ZONE zoneOf(const std::string& strRaw)
{
    tagNET_UPLINQ_TERM_TIME_ZONE zone{};
    // At most the field's size is copied: 32 characters fill it and leave no terminator, while
    // shorter text is followed by the zeros of the initializer.
    std::memcpy(zone.szTimeZone, strRaw.data(), std::min(strRaw.size(), sizeof(zone.szTimeZone)));
    return zone;
}

} // namespace

// The second case passes its length of 10 so that the zero after "GMT" gets into the string;
// reading must stop there and drop the six characters behind it. Letter case is kept as stored.
TEST(ConfigPageRecordsTest, ZoneValueIsTheFieldUpToItsFirstZero)
{
    const struct
    {
        std::string strRaw;
        QString strExpected;
    } cases[] = {
        {"GMT+05:45", QStringLiteral("GMT+05:45")},
        {std::string("GMT\0+08:00", 10), QStringLiteral("GMT")},
        {"", QString()},
        {std::string(32, 'A'), QString(32, QLatin1Char('A'))}, // full field without a terminator
        {"gmt+05:45", QStringLiteral("gmt+05:45")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strExpected, zoneValueOf(zoneOf(c.strRaw))) << c.strRaw;
}

TEST(ConfigPageRecordsTest, ZoneRecordIsTheValueZeroPaddedAndAlwaysTerminated)
{
    const tagNET_UPLINQ_TERM_TIME_ZONE gmt = timeZoneRecord(QStringLiteral("GMT"));
    EXPECT_EQ(std::string("GMT") + std::string(29, '\0'), bytes(gmt.szTimeZone, sizeof(gmt.szTimeZone)));

    // Of 40 characters the 32-byte field takes 31, which leaves the last byte for the zero.
    const tagNET_UPLINQ_TERM_TIME_ZONE tooLong = timeZoneRecord(QString(40, QLatin1Char('Z')));
    EXPECT_EQ(std::string(31, 'Z') + '\0', bytes(tooLong.szTimeZone, sizeof(tooLong.szTimeZone)));
    EXPECT_EQ(QStringLiteral("GMT+13:00"), zoneValueOf(timeZoneRecord(QStringLiteral("GMT+13:00"))));
}

TEST(ConfigPageRecordsTest, TimeAdjustRecordCarriesZoneAndPaddedTime)
{
    const struct
    {
        int nZone;
        QDateTime time;
        const char* szExpected;
    } cases[] = {
        {0, QDateTime(QDate(2026, 3, 1), QTime(7, 5, 9)), "2026-03-01 07:05:09"},
        {34, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1999-12-31 23:59:59"},
        {2, QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0)), "2030-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        const tagNET_UPLINQ_TIME_ADJUST_PARAM record = timeAdjustRecord(c.nZone, c.time);
        EXPECT_EQ(c.nZone, record.nTimeZone);
        // The time text has 19 characters, and 13 zeros fill the field up to 32 bytes.
        EXPECT_EQ(std::string(c.szExpected) + std::string(13, '\0'), bytes(record.szTime, sizeof(record.szTime)));
    }
}

TEST(ConfigPageRecordsTest, LogoFieldAtOffsetSixteenAndPlayerRecord)
{
    const struct
    {
        int32_t nField;
        int nState;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) {
        tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
        // Writing at byte 16 instead of through a member ties the test to the record's layout. The
        // nonzero values tried, 7 and -1 among them, have to read as state 1.
        std::memcpy(reinterpret_cast<char*>(&param) + 16, &c.nField, sizeof(c.nField));
        EXPECT_EQ(c.nState, logoStateOf(param)) << c.nField;
    }

    for (const bool bOn : {true, false}) {
        const tagNET_UPLINQ_PLAYER_PARAM record = logoRecord(bOn);
        const char* pRaw = reinterpret_cast<const char*>(&record);
        EXPECT_EQ(std::string("logo") + std::string(28, '\0'), bytes(pRaw, 32));
        // Starts at a value that neither state uses, so the comparison below depends on the bytes
        // copied from the record.
        int32_t nValue = -1;
        std::memcpy(&nValue, pRaw + 92, sizeof(nValue));
        EXPECT_EQ(bOn ? 1 : 0, nValue);
        // The value occupies bytes 92 to 95. The 60 bytes between the 32-byte name and it, and the
        // 120 bytes after it, must be zero.
        EXPECT_EQ(std::string(60, '\0'), bytes(pRaw + 32, 60));
        EXPECT_EQ(std::string(120, '\0'), bytes(pRaw + 96, 120));
    }
}

TEST(ConfigPageRecordsTest, Utf8PrefixKeepsWholeCharacters)
{
    const QString strMixed = QStringLiteral("a\u00e9\u4e2d") + QString::fromUtf8("\xf0\x9f\x98\x80"); // 1+2+3+4 bytes
    const struct
    {
        int nMax;
        int nExpectedBytes;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {200, 10}};
    // Characters end at 1, 3, 6 and 10 bytes, so a limit of 5 gives 3 bytes and a limit of 9 gives
    // 6.
    for (const auto& c : cases) {
        const QByteArray baPrefix = utf8Prefix(strMixed, c.nMax);
        EXPECT_EQ(c.nExpectedBytes, baPrefix.size()) << c.nMax;
        // A cut character would decode to a replacement character, which encodes to different
        // bytes.
        EXPECT_EQ(baPrefix, QString::fromUtf8(baPrefix).toUtf8()) << c.nMax; // no broken character
    }
}

TEST(ConfigPageRecordsTest, DebugRecordKeepsATerminatingZero)
{
    const tagNET_UPLINQ_ADB_DEBUG eight = debugRecord(true, QStringLiteral("reboot -"));
    EXPECT_EQ(1, eight.nEnable);
    EXPECT_EQ(std::string("reboot -") + std::string(120, '\0'), bytes(eight.szCommand, sizeof(eight.szCommand)));
    EXPECT_EQ(0, debugRecord(false, QString()).nEnable);

    // 128 ASCII bytes: the 128th is left out; 63 two-byte characters and one
    // more: the last does not fit whole.
    const tagNET_UPLINQ_ADB_DEBUG full = debugRecord(true, QString(128, QLatin1Char('x')));
    EXPECT_EQ(std::string(127, 'x') + '\0', bytes(full.szCommand, sizeof(full.szCommand)));
    const tagNET_UPLINQ_ADB_DEBUG wide = debugRecord(true, QString(64, QChar(0x00e9)));
    // 63 characters make 126 bytes, and the zero is the 127th. A 64th character would need all 128
    // bytes and leave no room for the terminator.
    EXPECT_EQ(QString(63, QChar(0x00e9)).toUtf8().toStdString() + '\0', bytes(wide.szCommand, 127));
    EXPECT_EQ('\0', wide.szCommand[126]);

    for (const int32_t nField : {0, 1, 2}) {
        tagNET_UPLINQ_ADB_DEBUG read{};
        read.nEnable = nField;
        EXPECT_EQ(nField != 0, debugEnabledOf(read));
    }
}

TEST(ConfigPageRecordsTest, CommandForLogIsCappedOnOneLine)
{
    EXPECT_EQ(QStringLiteral("ls -l"), commandForLog(QStringLiteral("ls -l")));
    EXPECT_EQ(QStringLiteral("a b"), commandForLog(QStringLiteral("a\nb")));
    // The "z" is the 40th character and the last one kept; the rest of the command must not show
    // up in the log text.
    const QString strLong = QString(39, QLatin1Char('y')) + QStringLiteral("zSECRET-TAIL");
    EXPECT_EQ(QString(39, QLatin1Char('y')) + QStringLiteral("z..."), commandForLog(strLong));
}

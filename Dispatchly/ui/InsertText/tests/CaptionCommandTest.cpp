// The caption's words, its command record byte by byte, and its document.
#include "CaptionFixture.h"
#include "logical/ReleaseTask/CReleaseTask.h"
#include "logical/ReleaseTask/ReleaseTime.h"

#include <ZoneGuard.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/InsertCharacterRecords.h>
#include <Uplinqrecords/UplinqCommandRecords.h>
#include "ui/InsertText/ScrollDirection.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>

namespace Dispatchly {

namespace {

using Datacourt::XMLModuleNameSpace::InsertCharacterCfg;
using Datacourt::XMLModuleNameSpace::InsertMessage;

// Copies the whole record, padding included, so that the offsets the tests check are the ones the
// fields really have in memory.
QByteArray bytesOf(const NET_UPLINQ_INSERT_CHARACTER& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(record));
}

// Joins four bytes with the lowest first, so the expected layout is little-endian whatever the
// byte order of the machine: 03 00 00 00 gives 3. Each byte becomes unsigned before its shift,
// because a top byte of 0x80 or more shifted by 24 bits would not fit a signed int.
int32_t int32At(const QByteArray& baRecord, int nOffset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(baRecord.constData() + nOffset);
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The NUL-terminated text of a field.
std::string textAt(const QByteArray& baRecord, int nOffset, int nWidth)
{
    // The field is cut to its width before the search, so the terminator of a following field
    // cannot pass for this one's.
    const QByteArray baField = baRecord.mid(nOffset, nWidth);
    const int nEnd = baField.indexOf('\0');
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_GE(nEnd, 0) << "field at " << nOffset << " has no terminator";
    return baField.left(nEnd).toStdString();
}

// A caption in which the numeric settings all differ, so two swapped fields show up as wrong
// values. The messages are numbered 1 and 3, which tells a stored message number from a list
// index, and the first has an empty title.
InsertCharacterCfg sampleCaption()
{
    InsertCharacterCfg config;
    config.InsertMessageList.push_back({1, "", "Welcome to the hall", "20261224T080000+08", "20261224T180000+08"});
    config.InsertMessageList.push_back({3, "t3", "Closing at 6", "20261225T080000+08", "20261225T200000+08"});
    auto& caption = config.InsertCharacter;
    caption.positionType = "selfDefine";
    caption.positionX = 11;
    caption.positionY = 22;
    caption.height = 333;
    caption.width = 444;
    caption.fontSize = 120;
    caption.fontColor = 0x123456;
    caption.backColor = 0x654321;
    caption.backTransparent = 130;
    caption.flag = 0xAB;
    caption.scrollDirection = "right";
    caption.scrollSpeed = 7;
    return config;
}

} // namespace

// Covers the whole table and the first number outside it on either side, 5 and -1, which must give
// empty texts. The captions are compared in English, so the test relies on no translation being
// loaded.
TEST(CaptionScrollDirection, ValuesGiveTheirWordsAndCaptions)
{
    const struct
    {
        int nValue;
        const char* szWord;
        const char* szCaption;
    } cases[] = {{0, "none", "None"},   {1, "up", "Up"}, {2, "down", "Down"}, {3, "left", "Left"},
                 {4, "right", "Right"}, {5, "", ""},     {-1, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.szWord, ScrollDirection::type2String(c.nValue)) << c.nValue;
        EXPECT_EQ(QString::fromLatin1(c.szCaption), ScrollDirection::type2QString(c.nValue)) << c.nValue;
    }
}

// Pins the binary layout. A message entry takes 4 + 64 + 1024 + 32 + 32 = 1156 bytes, and five of
// them after the 4-byte count end at 4 + 5 * 1156 = 5784, where the position word starts. Moving
// or resizing a field breaks these numbers.
TEST(CaptionCommand, FieldsSitAtTheirOffsetsOfTheTerminalRecord)
{
    NET_UPLINQ_INSERT_CHARACTER record{};
    CReleaseTask::toInsertCharacterCommand(sampleCaption(), record);
    const QByteArray baRecord = bytesOf(record);
    // Fatal, because the reads below use fixed offsets up to 5884 and would run past the end of a
    // shorter record.
    ASSERT_EQ(5888, baRecord.size());

    // Offset 0 holds the number of messages, 2, and each entry begins with its own message number:
    // 1 at offset 4, and 3 at 4 + 1156 = 1160.
    const struct
    {
        int nOffset;
        int32_t nValue;
    } numbers[] = {{0, 2},      {4, 1},           {4 + 1156, 3},    {5816, 11},  {5820, 22},   {5824, 333}, {5828, 444},
                   {5832, 120}, {5836, 0x123456}, {5840, 0x654321}, {5844, 130}, {5848, 0xAB}, {5884, 7}};
    for (const auto& n : numbers)
        EXPECT_EQ(n.nValue, int32At(baRecord, n.nOffset)) << "offset " << n.nOffset;

    // Within an entry the title starts at 4, the text at 4 + 64 = 68, the start time at 68 + 1024
    // = 1092 and the end time at 1092 + 32 = 1124.
    const struct
    {
        int nOffset;
        int nWidth;
        const char* szText;
    } texts[] = {{4 + 4, 64, ""},
                 {4 + 68, 1024, "Welcome to the hall"},
                 {4 + 1092, 32, "20261224T080000+08"},
                 {4 + 1124, 32, "20261224T180000+08"},
                 {1160 + 4, 64, "t3"},
                 {1160 + 68, 1024, "Closing at 6"},
                 {1160 + 1092, 32, "20261225T080000+08"},
                 {1160 + 1124, 32, "20261225T200000+08"},
                 {5784, 32, "selfDefine"},
                 {5852, 32, "right"}};
    for (const auto& t : texts)
        EXPECT_EQ(t.szText, textAt(baRecord, t.nOffset, t.nWidth)) << "offset " << t.nOffset;
    // The entries after the last message stay zero.
    EXPECT_EQ(QByteArray(3 * 1156, '\0'), baRecord.mid(4 + 2 * 1156, 3 * 1156));
}

// A default caption is still a complete record: no messages, but position "top", direction "left"
// and speed 5. The record starts zeroed, so the check of the entries shows that the conversion
// leaves nothing in them.
TEST(CaptionCommand, NoMessagesGiveCountZeroAndEmptyEntries)
{
    NET_UPLINQ_INSERT_CHARACTER record{};
    CReleaseTask::toInsertCharacterCommand(InsertCharacterCfg(), record);
    const QByteArray baRecord = bytesOf(record);
    EXPECT_EQ(0, int32At(baRecord, 0));
    EXPECT_EQ(QByteArray(5 * 1156, '\0'), baRecord.mid(4, 5 * 1156));
    EXPECT_EQ("top", textAt(baRecord, 5784, 32));
    EXPECT_EQ("left", textAt(baRecord, 5852, 32));
    EXPECT_EQ(5, int32At(baRecord, 5884));
}

// A field keeps one byte for its terminator, and a text that is too long must be shortened without
// splitting a character, since half a UTF-8 sequence is not readable text.
TEST(CaptionCommand, TooLongTextsEndAtAWholeUtf8Character)
{
    // Field widths 64 (title) and 1024 (text): at most 63 and 1023 bytes.
    const struct
    {
        std::string strTitle;
        std::string strText;
        size_t nTitleBytes;
        size_t nTextBytes;
    } cases[] = {
        {std::string(63, 'a'), std::string(1023, 'b'), 63, 1023}, // exactly fits
        {std::string(70, 'a'), std::string(2000, 'b'), 63, 1023}, // ASCII cut
        {"\xC3\xA9", "", 2, 0},                                   // a short text stays whole
    };
    for (const auto& c : cases) {
        InsertCharacterCfg config;
        config.InsertMessageList.push_back({1, c.strTitle, c.strText, "", ""});
        NET_UPLINQ_INSERT_CHARACTER record{};
        CReleaseTask::toInsertCharacterCommand(config, record);
        // The stored length is taken with strlen, so it counts the bytes before the terminator and
        // not the field width.
        EXPECT_EQ(c.nTitleBytes, std::strlen(record.struMessages[0].szTitle));
        EXPECT_EQ(c.nTextBytes, std::strlen(record.struMessages[0].szText));
    }

    // Two-, three- and four-byte characters that do not fit whole are left out.
    const struct
    {
        const char* szCharacter;
        // 1023 bytes hold 511 two-byte characters (1022 bytes), 341 three-byte characters (1023
        // bytes) or 255 four-byte characters (1020 bytes). The next character would need bytes
        // beyond the limit.
        size_t nExpectedBytes; // of the 1023 that fit
    } characters[] = {{"\xC3\xA9", 1022}, {"\xE2\x82\xAC", 1023}, {"\xF0\x9F\x98\x80", 1020}};
    for (const auto& c : characters) {
        std::string strText;
        // Whole characters are added until the text has at least 1100 bytes, well over the field's
        // 1024, so all three cases have to be shortened.
        while (strText.size() < 1100)
            strText += c.szCharacter;
        InsertCharacterCfg config;
        config.InsertMessageList.push_back({1, "", strText, "", ""});
        NET_UPLINQ_INSERT_CHARACTER record{};
        CReleaseTask::toInsertCharacterCommand(config, record);
        const std::string strStored = record.struMessages[0].szText;
        EXPECT_EQ(c.nExpectedBytes, strStored.size()) << c.szCharacter;
        EXPECT_EQ(strText.substr(0, strStored.size()), strStored);
        // Decoding replaces a broken sequence with the replacement character, so the text only
        // survives the way to QString and back if it ends at a whole character.
        EXPECT_TRUE(QString::fromUtf8(strStored.c_str()).toUtf8().toStdString() == strStored);
    }
}

// The same local clock time is a different instant in each zone, and the text must give that
// instant as UTC+8. Zone strings of this form count hours west of Greenwich: EST5 is UTC-5, so
// 10:00 there is 15:00 UTC and is written as 230000+08, while CST-8 is already UTC+8 and keeps its
// 10:00.
TEST(CaptionTime, LocalTimesAreWrittenAsUtcPlus8InAnyZone)
{
    ZoneGuard zone("UTC0");
    const struct
    {
        const char* szZone;
        const char* szExpected; // for local 2026-12-24 10:00:00
    } cases[] = {{"UTC0", "20261224T180000+08"},
                 {"CST-8", "20261224T100000+08"},
                 {"EST5", "20261224T230000+08"},
                 {"JST-9", "20261224T090000+08"}};
    for (const auto& c : cases) {
        // The zone has to be set before the local time is built and converted, because both steps
        // depend on the zone in force.
        zone.set(c.szZone);
        const QDateTime dtLocal(QDate(2026, 12, 24), QTime(10, 0, 0), Qt::LocalTime);
        EXPECT_EQ(c.szExpected, utcPlus8Text(dtLocal)) << c.szZone;
    }
}

class CaptionDocumentTest : public CaptionFixture
{ };

// The second caption has one message where the first has two, so anything left over from the first
// save would make the final comparison fail. Its text begins with a three-byte character, which
// must come back unchanged from the file.
TEST_F(CaptionDocumentTest, SavingWritesTheTaskDocumentAndASecondSaveReplacesIt)
{
    const int nTask = createCaptionTask({});
    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    const QString strPath =
        Datacourt::CDatacourt::programFolder() + QStringLiteral("releaseTask/insertCharacter_%1").arg(nTask);

    InsertCharacterCfg first = sampleCaption();
    ASSERT_TRUE(pTask->saveReleaseTextInsert(first));
    InsertCharacterCfg second;
    second.InsertMessageList.push_back({2, "", "\xE5\xAD\x97 second", "20261224T080000+08", "20261224T090000+08"});
    ASSERT_TRUE(pTask->saveReleaseTextInsert(second));

    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(strPath);
    const std::string strDocument = file.readAll().toStdString();
    // The document text must contain this version mark. It is looked for in the raw text, because
    // the comparison of parsed captions further down does not look at it.
    EXPECT_NE(std::string::npos, strDocument.find("v2.0"));
    InsertCharacterCfg read;
    ASSERT_TRUE(Datacourt::parseTinyXmlDoc(strDocument, read));
    EXPECT_TRUE(read == second);
}

// A plain file with the folder's name keeps the folder from being created. Unlike removed write
// permission, this also works when the tests run under an administrator account.
TEST_F(CaptionDocumentTest, AnUnwritableFolderAnswersFalse)
{
    const int nTask = createCaptionTask({});
    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    // A file where the folder should be.
    QFile blocker(Datacourt::CDatacourt::programFolder() + QStringLiteral("releaseTask"));
    // Opening for writing creates the empty file, and closing it leaves it in place for the save
    // below.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InsertCharacterCfg config = sampleCaption();
    EXPECT_FALSE(pTask->saveReleaseTextInsert(config));
}

// Terminal 77 belongs to the task, but the test registers no such device. Sending must then answer
// false and leave both the caller's name and the terminal's status as they were.
TEST_F(CaptionDocumentTest, AnUnregisteredTerminalKeepsItsStateAndTheName)
{
    const int nTask = createCaptionTask({77});
    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    InsertCharacterCfg config = sampleCaption();
    // Filled in beforehand, so that even clearing the name on failure would be noticed.
    std::string strName = "unchanged";
    EXPECT_FALSE(pTask->sendInsertCharacter(77, config, strName));
    EXPECT_EQ("unchanged", strName);
    ReleaseDeviceInfo device;
    ASSERT_TRUE(pTask->findReleaseDevice(77, device));
    // The task itself was created as Releasing, so this checks the status kept for the terminal
    // and not the one of the task.
    EXPECT_EQ(NotRelease, device.nReleaseStatus);
}

} // namespace Dispatchly

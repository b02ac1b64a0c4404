// The configuration file Timeweave.xml: reading, writing and the weekday words.
#include "model/CScheduleEditorConfig.h"
#include "model/ConfigKeys.h"
#include "model/WeekdayWords.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Timeweave::CScheduleEditorConfig;

namespace {

// The temporary directory is created with the fixture and goes away with it, so each test starts
// without a configuration file until it writes one.
class ConfigTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Timeweave.xml")); }
    // Replaces the whole content on every call. The file is closed when the local QFile goes out
    // of scope, so the bytes are on disk before a config object reads them. A failed open ends
    // this helper, not the test that called it.
    void writeFile(const QByteArray& content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // A file that cannot be opened gives a null array, which compares equal to an empty one.
    // Callers that must tell the two apart also ask whether the file exists.
    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds a new config object on each call, because an object reads the file once and then
    // keeps its value. The answer therefore reflects what is on disk now.
    bool readSwitch() const
    {
        CScheduleEditorConfig config(path());
        config.ensureLoaded();
        return config.needRotationPageInfo();
    }

    QTemporaryDir m_dir;
};

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

TEST_F(ConfigTest, ReadsTheSwitchAsTheFileSaysIt)
{
    // The accepted values are exactly "true" and "TRUE"; "True", "1" and a value with a leading
    // blank all read as false. The element must sit directly under a Timeweave root, and when it
    // is repeated the last one decides.
    const struct
    {
        const char* szWhat;
        // A null array and "" are different here: "" is not null, so the empty-file case does
        // write a file of zero bytes.
        QByteArray content; // null: no file
        bool bExpected;
    } cases[] = {
        {"true", kHead + "<Timeweave><NeedRotationPageInfo>true</NeedRotationPageInfo></Timeweave>", true},
        {"TRUE", kHead + "<Timeweave><NeedRotationPageInfo>TRUE</NeedRotationPageInfo></Timeweave>", true},
        {"false", kHead + "<Timeweave><NeedRotationPageInfo>false</NeedRotationPageInfo></Timeweave>", false},
        {"True", kHead + "<Timeweave><NeedRotationPageInfo>True</NeedRotationPageInfo></Timeweave>", false},
        {"1", kHead + "<Timeweave><NeedRotationPageInfo>1</NeedRotationPageInfo></Timeweave>", false},
        {"leading blank", kHead + "<Timeweave><NeedRotationPageInfo> true</NeedRotationPageInfo></Timeweave>", false},
        {"empty element", kHead + "<Timeweave><NeedRotationPageInfo/></Timeweave>", false},
        {"others, comments and instructions around",
         kHead +
             "<Timeweave>\n  <!-- tips -->\n  <Other>false</Other>\n  <?note x?>\n"
             "  <NeedRotationPageInfo>true</NeedRotationPageInfo>\n  <!-- end -->\n  <More/>\n</Timeweave>\n",
         true},
        {"blank lines around the value",
         kHead + "<Timeweave>\n\n    <NeedRotationPageInfo>true</NeedRotationPageInfo>\n\n</Timeweave>\n", true},
        {"another root", kHead + "<Schedule><NeedRotationPageInfo>true</NeedRotationPageInfo></Schedule>", false},
        {"two elements, the last counts",
         kHead +
             "<Timeweave><NeedRotationPageInfo>true</NeedRotationPageInfo>"
             "<NeedRotationPageInfo>false</NeedRotationPageInfo></Timeweave>",
         false},
        {"two elements, last true",
         kHead +
             "<Timeweave><NeedRotationPageInfo>false</NeedRotationPageInfo>"
             "<NeedRotationPageInfo>true</NeedRotationPageInfo></Timeweave>",
         true},
        {"nested deeper is not the switch",
         kHead + "<Timeweave><Group><NeedRotationPageInfo>true</NeedRotationPageInfo></Group></Timeweave>", false},
        {"malformed", kHead + "<Timeweave><NeedRotationPageInfo>true</Timeweave>", false},
        {"not XML", "true", false},
        {"empty file", "", false},
        {"missing file", QByteArray(), false},
    };
    for (const auto& c : cases) {
        // Clears the previous case's file, which the case without a file would otherwise read.
        QFile::remove(path());
        if (!c.content.isNull())
            writeFile(c.content);
        EXPECT_EQ(readSwitch(), c.bExpected) << c.szWhat;
    }
}

TEST_F(ConfigTest, IsReadOnceWhateverTheFileSaysLater)
{
    writeFile(kHead + "<Timeweave><NeedRotationPageInfo>true</NeedRotationPageInfo></Timeweave>");
    CScheduleEditorConfig config(path());
    EXPECT_FALSE(config.isLoaded());
    config.ensureLoaded();
    EXPECT_TRUE(config.isLoaded());
    // The file now contradicts the loaded value, so the second ensureLoaded would flip the switch
    // to false if it read again.
    writeFile(kHead + "<Timeweave><NeedRotationPageInfo>false</NeedRotationPageInfo></Timeweave>");
    config.ensureLoaded();
    EXPECT_TRUE(config.needRotationPageInfo());
}

TEST_F(ConfigTest, WritesEveryElementOfTheSwitchAndLeavesTheRestAlone)
{
    // Both elements start as true. As the last one decides on reading, a write that changed just
    // the last would look right when read back but leave a stale "true" behind.
    writeFile(kHead +
              "<Timeweave>\n  <!-- tips -->\n  <Other>keep</Other>\n"
              "  <NeedRotationPageInfo>true</NeedRotationPageInfo>\n"
              "  <NeedRotationPageInfo>true</NeedRotationPageInfo>\n</Timeweave>\n");
    CScheduleEditorConfig config(path());
    config.ensureLoaded();
    ASSERT_TRUE(config.needRotationPageInfo());

    // The setter saves at once: the file is read back with no separate save call.
    config.setNeedRotationPageInfo(false);
    EXPECT_FALSE(config.needRotationPageInfo());
    const QString written = QString::fromUtf8(readFile());
    EXPECT_EQ(written.count(QStringLiteral("<NeedRotationPageInfo>false</NeedRotationPageInfo>")), 2)
        << qPrintable(written);
    EXPECT_FALSE(written.contains(QStringLiteral(">true<"))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("<Other>keep</Other>"))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral("<!-- tips -->"))) << qPrintable(written);
    // The choice survives the next start.
    EXPECT_FALSE(readSwitch());

    // The same object must be able to write more than once, and the way back to true is checked
    // through a newly loaded object.
    config.setNeedRotationPageInfo(true);
    EXPECT_TRUE(readSwitch());
}

TEST_F(ConfigTest, WritesNothingWhenTheValueIsUnchangedOrThereIsNoPlaceForIt)
{
    const QByteArray says = kHead + "<Timeweave><NeedRotationPageInfo>true</NeedRotationPageInfo></Timeweave>";
    const struct
    {
        const char* szWhat;
        QByteArray content; // null: no file
        bool bSet;
    } cases[] = {
        // Never loaded, so the kept value is false although the file says true.
        {"unchanged false", says, false},
        {"missing file", QByteArray(), true},
        {"no element", kHead + "<Timeweave><Other>x</Other></Timeweave>", true},
        {"malformed", kHead + "<Timeweave><NeedRotationPageInfo>false</Timeweave>", true},
    };
    for (const auto& c : cases) {
        QFile::remove(path());
        if (!c.content.isNull())
            writeFile(c.content);
        CScheduleEditorConfig config(path());
        config.setNeedRotationPageInfo(c.bSet);
        // The value in memory changes even when nothing can be written: with no file, setting true
        // gives true here and still creates no file.
        EXPECT_EQ(config.needRotationPageInfo(), c.bSet) << c.szWhat;
        // Compares the bytes, so even a rewrite that merely changed the formatting would fail.
        EXPECT_EQ(readFile(), c.content) << c.szWhat;
        // Needed besides the content check, since an empty file created by mistake would compare
        // equal to the null content of the case without a file.
        EXPECT_EQ(QFile::exists(path()), !c.content.isNull()) << c.szWhat;
    }
}

TEST(WeekdayWordsTest, NamesTheSevenDaysAndNothingElse)
{
    // The index is the weekday number: Monday is 1 and Sunday is 7. The empty words at 0 and 8
    // mark the first values outside the range on both sides.
    const char* const expected[] = {"",       "monday",   "tuesday", "wednesday", "thursday",
                                    "friday", "saturday", "sunday",  ""};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(Timeweave::weekdayToString(i), expected[i]) << i;
    EXPECT_EQ(Timeweave::weekdayToString(-1), "");
    // Key numbers start at 1; the neighbours 0 and 2 give an empty name.
    EXPECT_EQ(Timeweave::configKeyName(1), "NeedRotationPageInfo");
    EXPECT_EQ(Timeweave::configKeyName(0), "");
    EXPECT_EQ(Timeweave::configKeyName(2), "");
}

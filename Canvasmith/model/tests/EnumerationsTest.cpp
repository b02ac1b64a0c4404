// The editor's word lists and the converters of its enumerations, captions
// compared as source texts (no translator installed) unless a test installs one.
#include "model/ClockIconStyle.h"
#include "model/DurationType.h"
#include "model/DynamicMaterialType.h"
#include "model/EditorVocabulary.h"
#include "model/FontType.h"
#include "model/IpVersion.h"
#include "model/JumpType.h"
#include "model/ModuleTexts.h"
#include "model/OtherMaterialType.h"
#include "model/PlayDurationMode.h"
#include "model/PopupType.h"
#include "model/ScrollDirection.h"
#include "model/StaticMaterialType.h"
#include "model/SubWindowType.h"
#include "model/SwitchEffect.h"
#include "model/TextAlignment.h"
#include "model/TimeUnit.h"
#include "model/TouchWindType.h"
#include "model/WinMaterialType.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

using namespace Canvasmith;

namespace {

using Words = std::vector<std::string>;

// One converter family: word -> value, value -> word, value -> caption.
struct Converter
{
    // Printed with each failure, because all converters run through the same lines of checkTable
    // and the line alone would not tell which table broke.
    const char* szName;
    // Plain int instead of the enumeration type lets converters of different enumerations share
    // this one struct.
    std::function<int(const std::string&)> toValue;
    std::function<std::string(int)> toWord;
    // It has to be tested before use, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<QString(int)> toCaption; // empty when the struct has none
};

struct Row
{
    int nValue;
    const char* szWord;
    // Rows of a word-only table leave this null. With a caption converter it must be given:
    // fromUtf8 turns null into a null QString, which equals an empty one, so a forgotten caption
    // would read as "empty caption expected".
    const char* szCaption = nullptr;
};

// T must offer string2Type, type2String and type2QString as static functions. The lambdas capture
// nothing, so the Converter can be copied and kept freely.
template<class T>
Converter converter(const char* szName)
{
    return {szName, [](const std::string& s) { return static_cast<int>(T::string2Type(s)); },
            [](int n) { return T::type2String(n); }, [](int n) { return T::type2QString(n); }};
}

// For structs without type2QString, which would not compile with converter(). The nullptr becomes
// an empty toCaption, and checkTable then skips the caption checks.
template<class T>
Converter wordConverter(const char* szName)
{
    return {szName, [](const std::string& s) { return static_cast<int>(T::string2Type(s)); },
            [](int n) { return T::type2String(n); }, nullptr};
}

// Checks each row in both directions, then the two kinds of miss: nUnknownWord is the value that
// unlisted words must give, and unknownValues are numbers that must have neither word nor caption.
// At least one row is needed, because rows[0] is read below.
void checkTable(const Converter& c, const std::vector<Row>& rows, int nUnknownWord, std::vector<int> unknownValues)
{
    for (const Row& row : rows) {
        EXPECT_EQ(c.toValue(row.szWord), row.nValue) << c.szName << " " << row.szWord;
        EXPECT_EQ(c.toWord(row.nValue), row.szWord) << c.szName << " " << row.nValue;
        if (c.toCaption) {
            EXPECT_EQ(c.toCaption(row.nValue), QString::fromUtf8(row.szCaption)) << c.szName << " " << row.nValue;
        }
    }
    // The third word is a listed one with a space in front, such as " selfDefine": words are
    // matched exactly and not trimmed.
    for (const std::string& strWord : {std::string(), std::string("unknown"), std::string(" ") + rows[0].szWord})
        EXPECT_EQ(c.toValue(strWord), nUnknownWord) << c.szName << " '" << strWord << "'";
    for (int nValue : unknownValues) {
        EXPECT_EQ(c.toWord(nValue), "") << c.szName << " " << nValue;
        if (c.toCaption) {
            EXPECT_TRUE(c.toCaption(nValue).isEmpty()) << c.szName << " " << nValue;
        }
    }
}

TEST(EnumerationsTest, ConvertersFollowTheirTables)
{
    // The fallback 0 is also the value of "selfDefine", so the result alone does not tell an
    // unlisted word from that one.
    checkTable(converter<PlayDurationMode>("PlayDurationMode"),
               {{0, "selfDefine", "Self Define"}, {1, "auto", "Auto"}, {2, "loop", "Loop"}}, 0, {-1, 3});
    // Numbering starts at 1 here, so 0 means only an unlisted word, and 0 itself has no word to go
    // back to.
    checkTable(converter<DurationType>("DurationType"),
               {{1, "materialTime", "Material Time"}, {2, "selfDefine", "Self Define"}}, 0, {0, 3, -1});
    checkTable(converter<JumpType>("JumpType"), {{1, "window", "Window Jump"}, {2, "page", "Page Jump"}}, 0, {0, 3});
    // Captions are not built from the words: "page" is shown as "Normal Type" here and as "Page
    // Jump" in JumpType.
    checkTable(converter<PopupType>("PopupType"), {{1, "popup", "Window Pop"}, {2, "page", "Normal Type"}}, 0, {0, 3});
    checkTable(converter<ScrollDirection>("ScrollDirection"),
               {{0, "none", "None"}, {1, "up", "Up"}, {2, "down", "Down"}, {3, "left", "Left"}, {4, "right", "Right"}},
               0, {-1, 5});
    // The caption of 0 is "none" in small letters, while ScrollDirection shows "None". The values
    // run from 0 to 12, so -1 and 13 are the nearest numbers outside.
    checkTable(converter<SwitchEffect>("SwitchEffect"),
               {{0, "none", "none"},
                {1, "rightInLeftOut", "Right In Left Out"},
                {2, "leftInRightOut", "Left In Right Out"},
                {3, "bottomInTopOut", "Bottom In Top Out"},
                {4, "topInBottomOut", "Top In Bottom Out"},
                {5, "fadeInFadeOut", "Fade In Fade Out"},
                {6, "middleExit", "Middle Exit"},
                {7, "topPop", "Top Pop"},
                {8, "rightBottomIn", "Right Bottom In"},
                {9, "leftTopIn", "Left Top In"},
                {10, "horizontalOpen", "Horizontal Open"},
                {11, "verticalOpen", "Vertical Open"},
                {12, "random", "Random"}},
               0, {-1, 13});
    checkTable(converter<ClockIconStyle>("ClockIconStyle"),
               {{0, "none", "None"},
                {1, "clock1", "Style 1"},
                {2, "clock2", "Style 2"},
                {3, "clock3", "Style 3"},
                {4, "clock4", "Style 4"},
                {5, "clock5", "Style 5"},
                {6, "clock6", "Style 6"}},
               0, {-1, 7});
    // Zero is a real unit, "second", so unlisted words give -1 and cannot be mistaken for it.
    checkTable(converter<TimeUnit>("TimeUnit"),
               {{0, "second", "second"},
                {1, "minute", "minute"},
                {2, "hour", "hour"},
                {3, "day", "day"},
                {4, "week", "week"},
                {5, "month", "month"},
                {6, "year", "year"}},
               -1, {-1, 7});
    // Value 3 has a word but no caption, so its row expects an empty text. Since unknown numbers
    // also give an empty caption, only type2String tells 3 from them.
    checkTable(converter<IpVersion>("IpVersion"), {{1, "v4", "IPv4"}, {2, "v6", "IPv6"}, {3, "dual", ""}}, -1,
               {-1, 0, 4});
    checkTable(wordConverter<WinMaterialType>("WinMaterialType"), {{0, "static"}, {1, "dynamic"}, {2, "other"}}, 0,
               {-1, 3});
    checkTable(wordConverter<StaticMaterialType>("StaticMaterialType"),
               {{0, "picture"}, {1, "audio"}, {2, "video"}, {3, "document"}, {4, "pdf"}, {5, "web"}, {6, "app"}}, 0,
               {-1, 7});
    checkTable(wordConverter<DynamicMaterialType>("DynamicMaterialType"),
               {{0, "web"}, {1, "call"}, {2, "dynamicPic"}, {3, "realStream"}, {4, "capturePic"}}, 0, {-1, 5});
    checkTable(wordConverter<OtherMaterialType>("OtherMaterialType"),
               {{0, "clock"}, {1, "weather"}, {2, "countdown"}, {3, "localInput"}, {4, "hyperlinkBtn"}, {5, "event"}},
               0, {-1, 6});
    // The fallback is 1, "page", and not the first value as in the other word-only tables.
    checkTable(wordConverter<TouchWindType>("TouchWindType"), {{0, "popup"}, {1, "page"}}, 1, {-1, 2});
}

TEST(EnumerationsTest, EdgeCasesOfTheWordConverters)
{
    // The list order is not the numbering.
    EXPECT_EQ(SwitchEffect::string2Type("leftInRightOut"), 2);
    EXPECT_EQ(SwitchEffect::type2String(1), "rightInLeftOut");
    // Position 1 of the list holds "leftInRightOut", whose value is 2, while value 1 is
    // "rightInLeftOut". A position in the list therefore becomes a value only by way of its word.
    EXPECT_EQ(EditorVocabulary::SwitchEffectList[1], "leftInRightOut");
    // Case-sensitive.
    EXPECT_EQ(TimeUnit::string2Type("Day"), -1);
    EXPECT_EQ(TimeUnit::type2String(-1), "");
    EXPECT_TRUE(IpVersion::type2QString(3).isEmpty());
    EXPECT_EQ(IpVersion::type2String(3), "dual");
    // FontType has no empty result: a number without a word of its own, such as 7, gives "normal".
    EXPECT_EQ(FontType::type2String(7), "normal");
    EXPECT_EQ(TouchWindType::string2Type(""), 1);
    EXPECT_EQ(PlayDurationMode::string2Type("loop"), 2);
    // The capital letter makes this an unlisted word, so the result is the fallback 0, the same as
    // for "selfDefine".
    EXPECT_EQ(PlayDurationMode::string2Type("Loop"), 0);
}

TEST(EnumerationsTest, FontWeightIsBoldOnlyForBold)
{
    // "Bold" and "bolder" show that neither another case nor a longer word that starts with "bold"
    // counts.
    for (const char* szWord : {"", "normal", "Bold", "bolder"})
        EXPECT_EQ(FontType::string2Type(szWord), FontType::Normal) << szWord;
    EXPECT_EQ(FontType::string2Type("bold"), FontType::Bold);
    EXPECT_EQ(FontType::type2String(1), "bold");
    for (int nValue : {0, -1, 2, 7})
        EXPECT_EQ(FontType::type2String(nValue), "normal") << nValue;
}

TEST(EnumerationsTest, TextAlignmentWordsFlagsAndIndexes)
{
    // Each word has two separate numberings: a single bit, the same as in Qt::Alignment, and a
    // position from 0 to 5. "bottom" is 0x40 as a flag but 4 as an index, so the two must not be
    // mixed.
    const struct
    {
        const char* szWord;
        int nFlag;
        int nIndex;
    } rows[] = {{"left", 0x01, 0}, {"right", 0x02, 1},  {"middle", 0x04, 2},
                {"top", 0x20, 3},  {"bottom", 0x40, 4}, {"verticalCenter", 0x80, 5}};
    for (const auto& row : rows) {
        EXPECT_EQ(TextAlignment::string2Flags(row.szWord), row.nFlag) << row.szWord;
        EXPECT_EQ(TextAlignment::flag2String(row.nFlag), row.szWord) << row.szWord;
        EXPECT_EQ(TextAlignment::string2Type(row.szWord), row.nIndex) << row.szWord;
        EXPECT_EQ(TextAlignment::type2String(row.nIndex), row.szWord) << row.szWord;
    }
    // Horizontal and vertical words combine with OR.
    EXPECT_EQ(TextAlignment::string2Flags("right") | TextAlignment::string2Flags("bottom"), 0x42);
    for (const char* szWord : {"", "Left", "center"}) {
        // The two converters fall back differently. An unlisted word gives the flags 0x21, which
        // is left (0x01) with top (0x20), but the type Middle. "center" is unlisted too; the
        // listed words are "middle" and "verticalCenter".
        EXPECT_EQ(TextAlignment::string2Flags(szWord), 0x21) << szWord;
        EXPECT_EQ(TextAlignment::string2Type(szWord), TextAlignment::Middle) << szWord;
    }
    // flag2String knows single flags only. 0x21 (left and top) and 0x84 (middle and
    // verticalCenter) are pairs, and 0x08 is in no row. A combined value has to be split before it
    // is turned into words, and that includes the fallback 0x21 of string2Flags.
    for (int nFlag : {0x21, 0x00, 0x84, 0x08})
        EXPECT_EQ(TextAlignment::flag2String(nFlag), "") << nFlag;
    for (int nIndex : {-1, 6})
        EXPECT_EQ(TextAlignment::type2String(nIndex), "") << nIndex;
}

TEST(EnumerationsTest, SubWindowCaptions)
{
    // -1 has a caption of its own, "Unknown", whereas other numbers without a text, such as -2 and
    // 25, give an empty one. The numbers 4 and 25 are the edges around the second group of
    // captions.
    const std::vector<std::pair<int, const char*>> captions = {
        {-1, "Unknown"},
        {0, "Clock"},
        {1, "YMD"},
        {2, "Week"},
        {3, "HMS"},
        {4, ""},
        {14, "ATTENTION"},
        {15, "People Icon"},
        {16, "Please come in"},
        {17, "People inside:"},
        {18, "NumberOfPeopleEnterewqKPZmRh"},
        {19, "Available to enter:"},
        {20, "RemainingNumberOfAccOOXjnpgm"},
        {21, "Please wear a mask!"},
        {22, "Mask Icon"},
        {23, "Temperature Prompt"},
        {24, "Temperature Icon"},
        {25, ""},
        {-2, ""},
    };
    for (const auto& caption : captions)
        EXPECT_EQ(SubWindowType::type2QString(caption.first), QString::fromUtf8(caption.second)) << caption.first;
    // Together with the 4 in the table this covers the whole gap between "HMS" (3) and "ATTENTION"
    // (14).
    for (int nType = 5; nType <= 13; ++nType)
        EXPECT_TRUE(SubWindowType::type2QString(nType).isEmpty()) << nType;
}

TEST(EnumerationsTest, WordListsKeepTheirOrder)
{
    // The lists are compared whole, so an added, missing or moved word fails the test even if its
    // converter still knows it.
    EXPECT_EQ(EditorVocabulary::ProgramTypeList, (Words{"normal", "touch"}));
    EXPECT_EQ(EditorVocabulary::ResolutionList,
              (Words{"1920*1080", "1080*1920", "3840*2160", "2160*3840", "selfDefine"}));
    EXPECT_EQ(EditorVocabulary::PopupTypeList, (Words{"popup", "page"}));
    EXPECT_EQ(EditorVocabulary::JumpTypeList, (Words{"window", "page"}));
    EXPECT_EQ(EditorVocabulary::DurationTypeList, (Words{"materialTime", "selfDefine"}));
    EXPECT_EQ(
        EditorVocabulary::SwitchEffectList,
        (Words{"none", "leftInRightOut", "rightInLeftOut", "bottomInTopOut", "topInBottomOut", "fadeInFadeOut",
               "middleExit", "topPop", "rightBottomIn", "leftTopIn", "horizontalOpen", "verticalOpen", "random"}));
    // In this list the position equals the ScrollDirection value, from "none" at 0 to "right" at
    // 4. SwitchEffectList above does not have that property.
    EXPECT_EQ(EditorVocabulary::ScrollDirectionList, (Words{"none", "up", "down", "left", "right"}));
}

// A translator that marks every text of the plain object context.
class MarkingTranslator : public QTranslator
{
public:
    // Qt asks an installed translator for each text it looks up. A null QString means "no
    // translation", and the lookup then goes on to the source text.
    QString translate(const char* szContext, const char* szSource, const char*, int) const override
    {
        if (qstrcmp(szContext, "QObject") != 0)
            return QString();
        // The brackets show that a text really went through the translator, even where a
        // translation might read like its source.
        return QStringLiteral("[") + QString::fromUtf8(szSource) + QStringLiteral("]");
    }
    // Nothing is loaded into this translator, so the inherited isEmpty would say true, and
    // installTranslator returns false for an empty translator. The ASSERT in the test below would
    // then fail.
    bool isEmpty() const override { return false; }
};

TEST(EnumerationsTest, CaptionsAndThePlaceholderFollowATranslatorInstalledLater)
{
    // The text has to be looked up at each call. Were it kept from this first call, the bracketed
    // form below would never appear.
    const QString strBefore = EmptyWindowPlaceholder();
    EXPECT_EQ(strBefore, QStringLiteral("Please add content"));
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(EmptyWindowPlaceholder(), QStringLiteral("[Please add content]"));
    EXPECT_EQ(ClockIconStyle::type2QString(3), QStringLiteral("[Style 3]"));
    EXPECT_EQ(SwitchEffect::type2QString(0), QStringLiteral("[none]"));
    // The translator is installed for the whole application, so it is taken out again before other
    // tests compare captions with source texts.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(EmptyWindowPlaceholder(), strBefore);
}

TEST(EnumerationsTest, ClockFacePathTakesTheIconWord)
{
    // The path contains a place marker that arg() fills with the style's word, so the image file
    // must be named after the word, "clock2", and not after the caption "Style 2".
    EXPECT_EQ(ClockFaceImagePath.arg(QStringLiteral("clock2")),
              QStringLiteral(":/VLM/Images/ProgramEditor/Clock/clock2.png"));
}

TEST(EnumerationsTest, EnglishTranslationGivesTheKeyCaptionsWords)
{
    QTranslator translator;
    // The ":/" path reads from the Qt resources, so the translation has to be built into the test
    // program. Without it the captions below would stay source texts, hence the ASSERT.
    ASSERT_TRUE(translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Some source texts are lookup keys and not readable words, so a caption fit to show needs a
    // loaded translation, even in English.
    EXPECT_EQ(SubWindowType::type2QString(SubWindowType::InsidePeopleNumber),
              QStringLiteral("Number of people inside"));
    EXPECT_EQ(SubWindowType::type2QString(SubWindowType::AvailablePeopleNumber), QStringLiteral("Remaining places"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

// The default layouts of new windows: clock and countdown sub-windows
// fitted into the default size, the countdown's end time in UTC+8, and
// event windows with and without a window template.
#include "WindowModelFixture.h"

#include "model/DataLibrary.h"
#include "model/ModelClock.h"
#include "model/SubWindowFields.h"

#include <Datacourt/ColorConvert.h>

#include <QColor>

#include <ctime>

using namespace Canvasmith;

namespace {

using SW = SubWindowType;

// Position lists x, y, height and width in that order, so {375, 145, 37, 149} is 149 wide and 37
// high.
struct ExpectedRect
{
    SubWindowType::Type enumType;
    Position rect;
};

// Uniform default sizes that are these program pixels on 1920 by 1080.
constexpr int kUniformHeightOf400 = 711;
// Uniform heights span 1920 for the program's 1080 pixels: 200 * 1920 / 1080 = 355.6 gives 356,
// and 356 * 1080 / 1920 = 200.25 comes back as 200. Widths need no such constant, since 1920 maps
// to 1920.
constexpr int kUniformHeightOf200 = 356;

class WindowLayoutTest : public WindowGeometryTest
{
protected:
    std::shared_ptr<Datacourt::CCoordinateTransformation> transformation()
    {
        return m_context.getCoordinateTransformation().lock();
    }
};

TEST_F(WindowLayoutTest, ClockTakesTheListedRectanglesVisibleInBlack)
{
    CWindowDataContainer clock(1, ProgramWindowType::Clock, -1);
    const QSize defaultSize = clock.getWindowDefaultSize();
    // The listed rectangles can stay unchanged only while they fit: Time ends at 375 + 207 = 582
    // and the icon at 14 + 310 = 324. With a smaller default size they would be moved or cut, so
    // the test stops here first.
    ASSERT_GE(defaultSize.width(), 582);
    ASSERT_GE(defaultSize.height(), 324);
    EXPECT_EQ(clock.getResolutionPosition(), Position(0, 0, 340, 800));
    const ExpectedRect expected[] = {
        {SW::ClockIcon, {14, 14, 310, 310}},
        {SW::Date, {375, 145, 37, 149}},
        {SW::Weekday, {375, 190, 37, 94}},
        {SW::Time, {375, 77, 57, 207}},
    };
    for (const ExpectedRect& row : expected) {
        EXPECT_EQ(clock.getSubWindowPosition(row.enumType),
                  transformation()->resolutionPosition2DevicePosition(row.rect))
            << row.enumType;
        EXPECT_EQ(clock.getSubWindowResolutionPosition(row.enumType), row.rect) << row.enumType;
        EXPECT_TRUE(clock.isSubWindowVisible(row.enumType)) << row.enumType;
    }
    for (SubWindowType::Type enumType : {SW::Date, SW::Weekday, SW::Time}) {
        EXPECT_EQ(clock.getSubWindowFontSize(enumType), 30);
        EXPECT_EQ(clock.getSubWindowFontColor(enumType), 0);
    }
    EXPECT_EQ(clock.getClockIconStyle(), ClockIconStyle::Clock1);
    EXPECT_EQ(clock.getPaneMask(),
              CWindowDataContainer::PanePositionSize | CWindowDataContainer::PaneBackgroundPicture |
                  CWindowDataContainer::PaneClock | CWindowDataContainer::PaneSubWindows);
}

// The row has to be set before the window is built, because the constructor places the
// sub-windows. Vertical values stay as listed, since the lowest edge, 324, still lies within 400.
TEST_F(WindowLayoutTest, ClockSubWindowsAreFittedIntoASmallDefaultSize)
{
    m_context.setWinSizeList({sizeRow(ProgramWindowType::Clock, {300, kUniformHeightOf400}, {}, {})});
    CWindowDataContainer clock(1, ProgramWindowType::Clock, -1);
    ASSERT_EQ(clock.getWindowDefaultSize(), QSize(300, 400));
    // A rectangle no wider than the window moves left until the right edges meet: Date to 300 -
    // 149 = 151, Weekday to 300 - 94 = 206, Time to 300 - 207 = 93. The icon, 310 wide, starts at
    // 0 with width 300 and keeps its height.
    const ExpectedRect expected[] = {
        {SW::ClockIcon, {0, 14, 310, 300}}, // wider than the window: cut to it
        {SW::Date, {151, 145, 37, 149}},    // moved in
        {SW::Weekday, {206, 190, 37, 94}},
        {SW::Time, {93, 77, 57, 207}},
    };
    for (const ExpectedRect& row : expected)
        EXPECT_EQ(clock.getSubWindowResolutionPosition(row.enumType), row.rect) << row.enumType;
}

TEST_F(WindowLayoutTest, CountdownTimeIsFittedSizedAndRed)
{
    m_context.setWinSizeList({sizeRow(ProgramWindowType::Countdown, {90, kUniformHeightOf200}, {}, {})});
    CWindowDataContainer countdown(1, ProgramWindowType::Countdown, -1);
    ASSERT_EQ(countdown.getWindowDefaultSize(), QSize(90, 200));
    EXPECT_EQ(countdown.getResolutionPosition(), Position(0, 0, 100, 200));
    EXPECT_EQ(countdown.getSubWindowResolutionPosition(SW::RemainingTime), Position(50, 20, 60, 90));
    EXPECT_EQ(countdown.getSubWindowFontSize(SW::RemainingTime), 50);
    EXPECT_EQ(countdown.getSubWindowFontColor(SW::RemainingTime), Datacourt::Color2Int(QColor(Qt::red)));
    EXPECT_EQ(countdown.getCountdown().timeUnit, "day");
    // Both outputs start at -1 so that an untouched one would show. The extent is the far edge of
    // the time's rectangle: 50 + 90 = 140 across and 20 + 60 = 80 down.
    int iRight = -1;
    int iBottom = -1;
    countdown.getSubWindowsExtent(iRight, iBottom);
    EXPECT_EQ(iRight, 140);
    EXPECT_EQ(iBottom, 80);
}

// Saves and restores TZ around tests that change it. The variable belongs to the process, so a
// zone left behind would shift local times in tests that run later.
class CountdownEndTimeTest : public WindowLayoutTest
{
protected:
    void SetUp() override
    {
        WindowLayoutTest::SetUp();
        m_oldZone = qgetenv("TZ");
        // qgetenv returns an empty array for an unset TZ and for an empty one. This flag tells
        // them apart, so TearDown knows whether to set the variable or to remove it.
        m_bHadZone = qEnvironmentVariableIsSet("TZ");
    }
    void TearDown() override
    {
        setModelNow(QDateTime());
        if (m_bHadZone)
            qputenv("TZ", m_oldZone);
        else
            qunsetenv("TZ");
        tzset();
    }

    QByteArray m_oldZone;
    bool m_bHadZone = false;
};

// The same wall clock reading is a different instant in each zone. For EST5, 23:30 on 31 January
// is 04:30 UTC on 1 February, which is 12:30 at UTC+8; one day more gives 20270202T123000+08. The
// date also makes the added day cross a month's end.
TEST_F(CountdownEndTimeTest, EndTimeIsOneDayLaterWrittenInUtcPlusEight)
{
    struct Case
    {
        // A POSIX offset is what must be added to local time to reach UTC, so its sign is the
        // reverse of the usual one: CST-8 is eight hours ahead of UTC, EST5 five hours behind.
        const char* szZone; // POSIX form: no zone database needed
        const char* szEndTime;
    };
    const Case cases[] = {
        {"CST-8", "20270201T233000+08"}, // UTC+8: the next month's first day, same time
        {"UTC0", "20270202T073000+08"},  // UTC: plus one day and eight hours
        {"EST5", "20270202T123000+08"},
    };
    for (const Case& test : cases) {
        // The order matters: the zone must be in force before the local time is built, and that
        // time must be set before the constructor computes the end time from it.
        qputenv("TZ", test.szZone);
        tzset();
        setModelNow(QDateTime(QDate(2027, 1, 31), QTime(23, 30), Qt::LocalTime));
        CWindowDataContainer countdown(1, ProgramWindowType::Countdown, -1);
        EXPECT_EQ(countdown.getCountdown().endTime, test.szEndTime) << test.szZone;
    }
}

// The rectangles are compared with getSubWindowPosition without conversion, so they are uniform
// units, unlike the clock's program pixels. They form two columns 50 wide: x 0 with y from 0 to
// 250, and x 50 with y 0 and 50.
TEST_F(WindowLayoutTest, EventWithoutTemplateTakesTheUniformLayout)
{
    CWindowDataContainer event(1, ProgramWindowType::Event, -1);
    const QSize defaultSize = event.getWindowDefaultSize();
    EXPECT_EQ(event.getResolutionPosition(), Position(0, 0, defaultSize.height(), defaultSize.width()));
    struct Row
    {
        SubWindowType::Type enumType;
        Position rect;
        int iFontSize;
        int iFontColor; // -1: not checked
    };
    const Windows fresh;
    const Row expected[] = {
        {SW::MaskPrompt, {0, 0, 50, 50}, 30, 0},
        {SW::EventTitle, {0, 50, 50, 50}, 30, 0},
        {SW::AvailablePeopleNumber, {0, 100, 50, 50}, 30, -1},
        {SW::AvailablePeopleTitle, {0, 150, 50, 50}, 30, 0},
        {SW::InsidePeopleNumber, {0, 200, 50, 50}, 30, 0},
        {SW::InsidePeopleTitle, {0, 250, 50, 50}, 30, 0},
        {SW::Prompt, {50, 0, 50, 50}, 30, fresh.EventParam.PeopleCounting.Prompt.FontColor},
        {SW::PeopleIcon, {50, 50, 50, 50}, 0, -1},
    };
    for (const Row& row : expected) {
        EXPECT_EQ(event.getSubWindowPosition(row.enumType), row.rect) << row.enumType;
        EXPECT_TRUE(event.isSubWindowVisible(row.enumType)) << row.enumType;
        EXPECT_EQ(event.getSubWindowFontSize(row.enumType), row.iFontSize) << row.enumType;
        if (row.iFontColor >= 0) {
            EXPECT_EQ(event.getSubWindowFontColor(row.enumType), row.iFontColor) << row.enumType;
        }
    }
    EXPECT_EQ(event.getSubWindowBackColor(SW::MaskPrompt), 0xffffff);
    // Mask icon, temperature prompt and icon keep the record's defaults.
    const Windows stored = event.toWindows();
    // Only the three parts named above are copied into a default record, so the comparison with
    // another default record depends on them alone.
    Windows kept = fresh;
    kept.EventParam.MaskIcon = stored.EventParam.MaskIcon;
    kept.EventParam.TemperaturePrompt = stored.EventParam.TemperaturePrompt;
    kept.EventParam.TemperatureIcon = stored.EventParam.TemperatureIcon;
    EXPECT_EQ(kept, fresh);
    EXPECT_FALSE(event.isSubWindowVisible(SW::MaskIcon));
}

// The transformation has to go before the window is built. The constructor then leaves the mask at
// 0 and the clock's parameters at their defaults, while the material info still names the kind.
TEST_F(WindowLayoutTest, WithoutTransformationOnlyTheKindIsSet)
{
    m_context.setCoordinateTransformation(nullptr);
    CWindowDataContainer clock(1, ProgramWindowType::Clock, -1);
    EXPECT_EQ(clock.getPaneMask(), 0);
    Windows clockOnly;
    clockOnly.ClockParam = clock.toWindows().ClockParam;
    EXPECT_EQ(clockOnly, Windows());
    EXPECT_EQ(clock.getWinMaterialInfo(), ProgramWindowType::windowType2WinMaterialInfo(ProgramWindowType::Clock));
}

class WindowTemplateLayoutTest : public WindowStoreTest
{ };

TEST_F(WindowTemplateLayoutTest, EventFromAWindowTemplateTakesItsRectanglesAndParameters)
{
    const int iPicture = addPictureMaterial(QStringLiteral("back.png"), 32, 32);
    Datacourt::Template record;
    record.classType = Datacourt::TemplateResourceType::WindowTemplate;
    record.name = "entrance";
    record.windowRect = Position(120, 60, 540, 960);
    record.eventParam.backPicId = iPicture;
    record.eventParam.PeopleCounting.maxPeopleNumber = 55;
    record.eventParam.Title.text = "Achtung";
    record.eventParam.Title.fontSize = 48;
    // x, y and width differ from entry to entry, so a swapped pair would show. Heights and y
    // convert without rounding: 18 * 1920 / 1080 = 32 and 36 * 1920 / 1080 = 64.
    for (int i = 0; i < Datacourt::kTemplateSubWindowCount; ++i)
        record.subWindowRects.push_back(Position(10 * i, 18 * i, 36, 40 + i));
    ASSERT_TRUE(templateStore()->addWindowTemplate(record));

    CWindowDataContainer event(1, ProgramWindowType::Event, record.id);
    EXPECT_EQ(event.getResolutionPosition(), record.windowRect);
    for (int i = 0; i < Datacourt::kTemplateSubWindowCount; ++i) {
        // Entry i belongs to type EventTitle + i, so these enum values must stay consecutive and
        // in the order of the template's rectangles.
        const auto enumType = static_cast<SubWindowType::Type>(SW::EventTitle + i);
        EXPECT_EQ(event.getSubWindowResolutionPosition(enumType), record.subWindowRects[static_cast<size_t>(i)])
            << enumType;
    }
    // The event parameters are the template's, with its rectangles in
    // sub-window type order, converted.
    const auto pTransformation = m_context.getCoordinateTransformation().lock();
    // Starts from the template's parameters, then overwrites the rectangles through the pointers
    // that subWindowFields returns into this record. The template lists program pixels while the
    // window stores uniform units, hence the conversion.
    Windows expected;
    expected.EventParam = record.eventParam;
    for (int i = 0; i < Datacourt::kTemplateSubWindowCount; ++i)
        *subWindowFields(expected, SW::EventTitle + i).pPosition =
            pTransformation->resolutionPosition2DevicePosition(record.subWindowRects[static_cast<size_t>(i)]);
    Windows actual;
    actual.EventParam = event.toWindows().EventParam;
    EXPECT_EQ(actual, expected);
    // The window refers to the template's picture.
    EXPECT_EQ(records(), (std::map<int, int>{{iPicture, 1}}));
}

TEST_F(WindowTemplateLayoutTest, UnknownWindowTemplateGivesTheLayoutWithoutTemplate)
{
    const CWindowDataContainer unknown(1, ProgramWindowType::Event, 9999);
    const CWindowDataContainer plain(1, ProgramWindowType::Event, -1);
    // Two windows that both failed to get a rectangle would also compare equal; this check rules
    // that out.
    EXPECT_FALSE(unknown.getResolutionPosition().isEmpty());
    EXPECT_EQ(unknown.toWindows(), plain.toWindows());
}

} // namespace

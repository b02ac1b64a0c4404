// Sub-windows of clock, countdown and event windows: which types each
// attribute reaches, their signals, rectangles, extents and lists, the
// font-size limits, and the clock, countdown and event settings.
#include "WindowModelFixture.h"

#include "model/DataLibrary.h"

#include <QSignalSpy>

#include <functional>
#include <set>

using namespace Canvasmith;

namespace {

using SW = SubWindowType;
using Type = SubWindowType::Type;

// Returns the whole numbers from iFirst to iLast, both ends included, merged with the extra ones.
// The extras come by value, so calls nest: range(0, 3, range(14, 24)) gives 0 to 3 and 14 to 24.
// With iFirst above iLast only the extras come back.
std::set<int> range(int iFirst, int iLast, std::set<int> more = {})
{
    for (int i = iFirst; i <= iLast; ++i)
        more.insert(i);
    return more;
}

// Every sub-window signal of a model, counted together.
class SubWindowSignals
{
public:
    // The spies listen from here on, so signals sent while the window was being built are not
    // counted. The change of the selected sub-window is not among the six and needs a spy of its
    // own.
    explicit SubWindowSignals(CWindowDataContainer& window)
        : m_visible(&window, &CWindowDataContainer::signalSubWindowVisibleChanged),
          m_fontSize(&window, &CWindowDataContainer::signalSubWindowFontSizeChanged),
          m_fontColor(&window, &CWindowDataContainer::signalSubWindowFontColorChanged),
          m_backColor(&window, &CWindowDataContainer::signalSubWindowBackColorChanged),
          m_icon(&window, &CWindowDataContainer::signalSubWindowIconChanged),
          m_position(&window, &CWindowDataContainer::signalSubWindowPositionChanged)
    {
    }
    // Adds up the six spies and empties them, so each call reports only what was sent since the
    // call before. A test that still wants to read a signal's arguments must do so before calling
    // this.
    int takeCount()
    {
        int iCount = 0;
        for (QSignalSpy* pSpy : {&m_visible, &m_fontSize, &m_fontColor, &m_backColor, &m_icon, &m_position}) {
            iCount += pSpy->count();
            pSpy->clear();
        }
        return iCount;
    }
    QSignalSpy m_visible, m_fontSize, m_fontColor, m_backColor, m_icon, m_position;
};

class SubWindowTest : public WindowGeometryTest
{ };

// Runs one table of attributes against every type number from -1 to 25. A type in the attribute's
// set must take the value and, where the attribute signals, send exactly one signal; any other
// type must ignore the setter, stay silent and read back the attribute's fallback.
TEST_F(SubWindowTest, EachAttributeReachesItsTypesOnlyAndFallsBackElsewhere)
{
    // One row of the table. The callbacks get the window as an argument, so each row can run on a
    // window of its own.
    struct Attribute
    {
        const char* szName;
        std::set<int> types;
        // False for text, alarm text and rectangle: their setters store the value without sending
        // any of the six signals.
        bool bSignals;
        std::function<void(CWindowDataContainer&, Type)> set;
        std::function<bool(const CWindowDataContainer&, Type)> isSet;
        // Checked apart from isSet, because a failed isSet only says that the value is not the one
        // written, not that the getter gave its neutral answer: 0 for sizes and colours, -1 for
        // icons, an empty text or a default Position.
        std::function<bool(const CWindowDataContainer&, Type)> isFallback;
    };
    const Position rect(1, 2, 3, 4);
    const std::set<int> textTypes = {14, 16, 17, 19, 21, 23};
    // The sets differ in small ways that matter. Type 20, for example, has a font size and an
    // alarm font colour but no plain font colour, while 16 has both colours.
    const Attribute attributes[] = {
        {"visibility", range(0, 3, range(14, 24)), true, [](auto& w, Type t) { w.setSubWindowVisible(t, true); },
         [](const auto& w, Type t) { return w.isSubWindowVisible(t); },
         [](const auto& w, Type t) { return !w.isSubWindowVisible(t); }},
        {"font size", range(1, 4, range(16, 21, {14, 23})), true,
         [](auto& w, Type t) { w.setSubWindowFontSize(t, 77, false); },
         [](const auto& w, Type t) { return w.getSubWindowFontSize(t) == 77; },
         [](const auto& w, Type t) { return w.getSubWindowFontSize(t) == 0; }},
        // The prompt's (16) colour can be set as well as read.
        {"font colour", range(1, 4, range(16, 19, {14, 21, 23})), true,
         [](auto& w, Type t) { w.setSubWindowFontColor(t, 0x123456); },
         [](const auto& w, Type t) { return w.getSubWindowFontColor(t) == 0x123456; },
         [](const auto& w, Type t) { return w.getSubWindowFontColor(t) == 0; }},
        {"alarm font colour",
         {16, 20},
         true,
         [](auto& w, Type t) { w.setSubWindowAlarmFontColor(t, 0x123456); },
         [](const auto& w, Type t) { return w.getSubWindowAlarmFontColor(t) == 0x123456; },
         [](const auto& w, Type t) { return w.getSubWindowAlarmFontColor(t) == 0; }},
        {"back colour",
         {21, 23},
         true,
         [](auto& w, Type t) { w.setSubWindowBackColor(t, 0x123456); },
         [](const auto& w, Type t) { return w.getSubWindowBackColor(t) == 0x123456; },
         [](const auto& w, Type t) { return w.getSubWindowBackColor(t) == 0; }},
        {"text", textTypes, false, [](auto& w, Type t) { w.setSubWindowText(t, "Bitte"); },
         [](const auto& w, Type t) { return w.getSubWindowText(t) == "Bitte"; },
         [](const auto& w, Type t) { return w.getSubWindowText(t).empty(); }},
        {"alarm text",
         {16},
         false,
         [](auto& w, Type t) { w.setSubWindowAlarmText(t, "Halt"); },
         [](const auto& w, Type t) { return w.getSubWindowAlarmText(t) == "Halt"; },
         [](const auto& w, Type t) { return w.getSubWindowAlarmText(t).empty(); }},
        // The people icon (15) can be read as well as set.
        {"icon",
         {15, 22, 24},
         true,
         [](auto& w, Type t) { w.setSubWindowIcon(t, 42); },
         [](const auto& w, Type t) { return w.getSubWindowIcon(t) == 42; },
         [](const auto& w, Type t) { return w.getSubWindowIcon(t) == -1; }},
        {"rectangle", range(0, 4, range(14, 24)), false, [rect](auto& w, Type t) { w.setSubWindowPosition(t, rect); },
         [rect](const auto& w, Type t) { return w.getSubWindowPosition(t) == rect; },
         [](const auto& w, Type t) { return w.getSubWindowPosition(t) == Position(); }},
    };
    for (const Attribute& attribute : attributes) {
        // A fresh window for each attribute, because a value left by an earlier row could turn the
        // first write into no change and so suppress the expected signal.
        CWindowDataContainer window(storedWindow(ProgramWindowType::Event));
        SubWindowSignals spies(window);
        // The numbers -1, 25 and 5 to 13 are in no row's set, so they exercise the fallbacks on
        // both sides of the used numbers and in the gap between them. The window is an event
        // window throughout, yet 0 to 4 are accepted as well: the type number decides, not the
        // kind of window.
        for (int i = -1; i <= 25; ++i) {
            const auto enumType = static_cast<Type>(i);
            const bool bHas = attribute.types.count(i) > 0;
            attribute.set(window, enumType);
            EXPECT_EQ(attribute.isSet(window, enumType), bHas) << attribute.szName << " " << i;
            if (!bHas) {
                EXPECT_TRUE(attribute.isFallback(window, enumType)) << attribute.szName << " " << i;
            }
            // Every type gets the same value in turn, so for the signalling attributes this also
            // shows that no two types share a field: the second would already hold the value and
            // send nothing.
            EXPECT_EQ(spies.takeCount(), bHas && attribute.bSignals ? 1 : 0) << attribute.szName << " " << i;
            // The same value again changes nothing.
            attribute.set(window, enumType);
            EXPECT_EQ(spies.takeCount(), 0) << attribute.szName << " " << i;
        }
    }
}

TEST_F(SubWindowTest, SignalsCarryTypeAndValue)
{
    CWindowDataContainer event(storedWindow(ProgramWindowType::Event));
    SubWindowSignals spies(event);
    event.setSubWindowFontSize(SW::Prompt, 40, true);
    // The count is asserted rather than expected, since at(0) on an empty spy would read past its
    // end. The same holds for the counts further down.
    ASSERT_EQ(spies.m_fontSize.count(), 1);
    EXPECT_EQ(spies.m_fontSize.at(0).at(0).value<Type>(), SW::Prompt);
    EXPECT_EQ(spies.m_fontSize.at(0).at(1).toInt(), 40);
    // The third argument of the signal is the flag given to the setter, passed on unchanged.
    EXPECT_TRUE(spies.m_fontSize.at(0).at(2).toBool());

    // The alarm colour and the plain colour of the prompt are separate values but share one
    // signal. The signal carries only type and colour, so a receiver cannot tell from it which of
    // the two changed.
    event.setSubWindowAlarmFontColor(SW::Prompt, 0x00ff00);
    EXPECT_EQ(event.getSubWindowAlarmFontColor(SW::Prompt), 0x00ff00);
    event.setSubWindowFontColor(SW::Prompt, 0x0000ff);
    EXPECT_EQ(event.getSubWindowFontColor(SW::Prompt), 0x0000ff);
    ASSERT_EQ(spies.m_fontColor.count(), 2);
    EXPECT_EQ(spies.m_fontColor.at(0).at(0).value<Type>(), SW::Prompt);
    EXPECT_EQ(spies.m_fontColor.at(0).at(1).toInt(), 0x00ff00);
    EXPECT_EQ(spies.m_fontColor.at(1).at(1).toInt(), 0x0000ff);

    event.setSubWindowIcon(SW::PeopleIcon, 9);
    ASSERT_EQ(spies.m_icon.count(), 1);
    EXPECT_EQ(spies.m_icon.at(0).at(0).value<Type>(), SW::PeopleIcon);
    EXPECT_EQ(event.getSubWindowIcon(SW::PeopleIcon), 9);

    event.setSubWindowVisible(SW::MaskIcon, true);
    ASSERT_EQ(spies.m_visible.count(), 1);
    EXPECT_EQ(spies.m_visible.at(0).at(0).value<Type>(), SW::MaskIcon);
    EXPECT_TRUE(spies.m_visible.at(0).at(1).toBool());
    event.setSubWindowBackColor(SW::TemperaturePrompt, 0x010203);
    ASSERT_EQ(spies.m_backColor.count(), 1);
    EXPECT_EQ(spies.m_backColor.at(0).at(1).toInt(), 0x010203);

    // Selection starts at NoSubWindow, and choosing the same sub-window twice signals once.
    QSignalSpy spySelected(&event, &CWindowDataContainer::signalSelectedSubWindowChanged);
    EXPECT_EQ(event.getSelectedSubWindow(), SW::NoSubWindow);
    event.setSelectedSubWindow(SW::Prompt);
    event.setSelectedSubWindow(SW::Prompt);
    ASSERT_EQ(spySelected.count(), 1);
    EXPECT_EQ(spySelected.at(0).at(0).value<Type>(), SW::Prompt);
}

// Unlike the attribute setters, setting the resolution rectangle signals on every accepted call,
// even with the same rectangle. The test also covers a type with no sub-window and a context
// without a coordinate transformation.
TEST_F(SubWindowTest, ResolutionRectangleSignalsEvenWhenUnchanged)
{
    CWindowDataContainer clock(storedWindow(ProgramWindowType::Clock));
    SubWindowSignals spies(clock);
    const Position rect(40, 27, 54, 300);
    clock.setSubWindowResolutionPosition(SW::Time, rect);
    clock.setSubWindowResolutionPosition(SW::Time, rect);
    ASSERT_EQ(spies.m_position.count(), 2);
    EXPECT_EQ(spies.m_position.at(1).at(0).value<Type>(), SW::Time);
    EXPECT_EQ(spies.m_position.at(1).at(1).value<Position>(), rect);
    EXPECT_EQ(clock.getSubWindowResolutionPosition(SW::Time), rect);
    // Position takes left, top, height and width. Only the vertical values are scaled, by
    // 1920/1080: top 27 becomes 48 and height 54 becomes 96, while 40 and 300 stay as they are.
    EXPECT_EQ(clock.getSubWindowPosition(SW::Time), Position(40, 48, 96, 300)); // uniform
    // Still two over all six signals, so the setter sent nothing besides the position signal and
    // the getters sent nothing. The call also empties the spies for the checks below.
    EXPECT_EQ(spies.takeCount(), 2);

    clock.setSubWindowResolutionPosition(static_cast<Type>(7), rect); // no such sub-window
    EXPECT_EQ(spies.takeCount(), 0);
    EXPECT_EQ(clock.getSubWindowResolutionPosition(static_cast<Type>(7)), Position());

    // Without a transformation the setter must leave the window alone and the resolution getter
    // returns a default Position. The uniform rectangle needs no conversion, so it still reads as
    // set before.
    m_context.setCoordinateTransformation(nullptr);
    clock.setSubWindowResolutionPosition(SW::Time, Position(1, 1, 1, 1));
    EXPECT_EQ(spies.takeCount(), 0);
    EXPECT_EQ(clock.getSubWindowResolutionPosition(SW::Time), Position());
    EXPECT_EQ(clock.getSubWindowPosition(SW::Time), Position(40, 48, 96, 300));
}

// The extent is the furthest right and bottom edge over the sub-windows of the window's own kind,
// and the list holds the entries for that kind in a fixed order.
TEST_F(SubWindowTest, ExtentAndListFollowTheWindowType)
{
    Windows storedEvent = storedWindow(ProgramWindowType::Event);
    storedEvent.EventParam.TemperatureIcon.Position = Position(100, 0, 64, 200); // hidden, still counted
    storedEvent.EventParam.Title.Position = Position(0, 400, 128, 50);
    storedEvent.EventParam.Title.enabled = true;
    CWindowDataContainer event(storedEvent);
    int iRight = -1;
    int iBottom = -1;
    event.getSubWindowsExtent(iRight, iBottom);
    // The right edge comes from the hidden temperature icon, 100 + 200; the title reaches only 50.
    EXPECT_EQ(iRight, 300);
    // The bottom edge comes from the title and is converted to resolution units: 528 * 1080 / 1920
    // = 297.
    EXPECT_EQ(iBottom, (400 + 128) * 1080 / 1920);

    // The list starts with an entry that does not belong, to show that getSubWindowList replaces
    // the contents instead of adding to them.
    std::vector<CWindowDataContainer::SubWindowEntry> list{{SW::Date, QString(), true}};
    event.getSubWindowList(list);
    // The order is part of the contract and is not numeric. These are the eleven types 14 to 24,
    // each once.
    const std::vector<int> eventOrder = {20, 19, 18, 17, 21, 15, 16, 14, 22, 24, 23};
    ASSERT_EQ(list.size(), eventOrder.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].type, eventOrder[i]);
        EXPECT_EQ(list[i].caption, SubWindowType::type2QString(eventOrder[i]));
        EXPECT_EQ(list[i].visible, eventOrder[i] == SW::EventTitle);
    }
    EXPECT_EQ(list[7].caption, QStringLiteral("ATTENTION"));

    CWindowDataContainer clock(storedWindow(ProgramWindowType::Clock));
    clock.getSubWindowList(list);
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)].type, i);

    // The list still holds the clock's four entries on the first pass, so an empty result means it
    // was cleared, not merely left alone.
    for (auto enumType : {ProgramWindowType::Countdown, ProgramWindowType::Picture}) {
        CWindowDataContainer other(storedWindow(enumType));
        other.getSubWindowList(list);
        EXPECT_TRUE(list.empty()) << enumType;
    }
    CWindowDataContainer picture(storedWindow(ProgramWindowType::Picture));
    // A large rectangle on a clock type must not count for a picture window. Both outputs still
    // hold 300 and 297 from the event window, so the zeros below are really written.
    picture.setSubWindowPosition(SW::Time, Position(0, 0, 500, 500));
    picture.getSubWindowsExtent(iRight, iBottom);
    EXPECT_EQ(iRight, 0);
    EXPECT_EQ(iBottom, 0);
}

TEST_F(SubWindowTest, FontSizeLimitsAndRangesComeFromThePageCapability)
{
    CWindowDataContainer clock(storedWindow(ProgramWindowType::Clock));
    EXPECT_EQ(clock.getMinSubWindowFontSize(), 30);
    EXPECT_EQ(clock.getMaxSubWindowFontSize(), 400);
    // The window starts with limits of 30 to 400, and only this call lowers the minimum to 10. 10
    // and 400 are also the widest bounds among the types in the table below.
    clock.updateFontSizeLimits();
    EXPECT_EQ(clock.getMinSubWindowFontSize(), 10);
    EXPECT_EQ(clock.getMaxSubWindowFontSize(), 400);

    struct Case
    {
        int iType;
        int iMin, iMax;
    };
    // The range depends on the type asked for, even on a clock window. Types 0, 15 and 22 have no
    // font size, so both values read -1 after the call.
    const Case cases[] = {{1, 30, 400},  {3, 30, 400},  {4, 30, 400}, {14, 10, 400}, {16, 10, 400}, {20, 10, 400},
                          {21, 10, 400}, {23, 10, 400}, {0, -1, -1},  {15, -1, -1},  {22, -1, -1}};
    for (const Case& test : cases) {
        int iMin = -1;
        int iMax = -1;
        clock.getSubWindowFontSizeRange(static_cast<Type>(test.iType), iMin, iMax);
        EXPECT_EQ(iMin, test.iMin) << test.iType;
        EXPECT_EQ(iMax, test.iMax) << test.iType;
    }
}

// The style is set by name and read as an enum value, while the signal carries the name. Setting
// the same name again stays silent.
TEST_F(SubWindowTest, ClockCountdownAndEventSettings)
{
    CWindowDataContainer clock(storedWindow(ProgramWindowType::Clock));
    QSignalSpy spyStyle(&clock, &CWindowDataContainer::signalClockIconStyleChanged);
    clock.setClockIconStyle("clock4");
    clock.setClockIconStyle("clock4");
    EXPECT_EQ(clock.getClockIconStyle(), ClockIconStyle::Clock4);
    ASSERT_EQ(spyStyle.count(), 1);
    EXPECT_EQ(spyStyle.at(0).at(0).value<std::string>(), "clock4");
    clock.setClockIconStyle("3"); // a stored number names no face
    EXPECT_EQ(clock.getClockIconStyle(), ClockIconStyle::NoIcon);

    CWindowDataContainer countdown(storedWindow(ProgramWindowType::Countdown));
    // A copy: the changes reach the window only through setCountdown.
    auto record = countdown.getCountdown();
    record.endTime = "20280101T000000+08";
    record.timeUnit = "hour";
    countdown.setCountdown(record);
    EXPECT_EQ(countdown.getCountdown().endTime, record.endTime);
    EXPECT_EQ(countdown.getCountdown().timeUnit, "hour");

    CWindowDataContainer event(storedWindow(ProgramWindowType::Event));
    Datacourt::ProgramModuleNameSpace::EventResource resource;
    // A marker value: getEventResource must leave its argument as it is when the window has no
    // resource.
    resource.ipAddress = "untouched";
    // The channel list is kept in the event resource, so without one the call has no effect. The
    // same call works once setEventResource has run.
    event.setNVRChannels("1,2");
    EXPECT_EQ(event.getNVRChannels(), "");
    event.getEventResource(resource);
    EXPECT_EQ(resource.ipAddress, "untouched");
    EXPECT_FALSE(event.hasEventResource());
    resource.ipAddress = "192.0.2.7";
    event.setEventResource(resource);
    event.setNVRChannels("1,2");
    EXPECT_EQ(event.getNVRChannels(), "1,2");
    Datacourt::ProgramModuleNameSpace::EventResource read;
    event.getEventResource(read);
    EXPECT_EQ(read.ipAddress, "192.0.2.7");
    EXPECT_EQ(read.channelList, "1,2");
    event.setEventResource(resource); // replaces, never appends
    EXPECT_EQ(event.toWindows().EventParam.EventResourceList.size(), 1u);
    event.clearEventResources();
    EXPECT_FALSE(event.hasEventResource());
    event.setMaxCount(12);
    EXPECT_EQ(event.getMaxCount(), 12);

    event.setPeopleCountingAudioEnabled(true);
    event.setMaskAudioEnabled(true);
    event.setTemperatureAudioEnabled(false);
    EXPECT_TRUE(event.isPeopleCountingAudioEnabled());
    EXPECT_TRUE(event.isMaskAudioEnabled());
    EXPECT_FALSE(event.isTemperatureAudioEnabled());
    // Switching a prompt on does not choose a sound for it; the id stays -1 until one is set.
    EXPECT_EQ(event.getMaskAudioId(), -1);
}

class SubWindowResourcesTest : public WindowStoreTest
{ };

// After each step the use counts in records() must match the references held by the window, so
// replacing or clearing a material has to release the old one as well as count the new one.
TEST_F(SubWindowResourcesTest, AlarmPictureIconsAndAudioPromptsKeepTheRecordEqual)
{
    const int iFirst = addPictureMaterial(QStringLiteral("first.png"), 16, 16);
    const int iSecond = addPictureMaterial(QStringLiteral("second.png"), 24, 16);
    const int iAudio = addAudioMaterial(QStringLiteral("bell.wav"), 300);
    const int iOtherAudio = addAudioMaterial(QStringLiteral("gong.wav"), 400);
    CWindowDataContainer event(1, ProgramWindowType::Event, -1);
    const std::vector<const CWindowDataContainer*> windows = {&event};

    QSignalSpy spyPicture(&event, &CWindowDataContainer::signalBackgroundPictureChanged);
    QSignalSpy spyShown(&event, &CWindowDataContainer::signalShowAlarmPic);
    // The steps build on each other and must keep their order. Pictures and icons are cleared with
    // 0, audio prompts with -1.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"choose an alarm picture", [&] { event.setAlarmBackgroundPictureId(iFirst); }},
        {"replace it", [&] { event.setAlarmBackgroundPictureId(iSecond); }},
        {"choose icons",
         [&] {
             event.setSubWindowIcon(SubWindowType::PeopleIcon, iFirst);
             event.setSubWindowIcon(SubWindowType::MaskIcon, iFirst);
         }},
        {"replace an icon", [&] { event.setSubWindowIcon(SubWindowType::MaskIcon, iSecond); }},
        {"clear an icon", [&] { event.setSubWindowIcon(SubWindowType::PeopleIcon, 0); }},
        {"choose audio prompts",
         [&] {
             event.setPeopleCountingAudioId(iAudio);
             event.setMaskAudioId(iAudio);
             event.setTemperatureAudioId(iOtherAudio);
         }},
        {"replace one", [&] { event.setMaskAudioId(iOtherAudio); }},
        {"clear one", [&] { event.setPeopleCountingAudioId(-1); }},
        {"clear the alarm picture", [&] { event.setAlarmBackgroundPictureId(0); }},
    };
    for (const auto& step : steps) {
        step.second();
        // Stops at the first mismatch, because every later step would start from wrong counts.
        ASSERT_EQ(records(), referencesOf(windows)) << step.first;
    }
    // What is left is the mask icon on iSecond and the mask and temperature prompts on
    // iOtherAudio. iFirst and iAudio have dropped out of the map altogether rather than staying
    // with a count of 0.
    EXPECT_EQ(records(), (std::map<int, int>{{iSecond, 1}, {iOtherAudio, 2}}));
    // Choosing, replacing and clearing the alarm picture each send the background picture signal;
    // icons and audio prompts do not.
    ASSERT_EQ(spyPicture.count(), 3);
    EXPECT_EQ(spyPicture.at(1).at(0).toInt(), iSecond);

    // Showing the alarm state: the alarm picture's path, then back.
    event.setAlarmBackgroundPictureId(iFirst);
    event.setBackgroundPictureId(iSecond);
    // Drops what setting the pictures has sent, so that only the two switches below are counted.
    spyPicture.clear();
    event.showAlarmPicture(true);
    EXPECT_EQ(event.getBackgroundPicturePath(), findMaterial(iFirst)->getPorgramResourceThumbnailPath());
    event.showAlarmPicture(false);
    EXPECT_EQ(event.getBackgroundPicturePath(), findMaterial(iSecond)->getPorgramResourceThumbnailPath());
    ASSERT_EQ(spyPicture.count(), 2);
    // The signal carries the id of the picture now shown: the alarm picture first, then the normal
    // background again.
    EXPECT_EQ(spyPicture.at(0).at(0).toInt(), iFirst);
    EXPECT_EQ(spyPicture.at(1).at(0).toInt(), iSecond);
    // This spy was never emptied, so two signals in all also mean that none of the earlier steps
    // switched the alarm state.
    ASSERT_EQ(spyShown.count(), 2);
    EXPECT_TRUE(spyShown.at(0).at(0).toBool());
    EXPECT_FALSE(spyShown.at(1).at(0).toBool());
}

} // namespace

/*
 * Drives the schedule widgets with simulated mouse and keyboard input, then compares the plan they
 * hold with an expected map from day index to periods. Times become canvas pixels through at(),
 * which fits only a frame that prepare() has given the same geometry. A refused change shows as an
 * unchanged plan plus one tooltip; the tips are recorded in the process-wide CTestSeams object, so
 * it is cleared before a case that counts them. Day indexes run from 0, but SetCurCheckedDay takes
 * a day number from 1.
 */
#include "TestSupport.h"

#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleDaySelect.h>
#include <Datacourt/PublicScheduleFrame.h>

#include <Loomkit/CTestSeams.h>

#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

using namespace Datacourt;

namespace {

using Items = std::vector<PublicScheduleData>;

// The geometry the plan editors give: axis at 60, rows of 29, 577 wide.
constexpr int kLeft = 60;
// The 1440 minutes of a day are spread over these pixels, so one pixel covers about two and a half
// minutes.
constexpr int kWidth = 577;
constexpr int kRow = 29;
// Minutes in a day. As the end of a period it means the right end of the bar, which item() turns
// into 23:59:59.
constexpr int kEnd = 24 * 60;

// Builds a period from minutes since midnight. The defaults, type 1 and value 50, are what a newly
// prepared frame gives to a drawn period, so the drawing tests can leave them out.
PublicScheduleData item(int nBeginMinute, int nEndMinute, int nType = 1, int nValue = 50)
{
    const auto time = [](int nMinute) {
        // QTime::addSecs wraps at midnight, so 1440 minutes would come out as 00:00 and the period
        // would end before it began. The last second of the day stands in for it.
        return nMinute >= kEnd ? QTime(23, 59, 59) : QTime(0, 0).addSecs(nMinute * 60);
    };
    return PublicScheduleData{time(nBeginMinute), time(nEndMinute), nType, nValue};
}

// Minutes since midnight, the unit item() and at() take: hm(10, 30) is 630.
int hm(int nHour, int nMinute = 0)
{
    return nHour * 60 + nMinute;
}

// Keeps no frame as a member: the tests build their own, because some need a day frame, some a
// week frame and some a new one for each case.
class ScheduleWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        // The recorded tips outlive a single test, so leftovers from an earlier one would spoil
        // the checks that expect no tip or exactly one.
        Loomkit::CTestSeams::Instance()->clear();
    }

    // Set up as the plan editors do.
    static void prepare(PublicScheduleBaseFrame& frame)
    {
        frame.layout()->setSpacing(0);
        frame.layout()->setContentsMargins(0, 0, 0, 0);
        frame.m_nRightMargin = 0;
        // These numbers have to agree with the ones at() calculates with. If they drift apart,
        // clicks land on other times or days.
        frame.SetPositionParam({kLeft, kRow, kWidth, 29, kWidth, 29, 0, 0});
        frame.initGUI();
        frame.SetMaxItemNum(8);
        // Leaves room for every row and time: the axis ends at 60 + 577 = 637 and the seventh row
        // at 29 + 7 * 29 = 232.
        frame.resize(720, 303);
        frame.show();
    }

    // Mouse events are sent to this child and not to the frame, so positions are in its
    // coordinates. It is found by object name; if that name changes, the result is null.
    static QWidget* canvas(PublicScheduleBaseFrame& frame)
    {
        return frame.findChild<QWidget*>(QStringLiteral("m_pScheduleCanvas"));
    }

    // Middle of a day's row at a given time. 08:00 on day 2 gives x = 60 + 480 * 577 / 1440 = 252
    // and y = 29 + 2 * 29 + 14 = 101. The division truncates, so 08:00 and 08:01 share a pixel: a
    // new case needs times that the widget reads back as the exact minute.
    static QPoint at(int nMinute, int nDay = 0)
    {
        return QPoint(kLeft + nMinute * kWidth / kEnd, 29 + nDay * kRow + kRow / 2);
    }

    // Goes through the midpoint, so that the widget sees the pointer under way before it reaches
    // the target.
    static void drag(PublicScheduleBaseFrame& frame, const QPoint& from, const QPoint& to)
    {
        QWidget* pCanvas = canvas(frame);
        QTest::mousePress(pCanvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pCanvas, (from + to) / 2);
        QTest::mouseMove(pCanvas, to);
        QTest::mouseRelease(pCanvas, Qt::LeftButton, Qt::NoModifier, to);
    }

    static void drag(PublicScheduleBaseFrame& frame, int nFromMinute, int nToMinute, int nDay = 0)
    {
        drag(frame, at(nFromMinute, nDay), at(nToMinute, nDay));
    }

    // Press and release on one spot with no move between: on a period this selects it, on empty
    // space it clears the selection, and it draws nothing.
    static void click(PublicScheduleBaseFrame& frame, int nMinute, int nDay = 0)
    {
        QTest::mouseClick(canvas(frame), Qt::LeftButton, Qt::NoModifier, at(nMinute, nDay));
    }

    static QStringList tips() { return Loomkit::CTestSeams::Instance()->toolTips(); }
};

TEST_F(ScheduleWidgetsTest, DraggingOverAnEmptyDayDrawsOnePeriodOfTheCurrentType)
{
    PublicScheduleDayPlanFrame day;
    prepare(day);
    drag(day, hm(8), hm(12));
    EXPECT_EQ((PublicScheduleMap{{0, {item(hm(8), hm(12))}}}), day.GetCurTemplateData());

    // Drawn from right to left, and up to the right end of the bar.
    drag(day, hm(15), hm(13));
    // Released 40 pixels past the end of the axis, at x = 677: the period is cut off at the end of
    // the day.
    drag(day, at(hm(20)), at(kEnd) + QPoint(40, 0));
    EXPECT_EQ((PublicScheduleMap{{0, {item(hm(8), hm(12)), item(hm(13), hm(15)), item(hm(20), kEnd)}}}),
              day.GetCurTemplateData());
    EXPECT_EQ(QTime(23, 59, 59), day.GetCurTemplateData()[0].back().endTime);
    EXPECT_TRUE(tips().isEmpty());

    // The week widget draws on the row under the mouse, which becomes current.
    PublicScheduleFrame week;
    prepare(week);
    // Attached before the drag, so that the count covers the press, both moves and the release:
    // the day change must be reported once for the whole gesture.
    QSignalSpy current(&week, &PublicScheduleFrame::signalCurDayChanged);
    drag(week, hm(8), hm(12), 2);
    EXPECT_EQ((PublicScheduleMap{{2, {item(hm(8), hm(12))}}}), week.GetCurTemplateData());
    EXPECT_EQ(2, week.GetCurDayIndex());
    ASSERT_EQ(1, current.count());
    EXPECT_EQ(2, current.at(0).at(0).toInt());
}

TEST_F(ScheduleWidgetsTest, SelectingAndDeletingAPeriodReportsTheSelection)
{
    PublicScheduleDayPlanFrame day;
    prepare(day);
    drag(day, hm(8), hm(12));
    // The spies start after the drawing, so the counts below begin with the first click.
    QSignalSpy selected(&day, &PublicScheduleBaseFrame::SignalScenceSelected);
    QSignalSpy delEnabled(&day, &PublicScheduleBaseFrame::signalDelBtnEnable);

    click(day, hm(10));
    ASSERT_EQ(1, selected.count());
    EXPECT_TRUE(selected.at(0).at(0).toBool());
    ASSERT_EQ(1, delEnabled.count());
    EXPECT_TRUE(delEnabled.at(0).at(0).toBool());
    // The click that selected the period must not have changed the plan.
    EXPECT_EQ(1u, day.GetCurTemplateData()[0].size());

    // The signal is emitted directly, as a delete button connected to it would do. Removing the
    // last period removes the day's key too, which is why the whole map is empty afterwards.
    day.SignalDeleteSelectItem();
    EXPECT_TRUE(day.GetCurTemplateData().isEmpty());
    ASSERT_EQ(2, selected.count());
    EXPECT_FALSE(selected.at(1).at(0).toBool());
    ASSERT_EQ(2, delEnabled.count());
    EXPECT_FALSE(delEnabled.at(1).at(0).toBool());

    // Nothing selected: delete does nothing. A click on empty space clears a selection.
    day.SignalDeleteSelectItem();
    EXPECT_EQ(2, selected.count());
    drag(day, hm(8), hm(12));
    click(day, hm(9));
    click(day, hm(18));
    // Two signals came from the first selection and its deletion. Drawing adds none, the click at
    // 09:00 adds one and the click at 18:00 adds the fourth, so a newly drawn period is not
    // selected by itself.
    ASSERT_EQ(4, selected.count());
    EXPECT_FALSE(selected.at(3).at(0).toBool());
    day.SignalDeleteSelectItem();
    EXPECT_EQ(1u, day.GetCurTemplateData()[0].size());
}

// One drag on a day holding some periods: press at one time, release at
// another. A press on a body moves, on an edge resizes, elsewhere draws.
struct DragCase
{
    const char* name;
    Items loaded;
    // Switches the minimum gap between neighbours on; its length is 120 seconds in every case.
    bool bInterval;
    int nFrom;
    int nTo;
    Items expected; // empty: refused, the loaded periods stay
    // A part of the expected tooltip, not its whole text; empty when the change is accepted.
    const char* tip;
};

TEST_F(ScheduleWidgetsTest, ChangesThatBreakARuleAreRefused)
{
    // Fills the day to the limit of 8 set in prepare(): 00:00 to 01:00, 02:00 to 03:00 and so on
    // up to 14:00 to 15:00. The ninth, drawn from 20:00, touches none of them, so only the count
    // can refuse it.
    Items eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(item(hm(2 * i), hm(2 * i + 1)));
    PublicScheduleData endsAtHalf = item(hm(8), hm(9));
    // A period drawn from 10:00 then leaves a gap of 30 seconds: no overlap, yet less than the 120
    // seconds demanded.
    endsAtHalf.endTime = QTime(9, 59, 30);
    // Grabbed at 09:00 and dropped at 10:30, the first period would become 09:30 to 11:30 and run
    // into the second. Dropped at 06:00 it moves three hours back, to 05:00 to 07:00.
    const Items two = {item(hm(8), hm(10)), item(hm(11), hm(13))};

    // clang-format off
    const DragCase cases[] = {
        {"overlapping draw", {item(hm(8), hm(12))}, false, hm(13), hm(11), {}, "overlap"},
        {"move into a neighbour", two, false, hm(9), hm(10, 30), {}, "overlap"},
        {"resize into a neighbour", two, false, hm(10), hm(11, 30), {}, "overlap"},
        {"ninth period", eight, false, hm(20), hm(21), {}, "at most 8"},
        {"too close after a neighbour", {endsAtHalf}, true, hm(11), hm(10), {}, "120 seconds"},
        {"touching a neighbour", {item(hm(8), hm(10))}, true, hm(11), hm(10), {}, "120 seconds"},
        {"interval kept", {item(hm(8), hm(10))}, true, hm(11), hm(10, 2), {item(hm(8), hm(10)), item(hm(10, 2), hm(11))}, ""},
        {"adjacent without interval", {item(hm(8), hm(10))}, false, hm(11), hm(10), {item(hm(8), hm(10)), item(hm(10), hm(11))}, ""},
        {"move", two, false, hm(9), hm(6), {item(hm(5), hm(7)), item(hm(11), hm(13))}, ""},
        {"move stops at the day's end", {item(hm(20), hm(22))}, false, hm(21), kEnd, {item(hm(22), kEnd)}, ""},
        {"resize", two, false, hm(10), hm(10, 30), {item(hm(8), hm(10, 30)), item(hm(11), hm(13))}, ""},
        {"resize past the other edge", {item(hm(8), hm(10))}, false, hm(8), hm(11), {}, "earlier"},
    };
    // clang-format on
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        Loomkit::CTestSeams::Instance()->clear();
        PublicScheduleDayPlanFrame day;
        prepare(day);
        // The interval is passed each time but counts only when enabled: a gap of 0 is accepted in
        // "adjacent without interval" and refused in "touching a neighbour". A gap of exactly 120
        // seconds, 10:00 to 10:02, is enough.
        day.SetInternalTimeEnable(c.bInterval, 120);
        day.LoadScheduleTemplate({{0, c.loaded}});
        // A move keeps the length of the period. 20:00 to 22:00, grabbed at 21:00 and dragged to
        // midnight, would end at 01:00, so it stops at 22:00 to the end of the day.
        drag(day, c.nFrom, c.nTo);
        const Items expected = c.expected.empty() ? c.loaded : c.expected;
        EXPECT_EQ((PublicScheduleMap{{0, expected}}), day.GetCurTemplateData());
        // A refusal has to be explained once per gesture, not once per mouse move, hence exactly
        // one tip.
        if (c.expected.empty()) {
            ASSERT_EQ(1, tips().size());
            EXPECT_TRUE(tips().front().contains(QLatin1String(c.tip))) << tips().front().toStdString();
        } else {
            EXPECT_TRUE(tips().isEmpty());
        }
    }
}

// Types the digits of a time into an editor's time field: the hour is
// selected, and each full section moves on to the next.
void typeTime(QTimeEdit* pEdit, const QString& strDigits)
{
    // The digits go in pairs to hour, minute and second, so six are needed: "090015" becomes
    // 09:00:15. With the hour selected, the first digits replace the old ones.
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_Home);
    QTest::keyClick(pEdit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(pEdit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(pEdit, strDigits);
}

TEST_F(ScheduleWidgetsTest, DoubleClickEditsExactTimesAndTheValue)
{
    struct Case
    {
        const char* name;
        const char* begin;
        const char* end;
        int nValue;
        bool bVolume;
        // A default-built period has invalid times, which marks the refused cases without a
        // separate flag.
        PublicScheduleData expected; // begin invalid: refused
        const char* tip;
    };
    const Case cases[] = {
        {"begin equal to end", "120000", "120000", 70, true, {}, "earlier"},
        {"begin after end", "130000", "120000", 70, true, {}, "earlier"},
        {"under one minute", "115930", "120000", 70, true, {}, "one minute"},
        {"into the neighbour", "090000", "140000", 70, true, {}, "overlap"},
        {"exact times and value", "090015", "111500", 70, true, {QTime(9, 0, 15), QTime(11, 15), 1, 70}, ""},
        {"value kept while hidden", "090000", "110000", 70, false, {QTime(9, 0), QTime(11, 0), 1, 30}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loomkit::CTestSeams::Instance()->clear();
        PublicScheduleDayPlanFrame day;
        prepare(day);
        day.SetVolumeVisible(c.bVolume);
        // The double click at 10:00 opens the first period. The second is there to be run into, as
        // 09:00 to 14:00 does, and must otherwise stay as it is.
        const Items loaded = {item(hm(8), hm(12), 1, 30), item(hm(13), hm(15), 1, 40)};
        day.LoadScheduleTemplate({{0, loaded}});
        QTest::mouseDClick(canvas(day), Qt::LeftButton, Qt::NoModifier, at(hm(10)));
        auto* pEditor = day.findChild<QDialog*>(QStringLiteral("m_pScheduleItemEditor"));
        ASSERT_NE(nullptr, pEditor);
        ASSERT_TRUE(pEditor->isVisible());
        auto* pValue = pEditor->findChild<QSpinBox*>(QStringLiteral("m_pValueSpinBox"));
        EXPECT_EQ(c.bVolume, pValue->isVisible());
        typeTime(pEditor->findChild<QTimeEdit*>(QStringLiteral("m_pBeginTimeEdit")), QLatin1String(c.begin));
        typeTime(pEditor->findChild<QTimeEdit*>(QStringLiteral("m_pEndTimeEdit")), QLatin1String(c.end));
        // With the value field hidden nothing is typed into it, and the period must keep its
        // loaded value of 30.
        if (c.bVolume) {
            pValue->setFocus();
            // Select the old number first, so that the typed one replaces it instead of being
            // added to it.
            QTest::keyClick(pValue, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pValue, QString::number(c.nValue));
        }
        QTest::mouseClick(pEditor->findChild<QPushButton*>(QStringLiteral("m_pOkButton")), Qt::LeftButton);
        if (!c.expected.beginTime.isValid()) {
            // After a refusal the editor stays open with the plan untouched, so the operator can
            // correct the times.
            EXPECT_TRUE(pEditor->isVisible());
            EXPECT_EQ((PublicScheduleMap{{0, loaded}}), day.GetCurTemplateData());
            ASSERT_EQ(1, tips().size());
            EXPECT_TRUE(tips().front().contains(QLatin1String(c.tip))) << tips().front().toStdString();
        } else {
            EXPECT_FALSE(pEditor->isVisible());
            EXPECT_EQ((PublicScheduleMap{{0, {c.expected, loaded[1]}}}), day.GetCurTemplateData());
            EXPECT_TRUE(tips().isEmpty());
        }
    }
}

TEST_F(ScheduleWidgetsTest, NewPeriodsTakeTheCurrentTypeAndTheFilterShowsOnlyIt)
{
    PublicScheduleDayPlanFrame day;
    prepare(day);
    // Type 3 stays current through the load further down, and it is the type the filter then
    // shows.
    day.SignalTypeChange(3);
    EXPECT_EQ(3, day.GetCurItemType());
    drag(day, hm(12), hm(14));
    EXPECT_EQ((PublicScheduleMap{{0, {item(hm(12), hm(14), 3)}}}), day.GetCurTemplateData());

    // An empty frame of the same geometry supplies the background pixels. Comparing with it avoids
    // fixing colours in the test: equal means nothing is drawn there, different means a period is.
    PublicScheduleDayPlanFrame empty;
    prepare(empty);
    const QImage emptyImage = canvas(empty)->grab().toImage();
    day.LoadScheduleTemplate({{0, {item(hm(8), hm(10), 1), item(hm(12), hm(14), 3)}}});
    const QPoint typeOne = at(hm(9, 30)) + QPoint(0, 5);
    EXPECT_NE(emptyImage.pixel(typeOne), canvas(day)->grab().toImage().pixel(typeOne));

    day.SetFilter(true);
    const QImage filtered = canvas(day)->grab().toImage();
    EXPECT_EQ(emptyImage.pixel(typeOne), filtered.pixel(typeOne));
    EXPECT_NE(emptyImage.pixel(at(hm(13, 30))), filtered.pixel(at(hm(13, 30))));

    // A hidden period is neither selected nor drawn over; the shown one is selected.
    QSignalSpy selected(&day, &PublicScheduleBaseFrame::SignalScenceSelected);
    click(day, hm(9));
    EXPECT_EQ(0, selected.count());
    // The drag starts on the hidden 08:00 to 10:00 period: it must neither move that one nor add a
    // third.
    drag(day, hm(9), hm(11));
    EXPECT_EQ(2u, day.GetCurTemplateData()[0].size());
    click(day, hm(13));
    ASSERT_EQ(1, selected.count());

    // Another type under the filter hides the selected period and clears the selection.
    day.SignalTypeChange(1);
    ASSERT_EQ(2, selected.count());
    EXPECT_FALSE(selected.at(1).at(0).toBool());
}

TEST_F(ScheduleWidgetsTest, ReadOnlyBlocksEveryChangeAndClearEmptiesEveryDay)
{
    PublicScheduleFrame week;
    prepare(week);
    const PublicScheduleMap loaded = {
        {0, {item(hm(8), hm(10))}}, {3, {item(hm(12), hm(14))}}, {6, {item(hm(1), hm(2))}}};
    week.LoadScheduleTemplate(loaded);
    week.SetEnableEdit(false);
    QSignalSpy selected(&week, &PublicScheduleBaseFrame::SignalScenceSelected);

    // The gestures fall on day 0, which holds 08:00 to 10:00, so each of them would have an effect
    // if editing were enabled.
    drag(week, hm(15), hm(17));    // draw
    drag(week, hm(9), hm(11));     // move
    drag(week, hm(10), hm(11));    // resize
    click(week, hm(9));            // select
    week.SignalDeleteSelectItem(); // delete
    week.OnCheckdDay(4);           // copy
    QTest::mouseDClick(canvas(week), Qt::LeftButton, Qt::NoModifier, at(hm(9)));
    EXPECT_EQ(nullptr, week.findChild<QDialog*>(QStringLiteral("m_pScheduleItemEditor")));
    EXPECT_EQ(loaded, week.GetCurTemplateData());
    EXPECT_EQ(0, selected.count());

    // Clear() is called while the frame is still read-only: the lock stops the operator's changes,
    // not this call from code.
    week.Clear();
    EXPECT_TRUE(week.GetCurTemplateData().isEmpty());
    week.SetEnableEdit(true);
    drag(week, hm(15), hm(17), 5);
    EXPECT_EQ((PublicScheduleMap{{5, {item(hm(15), hm(17))}}}), week.GetCurTemplateData());
}

TEST_F(ScheduleWidgetsTest, LoadedPlansComeBackSortedWithoutEmptyDays)
{
    struct Case
    {
        const char* name;
        bool bWeek;
        PublicScheduleMap loaded;
        PublicScheduleMap expected;
    };
    const PublicScheduleData a = item(hm(13), hm(18), 2, 60);
    const PublicScheduleData b = item(hm(8), hm(12), 3, 30);
    const PublicScheduleData late = item(hm(22), kEnd, 1, 0);
    // Begin and end are equal. Loading keeps such a period and sorts it in, although the editor
    // refuses anything under one minute.
    PublicScheduleData point = item(hm(6), hm(6), 1, 5); // as a terminal may send it
    const Case cases[] = {
        {"day", false, {{0, {a, b}}}, {{0, {b, a}}}},
        {"day, empty", false, {{0, {}}}, {}},
        {"day, foreign key left out", false, {{0, {late}}, {3, {a}}}, {{0, {late}}}},
        {"day, shown as loaded", false, {{0, {a, point}}}, {{0, {point, a}}}},
        {"week", true, {{0, {a, b}}, {1, {}}, {4, {late}}, {6, {b}}}, {{0, {b, a}}, {4, {late}}, {6, {b}}}},
        {"week, out of range", true, {{-1, {a}}, {7, {b}}, {2, {a}}}, {{2, {a}}}},
        {"week, empty", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PublicScheduleDayPlanFrame day;
        PublicScheduleFrame week;
        // One branch has to be cast to the base, because the two frame types have no common type
        // of their own for the conditional operator.
        PublicScheduleBaseFrame& frame = c.bWeek ? static_cast<PublicScheduleBaseFrame&>(week) : day;
        prepare(frame);
        // This first plan must be gone after the second load. If loading merged instead of
        // replacing, 01:00 to 02:00 would turn up in the results, most plainly in the empty cases.
        frame.LoadScheduleTemplate({{0, {item(hm(1), hm(2))}}});
        frame.LoadScheduleTemplate(c.loaded);
        EXPECT_EQ(c.expected, frame.GetCurTemplateData());
    }
}

TEST_F(ScheduleWidgetsTest, WeekCopiesTheCurrentDayOverThePickedDays)
{
    PublicScheduleFrame week;
    prepare(week);
    const Items wednesday = {item(hm(8), hm(10), 2, 10), item(hm(14), hm(16), 3, 20)};
    week.LoadScheduleTemplate({{2, wednesday}, {4, {item(hm(1), hm(23))}}});
    // Loading does not move the current day to the first one with periods.
    EXPECT_EQ(0, week.GetCurDayIndex());

    // A click on Wednesday's name makes it current.
    QTest::mouseClick(canvas(week), Qt::LeftButton, Qt::NoModifier, QPoint(20, at(0, 2).y()));
    EXPECT_EQ(2, week.GetCurDayIndex());
    // Friday's 01:00 to 23:00 is replaced, not merged with the copied periods. Copying Wednesday
    // onto itself changes nothing, and index 7 is outside the week and ignored.
    week.OnCheckdDay(4);
    week.OnCheckdDay(2);
    week.OnCheckdDay(7);
    EXPECT_EQ((PublicScheduleMap{{2, wednesday}, {4, wednesday}}), week.GetCurTemplateData());

    // Numbers count from 1 here, so 7 means index 6, Sunday. 0 is no day and leaves the current
    // one as it was.
    week.SetCurCheckedDay(7);
    EXPECT_EQ(6, week.GetCurDayIndex());
    week.SetCurCheckedDay(0);
    EXPECT_EQ(6, week.GetCurDayIndex());
    week.OnCheckdDay(4); // Sunday is empty: Friday is emptied
    EXPECT_EQ((PublicScheduleMap{{2, wednesday}}), week.GetCurTemplateData());
}

TEST_F(ScheduleWidgetsTest, CopyPopupMarksTheCurrentDayAndReportsEachPickedDay)
{
    PublicScheduleFrame week;
    prepare(week);
    PublicScheduleDaySelect popup(&week, false);
    EXPECT_EQ(nullptr, popup.findChild<QCheckBox*>(QStringLiteral("m_pSelectAllBox")));
    QObject::connect(&popup, &PublicScheduleDaySelect::SignalCheckedDay, &week, &PublicScheduleFrame::OnCheckdDay);
    QSignalSpy picked(&popup, &PublicScheduleDaySelect::SignalCheckedDay);
    const auto box = [&popup](int i) { return popup.findChild<QCheckBox*>(QStringLiteral("m_pDayBox%1").arg(i)); };
    // A check box answers clicks on its mark and text only.
    const auto tick = [](QCheckBox* pBox) {
        QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(8, pBox->height() / 2));
    };

    week.LoadScheduleTemplate({{1, {item(hm(8), hm(9))}}, {0, {item(hm(3), hm(4))}}});
    click(week, hm(12), 1);
    // The week answers an index from 0 while the popup expects a number from 1, hence the + 1. The
    // boxes and the reported days count from 0 again.
    popup.SetCurCheckedDay(week.GetCurDayIndex() + 1);
    popup.show();
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_FALSE(box(1)->isEnabled());
    for (int i : {0, 4, 6})
        tick(box(i));
    tick(box(6)); // and un-ticked again
    QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("m_pOkButton")), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible());
    // Days are reported on OK, not on each tick: box 6 was ticked and un-ticked, so only 0 and 4
    // arrive. Monday's own period is overwritten by Tuesday's.
    ASSERT_EQ(2, picked.count());
    EXPECT_EQ(0, picked.at(0).at(0).toInt());
    EXPECT_EQ(4, picked.at(1).at(0).toInt());
    const Items tuesday = {item(hm(8), hm(9))};
    EXPECT_EQ((PublicScheduleMap{{0, tuesday}, {1, tuesday}, {4, tuesday}}), week.GetCurTemplateData());

    // Shown again for another day: only that day is marked; Cancel picks nothing.
    popup.SetCurCheckedDay(6);
    popup.show();
    for (int i = 0; i < 7; ++i) {
        // The ticks left from the first use must be gone, and box 1 must be enabled again.
        EXPECT_EQ(i == 5, box(i)->isChecked()) << i;
        EXPECT_EQ(i != 5, box(i)->isEnabled()) << i;
    }
    tick(box(2));
    QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("m_pCancelButton")), Qt::LeftButton);
    EXPECT_EQ(2, picked.count());

    // With "Select All": every day but the current one.
    PublicScheduleDaySelect all(nullptr, true);
    QSignalSpy allPicked(&all, &PublicScheduleDaySelect::SignalCheckedDay);
    all.SetCurCheckedDay(3);
    all.show();
    tick(all.findChild<QCheckBox*>(QStringLiteral("m_pSelectAllBox")));
    QTest::mouseClick(all.findChild<QPushButton*>(QStringLiteral("m_pOkButton")), Qt::LeftButton);
    QList<int> days;
    for (const auto& args : allPicked)
        days << args.at(0).toInt();
    // Day number 3 is index 2, which is left out.
    EXPECT_EQ((QList<int>{0, 1, 3, 4, 5, 6}), days);
}

TEST_F(ScheduleWidgetsTest, ItemTypeTravelsThroughQueuedConnections)
{
    PublicScheduleDayPlanFrame day;
    // A queued call copies its arguments through the meta-type system, so it fails unless the type
    // is registered under the name written in Q_ARG.
    ASSERT_TRUE(QMetaObject::invokeMethod(&day, "SignalTypeChange", Qt::QueuedConnection,
                                          Q_ARG(PublicScheduleData::ScheduleItemType, 3)));
    // The queued call runs only when events are processed; before this line the type is still the
    // old one.
    QCoreApplication::processEvents();
    EXPECT_EQ(3, day.GetCurItemType());
    EXPECT_NE(QMetaType::UnknownType, QMetaType::type("Datacourt::PublicScheduleData::ScheduleItemType"));
    const QVariant value = QVariant::fromValue(item(hm(1), hm(2), 2, 7));
    EXPECT_EQ(item(hm(1), hm(2), 2, 7), value.value<PublicScheduleData>());
}

} // namespace

// The calendar: view layout, program drops, blocks moved and stretched with
// the mouse, deletions and the export into the schedule record.
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include "CalendarDriver.h"
#include "TestSupport.h"

#include <Datacourt/ScheduleXML.h>
#include <Loomkit/CTestSeams.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <WaitUntil.h>

using Timeweave::CScheduleTimeGraphicsView;
using Timeweave::CScheduleTimeItem;
using Timeweave::CScheduleTimeScene;
using namespace CalendarDriver;

namespace {

// Wording of the toast when a moved block is refused. A refused drop has its own text, "Program
// time should not overlap.", so the two must not be mixed up in the checks.
const QString kOverlap = QStringLiteral("Time cannot overlap.");
// Matched as a whole string: QStringList::contains finds only a toast with exactly this text.
const QString kInterval =
    QStringLiteral("The interval between start time and end time should not be less than 10 minute.");

QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

// Holds a shown view of 1000 by 600 with its scene. The pixel numbers in the tests follow from
// that size, so changing it means working them out again.
class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A QApplication has to exist before the first widget is built. The recorded toasts and
        // questions are emptied as well, since the tests compare whole lists.
        ensureApplication();
        Loomkit::CTestSeams::Instance()->clear();
        m_pScene = std::make_shared<CScheduleTimeScene>();
        m_pView = std::make_unique<CScheduleTimeGraphicsView>(m_pScene);
        m_pView->resize(1000, 600);
        m_pView->show();
        // A fatal failure here makes gtest skip the test body, so no mouse event goes to a window
        // that is not up. TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
    }
    void TearDown() override
    {
        // The view goes while the fixture still holds the scene, so it does not outlive the scene
        // it shows.
        m_pView.reset();
        m_pScene.reset();
        Loomkit::CTestSeams::Instance()->clear();
    }
    // Modes used here are 0 for Day, 1 for Week and 2 for a custom range; nInterval is the minutes
    // per row. A date left out is passed on as a null QDateTime, which is how Day and Week are
    // set.
    void setCalendar(int nMode, int nInterval, const QDate& begin = QDate(), const QDate& end = QDate())
    {
        m_pView->setCalendar(nMode, nInterval, begin.isValid() ? midnight(begin) : QDateTime(),
                             end.isValid() ? midnight(end) : QDateTime());
    }
    // Scene point in the middle of column c at the given time of day.
    QPointF cell(int nColumn, const QTime& time) const { return cellAt(m_pScene.get(), nColumn, time); }
    // Drops a program and returns its block, relying on a drop leaving the new block selected. A
    // refused drop only records a failure and the test runs on: the result is then null on an
    // empty scene, or whatever is selected otherwise. nColumn counts from 0, unlike the block's
    // own column().
    CScheduleTimeItem* place(int nColumn, const QTime& time, int nId = 7)
    {
        const int nBefore = m_pScene->blocks().size();
        dropProgram(m_pView.get(), nId, QStringLiteral("Program %1").arg(nId), cell(nColumn, time));
        EXPECT_EQ(m_pScene->blocks().size(), nBefore + 1) << time.toString().toStdString();
        return m_pScene->blocks().isEmpty() ? nullptr : m_pScene->selectedBlock();
    }
    // Gives "09:00:00-10:00:00". The date is left out, so tests that care about the day check it
    // separately.
    static QString times(const CScheduleTimeItem* pBlock)
    {
        return pBlock->beginDateTime().time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('-') +
            pBlock->endDateTime().time().toString(QStringLiteral("hh:mm:ss"));
    }
    // Collects what was told since the last clear(), oldest first. A test that checks two phases
    // apart has to clear in between.
    QStringList toasts() const { return Loomkit::CTestSeams::Instance()->toasts(); }

    std::shared_ptr<CScheduleTimeScene> m_pScene;
    std::unique_ptr<CScheduleTimeGraphicsView> m_pView;
};

} // namespace

// Sizes fit a margin of 96 across and 49 down. Week: (1000 - 96) / 7 gives 129 a column and (600 -
// 49) / 12 gives 45 a row, both rounded down. Columns stop shrinking at 100 and rows at 24, so 20
// days need 20 * 100 + 96 = 2096 and 48 rows need 48 * 24 + 49 = 1201. A scene smaller than the
// view is widened to it, and a bar shows only where the scene is larger.
TEST_F(CalendarTest, LaysTheGridOutForModeIntervalRangeAndViewSize)
{
    struct Case
    {
        const char* szName;
        int nMode, nInterval;
        QDate begin, end;
        int nRows, nRowHeight, nColumns, nColumnWidth, nSceneWidth, nSceneHeight;
        bool bHorizontalBar, bVerticalBar;
    };
    const Case cases[] = {
        {"Day 30 min", 0, 30, {}, {}, 48, 24, 1, 904, 1000, 1201, false, true},
        {"Week 2 h", 1, 120, {}, {}, 12, 45, 7, 129, 1000, 600, false, false},
        {"Custom 20 days", 2, 120, {2024, 3, 1}, {2024, 3, 20}, 12, 45, 20, 100, 2096, 600, true, false},
        {"Custom 3 days", 2, 120, {2024, 3, 1}, {2024, 3, 3}, 12, 45, 3, 301, 1000, 600, false, false},
        {"Custom over new year", 2, 60, {2024, 12, 20}, {2025, 1, 10}, 24, 24, 22, 100, 2296, 625, true, true},
    };
    // All cases run on the same scene and view, so each one also shows that nothing of the layout
    // before it lingers.
    for (const Case& c : cases) {
        setCalendar(c.nMode, c.nInterval, c.begin, c.end);
        EXPECT_EQ(m_pScene->rowCount(), c.nRows) << c.szName;
        EXPECT_EQ(m_pScene->cellSize(), QSize(c.nColumnWidth, c.nRowHeight)) << c.szName;
        EXPECT_EQ(m_pScene->columnCount(), c.nColumns) << c.szName;
        EXPECT_EQ(m_pScene->sceneRect(), QRectF(0, 0, c.nSceneWidth, c.nSceneHeight)) << c.szName;
        EXPECT_EQ(m_pView->horizontalScrollBarPolicy(),
                  c.bHorizontalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff)
            << c.szName;
        EXPECT_EQ(m_pView->verticalScrollBarPolicy(), c.bVerticalBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff)
            << c.szName;
    }
    // Still the last case: 20 December to 10 January is 12 + 10 = 22 columns, counted across the
    // year's end.
    EXPECT_EQ(m_pScene->calendar().dtBegin.date().toString(QStringLiteral("MM-dd")), QStringLiteral("12-20"));
    EXPECT_TRUE(toasts().isEmpty());

    // Two year boundaries: told, and the grid stays as it was.
    setCalendar(2, 60, {2024, 12, 20}, {2026, 1, 10});
    // The refused range spans 387 days. The list held nothing before, so exactly one message is
    // expected.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("The editable days range from [1 - 90] days.")});
    EXPECT_EQ(m_pScene->columnCount(), 22);
    EXPECT_EQ(m_pScene->sceneRect(), QRectF(0, 0, 2296, 625));
}

TEST_F(CalendarTest, DropsOutsideTheGridPlaceNothingAndTheLastRowEndsAtTheLastSecond)
{
    setCalendar(0, 30);
    // Above the grid, left of it, below it and in the corner. The grid starts at y 39 and its 48
    // rows of 24 end at 1191, so the third point, at 1196, is past the last row yet still inside
    // the scene of height 1201.
    const QPointF refused[] = {{500, 20}, {30, 300}, {500, 39 + 48 * 24 + 5}, {10, 10}};
    for (const QPointF& pt : refused) {
        dropProgram(m_pView.get(), 3, QStringLiteral("Outside"), pt);
        EXPECT_TRUE(m_pScene->blocks().isEmpty()) << pt.x() << "," << pt.y();
    }
    // A drop outside the grid is ignored silently, whereas a full day or an overlap is told.
    EXPECT_TRUE(toasts().isEmpty());

    // A new block is one row long. From 23:30 that would reach 00:00 of the next day, so the end
    // is held at 23:59:59 to keep the block within its date.
    CScheduleTimeItem* pLast = place(0, QTime(23, 30));
    ASSERT_NE(pLast, nullptr);
    EXPECT_EQ(times(pLast), QStringLiteral("23:30:00-23:59:59"));
    EXPECT_EQ(pLast->programId(), 7);
    EXPECT_EQ(pLast->programName(), QStringLiteral("Program 7"));
    EXPECT_EQ(pLast->thumbnailPath(), QStringLiteral("/thumbs/7.png"));
    // Day mode was given no dates, so its single column stands for today.
    EXPECT_EQ(pLast->beginDateTime().date(), QDate::currentDate());
}

TEST_F(CalendarTest, OnlyTheFirstOfSeveralDraggedProgramsIsPlaced)
{
    setCalendar(0, 60);
    // Built by hand because dropProgram carries a single program.
    const std::unique_ptr<QMimeData> pMime = programDrag({{4, QStringLiteral("First")}, {5, QStringLiteral("Second")}});
    dropAt(m_pView.get(), pMime.get(), cell(0, QTime(9, 0)));
    ASSERT_EQ(m_pScene->blocks().size(), 1);
    EXPECT_EQ(m_pScene->blocks().first()->programName(), QStringLiteral("First"));
    EXPECT_EQ(times(m_pScene->blocks().first()), QStringLiteral("09:00:00-10:00:00"));
}

TEST_F(CalendarTest, ANinthProgramOfADayIsRefusedAndOverlapsToo)
{
    const QString kFull = QStringLiteral("The maximum number of programs that can be scheduled per day is 8.");
    // Day: one column for all; Week: Monday is full while Tuesday still takes one.
    for (int nMode : {0, 1}) {
        // Blocks and toasts of the mode before would spoil the counts, which are absolute.
        m_pScene->clearBlocks();
        Loomkit::CTestSeams::Instance()->clear();
        setCalendar(nMode, 60);
        // Eight blocks of an hour fill 00:00 to 08:00. The ninth goes to 12:00, which is free, so
        // only the limit can refuse it and not an overlap.
        for (int nHour = 0; nHour < 8; ++nHour)
            place(0, QTime(nHour, 0));
        dropProgram(m_pView.get(), 9, QStringLiteral("Ninth"), cell(0, QTime(12, 0)));
        EXPECT_EQ(m_pScene->blocks().size(), 8) << nMode;
        EXPECT_EQ(toasts(), QStringList{kFull}) << nMode;
        // The limit counts per day and not per calendar: Tuesday takes a block although the week
        // already holds eight.
        if (nMode == 1) {
            place(1, QTime(12, 0));
            EXPECT_EQ(m_pScene->blocks().size(), 9);
        }
    }
    m_pScene->clearBlocks();
    Loomkit::CTestSeams::Instance()->clear();
    place(2, QTime(10, 0));
    // The calendar is still the week of the last pass. The block takes 10:00 to 11:00, so a drop
    // at 10:30 falls inside it.
    dropProgram(m_pView.get(), 9, QStringLiteral("Same time"), cell(2, QTime(10, 30)));
    EXPECT_EQ(m_pScene->blocks().size(), 1);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Program time should not overlap.")});
}

// Blocks are walked from the last placed to the first, and span ids count along that walk: program
// 13 gets 1, 12 gets 2 and 11 gets 3. Monday therefore holds spans 1 and 3, with 2 on Wednesday.
// Days have a count of their own.
TEST_F(CalendarTest, WeekExportGroupsTheSpansByWeekdayAndNumbersThemOverAllBlocks)
{
    setCalendar(1, 60);
    place(0, QTime(9, 0), 11);
    place(2, QTime(10, 0), 12);
    place(0, QTime(14, 0), 13);
    Datacourt::ScheduleXML::ScheduleInfo info;
    ASSERT_TRUE(m_pScene->exportSchedule(info));
    EXPECT_EQ(info.scheduleType, "weekly");
    ASSERT_EQ(info.weeklyDays.size(), 2u);
    // Topmost first: the last placed block leads.
    EXPECT_EQ(info.weeklyDays[0].weekday, "monday");
    EXPECT_EQ(info.weeklyDays[0].id, 1);
    ASSERT_EQ(info.weeklyDays[0].playSpans.size(), 2u);
    EXPECT_EQ(info.weeklyDays[0].playSpans[0].id, 1);
    EXPECT_EQ(info.weeklyDays[0].playSpans[0].programId, 13);
    EXPECT_EQ(info.weeklyDays[0].playSpans[1].id, 3);
    EXPECT_EQ(info.weeklyDays[0].playSpans[1].programId, 11);
    EXPECT_EQ(info.weeklyDays[1].weekday, "wednesday");
    EXPECT_EQ(info.weeklyDays[1].id, 2);
    ASSERT_EQ(info.weeklyDays[1].playSpans.size(), 1u);
    EXPECT_EQ(info.weeklyDays[1].playSpans[0].programId, 12);
    EXPECT_TRUE(info.dailySpans.empty());

    m_pScene->clearBlocks();
    Datacourt::ScheduleXML::ScheduleInfo empty;
    // An empty calendar is refused with a message instead of giving an empty record.
    EXPECT_FALSE(m_pScene->exportSchedule(empty));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Calendar programs should not be empty.")});
}

TEST_F(CalendarTest, DeleteAsksFirstAndRemovesOnlyTheSelectedBlocks)
{
    setCalendar(0, 60);
    place(0, QTime(8, 0));
    place(0, QTime(9, 0));
    // A dropped block stays selected, so without this the first Delete would remove the 09:00
    // block. With nothing selected the question is still asked, but a yes removes nothing.
    m_pScene->clearSelection();
    // The answer is set before the key press, because the question is asked while the key is
    // handled. 1 agrees and 0 declines.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::keyClick(m_pView.get(), Qt::Key_Delete);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(),
              QStringList{QStringLiteral("Information\nAre you sure to delete selected programs?")});
    EXPECT_EQ(m_pScene->blocks().size(), 2);

    // 08:20 in the middle of the column hits the body of the first block, away from its edges and
    // its close mark.
    click(m_pView.get(), cell(0, QTime(8, 20)));
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    QTest::keyClick(m_pView.get(), Qt::Key_Delete);
    EXPECT_EQ(m_pScene->blocks().size(), 2);
    // No new click is needed: declining left the selection as it was.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    QTest::keyClick(m_pView.get(), Qt::Key_Delete);
    ASSERT_EQ(m_pScene->blocks().size(), 1);
    EXPECT_EQ(times(m_pScene->blocks().first()).left(5), QStringLiteral("09:00"));

    // Control+A selects all; a right click asks and removes the block under it.
    QTest::keyClick(m_pView.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(m_pScene->blocks().first()->isSelected());
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    click(m_pView.get(), cell(0, QTime(9, 20)), Qt::RightButton);
    EXPECT_TRUE(m_pScene->blocks().isEmpty());
}

TEST_F(CalendarTest, TheCloseMarkRemovesItsBlock)
{
    setCalendar(0, 60);
    CScheduleTimeItem* pBlock = place(0, QTime(8, 0));
    ASSERT_NE(pBlock, nullptr);
    const QRectF rect = pBlock->sceneBoundingRect();
    // The mark sits in the top right corner, so the click goes 5 pixels in from the right and 6
    // down from the top.
    click(m_pView.get(), QPointF(rect.right() - 5, rect.top() + 6));
    // Waits with events running, so a removal that is carried out only after the click has
    // returned is seen too. pBlock must not be used from here on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_pScene->blocks().isEmpty(); }, vlmtest::kHangBoundMs));
}

TEST_F(CalendarTest, NarrowingACustomRangeDropsTheBlocksOfTheDaysLeftOut)
{
    setCalendar(2, 60, {2024, 3, 11}, {2024, 3, 17});
    for (int nDay = 0; nDay < 7; ++nDay)
        place(nDay, QTime(9, 0), nDay + 1);
    setCalendar(2, 60, {2024, 3, 12}, {2024, 3, 14});
    QList<QDate> dates;
    for (CScheduleTimeItem* pBlock : m_pScene->blocks())
        dates << pBlock->beginDateTime().date();
    // blocks() is not in date order, so the dates are sorted before comparing.
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates, (QList<QDate>{{2024, 3, 12}, {2024, 3, 13}, {2024, 3, 14}}));
}

TEST_F(CalendarTest, ACustomBlockKeepsItsDateAfterANewRangeIntervalOrViewSize)
{
    setCalendar(2, 60, {2024, 3, 11}, {2024, 3, 17});
    // Column 3 counted from 11 March is the 14th. Once the range starts on the 12th, the same date
    // lies in column 2.
    CScheduleTimeItem* pBlock = place(3, QTime(9, 0));
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(pBlock->beginDateTime().date(), QDate(2024, 3, 14));
    // Checks the drawn column, then nudges the block. Three pixels are far below half a column, so
    // it must snap back; a block that still held its old column would take another date or place
    // on release. The grid is read again on each call because every step lays it out anew.
    const auto expectColumn = [&](int nColumn, const char* szStep) {
        const QRect grid = m_pScene->gridRect();
        EXPECT_EQ(pBlock->x(), grid.left() + nColumn * m_pScene->cellSize().width()) << szStep;
        // A small move of the body keeps the day and follows the grid.
        const QPointF ptBody = pBlock->sceneBoundingRect().center();
        drag(m_pView.get(), ptBody, ptBody + QPointF(3, 0));
        EXPECT_EQ(pBlock->beginDateTime().date(), QDate(2024, 3, 14)) << szStep;
        EXPECT_EQ(pBlock->x(), grid.left() + nColumn * m_pScene->cellSize().width()) << szStep;
    };
    setCalendar(2, 60, {2024, 3, 12}, {2024, 3, 18});
    expectColumn(2, "range");
    setCalendar(2, 30, {2024, 3, 12}, {2024, 3, 18});
    expectColumn(2, "interval");
    m_pView->resize(1400, 700);
    // The new layout follows the resize event, so the test waits for the scene to reach the new
    // width before it measures.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_pScene->sceneRect().width() == 1400; }, vlmtest::kHangBoundMs));
    expectColumn(2, "size");
    EXPECT_EQ(pBlock->timesOfDay().first, QTime(9, 0));
}

TEST_F(CalendarTest, StretchingHoldsTheTenMinuteRuleTheNeighboursAndTheGrid)
{
    // Ten minutes a row at 24 pixels makes 2.4 pixels a minute, fine enough to aim at single
    // minutes.
    setCalendar(0, 10);
    ASSERT_EQ(m_pScene->cellSize().height(), 24);
    CScheduleTimeItem* pAbove = place(0, QTime(9, 0), 1);
    pAbove->setTimesOfDay(QTime(9, 0), QTime(9, 30));
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 2);
    pBlock->setTimesOfDay(QTime(10, 0), QTime(10, 30));

    // Bottom edge up to 10:05: held at ten minutes, with the message.
    QRectF rect = pBlock->sceneBoundingRect();
    // The edge is gripped one pixel inside the block. cell() aims 2 pixels below the time asked
    // for, which are taken off here to land on 10:05 itself.
    drag(m_pView.get(), QPointF(rect.center().x(), rect.bottom() - 1), cell(0, QTime(10, 5)) - QPointF(0, 2));
    EXPECT_EQ(times(pBlock), QStringLiteral("10:00:00-10:10:00"));
    EXPECT_TRUE(toasts().contains(kInterval));

    // Top edge up into the block above stops at its bottom.
    rect = pBlock->sceneBoundingRect();
    // 09:15 lies inside the block above, which ends at 09:30, so the edge stops there.
    drag(m_pView.get(), QPointF(rect.center().x(), rect.top() + 1), cell(0, QTime(9, 15)));
    EXPECT_EQ(times(pBlock), QStringLiteral("09:30:00-10:10:00"));

    // Moved down past the grid: ends at the last second of the day.
    rect = pBlock->sceneBoundingRect();
    // 5000 pixels is more than the whole grid of 144 * 24 = 3456, so the target is past the end
    // from anywhere.
    drag(m_pView.get(), rect.center(), rect.center() + QPointF(0, 5000));
    EXPECT_EQ(pBlock->endDateTime().time(), QTime(23, 59, 59));
    // QRect::bottom() is the last pixel row inside, one less than top plus height, while
    // QRectF::bottom() is the edge itself; hence the + 1. A block ending at 23:59:59 is drawn
    // right down to the grid's end.
    EXPECT_EQ(pBlock->sceneBoundingRect().bottom(), m_pScene->gridRect().bottom() + 1);
}

// A block that reaches midnight ends at the day's last second and plays up
// to midnight: the ten-minute rule holds its edges counted to midnight. Its
// top edge dragged to every minute of the day's last hour, its bottom edge
// up to every minute after 23:50.
TEST_F(CalendarTest, TheEdgesOfABlockReachingMidnightKeepTenMinutesToMidnight)
{
    setCalendar(0, 10);
    CScheduleTimeItem* pBlock = place(0, QTime(23, 50));
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(times(pBlock), QStringLiteral("23:50:00-23:59:59"));
    const auto at = [](int nMinute) { return QTime(23, 0).addSecs(nMinute * 60); };
    for (int nMinute = 0; nMinute < 60; ++nMinute) {
        SCOPED_TRACE(at(nMinute).toString().toStdString());
        // Set back to the full hour for each minute, so that no pass depends on where the last one
        // left the edge.
        pBlock->setTimesOfDay(QTime(23, 0), QTime(23, 59, 59));
        Loomkit::CTestSeams::Instance()->clear();
        QRectF rect = pBlock->sceneBoundingRect();
        drag(m_pView.get(), QPointF(rect.center().x(), rect.top() + 1), cell(0, at(nMinute)));
        // At minute 50 the block lasts 9:59 by its clock times but ten minutes to midnight, so it
        // is accepted without a message. From 51 on the edge is held at 23:50 and the message
        // comes.
        EXPECT_EQ(times(pBlock), at(std::min(nMinute, 50)).toString() + QStringLiteral("-23:59:59"));
        EXPECT_EQ(toasts().contains(kInterval), nMinute > 50);
        if (nMinute <= 50)
            continue;
        pBlock->setTimesOfDay(QTime(23, 50), QTime(23, 59, 59));
        Loomkit::CTestSeams::Instance()->clear();
        rect = pBlock->sceneBoundingRect();
        // The block has just its ten minutes left, so any higher bottom edge is too short: 23:55
        // would leave five. It must return to 23:59:59 and not stop at 23:59 or 00:00.
        drag(m_pView.get(), QPointF(rect.center().x(), rect.bottom() - 1), cell(0, at(nMinute)) - QPointF(0, 2));
        EXPECT_EQ(times(pBlock), QStringLiteral("23:50:00-23:59:59"));
        EXPECT_TRUE(toasts().contains(kInterval));
        EXPECT_EQ(pBlock->sceneBoundingRect().bottom(), m_pScene->gridRect().bottom() + 1);
    }
}

TEST_F(CalendarTest, AWeekBlockMovesToAnotherDayButNeverOntoABlock)
{
    setCalendar(1, 60);
    const int nWidth = m_pScene->cellSize().width();
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 1);
    // column() counts from 1 for Monday, while place() and cell() count from 0.
    ASSERT_EQ(pBlock->column(), 1);
    QPointF ptBody = pBlock->sceneBoundingRect().center();
    drag(m_pView.get(), ptBody, ptBody + QPointF(2 * nWidth, 0));
    EXPECT_EQ(pBlock->column(), 3);
    Datacourt::ScheduleXML::ScheduleInfo info;
    // The export shows that the weekday itself changed with the move and not just the drawn
    // position.
    ASSERT_TRUE(m_pScene->exportSchedule(info));
    ASSERT_EQ(info.weeklyDays.size(), 1u);
    EXPECT_EQ(info.weeklyDays[0].weekday, "wednesday");

    // Back to Monday, then onto a Wednesday block: refused, back to Monday.
    ptBody = pBlock->sceneBoundingRect().center();
    drag(m_pView.get(), ptBody, ptBody - QPointF(2 * nWidth, 0));
    ASSERT_EQ(pBlock->column(), 1);
    place(2, QTime(10, 0), 2);
    ptBody = pBlock->sceneBoundingRect().center();
    // Wednesday at 10:00 is now taken, so the release puts the block back where the drag began.
    drag(m_pView.get(), ptBody, ptBody + QPointF(2 * nWidth, 0));
    EXPECT_EQ(pBlock->column(), 1);
    EXPECT_EQ(pBlock->x(), m_pScene->gridRect().left());
    EXPECT_EQ(toasts().last(), kOverlap);

    // Released 40 % into the next column it snaps back; at 60 % it moves over.
    const std::pair<double, int> snaps[] = {{0.4, 1}, {0.6, 2}};
    for (const auto& snap : snaps) {
        ptBody = pBlock->sceneBoundingRect().center();
        const double dStart = pBlock->x();
        drag(m_pView.get(), ptBody, ptBody + QPointF(snap.first * nWidth, 0));
        EXPECT_EQ(pBlock->column(), snap.second) << snap.first;
        EXPECT_EQ(pBlock->x(), m_pScene->gridRect().left() + (snap.second - 1) * nWidth) << snap.first;
        if (snap.second == 1) {
            EXPECT_EQ(pBlock->x(), dStart);
        }
    }
}

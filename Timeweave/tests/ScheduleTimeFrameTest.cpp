// The play-time settings: collocation method, interval, the Custom range and
// its day count, the side panel's time edits, Select All and Delete, the
// time texts and the save into the schedule scheduleStore.
#include "ui/Broadcast/CBroadcastFrame.h"
#include "ui/ScheduleTime/CProgramItemFrame.h"
#include "ui/ScheduleTime/CScheduleTimeFrame.h"
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"
#include "ui/ScheduleTime/CScheduleTimeScene.h"

#include "CalendarDriver.h"
#include "TestSupport.h"

#include <ZoneGuard.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CRangeDateEdit.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using Datacourt::ScheduleXML::ScheduleInfo;
using Timeweave::CScheduleTimeFrame;
using Timeweave::CScheduleTimeItem;
using namespace CalendarDriver;

namespace {

// Exercises the play-time settings frame alone, without the page around it. Programs are dropped
// on the calendar through CalendarDriver and edited with the combo boxes, the range editor and the
// side panel's time boxes; results are read from the blocks, the boxes and the notices the seams
// recorded. The panel acts on the selected block, which after a drop is the dropped one, so the
// order of drops decides which block an edit reaches. The final tests save the calendar into the
// schedule store and read the files back. Store and seams are singletons that the fixture opens
// and clears around each test.
const QString kTenMinutes =
    QStringLiteral("The interval between start time and end time should not be less than 10 minute.");
// Shown for a range whose end lies before its beginning as well, not just for one that is too
// long.
const QString kMaximum = QStringLiteral("Maximum configurable 90 day.");

Datacourt::CPlayScheduleEditor* scheduleStore()
{
    return Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
}

class ScheduleTimeFrameTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ProgramFolderTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        // The store is opened before the frame is built and closed after the frame has gone.
        ASSERT_TRUE(scheduleStore()->initManager());
        m_pFrame = std::make_unique<CScheduleTimeFrame>();
        m_pFrame->resize(1280, 835);
        m_pFrame->show();
        // Clicks, keyboard focus and the isVisible checks need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    }
    void TearDown() override
    {
        m_pFrame.reset();
        scheduleStore()->unInitManager();
        // The toasts it showed outlive the page: they go with the test.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
        ProgramFolderTest::TearDown();
    }
    // The default type serves the tests that only ask about visibility or size. A wrong name is
    // reported with its text, but the null pointer is still returned, because a function with a
    // result cannot use ASSERT.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_pFrame->findChild<T*>(QLatin1String(szName));
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    Timeweave::CScheduleTimeScene* scene() const { return m_pFrame->scene(); }
    Timeweave::CScheduleTimeGraphicsView* view() const { return m_pFrame->view(); }
    QComboBox* methods() const { return child<QComboBox>("m_pComboBoxCollocaMethod"); }
    QComboBox* intervals() const { return child<QComboBox>("m_pcomboBoxTimeInterval"); }
    ziduzodir::CRangeDateEdit* range() const { return child<ziduzodir::CRangeDateEdit>("m_pDataTimeEdit"); }
    std::pair<QDate, QDate> shownRange() const
    {
        std::pair<QDate, QDate> dates;
        range()->getDate(dates.first, dates.second);
        return dates;
    }
    // The operator picks a range in the range editor: it shows it and reports it.
    void pickRange(const QDate& begin, const QDate& end)
    {
        // The dates are shown before they are reported, so a frame that refuses them has the last
        // word and can put the accepted range back.
        range()->setDate(begin, end);
        emit range()->SignalDateChanged(begin, end);
    }
    QPointF cell(int nColumn, const QTime& time) const { return cellAt(scene(), nColumn, time); }
    // Drops a program and returns the selected block, which is the new one. Its length is one row
    // of the current interval: ten minutes at first, an hour after intervals entry 3.
    CScheduleTimeItem* place(int nColumn, const QTime& time, int nId = 7)
    {
        dropProgram(view(), nId, QStringLiteral("Program %1").arg(nId), cell(nColumn, time));
        return scene()->selectedBlock();
    }
    // Clicks into a time box and selects all of it, as the operator does
    // before typing a time over it; the box.
    QTimeEdit* selectWholeBox(const char* szBox)
    {
        auto* pBox = child<QTimeEdit>(szBox);
        // Qualified because this member hides the driver's function of the same name and would
        // otherwise be the one looked up.
        EXPECT_TRUE(CalendarDriver::selectWholeBox(pBox)) << szBox;
        EXPECT_TRUE(pBox->hasFocus());
        return pBox;
    }
    // Types a time over the whole start box, with Return.
    void typeOverStart(const char* szTyped)
    {
        QTimeEdit* pBox = selectWholeBox("m_pTimeEditSatrt");
        QTest::keyClicks(pBox, QLatin1String(szTyped));
        QTest::keyClick(pBox, Qt::Key_Return);
    }
    // Fills both boxes before the one Return, so the two times are judged as a pair. Going from
    // 10:00-10:30 to 11:30-12:30 sets a start behind the old end for a moment, and no notice must
    // come of it.
    void editTimes(const QTime& start, const QTime& end)
    {
        auto* pStart = child<QTimeEdit>("m_pTimeEditSatrt");
        auto* pEnd = child<QTimeEdit>("m_pTimeEditEnd");
        pStart->setTime(start);
        pEnd->setTime(end);
        QTest::keyClick(pEnd, Qt::Key_Return);
    }
    // Gathered since the last clear() of the seams, so a test clears them before the step whose
    // notices it compares.
    QStringList toasts() const { return Loomkit::CTestSeams::Instance()->toasts(); }

    std::unique_ptr<CScheduleTimeFrame> m_pFrame;
};

} // namespace

TEST_F(ScheduleTimeFrameTest, CountsTheDaysOfARangeAndRefusesWhatIsNoRangeOfOneToNinetyDays)
{
    methods()->setCurrentIndex(2);
    const std::pair<QDate, QDate> initial = shownRange();
    // A fresh Custom range runs from today for seven days, both ends counted, hence six days
    // added.
    EXPECT_EQ(initial, std::make_pair(QDate::currentDate(), QDate::currentDate().addDays(6)));
    struct Case
    {
        QDate begin, end;
        int nDays; // 0: refused
    };
    // Both ends count: 25 September to 5 October is 6 + 5 = 11 days. January to March 2025 is 31 +
    // 28 + 31 = 90, the most allowed, while the same dates in 2024 make 91 with the leap day and
    // are refused. A single day is the least, and a reversed range is refused.
    const Case cases[] = {
        {{2025, 9, 1}, {2025, 11, 30}, 0}, {{2025, 9, 25}, {2025, 10, 5}, 11},  {{2025, 1, 1}, {2025, 3, 31}, 90},
        {{2024, 1, 1}, {2024, 3, 31}, 0},  {{2024, 12, 20}, {2025, 1, 10}, 22}, {{2024, 12, 20}, {2026, 1, 10}, 0},
        {{2025, 3, 10}, {2025, 3, 1}, 0},  {{2025, 2, 1}, {2025, 2, 1}, 1},
    };
    // Carried from case to case, because a refusal has to bring back the range accepted last and
    // not the one the frame started with.
    std::pair<QDate, QDate> accepted = initial;
    for (const Case& c : cases) {
        Loomkit::CTestSeams::Instance()->clear();
        pickRange(c.begin, c.end);
        const std::string strCase = (c.begin.toString() + " - " + c.end.toString()).toStdString();
        if (c.nDays > 0) {
            accepted = {c.begin, c.end};
            EXPECT_TRUE(toasts().isEmpty()) << strCase;
            EXPECT_EQ(scene()->columnCount(), c.nDays) << strCase;
            EXPECT_EQ(scene()->calendar().dtBegin.date(), c.begin) << strCase;
        } else {
            EXPECT_EQ(toasts(), QStringList{kMaximum}) << strCase;
        }
        // Checked for both outcomes: an accepted range stays in the editor and a refused one is
        // replaced.
        EXPECT_EQ(shownRange(), accepted) << strCase;
    }
}

TEST_F(ScheduleTimeFrameTest, ARefusedRangeNeverReachesTheCalendarSoEveryBlockStays)
{
    methods()->setCurrentIndex(2);
    pickRange({2024, 3, 11}, {2024, 3, 17});
    // One block in each of the seven columns, so a calendar that shrank or moved would lose at
    // least one.
    for (int nDay = 0; nDay < 7; ++nDay)
        place(nDay, QTime(9, 0), nDay + 1);
    ASSERT_EQ(scene()->blocks().size(), 7);
    Loomkit::CTestSeams::Instance()->clear();
    pickRange({2024, 12, 20}, {2026, 1, 10});
    EXPECT_EQ(toasts(), QStringList{kMaximum});
    EXPECT_EQ(shownRange(), std::make_pair(QDate(2024, 3, 11), QDate(2024, 3, 17)));
    // A new interval lays the calendar out again. If the refused range had been kept somewhere in
    // the frame, it would take effect now.
    intervals()->setCurrentIndex(3);
    EXPECT_EQ(scene()->blocks().size(), 7);
    EXPECT_EQ(scene()->columnCount(), 7);
    // Still the one notice from the refused pick: the new interval has raised no further one.
    EXPECT_EQ(toasts(), QStringList{kMaximum});
}

TEST_F(ScheduleTimeFrameTest, SidePanelEditsKeepTheTenMinuteAndOverlapRules)
{
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 4);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(child<QLabel>("m_pLabelName")->text(), QStringLiteral("Program 4"));
    EXPECT_EQ(child<Timeweave::CProgramItemFrame>("m_pFrameProgrameItem")->imagePath(),
              QStringLiteral("/thumbs/4.png"));
    EXPECT_EQ(child<QTimeEdit>("m_pTimeEditEnd")->time(), QTime(10, 10));
    struct Case
    {
        QTime start, end;
        const char* szToast; // nullptr: accepted
    };
    // The cases build on each other. Nine minutes is one too few and ten is just enough; a start
    // after the end has a notice of its own. After a refusal the block keeps the times of the last
    // accepted case.
    const Case cases[] = {
        {{10, 0}, {10, 9}, "The interval between start time and end time should not be less than 10 minute."},
        {{10, 0}, {10, 10}, nullptr},
        {{11, 0}, {10, 30}, "The start time should not be greater than or equal to the end time."},
        {{10, 0}, {10, 40}, nullptr},
    };
    QPair<QTime, QTime> current = pBlock->timesOfDay();
    for (const Case& c : cases) {
        Loomkit::CTestSeams::Instance()->clear();
        editTimes(c.start, c.end);
        if (!c.szToast)
            current = qMakePair(c.start, c.end);
        EXPECT_EQ(toasts(), c.szToast ? QStringList{QString::fromUtf8(c.szToast)} : QStringList())
            << c.start.toString().toStdString();
        EXPECT_EQ(pBlock->timesOfDay(), current) << c.start.toString().toStdString();
        // The boxes are compared as well, because a refusal has to put the block's times back into
        // them.
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditSatrt")->time(), current.first);
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditEnd")->time(), current.second);
    }
    // At ten minutes a row, 10:00 is row 600 / 10 = 60, and the 40 minutes up to 10:40 cover four
    // rows. A row is 24 pixels high.
    EXPECT_EQ(pBlock->y(), scene()->gridRect().top() + 60 * 24);
    EXPECT_EQ(pBlock->sceneBoundingRect().height(), 4 * 24);
}

// An operator clicks into a time box and types the time, as on a keyboard.
TEST_F(ScheduleTimeFrameTest, TypedDigitsInTheSidePanelTimeBoxesAreTaken)
{
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 4);
    ASSERT_NE(pBlock, nullptr);
    // The typed keys need the focus, and a box can hold it only in the active window.
    QApplication::setActiveWindow(m_pFrame.get());
    // The cases run on from one another. The first two type all four digits from the hours on; the
    // last two click into the minutes and replace only those, so 09:15 becomes 09:45 and 11:30
    // becomes 11:05.
    const struct
    {
        const char* szBox;
        int nSection; // 0 hours, 1 minutes: where the click lands
        const char* szTyped;
        QTime start, end;
    } cases[] = {
        {"m_pTimeEditEnd", 0, "1130", {10, 0}, {11, 30}},
        {"m_pTimeEditSatrt", 0, "0915", {9, 15}, {11, 30}},
        {"m_pTimeEditSatrt", 1, "45", {9, 45}, {11, 30}},
        {"m_pTimeEditEnd", 1, "05", {9, 45}, {11, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szTyped);
        auto* pBox = child<QTimeEdit>(c.szBox);
        auto* pText = pBox->findChild<QLineEdit*>();
        ASSERT_NE(pText, nullptr);
        // Just after the section's first digit of "hh:mm", wherever the box draws its text.
        const int nChar = c.nSection == 0 ? 1 : 4;
        // Moves right pixel by pixel until the cursor position reached is nChar. In "10:10"
        // position 1 lies behind the first hour digit and position 4 behind the first minute
        // digit, as the colon counts too.
        int x = 0;
        while (x < pText->width() && pText->cursorPositionAt(QPoint(x, pText->height() / 2)) < nChar)
            ++x;
        // x equals the width if the position was not found, and the click would then miss the
        // text.
        ASSERT_LT(x, pText->width());
        QTest::mouseClick(pText, Qt::LeftButton, Qt::NoModifier, QPoint(x, pText->height() / 2));
        // Keys reach the box, which holds the focus for its line edit.
        QTest::keyClicks(pBox, QLatin1String(c.szTyped));
        QTest::keyClick(pBox, Qt::Key_Return);
        EXPECT_EQ(pBlock->timesOfDay(), qMakePair(c.start, c.end));
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditSatrt")->time(), c.start);
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditEnd")->time(), c.end);
    }
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

// An operator selects the whole time box and types a time over it, then ends
// with Return, Enter, a click into the other box, or Tab (which moves within
// the box) and that click: the box takes the time typed, or refuses it with a
// notice naming what was typed and keeps the block's time. Backspace takes
// back a typed character; Escape drops the typed text silently.
TEST_F(ScheduleTimeFrameTest, ATimeTypedOverTheWholeBoxIsTheTimeTypedOrRefusedWithANotice)
{
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 4);
    ASSERT_NE(pBlock, nullptr);
    const QTime start(1, 0);
    const QTime end(1, 30);
    // Stands for "no key, click into the other box" in the cases. No such key is sent.
    const Qt::Key kClickAway = Qt::Key_unknown;
    const struct
    {
        const char* szBox;
        const char* szTyped;
        Qt::Key finish;
        // Left invalid for the cancelled case too, so bCancelled is needed to tell a silent return
        // to the old time from a refusal with a notice.
        QTime typed; // invalid: refused
        bool bCancelled = false;
    } cases[] = {
        // clang-format off
        {"m_pTimeEditEnd", "02:45", Qt::Key_Return, {2, 45}},
        {"m_pTimeEditEnd", "02:45", kClickAway, {2, 45}},
        {"m_pTimeEditEnd", "2:45", Qt::Key_Enter, {2, 45}},
        {"m_pTimeEditEnd", "0245", Qt::Key_Tab, {2, 45}},
        {"m_pTimeEditEnd", "23:59", kClickAway, {23, 59}},
        {"m_pTimeEditEnd", "24:00", Qt::Key_Return, {}},
        {"m_pTimeEditEnd", "99:99", kClickAway, {}},
        {"m_pTimeEditEnd", "245", Qt::Key_Return, {}},
        {"m_pTimeEditEnd", "2:45pm", Qt::Key_Tab, {}},
        {"m_pTimeEditSatrt", "00:20", Qt::Key_Return, {0, 20}},
        {"m_pTimeEditSatrt", "0:05", kClickAway, {0, 5}},
        {"m_pTimeEditSatrt", "12:60", Qt::Key_Return, {}},
        {"m_pTimeEditEnd", "2:4\b50", Qt::Key_Return, {2, 50}},
        {"m_pTimeEditEnd", "02:45", Qt::Key_Escape, {}, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        const std::string strCase = std::string(c.szBox) + " \"" + c.szTyped + "\"";
        SCOPED_TRACE(strCase);
        // Each case starts again from 01:00-01:30, so its result does not depend on the case
        // before. The accepted times were chosen to leave at least ten minutes and to keep the
        // start before the end.
        editTimes(start, end);
        ASSERT_EQ(pBlock->timesOfDay(), qMakePair(start, end));
        Loomkit::CTestSeams::Instance()->clear();
        QTimeEdit* pBox = selectWholeBox(c.szBox);
        auto* pText = pBox->findChild<QLineEdit*>();
        ASSERT_NE(pText, nullptr);
        ASSERT_TRUE(pBox->hasFocus());
        ASSERT_EQ(pText->selectedText(), pText->text());
        // The \b in a case is sent as Backspace: "2:4\b50" types 2:4, takes back the 4 and goes on
        // with 50, which gives 2:50.
        QTest::keyClicks(pBox, QLatin1String(c.szTyped));
        const bool bEnd = QByteArray(c.szBox) == "m_pTimeEditEnd";
        if (c.finish != kClickAway)
            QTest::keyClick(pBox, c.finish);
        // Tab only moves on within the box, so it needs the click as well before the box loses the
        // focus and judges its text.
        if (c.finish == kClickAway || c.finish == Qt::Key_Tab) {
            auto* pOther = child<QTimeEdit>(bEnd ? "m_pTimeEditSatrt" : "m_pTimeEditEnd")->findChild<QLineEdit*>();
            QTest::mouseClick(pOther, Qt::LeftButton, Qt::NoModifier, QPoint(2, pOther->height() / 2));
            EXPECT_FALSE(pBox->hasFocus());
        }
        QPair<QTime, QTime> wanted(start, end);
        // Only the edited side changes; the other one has to keep its time in every case.
        if (c.typed.isValid())
            (bEnd ? wanted.second : wanted.first) = c.typed;
        const auto shown = [](const QPair<QTime, QTime>& times) {
            return (times.first.toString(QStringLiteral("hh:mm")) + '-' +
                    times.second.toString(QStringLiteral("hh:mm")))
                .toStdString();
        };
        EXPECT_EQ(shown(pBlock->timesOfDay()), shown(wanted)) << "the block";
        EXPECT_EQ(shown({child<QTimeEdit>("m_pTimeEditSatrt")->time(), child<QTimeEdit>("m_pTimeEditEnd")->time()}),
                  shown(wanted))
            << "the boxes";
        // The text is checked apart from the time, because a refused entry could still stand in
        // the line edit while time() already gives the old value.
        EXPECT_EQ(pText->text().toStdString(),
                  (bEnd ? wanted.second : wanted.first).toString(QStringLiteral("hh:mm")).toStdString())
            << "the box's text";
        // A notice is expected only for a refused entry, and it repeats the typed text as it was.
        const QStringList notices = c.typed.isValid() || c.bCancelled
            ? QStringList()
            : QStringList{QStringLiteral("\"%1\" is not a time of day: type hours and minutes from 00:00 to 23:59.")
                              .arg(QLatin1String(c.szTyped))};
        EXPECT_EQ(toasts().join('|').toStdString(), notices.join('|').toStdString()) << "the notices";
    }
}

// A start typed over the whole start box at or after the block's end moves
// the block there, keeping its length, when it then still ends within the
// day (a block reaching midnight ends at 23:59:59) and overlaps no other
// block; otherwise the notice says why and the block stays. A start before
// the end only moves the start, as before. Swept around the day's end and
// around the next block's start.
TEST_F(ScheduleTimeFrameTest, AStartTypedAfterTheEndMovesTheBlockKeepingItsLength)
{
    CScheduleTimeItem* pNext = place(0, QTime(14, 0), 5);
    ASSERT_NE(pNext, nullptr);
    // Still acts on the 14:00 block, the only one so far. It has to be stretched to an hour before
    // the next drop takes over the selection.
    editTimes(QTime(14, 0), QTime(15, 0));
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 4);
    ASSERT_NE(pBlock, nullptr);
    // The edits below go to the selected block, so this makes sure that they move pBlock and not
    // its neighbour.
    ASSERT_EQ(scene()->selectedBlock(), pBlock);
    const QString kOverlap = QStringLiteral("Program time should not overlap.");
    const auto pastMidnight = [](const char* szStart) {
        return QStringLiteral("The program cannot start at %1: it plays 60 minutes and would end after the end of the "
                              "day.")
            .arg(QLatin1String(szStart));
    };
    // The block is an hour long. From 13:00 it ends at 14:00 and only touches the next block,
    // which is allowed; from 13:01 it would overlap by a minute. From 23:00 it reaches midnight
    // and ends at 23:59:59; from 23:01 it would run past. 10:30 lies before the end, so only the
    // start moves, and 10:55 would leave just five minutes.
    const struct
    {
        const char* szTyped;
        QTime start, end; // invalid: refused, the block stays at 10:00-11:00
        QString strNotice;
    } cases[] = {
        {"11:00", {11, 0}, {12, 0}, {}},
        {"12:30", {12, 30}, {13, 30}, {}},
        {"12:59", {12, 59}, {13, 59}, {}},
        {"13:00", {13, 0}, {14, 0}, {}},
        {"13:01", {}, {}, kOverlap},
        {"14:30", {}, {}, kOverlap},
        {"15:00", {15, 0}, {16, 0}, {}},
        {"22:59", {22, 59}, {23, 59}, {}},
        {"23:00", {23, 0}, {23, 59, 59}, {}},
        {"23:01", {}, {}, pastMidnight("23:01")},
        {"23:59", {}, {}, pastMidnight("23:59")},
        {"10:30", {10, 30}, {11, 0}, {}},
        {"10:55", {}, {}, kTenMinutes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szTyped);
        // Puts the block back to 10:00-11:00, so the sixty minutes named in the notice hold for
        // each case.
        editTimes(QTime(10, 0), QTime(11, 0));
        ASSERT_EQ(pBlock->timesOfDay(), qMakePair(QTime(10, 0), QTime(11, 0)));
        Loomkit::CTestSeams::Instance()->clear();
        typeOverStart(c.szTyped);
        const QPair<QTime, QTime> wanted =
            c.start.isValid() ? qMakePair(c.start, c.end) : qMakePair(QTime(10, 0), QTime(11, 0));
        EXPECT_EQ(pBlock->timesOfDay(), wanted);
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditSatrt")->time(), wanted.first);
        EXPECT_EQ(child<QTimeEdit>("m_pTimeEditEnd")->time(), wanted.second);
        EXPECT_EQ(toasts().join('|').toStdString(), c.strNotice.toStdString());
        // The neighbour keeps its times whether the move is taken or refused.
        EXPECT_EQ(pNext->timesOfDay(), qMakePair(QTime(14, 0), QTime(15, 0)));
    }
}

// A ten-minute block moved by its start into the day's last minutes: it
// still plays ten minutes when its end is cut to the day's last second
// (23:59:59 plays up to midnight), so a start up to 23:50 is taken and one
// after it would end past midnight. Swept over the day's last quarter hour.
TEST_F(ScheduleTimeFrameTest, ATenMinuteBlockMovesUpToTheDaysLastTenMinutes)
{
    CScheduleTimeItem* pBlock = place(0, QTime(10, 0), 4);
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(pBlock->timesOfDay(), qMakePair(QTime(10, 0), QTime(10, 10)));
    // Fifteen starts: 23:45 to 23:50 are taken and 23:51 to 23:59 refused.
    for (int nMinute = 45; nMinute <= 59; ++nMinute) {
        const QTime start(23, nMinute);
        const QString strTyped = start.toString(QStringLiteral("hh:mm"));
        SCOPED_TRACE(strTyped.toStdString());
        editTimes(QTime(10, 0), QTime(10, 10));
        ASSERT_EQ(pBlock->timesOfDay(), qMakePair(QTime(10, 0), QTime(10, 10)));
        Loomkit::CTestSeams::Instance()->clear();
        // The temporary byte array lives until the call has returned, so its pointer stays valid
        // for the typing.
        typeOverStart(strTyped.toLatin1().constData());
        if (nMinute <= 50) {
            // 23:49 ends at 23:59 as usual. 23:50 would end at 24:00, which QTime cannot hold, so
            // the end is the last second of the day.
            const QTime end = nMinute == 50 ? QTime(23, 59, 59) : start.addSecs(600);
            EXPECT_EQ(pBlock->timesOfDay(), qMakePair(start, end));
            EXPECT_EQ(toasts().join('|').toStdString(), "");
        } else {
            EXPECT_EQ(pBlock->timesOfDay(), qMakePair(QTime(10, 0), QTime(10, 10)));
            EXPECT_EQ(toasts().join('|').toStdString(),
                      QStringLiteral("The program cannot start at %1: it plays 10 minutes and would end after the "
                                     "end of the day.")
                          .arg(strTyped)
                          .toStdString());
        }
    }
}

// The side panel shows both time boxes and their labels whole, whatever the
// font makes of the labels, at the screen sizes operators use; a long
// program name does not widen it.
TEST_F(ScheduleTimeFrameTest, TheSidePanelShowsTheTimeBoxesWhole)
{
    place(0, QTime(10, 0), 4);
    auto* pBody = child<QFrame>("frame");
    QApplication::processEvents();
    // Measured with the short name shown and the layout settled, as the width to compare with once
    // the long name is in place.
    const int nWidth = pBody->width();
    // The new block becomes the selected one, so its name of 120 wide letters goes into the
    // panel's label.
    dropProgram(view(), 5, QString(120, QLatin1Char('W')), cell(0, QTime(14, 0)));
    ASSERT_EQ(child<QLabel>("m_pLabelName")->text(), QString(120, QLatin1Char('W')));
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        m_pFrame->resize(size);
        QApplication::processEvents();
        for (const char* szWidget : {"label_6", "m_pTimeEditSatrt", "label_7", "m_pTimeEditEnd"}) {
            QWidget* pWidget = child(szWidget);
            // A widget's own position is relative to its direct parent, so it is mapped into the
            // panel body before the two rectangles are compared.
            const QRect shown(pWidget->mapTo(pBody, QPoint(0, 0)), pWidget->size());
            EXPECT_TRUE(pBody->rect().contains(shown))
                << szWidget << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << " in a panel " << pBody->width() << " wide";
            // Lying inside the panel is not enough: a box squeezed below its size hint would pass
            // that check and still cut its text.
            EXPECT_GE(pWidget->width(), pWidget->sizeHint().width()) << szWidget;
        }
        EXPECT_EQ(pBody->width(), nWidth);
    }
}

TEST_F(ScheduleTimeFrameTest, AWeekEditOverlapsOnlyWithinItsWeekday)
{
    methods()->setCurrentIndex(1);
    // Entry 3 is one hour, so the blocks dropped below last an hour each.
    intervals()->setCurrentIndex(3);
    place(0, QTime(10, 0), 1);
    place(1, QTime(12, 0), 2);
    // Dropped last and therefore selected: both edits below act on this block.
    CScheduleTimeItem* pTuesday = place(1, QTime(14, 0), 3);
    ASSERT_NE(pTuesday, nullptr);
    // The same hour is taken in column 0, but that is another weekday, so the edit is accepted.
    editTimes(QTime(10, 0), QTime(10, 30));
    EXPECT_EQ(pTuesday->timesOfDay(), qMakePair(QTime(10, 0), QTime(10, 30)));
    EXPECT_TRUE(toasts().isEmpty());
    // 11:30-12:30 runs into the 12:00-13:00 block of the same column. The block keeps the times of
    // the accepted edit, not those it was dropped with.
    editTimes(QTime(11, 30), QTime(12, 30));
    EXPECT_EQ(pTuesday->timesOfDay(), qMakePair(QTime(10, 0), QTime(10, 30)));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Program time should not overlap.")});
}

TEST_F(ScheduleTimeFrameTest, SelectAllAndDeleteEmptyTheCalendar)
{
    auto* pSelectAll = child<QAbstractButton>("checkBoxSelectAll");
    auto* pDelete = child<QAbstractButton>("pushButtonDelete");
    QTest::mouseClick(pSelectAll, Qt::LeftButton);
    // With no block to select, ticking the box must not enable Delete. The second click unticks it
    // again for the steps that follow.
    EXPECT_FALSE(pDelete->isEnabled());
    QTest::mouseClick(pSelectAll, Qt::LeftButton);

    place(0, QTime(8, 0));
    place(0, QTime(9, 0));
    // A dropped block is selected at once, which enables Delete. Select All stays unticked because
    // the first block is no longer selected.
    EXPECT_TRUE(pDelete->isEnabled());
    EXPECT_FALSE(pSelectAll->isChecked());
    QTest::mouseClick(pSelectAll, Qt::LeftButton);
    EXPECT_TRUE(pSelectAll->isChecked());
    for (CScheduleTimeItem* pBlock : scene()->blocks())
        EXPECT_TRUE(pBlock->isSelected());
    QTest::mouseClick(pDelete, Qt::LeftButton);
    EXPECT_TRUE(scene()->blocks().isEmpty());
    EXPECT_FALSE(pDelete->isEnabled());
    EXPECT_FALSE(pSelectAll->isChecked());
    // Delete acts at once and asks no question.
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
}

TEST_F(ScheduleTimeFrameTest, AChangeOfKindEmptiesTheCalendarAndAResetStartsAfresh)
{
    EXPECT_EQ(methods()->currentText(), QStringLiteral("Day"));
    EXPECT_EQ(intervals()->currentText(), QStringLiteral("10 minutes"));
    // Text and data are joined, as in "Week=1", so one comparison covers the wording, the value
    // behind it and the order of the entries. Other tests pick entries by index and rely on that
    // order.
    QStringList methodTexts, intervalTexts;
    for (int i = 0; i < methods()->count(); ++i)
        methodTexts << methods()->itemText(i) + QLatin1Char('=') + methods()->itemData(i).toString();
    for (int i = 0; i < intervals()->count(); ++i)
        intervalTexts << intervals()->itemText(i) + QLatin1Char('=') + intervals()->itemData(i).toString();
    EXPECT_EQ(methodTexts, (QStringList{"Day=0", "Week=1", "Custom=2", "Broadcast=3"}));
    // The data is the interval in minutes, so "2 hour" carries 120.
    EXPECT_EQ(intervalTexts,
              (QStringList{"10 minutes=10", "15 minutes=15", "30 minutes=30", "1 hour=60", "2 hour=120"}));
    EXPECT_FALSE(child("m_pDataTimeEdit")->isVisible());

    place(0, QTime(9, 0));
    methods()->setCurrentIndex(1);
    // A block placed for one kind of schedule has no meaning in another, so the switch removes it.
    // Week then has its seven columns.
    EXPECT_TRUE(scene()->blocks().isEmpty());
    EXPECT_EQ(scene()->columnCount(), 7);
    methods()->setCurrentIndex(2);
    EXPECT_TRUE(child("m_pDataTimeEdit")->isVisible());
    EXPECT_TRUE(child("m_plabelSeletTime")->isVisible());
    // Method, range, interval and blocks now all differ from a fresh frame, so the reset has
    // something to undo in each of them.
    pickRange({2024, 3, 1}, {2024, 3, 3});
    intervals()->setCurrentIndex(4);
    place(1, QTime(2, 0));

    m_pFrame->resetSettings();
    EXPECT_EQ(methods()->currentText(), QStringLiteral("Day"));
    EXPECT_EQ(intervals()->currentText(), QStringLiteral("10 minutes"));
    EXPECT_EQ(shownRange(), std::make_pair(QDate::currentDate(), QDate::currentDate().addDays(6)));
    EXPECT_TRUE(scene()->blocks().isEmpty());
    EXPECT_EQ(scene()->columnCount(), 1);
    // The ten-minute interval is back: 24 * 60 / 10 = 144 rows in a single Day column.
    EXPECT_EQ(scene()->rowCount(), 144);
}

TEST_F(ScheduleTimeFrameTest, BroadcastShowsThePlaylistsInsteadOfCalendarFooterAndSidePanel)
{
    // Set before the switch, so that a dialog opened by it is rejected and does not wait for an
    // operator.
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([](QDialog* pDialog) { pDialog->reject(); });
    methods()->setCurrentIndex(3);
    EXPECT_TRUE(m_pFrame->broadcastFrame()->isVisible());
    for (const char* szHidden :
         {"frame_2", "frameRight", "m_pcomboBoxTimeInterval", "m_pLableTimeInterval", "m_pDataTimeEdit"})
        EXPECT_FALSE(child(szHidden)->isVisible()) << szHidden;
    EXPECT_FALSE(view()->isVisible());
    // Going back to Day has to undo the switch: the calendar and the side panel return and the
    // playlists go.
    methods()->setCurrentIndex(0);
    EXPECT_FALSE(m_pFrame->broadcastFrame()->isVisible());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(child("frameRight")->isVisible());
}

TEST_F(ScheduleTimeFrameTest, ShrinkHidesThePanelBodyAndSaysHowToGetItBack)
{
    auto* pShrink = child<QAbstractButton>("m_btnShrink");
    EXPECT_EQ(pShrink->toolTip(), QStringLiteral("shrink"));
    // Only the panel's body is hidden. The button stays, and its tool tip names what the next
    // click does.
    QTest::mouseClick(pShrink, Qt::LeftButton);
    EXPECT_FALSE(child("frame")->isVisible());
    EXPECT_EQ(pShrink->toolTip(), QStringLiteral("display"));
    QTest::mouseClick(pShrink, Qt::LeftButton);
    EXPECT_TRUE(child("frame")->isVisible());
    EXPECT_EQ(pShrink->toolTip(), QStringLiteral("shrink"));
}

TEST_F(ScheduleTimeFrameTest, SpanTimesAreWrittenAtUtcPlusEightWhateverTheZone)
{
    struct Case
    {
        const char* szZone;
        std::string strBegin, strEnd;
    };
    // "UTC-8" is eight hours east of UTC, so 09:00 there is stored unchanged. In "UTC0" 09:00 is
    // 17:00 at +08, and the hour-long block ends at 18:00.
    const Case cases[] = {{"UTC-8", "20240311T090000+08", "20240311T100000+08"},
                          {"UTC0", "20240311T170000+08", "20240311T180000+08"}};
    for (const Case& c : cases) {
        ZoneGuard zone(c.szZone);
        // Reset after the zone has changed, so that nothing worked out in the zone of the round
        // before is carried along.
        m_pFrame->resetSettings();
        methods()->setCurrentIndex(2);
        intervals()->setCurrentIndex(3);
        pickRange({2024, 3, 10}, {2024, 3, 12});
        // Column 1 of a range that begins on 10 March is 11 March, the date expected in both
        // stored times.
        place(1, QTime(9, 0));
        ScheduleInfo info;
        ASSERT_TRUE(scene()->exportSchedule(info)) << c.szZone;
        EXPECT_EQ(info.scheduleType, "selfDefine");
        // Asserted, because the lines below index the first span.
        ASSERT_EQ(info.selfDefineSpans.size(), 1u) << c.szZone;
        EXPECT_EQ(info.selfDefineSpans[0].beginTime, c.strBegin) << c.szZone;
        EXPECT_EQ(info.selfDefineSpans[0].endTime, c.strEnd) << c.szZone;
    }
}

TEST_F(ScheduleTimeFrameTest, SaveWritesANewScheduleUnderTheIdItNamesAndNeverReplacesOne)
{
    ScheduleInfo existing;
    existing.scheduleType = "loop";
    existing.name = "Kept";
    existing.loopPrograms = {3};
    unsigned nExisting = 0;
    // Stored straight through the store, so its id is the highest one when the frame saves for the
    // first time.
    ASSERT_TRUE(scheduleStore()->writeScheduleFile(existing, &nExisting));

    EXPECT_FALSE(m_pFrame->saveSchedule());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Calendar programs should not be empty.")});
    // The refused save of an empty calendar must not use up an id or leave a file behind.
    EXPECT_EQ(scheduleStore()->queryMaxID(), nExisting);

    // A successful save empties the calendar, so each round places its block anew. The ids follow
    // on from the existing one, the first round taking the next number and the second the one
    // after.
    for (unsigned nRound = 1; nRound <= 2; ++nRound) {
        place(0, QTime(9, 0), 5);
        unsigned nWritten = 0;
        ASSERT_TRUE(m_pFrame->saveSchedule(&nWritten));
        EXPECT_EQ(nWritten, nExisting + nRound);
        EXPECT_TRUE(scene()->blocks().isEmpty());
        ScheduleInfo stored;
        ASSERT_TRUE(scheduleStore()->readScheduleFile(nWritten, stored));
        // The name contains the id, so it can be right only if the id was known when the file was
        // written.
        EXPECT_EQ(stored.name, "Schedule_" + std::to_string(nWritten));
        EXPECT_EQ(stored.scheduleType, "daily");
        ASSERT_EQ(stored.dailySpans.size(), 1u);
        EXPECT_EQ(stored.dailySpans[0].programId, 5);
    }
    ScheduleInfo kept;
    ASSERT_TRUE(scheduleStore()->readScheduleFile(nExisting, kept));
    EXPECT_EQ(kept.name, "Kept");
}

TEST_F(ScheduleTimeFrameTest, SavesBesideAnotherWriterNeverTakeOrMisnameItsSchedules)
{
    constexpr int kOtherWrites = 60;
    std::vector<unsigned> otherIds;
    // This thread alone touches otherIds until the join, so the vector needs no lock. Both sides
    // write through the same store object.
    std::thread other([&otherIds] {
        for (int n = 0; n < kOtherWrites; ++n) {
            ScheduleInfo info;
            info.scheduleType = "loop";
            info.name = "Other";
            info.loopPrograms = {n + 1};
            unsigned nId = 0;
            // A failed write leaves its id out, and the count checked after the join shows it.
            if (scheduleStore()->writeScheduleFile(info, &nId))
                otherIds.push_back(nId);
        }
    });
    std::vector<unsigned> ownIds;
    for (int n = 0; n < 6; ++n) {
        place(0, QTime(9, 0), 5);
        unsigned nWritten = 0;
        // EXPECT and not ASSERT: an early return would destroy the thread object while it can
        // still be joined, and that ends the whole program.
        EXPECT_TRUE(m_pFrame->saveSchedule(&nWritten));
        ownIds.push_back(nWritten);
    }
    // Reading otherIds and the stored files starts only here, when both writers are done.
    other.join();
    ASSERT_EQ(otherIds.size(), static_cast<size_t>(kOtherWrites));
    for (unsigned nId : otherIds) {
        ScheduleInfo stored;
        ASSERT_TRUE(scheduleStore()->readScheduleFile(nId, stored)) << nId;
        // A save by the frame that had taken this id would show up as a "Schedule_" name or the
        // daily type.
        EXPECT_EQ(stored.name, "Other") << nId;
        EXPECT_EQ(stored.scheduleType, "loop") << nId;
    }
    for (unsigned nId : ownIds) {
        ScheduleInfo stored;
        ASSERT_TRUE(scheduleStore()->readScheduleFile(nId, stored)) << nId;
        // If the other writer took an id between the naming and the writing, the number in the
        // name would differ from the id the file is stored under.
        EXPECT_EQ(stored.name, "Schedule_" + std::to_string(nId));
        EXPECT_EQ(stored.scheduleType, "daily") << nId;
    }
    // Sixty from the other thread and six from the frame make 66. An id given to both sides would
    // leave fewer, and a stray file would make it more.
    EXPECT_EQ(scheduleStore()->queryAll().size(), otherIds.size() + ownIds.size());
}

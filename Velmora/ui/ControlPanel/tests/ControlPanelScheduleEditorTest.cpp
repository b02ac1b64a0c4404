// The Control Panel with the real schedule editor plug-in (libTimeweave.so,
// linked into the test program folder by its build) next to the stand-in
// release page: the editor is placed once, Exit goes home after one
// question, every visit starts from a reset page; without its database the
// plug-in is refused. End to end: programs dragged from the program list
// onto the calendar or a playlist are released as a new stored schedule,
// whose id the stand-in release page receives.
#include "ui/ControlPanel/ControlPanelFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include <CLogCapture.h>
#include "controller/Plugin/tests/plugins/TestJournal.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLayout>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Velmora;

namespace {

// The instance is process-wide and outlives each test, so whatever start() loads stays there until
// TearDown() calls UnInit().
CPluginManager* pluginManager()
{
    return Keel::CSingleton<CPluginManager>::Instance();
}

Datacourt::CProgramBasicInfoManager* storedPrograms()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

Datacourt::CPlayScheduleEditor* storedSchedules()
{
    return Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
}

// SetUp() prepares the stored data but loads no plug-in. A test calls start() itself, after it has
// added its programs or removed a database file, because plug-ins and panel have to find that
// state when they come up.
class ControlPanelScheduleEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes gtest skip the test body, while TearDown() still runs.
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(m_dir.isValid());
        // The program folder is set before databaseFolder() is asked, so that the databases belong
        // to this test's temporary directory.
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(storedPrograms()->initManager());
        ASSERT_TRUE(storedSchedules()->initManager());
        // Questions and toasts are recorded process-wide and the tests compare exact lists and
        // counts, so leftovers of an earlier test would fail them.
        Loomkit::CTestSeams::Instance()->clear();
    }
    // Takes things down in the reverse of their creation: the panel, which contains the editor
    // page of the plug-in, then the plug-ins, then the two managers they work on.
    void TearDown() override
    {
        m_pPanel.reset();
        pluginManager()->UnInit();
        storedSchedules()->unInitManager();
        storedPrograms()->unInitManager();
        Loomkit::CTestSeams::Instance()->clear();
    }
    void start()
    {
        pluginManager()->LoadManagerPlugins({"libTestDispatchly.so"});
        pluginManager()->LoadAppPlugins({"libTimeweave.so"});
        m_pPanel = std::make_unique<ControlPanelFrame>();
        // A fixed size keeps the layout the same from run to run; the calendar's column widths
        // follow from it.
        m_pPanel->resize(1258, 638);
        m_pPanel->show();
    }
    // Searches the whole widget tree below the panel by object name and type, and gives null when
    // nothing matches, so it also finds widgets the plug-in placed there.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        return m_pPanel->findChild<T*>(QLatin1String(szName));
    }
    int stackPage() const { return child<QStackedWidget>("stackedWidgetMainControl")->currentIndex(); }
    void click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }
    QListView* programList() const { return child<QListView>("programResourceList"); }

    KeelTest::CLogCapture m_log;
    QTemporaryDir m_dir;
    std::unique_ptr<ControlPanelFrame> m_pPanel;
};

// Stores a program with a single default page and returns its id. No id is set here: the one
// returned is what saveProgram() left in the struct. The check is an EXPECT because ASSERT cannot
// be used in a function that returns a value.
unsigned addProgram(const std::string& strName)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.programName = strName;
    program.Resolution = {"1920*1080", 1920, 1080};
    Datacourt::ProgramModuleNameSpace::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    program.PageList.push_back(page);
    EXPECT_TRUE(storedPrograms()->saveProgram(program, QImage()));
    return program.id;
}

} // namespace

TEST_F(ControlPanelScheduleEditorTest, CreateSchedulePlacesTheRealEditorOnceAndExitGoesHomeAfterOneQuestion)
{
    addProgram("Morning");
    addProgram("Evening");
    start();
    // Lets the events posted by show() be handled before the first click.
    QCoreApplication::processEvents();
    auto* pCreate = child("toolButtonCreateSchedule");
    QWidget* pPage = nullptr;
    // The first visit places the editor; the second and third must find the same widget again and
    // no second one in the layout.
    for (int nVisit = 0; nVisit < 3; ++nVisit) {
        click(pCreate);
        ASSERT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor) << nVisit;
        QLayout* pLayout = child("createScheduleWidget")->layout();
        ASSERT_NE(pLayout, nullptr);
        ASSERT_EQ(pLayout->count(), 1);
        QWidget* pPlaced = pLayout->itemAt(0)->widget();
        EXPECT_EQ(pPlaced->objectName(), QStringLiteral("ScheduleEditorFrame"));
        // On the first visit there is no earlier page to compare with.
        if (pPage) {
            EXPECT_EQ(pPlaced, pPage);
        }
        pPage = pPlaced;
        EXPECT_TRUE(pPage->isVisible());
        ASSERT_NE(programList(), nullptr);
        EXPECT_EQ(programList()->model()->rowCount(), 2);
        // Every visit starts without a selection.
        EXPECT_TRUE(programList()->selectionModel()->selectedIndexes().isEmpty()) << nVisit;
        // Selects the second row on purpose, so that the next visit has a selection to reset;
        // without it the check for an empty selection would prove nothing.
        const QRect row = programList()->visualRect(programList()->model()->index(1, 0));
        QTest::mouseClick(programList()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        ASSERT_EQ(programList()->selectionModel()->selectedIndexes().size(), 1);

        // The answer has to be set before the click, since the question is asked while the click
        // is being handled.
        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        click(pPage->findChild<QPushButton*>(QStringLiteral("pushButtonExit")));
        EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome) << nVisit;
        // The list is not cleared between visits, so one question per Exit makes it 1, 2 and 3
        // entries long.
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), nVisit + 1);
    }
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());
}

TEST_F(ControlPanelScheduleEditorTest, WithoutItsDatabaseThePlugInIsRefusedAndTheButtonSaysSo)
{
    // SetUp() has created the file, so it is removed here, before start() loads the plug-in that
    // checks for it.
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("ScheduleEditorDB")));
    start();
    EXPECT_EQ(pluginManager()->findAppPlugin("Timeweave"), nullptr);
    const QString log = m_log.text();
    // indexOf() gives -1 for a missing text. With the first position at least 0 and the second
    // greater, both messages are present and the failed check comes before the refusal.
    const int nCheck =
        log.indexOf(QStringLiteral("FATAL Timeweave: database check failed: database \"ScheduleEditorDB\" not found"));
    const int nUnload = log.indexOf(QStringLiteral("FATAL Failed to initialize plugin, libTimeweave.so"));
    EXPECT_GE(nCheck, 0) << qPrintable(log);
    EXPECT_GT(nUnload, nCheck) << qPrintable(log);

    // The button still takes the click without the plug-in: the panel stays on the home page and
    // shows a toast.
    click(child("toolButtonCreateSchedule"));
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageHome);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("The schedule editor is not installed.")});
}

namespace {

// The editor's calendar grid: its corner, its rows of 24 pixels at the
// default 10-minute interval, and its side margins.
constexpr int kGridLeft = 66;
constexpr int kGridTop = 39;
// 24 pixels for 10 minutes make 2.4 per minute, so an hour is 144 pixels high and a whole day
// 3456.
constexpr int kRowHeight = 24;
// Taken off the view's width before the rest is divided among the columns.
constexpr int kSideMargins = 96;

using Datacourt::ScheduleXML::ScheduleInfo;

// Opens the editor on three stored programs and adds the steps of a user: dropRow() and stretch()
// send the events of a drag to the view, release() clicks the button and reads the stored schedule
// back. Points are given as scene positions, which at() works out from column and time.
class ScheduleReleaseTest : public ControlPanelScheduleEditorTest
{
protected:
    void SetUp() override
    {
        ControlPanelScheduleEditorTest::SetUp();
        // The programs are stored before start(), and the tests rely on list row n showing the
        // program m_ids[n].
        m_ids = {addProgram("Morning"), addProgram("Noon"), addProgram("Evening")};
        start();
        // Drops what loading the plug-ins wrote, so the journal holds only what the test itself
        // causes.
        VelmoraTest::JournalClear();
        QCoreApplication::processEvents();
        click(child("toolButtonCreateSchedule"));
        ASSERT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor);
        ASSERT_EQ(programList()->model()->rowCount(), 3);
    }
    QWidget* page() const { return child("ScheduleEditorFrame"); }
    QGraphicsView* viewOf(const char* szClass) const
    {
        // The plug-in's view classes are not declared here, so they are told apart by their
        // meta-object name. The match is exact, a derived class does not count, and hidden views
        // are passed over; the result is null when none fits.
        for (QGraphicsView* pView : page()->findChildren<QGraphicsView*>()) {
            if (qstrcmp(pView->metaObject()->className(), szClass) == 0 && pView->isVisible())
                return pView;
        }
        return nullptr;
    }
    QGraphicsView* calendar() const { return viewOf("Timeweave::CScheduleTimeGraphicsView"); }
    // Index 0 is Day; the tests below use 1 for the week, 2 for a custom range and 3 for broadcast
    // playlists.
    void chooseKind(int nIndex) { page()->findChild<QComboBox*>("m_pComboBoxCollocaMethod")->setCurrentIndex(nIndex); }
    // Drops list row nRow, as the list itself packs it, at a scene point.
    void dropRow(QGraphicsView* pView, int nRow, const QPointF& ptScene)
    {
        // mimeData() hands its result to the caller. The two events only point to it, so it has to
        // live until both have been delivered.
        std::unique_ptr<QMimeData> pMime(programList()->model()->mimeData({programList()->model()->index(nRow, 0)}));
        ASSERT_NE(pMime, nullptr);
        // Scrolling comes before mapFromScene(), because the viewport position of a scene point
        // changes with the scroll position.
        pView->ensureVisible(QRectF(ptScene, QSizeF(1, 1)), 0, 0);
        const QPoint pt = pView->mapFromScene(ptScene);
        // A drop follows an enter in a real drag, and the view gets the same order here. Both go
        // to the viewport, where a scroll area receives its drag events.
        QDragEnterEvent enter(pt, Qt::CopyAction, pMime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pView->viewport(), &enter);
        QDropEvent drop(pt, Qt::CopyAction, pMime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pView->viewport(), &drop);
    }
    // Scene point of a calendar column at a time of the 10-minute grid.
    QPointF at(int nColumn, int nColumns, const QTime& time) const
    {
        // Integer division, as in 904 usable pixels for 7 columns giving 129 each.
        int nWidth = (calendar()->width() - kSideMargins) / nColumns;
        // Between two and six columns are at least 100 pixels wide: 404 usable pixels for 6
        // columns would give 67 and become 100. One column and the seven of a week are not
        // widened.
        if (nColumns > 1 && nColumns < 7)
            nWidth = std::max(nWidth, 100);
        const int nMinutes = time.hour() * 60 + time.minute();
        // The half column aims at the middle, and the 2 pixels put the point just inside the row
        // that starts at the time. For 09:00 this is 39 + 540 * 24 / 10 + 2 = 1337.
        return QPointF(kGridLeft + (nColumn + 0.5) * nWidth, kGridTop + nMinutes * kRowHeight / 10 + 2);
    }
    void mouse(QEvent::Type type, const QPointF& ptScene, Qt::MouseButtons buttons)
    {
        const QPoint pt = calendar()->mapFromScene(ptScene);
        // Qt reports a move with no causing button; the buttons held down during it are passed
        // separately in buttons.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pt, calendar()->viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(calendar()->viewport(), &event);
    }
    // Drags the bottom edge of the block ending at ptBottom down to ptTo.
    void stretch(const QPointF& ptBottom, const QPointF& ptTo)
    {
        // Scrolls once, before the first event, so that all points of the drag are mapped with the
        // bottom edge in view.
        calendar()->ensureVisible(QRectF(ptBottom, QSizeF(1, 1)), 0, 0);
        // The pointer first arrives without a button, as a real one would, so the view can notice
        // the edge before the press.
        mouse(QEvent::MouseMove, ptBottom, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, ptBottom, Qt::LeftButton);
        // A stop halfway makes this a drag in steps and not a single jump to the end.
        mouse(QEvent::MouseMove, (ptBottom + ptTo) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, ptTo, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, ptTo, Qt::NoButton);
    }
    // Gives -1 when no calendar is visible, which keeps that case apart from an empty calendar
    // with 0. It counts every item of the scene, so it holds only while blocks are the scene's
    // sole items.
    int blockCount() const { return calendar() ? calendar()->scene()->items().size() : -1; }
    // Release: the new schedule, read back, and the page's command.
    ScheduleInfo release()
    {
        // Read before the click, since the new schedule is recognised by its id being one higher.
        const unsigned nBefore = storedSchedules()->queryMaxID();
        click(page()->findChild<QPushButton*>(QStringLiteral("pushButtonRelease")));
        ScheduleInfo info;
        const unsigned nId = storedSchedules()->queryMaxID();
        EXPECT_EQ(nId, nBefore + 1);
        EXPECT_TRUE(storedSchedules()->readScheduleFile(nId, info));
        EXPECT_EQ(info.id, nId);
        EXPECT_EQ(info.name, "Schedule_" + std::to_string(nId));
        EXPECT_EQ(info.approveState, "approved");
        EXPECT_EQ(info.programType, "normal");
        EXPECT_EQ(info.orgNo, 1);
        EXPECT_EQ(info.shareProperty, "public");
        // The whole list is compared, so a second command would fail too. The journal is not
        // cleared here, hence one release() per test.
        EXPECT_EQ(releaseCommands(), std::vector<std::string>{"handleCommand 1 " + std::to_string(nId)});
        EXPECT_EQ(stackPage(), ControlPanelFrame::PageRelease);
        return info;
    }
    static std::vector<std::string> releaseCommands()
    {
        std::vector<std::string> entries;
        // rfind() from position 0 matches only at the start of the entry. An entry
        // "Dispatchly.handleCommand 1 5" is returned as "handleCommand 1 5".
        for (const std::string& entry : VelmoraTest::JournalEntries())
            if (entry.rfind("Dispatchly.handleCommand", 0) == 0)
                entries.push_back(entry.substr(std::string("Dispatchly.").size()));
        return entries;
    }
    // The next visit shows an empty Day calendar.
    void expectEmptyOnNextVisit()
    {
        // The kind is checked along with the blocks, because a test may have left the editor on
        // another kind than Day.
        click(child("toolButtonCreateSchedule"));
        ASSERT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor);
        EXPECT_EQ(page()->findChild<QComboBox*>("m_pComboBoxCollocaMethod")->currentText(), QStringLiteral("Day"));
        EXPECT_EQ(blockCount(), 0);
    }
    static std::string text(const QDate& date, const char* szTime)
    {
        // The test runs in the zone of the machine: the texts are at UTC+8.
        const QDateTime local(date, QTime::fromString(QLatin1String(szTime), QStringLiteral("hh:mm:ss")));
        // The offset is 28800 seconds. On a machine at UTC, 14:00:00 becomes T220000+08, and
        // 20:00:00 becomes T040000+08 of the next day, so the date may move as well.
        return local.toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyyMMdd'T'hhmmss'+08'")).toStdString();
    }

    std::vector<unsigned> m_ids;
};

} // namespace

TEST_F(ScheduleReleaseTest, DayProgramsDroppedAndStretchedAreReleasedAsADailySchedule)
{
    ASSERT_NE(calendar(), nullptr);
    const int nColumns = 1;
    dropRow(calendar(), 0, at(0, nColumns, QTime(9, 0)));
    dropRow(calendar(), 2, at(0, nColumns, QTime(14, 0)));
    ASSERT_EQ(blockCount(), 2);
    // at() lies 2 pixels below a row's line. Minus 3, the start is 1 pixel above the 14:10 line,
    // at 2078, inside the bottom edge of the block; minus 2, the end is exactly on the 15:00 line,
    // at 2199.
    stretch(at(0, nColumns, QTime(14, 10)) - QPointF(0, 3), at(0, nColumns, QTime(15, 0)) - QPointF(0, 2));

    const ScheduleInfo info = release();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(info.scheduleType, "daily");
    ASSERT_EQ(info.dailySpans.size(), 2u);
    // Numbered in stacking order: the block placed last is on top.
    EXPECT_EQ(info.dailySpans[0].id, 1);
    EXPECT_EQ(info.dailySpans[0].programId, static_cast<int>(m_ids[2]));
    EXPECT_EQ(info.dailySpans[0].beginTime, text(today, "14:00:00"));
    EXPECT_EQ(info.dailySpans[0].endTime, text(today, "15:00:00"));
    EXPECT_EQ(info.dailySpans[1].id, 2);
    EXPECT_EQ(info.dailySpans[1].programId, static_cast<int>(m_ids[0]));
    EXPECT_EQ(info.dailySpans[1].beginTime, text(today, "09:00:00"));
    // The block that was not stretched keeps the ten minutes a dropped program gets.
    EXPECT_EQ(info.dailySpans[1].endTime, text(today, "09:10:00"));
    expectEmptyOnNextVisit();
}

TEST_F(ScheduleReleaseTest, WeekProgramsAreReleasedAsAWeeklyScheduleByWeekday)
{
    chooseKind(1);
    // Column 0 is Monday and column 2 Wednesday, as the weekdays read back below confirm.
    dropRow(calendar(), 0, at(0, 7, QTime(9, 0)));
    dropRow(calendar(), 1, at(0, 7, QTime(10, 0)));
    dropRow(calendar(), 2, at(2, 7, QTime(9, 0)));
    ASSERT_EQ(blockCount(), 3);
    const ScheduleInfo info = release();
    EXPECT_EQ(info.scheduleType, "weekly");
    // Three blocks on two weekdays: days without a program are left out.
    ASSERT_EQ(info.weeklyDays.size(), 2u);
    // Wednesday comes first because its block was placed last.
    EXPECT_EQ(info.weeklyDays[0].weekday, "wednesday");
    EXPECT_EQ(info.weeklyDays[0].id, 1);
    ASSERT_EQ(info.weeklyDays[0].playSpans.size(), 1u);
    EXPECT_EQ(info.weeklyDays[0].playSpans[0].programId, static_cast<int>(m_ids[2]));
    EXPECT_EQ(info.weeklyDays[1].weekday, "monday");
    EXPECT_EQ(info.weeklyDays[1].id, 2);
    ASSERT_EQ(info.weeklyDays[1].playSpans.size(), 2u);
    // Span numbers run on across the days: Monday's two spans are 2 and 3 and do not start again
    // at 1.
    EXPECT_EQ(info.weeklyDays[1].playSpans[0].id, 2);
    EXPECT_EQ(info.weeklyDays[1].playSpans[1].id, 3);
    // Monday's last span is the 09:00 block, dropped first. Its text carries today's date,
    // whatever weekday today is.
    EXPECT_EQ(info.weeklyDays[1].playSpans[1].endTime, text(QDate::currentDate(), "09:10:00"));
    expectEmptyOnNextVisit();
}

TEST_F(ScheduleReleaseTest, CustomProgramsOverThreeDaysAreReleasedAsSelfDefinedSpans)
{
    chooseKind(2);
    const QDate begin = QDate::currentDate().addDays(1);
    auto* pRange = page()->findChild<QWidget*>(QStringLiteral("m_pDataTimeEdit"));
    ASSERT_NE(pRange, nullptr);
    // The range widget's class belongs to the plug-in, so its signal is raised by name, as if the
    // user had picked the dates. invokeMethod() returns false if there is no such signal, which
    // ends the test here.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(pRange, "SignalDateChanged", Q_ARG(QDate, begin), Q_ARG(QDate, begin.addDays(2))));
    for (int nDay = 0; nDay < 3; ++nDay)
        dropRow(calendar(), nDay, at(nDay, 3, QTime(8 + nDay, 0)));
    ASSERT_EQ(blockCount(), 3);
    const ScheduleInfo info = release();
    EXPECT_EQ(info.scheduleType, "selfDefine");
    ASSERT_EQ(info.selfDefineSpans.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        // The spans come in reverse order of dropping: n = 0 is day 2, with the third program at
        // 10:00, and n = 2 is day 0 at 08:00.
        const int nDay = 2 - n;
        EXPECT_EQ(info.selfDefineSpans[n].id, n + 1);
        EXPECT_EQ(info.selfDefineSpans[n].programId, static_cast<int>(m_ids[nDay]));
        // Pads the hour to two digits, so 8 gives "08:00:00" and 10 gives "10:00:00".
        const QString strBegin = QStringLiteral("%1:00:00").arg(8 + nDay, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(info.selfDefineSpans[n].beginTime, text(begin.addDays(nDay), qPrintable(strBegin)));
    }
    expectEmptyOnNextVisit();
}

TEST_F(ScheduleReleaseTest, BroadcastPlaylistsAreReleasedAsALoopSchedule)
{
    // Set before the kind is chosen, so that a dialog opened from here on is rejected at once and
    // does not wait for a user.
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([](QDialog* pDialog) { pDialog->reject(); });
    chooseKind(3);
    QGraphicsView* pPlaylist = viewOf("Timeweave::CPlayProgrameLisView");
    ASSERT_NE(pPlaylist, nullptr);
    // The second drop lands below the first, with the list rows in swapped order, so the result
    // shows the order of the playlist and not that of the program list.
    dropRow(pPlaylist, 1, QPointF(20, 10));
    dropRow(pPlaylist, 0, QPointF(20, 50));
    const ScheduleInfo info = release();
    EXPECT_EQ(info.scheduleType, "loop");
    EXPECT_EQ(info.loopPrograms, (std::vector<int>{static_cast<int>(m_ids[1]), static_cast<int>(m_ids[0])}));
    // No play times were entered, so the loop has programs but no spans.
    EXPECT_TRUE(info.loopSpans.empty());
}

TEST_F(ScheduleReleaseTest, AnEmptyCalendarIsRefusedAndThePageStays)
{
    // A refusal must leave no trace: no new id in the database, no command to the release page and
    // no change of page, just the toast.
    const unsigned nBefore = storedSchedules()->queryMaxID();
    click(page()->findChild<QPushButton*>(QStringLiteral("pushButtonRelease")));
    EXPECT_EQ(storedSchedules()->queryMaxID(), nBefore);
    EXPECT_TRUE(releaseCommands().empty());
    EXPECT_EQ(stackPage(), ControlPanelFrame::PageScheduleEditor);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
              QStringList{QStringLiteral("Calendar programs should not be empty.")});
}

// The schedule editor page: its widget side, Exit, Release and the stored
// programs on its left, over a program folder seeded by contentseed.
#include "plugin/CScheduleEditorAppUI.h"
#include "ui/ScheduleEditor/ScheduleEditorFrame.h"
#include "ui/ScheduleTime/CScheduleTimeFrame.h"
#include "ui/ScheduleTime/CScheduleTimeGraphicsView.h"
#include "ui/ScheduleTime/CScheduleTimeItem.h"

#include "CalendarDriver.h"
#include "TestSupport.h"

#include <ZoneGuard.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CRangeDateEdit.h>

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceWidget.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QLabel>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDataStream>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTimeEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

#include <WaitUntil.h>

using Timeweave::ScheduleEditorFrame;
namespace Role = Datacourt::ProgramResourceRole;

namespace {

// Drives the schedule editor page over a real program folder: a seeding process fills it, the
// program store opens it, and the page is then clicked, typed into and read back through child
// widgets found by type or object name. Programs are followed from the store into the list and its
// drag data, and schedules from the calendar through Release into the stored file. The store and
// the test seams are singletons shared by the process, so the fixture opens and clears them around
// each test. Questions are answered and notices read through the seams.
Datacourt::CProgramBasicInfoManager* programStore()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

class ScheduleEditorFrameTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        ProgramFolderTest::SetUp();
        // Answers, questions and toasts recorded by an earlier test would otherwise count in this
        // one.
        Loomkit::CTestSeams::Instance()->clear();
        QProcess seeder;
        seeder.start(QStringLiteral(VLM_CONTENTSEED),
                     {folder(), QStringLiteral("seed"), QStringLiteral("3"), QStringLiteral("--name"),
                      QStringLiteral("Seeded")});
        // waitForFinished is also false when the seeder could not be started, so errorString
        // covers both that and the sixty-second limit.
        ASSERT_TRUE(seeder.waitForFinished(60000)) << qPrintable(seeder.errorString());
        ASSERT_EQ(seeder.exitCode(), 0) << seeder.readAllStandardError().constData();
        // The store is opened only after the seeder has exited, so the three seeded programs are
        // complete on disk.
        ASSERT_TRUE(programStore()->initManager());
        // Needs the open store and comes before the page is built, so the page starts with four
        // programs, this one in the last row.
        m_nPictured = addProgram("Pictured", Qt::darkCyan);
        m_pPage = std::make_unique<ScheduleEditorFrame>();
        m_pPage->resize(1104, 720);
        m_pPage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
        // Watches the list's model for the rest of the test and checks its indexes and signals as
        // rows come and go.
        m_pTester = std::make_unique<QAbstractItemModelTester>(list()->model());
    }
    void TearDown() override
    {
        // Taken down in reverse: the tester before the page whose model it watches, the pages
        // before the store they read from. A test that has already dropped one of them leaves a
        // null pointer here, and reset accepts that.
        m_pTester.reset();
        m_pPage.reset();
        m_pFixturePage.reset();
        programStore()->unInitManager();
        // The toasts it showed outlive the page: they go with the test.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
        ProgramFolderTest::TearDown();
    }

    // The page as the host gets it from the plug-in's app UI takes the place
    // of the fixture's own, which lives on until the test ends.
    void showTheHostsPage(Timeweave::CScheduleEditorAppUI& appUI, ovixhub::IAbstractWidget*& pWidget)
    {
        // The fixture's page is moved aside rather than deleted, and the tester is dropped because
        // it watches that page's model. No new tester is made for the host's page.
        m_pFixturePage = std::move(m_pPage);
        m_pTester.reset();
        // The widget goes out through a parameter because gtest's fatal assertions need a function
        // returning void. They leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        pWidget = appUI.abstractWidget();
        ASSERT_NE(pWidget, nullptr);
        // The fixture now owns the host's page and deletes it in TearDown, after the test's local
        // appUI has gone. The cast relies on the app UI handing out a ScheduleEditorFrame.
        m_pPage.reset(static_cast<ScheduleEditorFrame*>(pWidget->widget()));
        m_pPage->show();
    }

    // Stores a program with a one-colour thumbnail and returns its id.
    static unsigned addProgram(const std::string& strName, Qt::GlobalColor colour)
    {
        Datacourt::ProgramModuleNameSpace::Program program;
        program.programName = strName;
        program.Resolution = {"1920*1080", 1920, 1080};
        Datacourt::ProgramModuleNameSpace::Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        program.PageList.push_back(page);
        QImage thumbnail(160, 90, QImage::Format_RGB32);
        thumbnail.fill(colour);
        // EXPECT and not ASSERT, because this function returns a value. A failed save is reported
        // and the test goes on.
        EXPECT_TRUE(programStore()->saveProgram(program, thumbnail));
        // No id is set above: the store writes the one it gives into the program while saving, so
        // it can be read only now.
        return program.id;
    }
    // Looked up anew on each call, so it follows m_pPage when a test replaces the page. It needs a
    // page to be there.
    QListView* list() const { return m_pPage->findChild<Datacourt::CProgramResourceWidget*>()->listView(); }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < list()->model()->rowCount(); ++i)
            result << list()->model()->index(i, 0).data(Role::Name).toString();
        return result;
    }
    void clickRow(int nRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // list view itself. The row has to be scrolled into view for the click to land on it.
        const QRect rect = list()->visualRect(list()->model()->index(nRow, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    void click(const char* szButton)
    {
        // The name must be that of an existing button, as the result of findChild goes to the
        // click unchecked.
        QTest::mouseClick(m_pPage->findChild<QPushButton*>(QLatin1String(szButton)), Qt::LeftButton);
    }

    unsigned m_nPictured = 0;
    std::unique_ptr<ScheduleEditorFrame> m_pPage;
    std::unique_ptr<ScheduleEditorFrame> m_pFixturePage; // set aside for the host's page
    // Declared last, so it is also destroyed first if TearDown has not already released it.
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
};

} // namespace

TEST_F(ScheduleEditorFrameTest, AnswersItsNameTitleAndIconAndCarriesTheForm)
{
    EXPECT_EQ(m_pPage->name(), QStringLiteral("ScheduleEditor"));
    EXPECT_EQ(m_pPage->title(), QStringLiteral("Schedule Editor"));
    EXPECT_TRUE(m_pPage->icon().isNull());
    // The page is its own widget, which is what lets the fixture cast widget() back to
    // ScheduleEditorFrame.
    EXPECT_EQ(m_pPage->widget(), m_pPage.get());
    EXPECT_EQ(m_pPage->objectName(), QStringLiteral("ScheduleEditorFrame"));
    EXPECT_FALSE(m_pPage->styleSheet().isEmpty());
    const std::pair<const char*, const char*> buttons[] = {{"pushButtonExit", "Exit"},
                                                           {"pushButtonRelease", "Release"}};
    for (const auto& button : buttons) {
        auto* pButton = m_pPage->findChild<QPushButton*>(QLatin1String(button.first));
        ASSERT_NE(pButton, nullptr) << button.first;
        EXPECT_EQ(pButton->text(), QLatin1String(button.second));
        // Lower bounds and not exact sizes, since the text and font may make a button larger.
        EXPECT_GE(pButton->width(), 96);
        EXPECT_GE(pButton->height(), 32);
    }
    EXPECT_EQ(m_pPage->findChild<QLabel*>(QStringLiteral("label_2"))->text(), QStringLiteral("create schedule"));
    EXPECT_EQ(m_pPage->findChild<QFrame*>(QStringLiteral("frameHeader"))->height(), 48);
    EXPECT_EQ(m_pPage->findChild<QFrame*>(QStringLiteral("frameLeft"))->width(), 238);
}

TEST_F(ScheduleEditorFrameTest, ListsEveryStoredProgramWithItsThumbnailAndName)
{
    // The three seeded programs come first and the one the fixture saved afterwards follows, so
    // "Pictured" is row 3 in the tests below.
    EXPECT_EQ(names(), (QStringList{"Seeded 1", "Seeded 2", "Seeded 3", "Pictured"}));
    for (int i = 0; i < 4; ++i) {
        const QModelIndex index = list()->model()->index(i, 0);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), names()[i]);
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull()) << i;
        const unsigned nId = index.data(Role::Id).toUInt();
        // The path is derived from the program's id, so a row that mixed up two programs would
        // fail here even with the right name.
        EXPECT_EQ(index.data(Role::Thumbnail).toString(), Datacourt::CProgramBasicInfoManager::thumbnailPath(nId));
    }
    const QModelIndex pictured = list()->model()->index(3, 0);
    EXPECT_EQ(pictured.data(Role::Id).toUInt(), m_nPictured);
    EXPECT_TRUE(QFileInfo::exists(pictured.data(Role::Thumbnail).toString()));
    // The thumbnail itself is drawn, not the empty ground of the others.
    const QImage drawn =
        pictured.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(80, 45), QIcon::Selected).toImage();
    // The icon was asked for in its Selected mode, so the exact colour also shows that selecting a
    // row does not tint its picture. The 80 x 45 asked for has the shape of the stored 160 x 90,
    // so the middle pixel lies well inside the picture.
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::darkCyan));
}

TEST_F(ScheduleEditorFrameTest, FollowsProgramsSavedAndDeletedWhileOpen)
{
    const unsigned nNew = addProgram("Later", Qt::darkRed);
    // The list may take up the change only once events run, so the test waits for the name instead
    // of reading the list straight after the save.
    ASSERT_TRUE(QTest::qWaitFor([this] { return names().contains(QStringLiteral("Later")); }, vlmtest::kHangBoundMs));
    // Rows 0 to 3 were taken, so the new program is expected at the end, in row 4.
    EXPECT_EQ(list()->model()->index(4, 0).data(Role::Id).toUInt(), nNew);

    ASSERT_TRUE(programStore()->deleteProgramByID(m_nPictured));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !names().contains(QStringLiteral("Pictured")); }, vlmtest::kHangBoundMs));
    // Removing row 3 moves "Later" up into its place and leaves the order of the others alone.
    EXPECT_EQ(names(), (QStringList{"Seeded 1", "Seeded 2", "Seeded 3", "Later"}));
}

TEST_F(ScheduleEditorFrameTest, TwoSelectedRowsDragAsItemModelRowsWithTheirThreeRoles)
{
    clickRow(1);
    // Control adds row 3 to the selection without taking in row 2, so the drag has to carry two
    // rows that are not neighbours.
    clickRow(3, Qt::ControlModifier);
    const QModelIndexList selected = list()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(list()->dragDropMode(), QAbstractItemView::DragOnly);
    EXPECT_TRUE(list()->model()->flags(selected.first()) & Qt::ItemIsDragEnabled);

    // mimeData hands a new object to its caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> pMime(list()->model()->mimeData(selected));
    ASSERT_NE(pMime, nullptr);
    const QString kFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");
    ASSERT_TRUE(pMime->hasFormat(kFormat));
    QByteArray encoded = pMime->data(kFormat);
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    QList<QMap<int, QVariant>> cells;
    QList<int> rows;
    // Qt writes one record per dragged item in this format: row, column, then a map from role to
    // value. The records follow one another with no count in front, so reading goes on to the end
    // of the data.
    while (!stream.atEnd()) {
        int nRow = 0, nColumn = 0;
        QMap<int, QVariant> roles;
        stream >> nRow >> nColumn >> roles;
        rows << nRow;
        cells << roles;
        EXPECT_EQ(nColumn, 0);
    }
    ASSERT_EQ(cells.size(), 2);
    // The order of the selected indexes is not fixed, so the rows are sorted before they are
    // compared.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<int>{1, 3}));
    QStringList draggedNames;
    for (const auto& roles : cells) {
        // QMap gives its keys in ascending order, so this means exactly these three roles and no
        // others. The checks below show 259 as the thumbnail path, 260 as the id and 261 as the
        // name. Written as numbers, they fail if the values of the roles shift, which the Role
        // names would not show.
        EXPECT_EQ(roles.keys(), (QList<int>{259, 260, 261}));
        const unsigned nId = roles.value(260).toUInt();
        EXPECT_EQ(roles.value(259).toString(), Datacourt::CProgramBasicInfoManager::thumbnailPath(nId));
        draggedNames << roles.value(261).toString();
        if (roles.value(261).toString() == QLatin1String("Pictured")) {
            EXPECT_EQ(nId, m_nPictured);
        }
    }
    draggedNames.sort();
    EXPECT_EQ(draggedNames, (QStringList{"Pictured", "Seeded 2"}));
}

TEST_F(ScheduleEditorFrameTest, EveryAbstractWidgetCallResetsThePageUntilItIsGone)
{
    Timeweave::CScheduleEditorAppUI appUI;
    ovixhub::IAbstractWidget* pWidget = nullptr;
    ASSERT_NO_FATAL_FAILURE(showTheHostsPage(appUI, pWidget));
    // Two visits, because a page that was reset only on the first call after its creation would
    // pass a single one.
    for (int nVisit = 0; nVisit < 2; ++nVisit) {
        clickRow(0);
        clickRow(2, Qt::ControlModifier);
        ASSERT_EQ(list()->selectionModel()->selectedIndexes().size(), 2);
        // The same page is handed out again, emptied of its selection, and not a new one.
        EXPECT_EQ(appUI.abstractWidget(), pWidget);
        EXPECT_TRUE(list()->selectionModel()->selectedIndexes().isEmpty()) << nVisit;
    }
    // m_pPage owns the host's page, so this deletes it as a host would. The app UI has to notice
    // and answer null, neither a dangling pointer nor a fresh page.
    m_pPage.reset();
    EXPECT_EQ(appUI.abstractWidget(), nullptr);
}

// The host asks for the page again for each new schedule: the calendar
// starts at its first row, wherever the last schedule's was left.
TEST_F(ScheduleEditorFrameTest, ANewSchedulePageOpensScrolledToTheCalendarsStart)
{
    Timeweave::CScheduleEditorAppUI appUI;
    ovixhub::IAbstractWidget* pWidget = nullptr;
    ASSERT_NO_FATAL_FAILURE(showTheHostsPage(appUI, pWidget));
    auto* pView = m_pPage->findChild<Timeweave::CScheduleTimeGraphicsView*>();
    ASSERT_NE(pView, nullptr);
    QScrollBar* pBar = pView->verticalScrollBar();
    // A day has 144 rows of ten minutes. At the 24 pixels a row takes in the calendar that is 3456
    // pixels, against a page 720 high, so there is room to scroll.
    ASSERT_GT(pBar->maximum(), pBar->minimum()) << "a day of ten-minute rows is taller than the page";
    for (int nPage = 0; nPage < 3; ++nPage)
        QTest::keyClick(pView, Qt::Key_PageDown);
    // Without this check the test would also pass if the key presses had not scrolled at all.
    ASSERT_GT(pBar->value(), pBar->minimum());

    EXPECT_EQ(appUI.abstractWidget(), pWidget);
    // The bar goes back during the abstractWidget call itself; no event is processed in between.
    EXPECT_EQ(pBar->value(), pBar->minimum());
}

TEST_F(ScheduleEditorFrameTest, ExitAsksAndLeavesOnlyWhenConfirmed)
{
    QSignalSpy returned(m_pPage.get(), &ScheduleEditorFrame::signalReturnClicked);
    clickRow(2);
    // Set before the click because the question is asked and answered while the click is handled.
    // 0 declines and 1 confirms.
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    click("pushButtonExit");
    const QString kQuestion =
        QStringLiteral("Information\nExit calendar edit page information will not be saved, confirm exit?");
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(), QStringList{kQuestion});
    EXPECT_EQ(returned.count(), 0);
    // Declining leaves the page as it was, down to the row selected before the click.
    EXPECT_EQ(list()->selectionModel()->selectedIndexes().size(), 1);

    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    click("pushButtonExit");
    // The seams gather questions until they are cleared, so the second click adds the same text to
    // the first.
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(), (QStringList{kQuestion, kQuestion}));
    ASSERT_EQ(returned.count(), 1);
    // Leaving through Exit reports false, and the page is reset on the way out.
    EXPECT_EQ(returned.first().first().toBool(), false);
    EXPECT_TRUE(list()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(ScheduleEditorFrameTest, ReleaseWithNothingToSaveEmitsNothing)
{
    QSignalSpy released(m_pPage.get(), &ScheduleEditorFrame::signalScheduleEditorID);
    // Any question would be answered with yes, so the missing signal cannot come from a declined
    // question.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(1);
    click("pushButtonRelease");
    EXPECT_EQ(released.count(), 0);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
}

// A block the side panel's boxes take stays taken: clicks into its times
// and Release refuse nothing, and Release stores its times. A block that
// reaches midnight ends at the day's last second and plays up to midnight,
// so 23:50 to the end of the day is ten minutes. Swept over the starts of
// the day's last hour with lengths of 9 (refused when typed), 10 and 11
// minutes, all typed into the boxes as the operator does.
TEST_F(ScheduleEditorFrameTest, ABlockTakenInTheDaysLastHourIsNeverRefusedLater)
{
    // In POSIX notation the sign is reversed: "UTC-8" lies eight hours east of UTC. The times
    // typed and the times stored are then equal, and the checks below need no conversion.
    ZoneGuard zone("UTC-8"); // local time is the stored UTC+8 time
    auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    ASSERT_TRUE(pSchedules->initManager());
    // Serves as a scope guard: a shared_ptr calls its deleter even for a null pointer, so the
    // schedule store is closed on the early return of a failed ASSERT too.
    const std::shared_ptr<void> stopSchedules(nullptr, [&](void*) { pSchedules->unInitManager(); });
    auto* pTimes = m_pPage->findChild<Timeweave::CScheduleTimeFrame*>();
    ASSERT_NE(pTimes, nullptr);
    auto* pStart = m_pPage->findChild<QTimeEdit*>(QStringLiteral("m_pTimeEditSatrt"));
    auto* pEnd = m_pPage->findChild<QTimeEdit*>(QStringLiteral("m_pTimeEditEnd"));
    ASSERT_TRUE(pStart && pEnd);
    // QSignalSpy can record an argument only if its type is registered, so this comes before the
    // spy is made.
    qRegisterMetaType<ovixhub::ID>("ovixhub::ID");
    QSignalSpy released(m_pPage.get(), &ScheduleEditorFrame::signalScheduleEditorID);
    const QString strTooShort =
        QStringLiteral("The interval between start time and end time should not be less than 10 minute.");
    // Minutes since midnight to the text typed into a box: 609 becomes "10:09", with both parts
    // padded to two digits.
    const auto hhmm = [](int nMinute) {
        return QStringLiteral("%1:%2")
            .arg(nMinute / 60, 2, 10, QLatin1Char('0'))
            .arg(nMinute % 60, 2, 10, QLatin1Char('0'));
    };
    // Compared as text with seconds, so a failure prints readable times and 23:59:59 can be told
    // from 23:59.
    const auto times = [](const QPair<QTime, QTime>& block) {
        return (block.first.toString() + QLatin1Char('-') + block.second.toString()).toStdString();
    };
    const auto toasts = [] { return Loomkit::CTestSeams::Instance()->toasts().join('|').toStdString(); };
    for (const int nLength : {9, 10, 11}) {
        // 51 starts from 23:00 to 23:50 for each length, 153 rounds in all.
        for (int nStart = 23 * 60; nStart <= 23 * 60 + 50; ++nStart) {
            SCOPED_TRACE(QStringLiteral("%1 for %2 minutes").arg(hhmm(nStart)).arg(nLength).toStdString());
            Loomkit::CTestSeams::Instance()->clear();
            // A round starts with a fresh ten-minute block at 10:00. The single stored span
            // checked at the end shows that nothing is left over from the round before.
            CalendarDriver::dropProgram(pTimes->view(), 7, QStringLiteral("Program 7"),
                                        CalendarDriver::cellAt(pTimes->scene(), 0, QTime(10, 0)));
            Timeweave::CScheduleTimeItem* pBlock = pTimes->scene()->selectedBlock();
            ASSERT_NE(pBlock, nullptr);
            // The length first, typed as the end; then the start, typed
            // after the end, moves the block keeping its length.
            CalendarDriver::typeOver(pEnd, hhmm(10 * 60 + nLength));
            // Nine minutes is refused when typed, so the block keeps the ten it was dropped with.
            // The start is then judged with that length.
            const int nKept = nLength < 10 ? 10 : nLength;
            CalendarDriver::typeOver(pStart, hhmm(nStart));
            QStringList expectedToasts;
            if (nLength < 10)
                expectedToasts << strTooShort;
            // The block stays at 10:00 unless the move fits into the day.
            QPair<QTime, QTime> expected(QTime(10, 0), QTime(10, 0).addSecs(nKept * 60));
            // In minutes, 23:50 is 1430: with ten more it reaches 1440, which still fits, and with
            // eleven it is 1441 and is refused. At exactly 1440 the end is written as 23:59:59,
            // since QTime would wrap round to 00:00.
            if (nStart + nKept <= 24 * 60)
                expected = qMakePair(QTime(0, 0).addSecs(nStart * 60),
                                     nStart + nKept == 24 * 60 ? QTime(23, 59, 59)
                                                               : QTime(0, 0).addSecs((nStart + nKept) * 60));
            else
                expectedToasts << QStringLiteral("The program cannot start at %1: it plays %2 minutes and would end "
                                                 "after the end of the day.")
                                      .arg(hhmm(nStart))
                                      .arg(nKept);
            // ASSERT ends the whole sweep at the first wrong round, as the rounds share one page
            // and would carry the error on. SCOPED_TRACE names the start and length.
            ASSERT_EQ(times(expected), times(pBlock->timesOfDay()));
            ASSERT_EQ(expectedToasts.join('|').toStdString(), toasts());

            // Taken once, never refused after: into the end, into the
            // start, into the end again, then Release.
            Loomkit::CTestSeams::Instance()->clear();
            // Each click takes the focus from the box used before it, so the shown times are
            // judged again without anything being typed. 23:59:59 shows in a box without its
            // seconds and must survive this.
            for (QTimeEdit* pBox : {pEnd, pStart, pEnd}) {
                ASSERT_TRUE(CalendarDriver::clickInto(pBox));
                EXPECT_EQ(times(expected), times(pBlock->timesOfDay()));
            }
            // Drops the signal of the round before, so the count and the id read below belong to
            // this Release.
            released.clear();
            click("pushButtonRelease");
            EXPECT_EQ("", toasts());
            ASSERT_EQ(1, released.count());
            Datacourt::ScheduleXML::ScheduleInfo stored;
            // The signal carries the id of the stored schedule, and the file is read back by that
            // id instead of trusting what the page shows.
            ASSERT_TRUE(pSchedules->readScheduleFile(released.first().first().toUInt(), stored));
            ASSERT_EQ(1u, stored.dailySpans.size());
            // A stored time looks like 20240311T090000+08: eight digits of date and a T take
            // positions 0 to 8, so the six digits of hhmmss start at 9.
            EXPECT_EQ(expected.first.toString(QStringLiteral("hhmmss")).toStdString(),
                      stored.dailySpans[0].beginTime.substr(9, 6));
            EXPECT_EQ(expected.second.toString(QStringLiteral("hhmmss")).toStdString(),
                      stored.dailySpans[0].endTime.substr(9, 6));
        }
    }
}

// The Custom range's date boxes show their dates whole in a page of 1920 x
// 1080 and 1366 x 768, in the program's own style and style sheet and in
// both of its fonts: each box's text room holds the width its font gives
// the shown date, and each box is as wide as it asks to be.
TEST_F(ScheduleEditorFrameTest, TheCustomDateBoxesShowTheirDatesWhole)
{
    const QString strStyleBefore = QApplication::style()->objectName();
    const QString strSheetBefore = qApp->styleSheet();
    const QFont fontBefore = QApplication::font();
    // Runs on a failed ASSERT too. The page goes first, so it is not restyled while the sheet,
    // style and font are put back for the tests that follow.
    const auto restore = qScopeGuard([&] {
        m_pPage.reset();
        qApp->setStyleSheet(strSheetBefore);
        QApplication::setStyle(QStyleFactory::create(strStyleBefore));
        QApplication::setFont(fontBefore);
    });
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
    // One font is sized in pixels and the other in points, so they give the dates different
    // widths.
    QFont defaultFont(QStringLiteral("Arial"));
    defaultFont.setPixelSize(13);
    // Dropped before m_pPage is replaced below, because it watches the old page's model.
    m_pTester.reset();
    for (const QFont& font : {defaultFont, QFont(QStringLiteral("Microsoft YaHei"), 9)}) {
        SCOPED_TRACE(font.toString().toStdString());
        QApplication::setFont(font);
        // The page is built in them, as the program builds it.
        m_pPage = std::make_unique<ScheduleEditorFrame>();
        m_pPage->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
        // Entry 2 is Custom, the method that shows the range editor.
        m_pPage->findChild<QComboBox*>(QStringLiteral("m_pComboBoxCollocaMethod"))->setCurrentIndex(2);
        auto* pRange = m_pPage->findChild<ziduzodir::CRangeDateEdit*>();
        ASSERT_NE(pRange, nullptr);
        pRange->setDate(QDate(2028, 12, 8), QDate(2029, 1, 6));
        for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
            m_pPage->resize(size);
            // Lets the layout settle before anything is measured.
            QApplication::processEvents();
            // A page whose minimum width were larger than the screen would stay wider than asked,
            // and the boxes would then be measured in room that the screen does not have.
            EXPECT_EQ(size.width(), m_pPage->width());
            for (QDateEdit* pBox : {pRange->beginEdit(), pRange->endEdit()}) {
                auto* pText = pBox->findChild<QLineEdit*>();
                ASSERT_NE(pText, nullptr);
                // Makes sure that the text measured next is the whole date in the box's format.
                ASSERT_EQ(pText->text(), pBox->date().toString(pBox->displayFormat()));
                // The line edit draws its text 2 pixels in from each side of
                // its contents, and its cursor after it.
                const int nRoom = pText->contentsRect().marginsRemoved(pText->textMargins()).width() - 2 * 2 - 1;
                // With contents 100 pixels wide and no text margins, nRoom is 100 - 4 - 1 = 95
                // pixels, and the date must not be wider than that.
                EXPECT_GE(nRoom, pText->fontMetrics().horizontalAdvance(pText->text()))
                    << pBox->objectName().toStdString() << " " << pBox->width() << " wide";
                EXPECT_GE(pBox->width(), pBox->sizeHint().width()) << pBox->objectName().toStdString();
            }
        }
    }
}

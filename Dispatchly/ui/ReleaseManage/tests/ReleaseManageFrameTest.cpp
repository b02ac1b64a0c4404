// The release page's task list: numbering, check boxes and selection,
// search, deletion with its questions, the per-task cancel on simulated
// terminals (termsim over a real uplink listener on 127.0.0.1), the
// schedule that goes with a deleted task, and the page's return signals.
#include "model/CReleaseManageFrameModel.h"
#include "ui/InsertText/InsertTextReleaseWidget.h"
#include "ReleaseManageFixture.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "model/ReleaseTaskRoles.h"

#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CItemDataRole.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CToolPushButton.h>
#include <Rowkeeper/CSQLite3Recordset.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractItemModelTester>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace Dispatchly {

namespace {

// Drives a live release page with mouse clicks and model calls, then checks the outcome in the
// table, in the task manager, in the stored rows and in the commands the simulated terminals
// received. Created tasks reach the table some time later, so a test waits for the row before it
// clicks on it. Questions are answered by the test seam, whose answer has to be set before the
// click that asks. Two models are in play: the page's task model holds the whole list, while the
// table's own model holds just the rows of the page shown.
const std::string kCancelRelease = std::to_string(NET_UCMS_CMD_CANCEL_RELEASE);
// Device control needs a sub-code, so the recorded text is the command number, a colon and the
// code; the plain release cancel above is the number alone.
const std::string kCancelInsert = std::to_string(NET_UCMS_CMD_DEVICE_CONTROL) + ":12";

CReleaseManageFrameModel* modelOf(ReleaseManageFrame& page)
{
    // Looks the model up by type among the page's children, so the page keeps ownership. The
    // callers use the pointer without a null check.
    return page.findChild<CReleaseManageFrameModel*>();
}

// The row of a task in the page's task model.
QModelIndex modelRowOf(ReleaseManageFrame& page, int nTaskId)
{
    // Scans the task model, so sorting, search and paging do not affect the result. The index
    // belongs to that model and must not be handed to the table's view model.
    CReleaseManageFrameModel* pModel = modelOf(page);
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        if (pModel->index(nRow, 0).data(TaskIdRole).toInt() == nTaskId)
            return pModel->index(nRow, 0);
    }
    // Data read from this invalid index is an empty variant, so isChecked answers false for a task
    // that is not in the list.
    return QModelIndex();
}

Datacourt::CPlayScheduleEditor* schedules()
{
    return Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
}

// A stored schedule of a type word; its id.
int writeSchedule(const char* szType)
{
    // The program goes into the field that fits the type: one id for a default schedule, a list
    // for the others. Program 1 only fills the field.
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    schedule.name = "schedule";
    schedule.scheduleType = szType;
    if (schedule.scheduleType == Datacourt::ScheduleXML::kTypeDefault)
        schedule.defaultProgramId = 1;
    else
        schedule.loopPrograms.push_back(1);
    unsigned nId = 0;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns an int.
    EXPECT_TRUE(schedules()->writeScheduleFile(schedule, &nId));
    return static_cast<int>(nId);
}

bool scheduleStored(int nId)
{
    // Filled by the query and then dropped; only whether the id was found matters.
    Datacourt::ScheduleEditorInfo info;
    return schedules()->queryByID(static_cast<unsigned>(nId), info);
}

class ReleaseManageFrameTest : public ReleaseManageFixture
{
protected:
    void SetUp() override
    {
        ReleaseManageFixture::SetUp();
        // The status dialog test counts on this width: with 1200 the dialog, 800 wide, comes to
        // rest at x = 400.
        m_page.resize(1200, 800);
        // The clicks below are aimed at cell rectangles, so the page has to be shown and laid out
        // first.
        m_page.show();
    }

    int taskState(int nTaskId) const
    {
        // A task the manager no longer has gives -1 instead of a null dereference.
        const auto pTask = manager()->getTask(nTaskId);
        return pTask ? pTask->getReleaseStatus() : -1;
    }
    int terminalState(int nTaskId, int nDeviceId) const
    {
        ReleaseDeviceInfo info;
        const auto pTask = manager()->getTask(nTaskId);
        // The record is read only when both the task and the terminal were found; otherwise the
        // answer is -1. A terminal that the task lists but that was never cancelled still gives
        // its real state.
        return pTask && pTask->findReleaseDevice(nDeviceId, info) ? info.nReleaseStatus : -1;
    }
    bool isViewRowSelected(int nTaskId)
    {
        const int nRow = viewRowOfTask(m_page, nTaskId);
        Loomkit::CTableView* pTable = tableOf(m_page)->GetTableView();
        // One unselected cell makes the answer false, so a row counts only when it is selected
        // across its full width. A task not on the shown page has a negative row and is never
        // selected.
        for (int nColumn = 0; nColumn < CReleaseManageFrameModel::ColumnCount; ++nColumn) {
            if (!pTable->selectionModel()->isSelected(pTable->model()->index(nRow, nColumn)))
                return false;
        }
        return nRow >= 0;
    }
    // Reads the task model, so a tick also counts when its row is on another page or hidden by the
    // search.
    bool isChecked(int nTaskId) { return modelRowOf(m_page, nTaskId).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    void clickRow(int nTaskId, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Loomkit::CTableView* pTable = tableOf(m_page)->GetTableView();
        // The click goes to the name column, away from the check box in column 0 and the icons in
        // the operation column, so that it acts on the row selection alone.
        const QModelIndex cell =
            pTable->model()->index(viewRowOfTask(m_page, nTaskId), CReleaseManageFrameModel::ColumnName);
        // The cell rectangle is in viewport coordinates, so the viewport takes the click and not
        // the table. The row must be on the page shown.
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, modifiers, pTable->visualRect(cell).center());
    }
    QAbstractButton* deleteButton()
    {
        return m_page.findChild<Loomkit::CToolPushButton*>(QStringLiteral("toolButtonDelete"));
    }
    // The texts of column "No" in the rows the table shows.
    QStringList shownNumbers()
    {
        QStringList list;
        // This model holds the current page only: with five tasks, two rows a page and page 3
        // open, the list has one entry.
        QAbstractItemModel* pViewModel = tableOf(m_page)->GetTableView()->model();
        for (int nRow = 0; nRow < pViewModel->rowCount(); ++nRow)
            list << pViewModel->index(nRow, CReleaseManageFrameModel::ColumnNo).data().toString();
        return list;
    }

    // Built together with the fixture object, before SetUp runs, so tasks a test creates reach it
    // as changes to a page already open. It is destroyed after TearDown.
    ReleaseManageFrame m_page;
};

} // namespace

TEST_F(ReleaseManageFrameTest, NewPageListsEveryStoredTaskNumberedFromOne)
{
    // The apostrophe checks that a quote in a name is stored and read back unchanged.
    const int nFirst = createTask("lobby's screens", Schedule, 4, {1});
    createTask("cut in", InsertProgram, 9, {1, 2}, Success);
    createTask("caption", InsertText, -1, {2}, Canceled);
    // A second page, built after the tasks exist, so that the first load is tested and not the
    // updates m_page receives.
    ReleaseManageFrame page;
    EXPECT_EQ(page.currentStackPage(), ReleaseManageFrame::PageTaskList);
    CReleaseManageFrameModel* pModel = modelOf(page);
    // Attached before the rows are awaited, so rows that arrive later are checked too. Fatal ends
    // the run at the first breach of the model contract.
    QAbstractItemModelTester tester(pModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(waitForRows(page, 3));

    const QStringList headers = {QString(),        "No",           "Task Name", "Task Type",
                                 "Release Status", "Release Time", "Operation"};
    for (int nColumn = 0; nColumn < headers.size(); ++nColumn)
        EXPECT_EQ(pModel->headerData(nColumn, Qt::Horizontal).toString(), headers.at(nColumn)) << nColumn;
    // Column 0 has no header text; it carries a check box instead, which starts unticked.
    EXPECT_EQ(pModel->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(pModel->headerData(0, Qt::Horizontal, Loomkit::HeaderCheckableRole).toBool());

    const QModelIndex first = pModel->index(0, 0);
    EXPECT_EQ(first.data(TaskIdRole).toInt(), nFirst);
    EXPECT_EQ(pModel->index(0, CReleaseManageFrameModel::ColumnName).data().toString(),
              QStringLiteral("lobby's screens"));
    EXPECT_EQ(pModel->index(0, CReleaseManageFrameModel::ColumnStatus).data().toString(), QStringLiteral("Releasing"));
    EXPECT_EQ(pModel->index(1, CReleaseManageFrameModel::ColumnStatus).data().toString(),
              QStringLiteral("Published(published successfully)"));
    // The operation column has two icons, one for each role: clicking the edit role opens the
    // details, clicking the preview role cancels.
    EXPECT_FALSE(pModel->index(0, CReleaseManageFrameModel::ColumnOperation).data(Loomkit::ItemEditRole).isNull());
    EXPECT_FALSE(pModel->index(0, CReleaseManageFrameModel::ColumnOperation).data(Loomkit::ItemPreviewRole).isNull());
    for (int nRow = 0; nRow < 3; ++nRow)
        EXPECT_EQ(pModel->index(nRow, CReleaseManageFrameModel::ColumnNo).data().toInt(), nRow + 1);
}

// Checking a box selects its whole row without a loop back; selecting rows
// with the mouse checks them, deselecting unchecks; Delete follows.
TEST_F(ReleaseManageFrameTest, CheckBoxesAndRowSelectionFollowEachOther)
{
    const int nA = createTask("a", Schedule, 1, {1}, Success);
    const int nB = createTask("b", Schedule, 2, {1}, Success);
    const int nC = createTask("c", Schedule, 3, {1}, Success);
    ASSERT_TRUE(waitForRows(m_page, 3));
    EXPECT_FALSE(deleteButton()->isEnabled());

    // The row must become selected while this spy stays at 0, so a tick has to change the
    // selection without selectionChanged being emitted.
    QSignalSpy selections(tableOf(m_page)->GetTableView()->selectionModel(), &QItemSelectionModel::selectionChanged);
    ASSERT_TRUE(modelOf(m_page)->setData(modelRowOf(m_page, nB), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(isViewRowSelected(nB));
    EXPECT_TRUE(isChecked(nB));
    EXPECT_TRUE(deleteButton()->isEnabled());
    EXPECT_EQ(selections.count(), 0); // no feedback through the selection

    // Control adds c to the ticked b, giving b and c; the plain click on a then replaces both,
    // leaving a alone.
    clickRow(nC, Qt::ControlModifier);
    EXPECT_TRUE(isChecked(nC));
    EXPECT_TRUE(isChecked(nB));
    clickRow(nA);
    EXPECT_TRUE(isChecked(nA));
    EXPECT_FALSE(isChecked(nB));
    EXPECT_FALSE(isChecked(nC));
    EXPECT_FALSE(isViewRowSelected(nB));

    // The same link from the other side: unticking in the model must also drop the row selection,
    // and with the last tick gone Delete is disabled again.
    ASSERT_TRUE(modelOf(m_page)->setData(modelRowOf(m_page, nA), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(isViewRowSelected(nA));
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(ReleaseManageFrameTest, SearchIsAPlainCaseInsensitiveText)
{
    createTask("abc", Schedule, 1, {1}, Success);
    createTask("xyz", Schedule, 2, {1}, Success);
    ASSERT_TRUE(waitForRows(m_page, 2));
    auto* pSearch = m_page.findChild<Loomkit::CSearchLineEdit*>(QStringLiteral("lineEditQueryFliter"));
    ASSERT_TRUE(pSearch);
    EXPECT_EQ(pSearch->placeholderText(), QStringLiteral("Search task Name"));
    // As a regular expression "a.c" would match "abc", so 0 rows proves the text is taken
    // literally. "success" finds nothing although both tasks have that status, since names alone
    // are searched. Empty text brings back both rows.
    const struct
    {
        const char* szText;
        int nRows;
    } kCases[] = {{"ABC", 1}, {"a.c", 0}, {"Y", 1}, {"success", 0}, {"", 2}};
    for (const auto& c : kCases) {
        // Typing appends to what is there, so the previous case's text has to go first.
        pSearch->clear();
        QTest::keyClicks(pSearch, QString::fromLatin1(c.szText));
        // Read without waiting: the filter has to be applied by the time the typing returns.
        EXPECT_EQ(tableOf(m_page)->GetTableView()->model()->rowCount(), c.nRows) << c.szText;
    }
}

// Pages of two rows: on page 3 the rows go on from 5, after a task is added
// and after one is removed.
TEST_F(ReleaseManageFrameTest, AddingOrRemovingATaskKeepsPageThreeNumberedAfterPagesOneAndTwo)
{
    std::vector<int> vecTasks;
    // Five tasks at two rows a page make pages of 1 and 2, 3 and 4, and 5 alone.
    for (int i = 0; i < 5; ++i)
        vecTasks.push_back(createTask("task " + std::to_string(i), Schedule, i + 1, {1}, Success));
    ASSERT_TRUE(waitForRows(m_page, 5));
    Datacourt::CMultiPageTableView* pTable = tableOf(m_page);
    pTable->SetPageRowCount(2);
    pTable->SetCurrentPage(3);
    EXPECT_EQ(shownNumbers(), QStringList({"5"}));

    createTask("task 5", Schedule, 6, {1}, Success);
    ASSERT_TRUE(waitForRows(m_page, 6));
    EXPECT_EQ(pTable->GetCurrentPage(), 3);
    EXPECT_EQ(shownNumbers(), QStringList({"5", "6"}));

    // Removes the second task, which stood on page 1. Those behind it move up one place, so the
    // last task, until now number 6, is shown as 5: numbers are positions and not tied to a task.
    ASSERT_TRUE(manager()->deleteTask(vecTasks.at(1)));
    ASSERT_TRUE(waitForRows(m_page, 5));
    EXPECT_EQ(shownNumbers(), QStringList({"5"}));
    // Page 1 closes the gap too: the task that was third is now number 2.
    pTable->SetCurrentPage(1);
    EXPECT_EQ(shownNumbers(), QStringList({"1", "2"}));
}

// The question depends on whether a selected task is releasing; declined,
// nothing goes; confirmed, the releasing task's terminals get a cancel and
// every selected task leaves the table and "ReleaseDB".
TEST_F(ReleaseManageFrameTest, DeleteAsksOnceAndCancelsReleasingTasksFirst)
{
    // Terminals are indexed in the order they are brought online, so hall is 0 and gate is 1 in
    // commandsOf.
    const int nHall = online("hall", 2);
    const int nGate = online("gate", 3);
    const struct
    {
        bool bReleasing;
        int nAnswer;
        const char* szQuestion;
    } kCases[] = {
        {true, 1, "The task being published will be deleted automatically. Do you want to continue?"},
        {false, 0, "Are you sure you want to delete selected release task?"},
        {false, 1, "Are you sure you want to delete selected release task?"},
    };
    int nCase = 0;
    for (const auto& c : kCases) {
        // The case number goes into the task names to tell the cases apart.
        const std::string strCase = std::to_string(nCase++);
        const std::vector<int> vecTasks = {
            createTask("done " + strCase, Schedule, -1, {nHall}, Success),
            createTask("live " + strCase, InsertProgram, 5, {nHall, nGate}, c.bReleasing ? Releasing : Failed),
            createTask("over " + strCase, Program, -1, {nGate}, Canceled)};
        // Waiting for exactly three rows works because each case leaves the table empty for the
        // next one.
        ASSERT_TRUE(waitForRows(m_page, int(vecTasks.size())));
        clickRow(vecTasks.at(0));
        clickRow(vecTasks.at(1), Qt::ControlModifier);
        clickRow(vecTasks.at(2), Qt::ControlModifier);
        // Drops the questions of the case before. It comes ahead of the answer so that it cannot
        // touch it, and both come ahead of the click, during which the question is asked.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(c.nAnswer);
        // The terminals keep their command log across cases, so the length is noted here and only
        // what follows it is compared.
        const size_t nHallCommands = commandsOf(0).size();

        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(),
                  QStringList({QStringLiteral("Information\n") + QString::fromLatin1(c.szQuestion)}))
            << strCase;
        if (!c.nAnswer) {
            EXPECT_EQ(modelOf(m_page)->rowCount(), 3) << strCase;
            // A task is stored as one row plus one for each terminal: the middle task has two
            // terminals and so 3 rows, the others have one and so 2.
            for (int nTask : vecTasks)
                EXPECT_EQ(storedRows(nTask), nTask == vecTasks.at(1) ? 3 : 2) << strCase;
            // After a refusal the tasks are still there; they are removed directly so that the
            // next case starts from an empty table.
            for (int nTask : vecTasks)
                manager()->deleteTask(nTask);
            ASSERT_TRUE(waitForRows(m_page, 0));
            continue;
        }
        ASSERT_TRUE(waitForRows(m_page, 0)) << strCase;
        for (int nTask : vecTasks) {
            EXPECT_FALSE(manager()->getTask(nTask)) << strCase;
            EXPECT_EQ(storedRows(nTask), 0) << strCase;
        }
        const std::vector<std::string> vecHall = commandsOf(0);
        const std::vector<std::string> vecSent(vecHall.begin() + long(nHallCommands), vecHall.end());
        // The releasing task is of the insert-program kind, hence control code 12. Hall gets it
        // once, for that task; the finished task it also belongs to sends nothing.
        EXPECT_EQ(vecSent, c.bReleasing ? std::vector<std::string>{kCancelInsert} : std::vector<std::string>{})
            << strCase;
        // Cancelling as part of a deletion shows no message, unlike the cancel icon.
        EXPECT_TRUE(toasts().isEmpty()) << strCase;
    }
}

// The cancel icon of a releasing task sends control code 12 to an
// insert-program task's terminals and the release cancel for every other kind.
TEST_F(ReleaseManageFrameTest, CancelSendsTheCommandOfTheTaskKindToEveryTerminal)
{
    const std::vector<int> vecDevices = {online("hall", 2), online("gate", 3)};
    const struct
    {
        int nType;
        const std::string& strCommand;
    } kCases[] = {{InsertProgram, kCancelInsert},
                  {Schedule, kCancelRelease},
                  {Program, kCancelRelease},
                  {InsertText, kCancelRelease}};
    const auto sent = [this](size_t i, const std::string& strCommand) {
        const std::vector<std::string> vecCommands = commandsOf(i);
        return std::count(vecCommands.begin(), vecCommands.end(), strCommand);
    };
    for (const auto& c : kCases) {
        // Three kinds share one command, so a look at the last command could be satisfied by an
        // earlier case. The count must grow by one each time: 0 to 1, 1 to 2, 2 to 3.
        const auto nBefore = sent(1, c.strCommand);
        const int nTask = createTask("kind " + std::to_string(c.nType), c.nType, 3, vecDevices);
        // Waits for this one row and not for a row count, since the cancelled tasks of earlier
        // cases stay in the list.
        ASSERT_TRUE(waitUntil([&] { return viewRowOfTask(m_page, nTask) >= 0; }));
        Loomkit::CTestSeams::Instance()->clear();
        clickOperation(m_page, nTask, Loomkit::ItemPreviewRole);
        EXPECT_EQ(commandsOf(1).back(), c.strCommand) << c.nType;
        EXPECT_EQ(sent(1, c.strCommand), nBefore + 1) << c.nType;
        EXPECT_EQ(commandsOf(0).back(), c.strCommand) << c.nType;
        EXPECT_EQ(taskState(nTask), Canceled) << c.nType;
        for (int nDevice : vecDevices)
            EXPECT_EQ(terminalState(nTask, nDevice), Canceled) << c.nType;
        EXPECT_EQ(toasts(), QStringList({"cancel release task success."})) << c.nType;
    }
}

// A terminal deleted from the registry has nothing left to cancel: the
// others are cancelled all the same and the task ends canceled.
TEST_F(ReleaseManageFrameTest, CancelSkipsATerminalNoLongerRegisteredAndGoesOn)
{
    const std::vector<int> vecDevices = {online("hall", 2), online("gate", 3), online("lift", 4)};
    const int nTask = createTask("three", Schedule, 3, vecDevices);
    ASSERT_TRUE(waitUntil([&] { return viewRowOfTask(m_page, nTask) >= 0; }));
    // Removed after the task was made, so the task still lists the terminal while the registry no
    // longer knows it.
    ASSERT_TRUE(screens()->deleteDevice(vecDevices.at(1)));
    clickOperation(m_page, nTask, Loomkit::ItemPreviewRole);
    EXPECT_EQ(commandsOf(0).back(), kCancelRelease);
    EXPECT_EQ(commandsOf(2).back(), kCancelRelease);
    EXPECT_EQ(terminalState(nTask, vecDevices.at(0)), Canceled);
    // The record stays in the task with its state untouched; only terminals that were really
    // cancelled change.
    EXPECT_EQ(terminalState(nTask, vecDevices.at(1)), NotRelease);
    EXPECT_EQ(terminalState(nTask, vecDevices.at(2)), Canceled);
    EXPECT_EQ(taskState(nTask), Canceled);
    EXPECT_EQ(toasts(), QStringList({"cancel release task success."}));
}

// A refusal leaves the task releasing, the other terminals cancelled, and
// names the error.
TEST_F(ReleaseManageFrameTest, CancelRefusedByOneTerminalReportsTheErrorAndKeepsTheTaskState)
{
    const std::vector<int> vecDevices = {online("hall", 2), online("gate", 3), online("lift", 4)};
    // Index 1 is gate, the middle of the three, so a terminal before it and one after it show
    // whether the loop goes on past a refusal.
    terminal(1).commands().refuse(NET_UCMS_CMD_CANCEL_RELEASE, 7);
    const int nTask = createTask("refused", Schedule, 3, vecDevices);
    ASSERT_TRUE(waitUntil([&] { return viewRowOfTask(m_page, nTask) >= 0; }));
    clickOperation(m_page, nTask, Loomkit::ItemPreviewRole);
    EXPECT_EQ(terminalState(nTask, vecDevices.at(0)), Canceled);
    EXPECT_EQ(terminalState(nTask, vecDevices.at(1)), NotRelease);
    EXPECT_EQ(terminalState(nTask, vecDevices.at(2)), Canceled);
    // This is where a refusal differs from an unregistered terminal: the skipped one lets the task
    // end canceled, the refusing one keeps it releasing.
    EXPECT_EQ(taskState(nTask), Releasing);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().front().startsWith(QStringLiteral("cancel release failed. ")));
    EXPECT_GT(toasts().front().size(), QStringLiteral("cancel release failed.").size());
}

TEST_F(ReleaseManageFrameTest, CancelOfAFinishedOrVanishedTaskSendsNothing)
{
    const int nHall = online("hall", 2);
    const int nDone = createTask("done", Schedule, 3, {nHall}, Success);
    const int nGone = createTask("gone", Schedule, 3, {nHall});
    ASSERT_TRUE(waitForRows(m_page, 2));
    // Taken once for both clicks below, so neither the finished nor the vanished task may add a
    // command.
    const size_t nBefore = commandsOf(0).size();

    // A finished task ignores the icon silently: no message, no change of state.
    clickOperation(m_page, nDone, Loomkit::ItemPreviewRole);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(taskState(nDone), Success);

    // Deleted elsewhere; the row is still shown until the notice arrives.
    ASSERT_TRUE(manager()->deleteTask(nGone));
    clickOperation(m_page, nGone, Loomkit::ItemPreviewRole);
    EXPECT_EQ(toasts(), QStringList({"The release task no longer exists."}));
    EXPECT_EQ(commandsOf(0).size(), nBefore);
}

// The schedule a deleted schedule or program task was made from goes with
// it, unless another such task uses it or it is the current default
// program's schedule; other kinds remove no schedule.
TEST_F(ReleaseManageFrameTest, DeletingATaskRemovesItsScheduleWhenNothingElseNeedsIt)
{
    const int nLoop = writeSchedule(Datacourt::ScheduleXML::kTypeLoop);
    const int nShared = writeSchedule(Datacourt::ScheduleXML::kTypeLoop);
    // The order of the two default schedules matters: the one written last is the current default
    // and stays, while the older one may go.
    const int nOldDefault = writeSchedule(Datacourt::ScheduleXML::kTypeDefault);
    const int nDefault = writeSchedule(Datacourt::ScheduleXML::kTypeDefault);
    const int nProgramLike = writeSchedule(Datacourt::ScheduleXML::kTypeLoop);
    // A task of the other kind uses the shared schedule, so the check for other users has to look
    // across both schedule and program tasks.
    createTask("other user", Program, nShared, {1}, Success);
    const struct
    {
        int nType;
        int nSource;
        bool bRemoved;
    } kCases[] = {
        {Schedule, nLoop, true},      {Schedule, nShared, false},           {Program, nDefault, false},
        {Program, nOldDefault, true}, {InsertProgram, nProgramLike, false}, {InsertText, nProgramLike, false},
    };
    for (const auto& c : kCases) {
        const int nTask = createTask("task of " + std::to_string(c.nSource) + "/" + std::to_string(c.nType), c.nType,
                                     c.nSource, {1}, Success);
        ASSERT_TRUE(waitUntil([&] { return viewRowOfTask(m_page, nTask) >= 0; }));
        clickRow(nTask);
        // Confirms the one question the next click asks; the answer is set anew for each case.
        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return viewRowOfTask(m_page, nTask) < 0; }));
        EXPECT_EQ(scheduleStored(c.nSource), !c.bRemoved) << c.nType << " " << c.nSource;
    }
}

// Kinds 1 to 3 hand the page back to the host and name the new task; a
// caption task goes on to the caption page. Leaving the caption page
// without sending deletes its task.
TEST_F(ReleaseManageFrameTest, ReleaseEndAndReturnsAskTheHostToLeave)
{
    QSignalSpy returned(&m_page, &ReleaseManageFrame::signalReturnClicked);
    QSignalSpy finished(&m_page, &ReleaseManageFrame::signalReleaseFinished);
    // Each spy records one signal and cannot tell which came first, so this list keeps the order:
    // 1 for the return, 2 for the finished task.
    QList<int> order;
    QObject::connect(&m_page, &ReleaseManageFrame::signalReturnClicked, [&] { order << 1; });
    QObject::connect(&m_page, &ReleaseManageFrame::signalReleaseFinished, [&] { order << 2; });
    for (int nType : {Schedule, Program, InsertProgram}) {
        order.clear();
        // The ids are made up and no such task is stored; the page only has to pass the number on.
        m_page.onReleaseFinished(nType, 40 + nType);
        EXPECT_EQ(order, QList<int>({1, 2})) << nType;
        // Taking the entry out empties the spy, which the counts of 0 further down rely on.
        EXPECT_FALSE(returned.takeLast().at(0).toBool());
        EXPECT_EQ(finished.takeLast().at(0).toInt(), 40 + nType);
    }

    const int nHall = online("hall", 2);
    const int nTask = createTask("caption", InsertText, -1, {nHall});
    m_page.openInsertTextRelease();
    m_page.onReleaseFinished(InsertText, nTask);
    EXPECT_EQ(m_page.currentStackPage(), ReleaseManageFrame::PageInsertText);
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    auto* pCaption = m_page.findChild<InsertTextReleaseWidget*>();
    ASSERT_TRUE(pCaption);
    EXPECT_EQ(pCaption->taskId(), nTask);

    // Leaves through the page's own button, so the deletion of the unsent task and the return
    // signal are tested together.
    QTest::mouseClick(pCaption->findChild<QAbstractButton*>(QStringLiteral("pushButtonExit")), Qt::LeftButton);
    ASSERT_EQ(returned.count(), 1);
    EXPECT_TRUE(returned.takeFirst().at(0).toBool());
    EXPECT_FALSE(manager()->getTask(nTask));
    EXPECT_EQ(storedRows(nTask), 0);

    // A return with -1 names no task, so nothing is deleted and the host is told false, where
    // leaving with a task told it true.
    emit pCaption->signalReturnClicked(-1);
    ASSERT_EQ(returned.count(), 1);
    EXPECT_FALSE(returned.takeFirst().at(0).toBool());
}

} // namespace Dispatchly

namespace Dispatchly {

// The detail icon slides the status dialog in over the page; resizing the
// page keeps it against the right edge at full height; showDetail opens it
// from any stack page.
TEST_F(ReleaseManageFrameTest, StatusDialogOpensFromTheDetailIconAndFollowsThePageSize)
{
    const int nTask = createTask("shown", Schedule, 3, {1}, Success);
    ASSERT_TRUE(waitForRows(m_page, 1));
    auto* pDialog = m_page.findChild<QWidget*>(QStringLiteral("CReleaseStatusDialog"));
    ASSERT_TRUE(pDialog);
    EXPECT_FALSE(pDialog->isVisible());
    clickOperation(m_page, nTask, Loomkit::ItemEditRole);
    // The dialog is visible while it still slides, so the wait also asks for its final place, x =
    // 1200 - 800 = 400.
    ASSERT_TRUE(waitUntil([&] { return pDialog->isVisible() && pDialog->x() == m_page.width() - 800; }));
    EXPECT_EQ(pDialog->width(), 800);
    EXPECT_EQ(pDialog->height(), m_page.height());

    m_page.resize(1500, 900);
    // At the new size the left edge moves to 1500 - 800 = 700 and the height grows to 900, while
    // the width stays 800.
    ASSERT_TRUE(waitUntil([&] { return pDialog->geometry() == QRect(1500 - 800, 0, 800, 900); }))
        << pDialog->geometry().x() << "," << pDialog->geometry().y() << " " << pDialog->width() << "x"
        << pDialog->height();

    // Moves off the task list first, so that the next check proves showTaskDetail switched back to
    // it.
    m_page.openScheduleRelease(1);
    m_page.showTaskDetail(nTask);
    EXPECT_EQ(m_page.currentStackPage(), ReleaseManageFrame::PageTaskList);
    EXPECT_TRUE(pDialog->isVisible());
}

TEST_F(ReleaseManageFrameTest, TheToolbarButtonsShowTheirWholeTextBesideTheirIcon)
{
    // In the program's own style and style sheet, whose padding the button's width must hold too.
    const QString strStyleBefore = QApplication::style()->objectName();
    // Style and style sheet belong to the whole application, so both are kept here and put back at
    // the end for the tests that follow.
    const QString strSheetBefore = qApp->styleSheet();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("COvixStyle")));
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    // Joins the files of the resource folder into one style sheet.
    qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
    for (const QSize& size : {QSize(1920, 1080), QSize(1366, 768)}) {
        m_page.resize(size);
        // Lets the new size reach the layout before the button is measured.
        QApplication::processEvents();
        QAbstractButton* pDelete = deleteButton();
        ASSERT_TRUE(pDelete);
        EXPECT_FALSE(pDelete->icon().isNull());
        // The size hint covers icon, text and padding, so a narrower button would cut its text.
        EXPECT_GE(pDelete->width(), pDelete->sizeHint().width()) << size.width() << "x" << size.height();
    }
    qApp->setStyleSheet(strSheetBefore);
    QApplication::setStyle(QStyleFactory::create(strStyleBefore));
}

} // namespace Dispatchly

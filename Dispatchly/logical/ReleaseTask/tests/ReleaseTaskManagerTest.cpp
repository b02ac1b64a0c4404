/*
 * Tests the task registry together with its database: creating, naming, deleting, shutting down
 * and loading release tasks. Most tests change a task through its handle or edit rows by hand,
 * restart or shut down, and then compare the loaded tasks with the stored rows. In the rows the
 * states are numbers: 1 not released, 2 succeeded, 3 failed, 4 canceled, 5 releasing. Checks on
 * notices first drain the notify loop, because notices are delivered after the call that caused
 * them.
 */
#include "ReleaseTaskFixture.h"
#include "logical/ReleaseTask/ReleaseTexts.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace Dispatchly {

using ReleaseTaskManagerTest = ReleaseTaskFixture;

// Row ids run on across tasks: three terminals take 1 to 3, so the second task's only terminal
// gets 4.
TEST_F(ReleaseTaskManagerTest, IdsAndTerminalRowsAreConsecutiveAndContinueAfterARestart)
{
    auto pFirst = manager()->createTask(info("first", {10, 11, 12}));
    ASSERT_TRUE(pFirst);
    EXPECT_EQ(1, pFirst->getTaskId());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}),
              column("SELECT ID FROM ReleaseDevice WHERE TaskID = 1 ORDER BY ID"));
    ReleaseDeviceInfo device;
    ASSERT_TRUE(pFirst->findReleaseDevice(11, device));
    // A newly created task does not know its terminals' row ids and keeps -1; after the restart
    // below, terminal 12 has its stored id 3.
    EXPECT_EQ(-1, device.nId);
    EXPECT_EQ(NotRelease, device.nReleaseStatus);
    auto pSecond = manager()->createTask(info("second", {13}));
    ASSERT_TRUE(pSecond);
    EXPECT_EQ(2, pSecond->getTaskId());
    EXPECT_EQ((std::vector<std::string>{"4"}), column("SELECT ID FROM ReleaseDevice WHERE TaskID = 2"));

    pFirst.reset();
    pSecond.reset();
    restart();
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    manager()->getAllTasks(vecTasks);
    ASSERT_EQ(2u, vecTasks.size());
    std::vector<int> vecIds;
    vecTasks[0]->getDeviceIds(vecIds);
    EXPECT_EQ((std::vector<int>{10, 11, 12}), vecIds);
    ASSERT_TRUE(vecTasks[0]->findReleaseDevice(12, device));
    EXPECT_EQ(3, device.nId);
    // The next id follows the greatest stored one, 2, so numbering survives a restart.
    auto pThird = manager()->createTask(info("third", {}));
    ASSERT_TRUE(pThird);
    EXPECT_EQ(3, pThird->getTaskId());
    // A task without terminals has none left to wait for and counts as succeeded. The variable
    // starts as NotRelease, so Success can come only from the call.
    EXPECT_EQ(Success, [&] {
        ReleaseStatus eState = NotRelease;
        pThird->updateTaskReleaseStataus(eState);
        return eState;
    }());
}

TEST_F(ReleaseTaskManagerTest, NamesAreStoredAsTheyAreAndMustBeUniqueByteForByte)
{
    ASSERT_TRUE(manager()->createTask(info("lobby's screens", {1})));
    // Differs from the first name in case alone and is accepted, so names are compared exactly.
    ASSERT_TRUE(manager()->createTask(info("Lobby's Screens", {1})));
    // Cleared so that the error code found below must come from the refused creation.
    Keel::Error::ClearLastError();
    std::string strError;
    EXPECT_FALSE(manager()->createTask(info("lobby's screens", {2}), &strError));
    EXPECT_EQ(Keel::Error::ErrorCode(11, 400), Keel::Error::GetLastError());
    EXPECT_FALSE(strError.empty());
    // The refused name left no third row.
    EXPECT_EQ((std::vector<std::string>{"lobby's screens", "Lobby's Screens"}),
              column("SELECT TaskName FROM ReleaseTask ORDER BY ID"));

    restart();
    EXPECT_TRUE(manager()->isTaskNameUsed("lobby's screens"));
    EXPECT_TRUE(manager()->isTaskNameUsed("Lobby's Screens"));
    // This spelling was not stored, so a lookup that ignored case would wrongly find it.
    EXPECT_FALSE(manager()->isTaskNameUsed("LOBBY'S SCREENS"));
    EXPECT_EQ("lobby's screens", manager()->getTask(1)->getTaskName());
}

TEST_F(ReleaseTaskManagerTest, DeletingPostsOneRemovedNoticeAndASecondDeleteAnswersFalse)
{
    CNoticeRecorder recorder;
    ASSERT_TRUE(manager()->registerObserver(&recorder));
    auto pKept = manager()->createTask(info("kept", {1, 2}));
    auto pGone = manager()->createTask(info("gone", {1, 3}));
    ASSERT_TRUE(pKept && pGone);
    CNoticeRecorder taskRecorder;
    // Watches the task itself, apart from the registry, to catch notices of a task that is already
    // deleted.
    pGone->registerObserver(&taskRecorder);

    // pGone keeps the task object usable after the registry has dropped it, which allows the late
    // change below.
    EXPECT_TRUE(manager()->deleteTask(2));
    EXPECT_FALSE(manager()->deleteTask(2));
    pGone->setTaskReleaseStatus(Failed, std::string()); // a late change of the deleted task reaches no one
    drainNotices();
    // Kind 0 is a creation and kind 2 a removal: two creations, then one removal, and nothing for
    // the second delete.
    EXPECT_EQ((std::vector<std::string>{"manager:0:1", "manager:0:2", "manager:2:2"}), recorder.notices());
    EXPECT_TRUE(taskRecorder.notices().empty());
    EXPECT_FALSE(manager()->getTask(2));
    EXPECT_EQ(nullptr, manager()->getTaskHandle(2));
    EXPECT_FALSE(manager()->updateTaskStatus(2, Success, std::string()));
    EXPECT_EQ((std::vector<std::string>{"1"}), column("SELECT ID FROM ReleaseTask"));
    // Terminal 1 was in both tasks; both rows left belong to task 1, so rows are deleted by task
    // and not by terminal.
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), column("SELECT TaskID FROM ReleaseDevice"));
    // The recorder is local to the test while the manager lives on, so it must be taken off before
    // it goes out of scope.
    manager()->unregisterObserver(&recorder);
}

TEST_F(ReleaseTaskManagerTest, UninitCancelsReleasingTasksAndTheirUnfinishedTerminalsOnly)
{
    auto pReleasing = manager()->createTask(info("releasing", {1, 2, 3}));
    auto pDone = manager()->createTask(info("done", {1}));
    ASSERT_TRUE(pReleasing && pDone);
    // Sets up one terminal of each kind: 1 has ended, 2 is under way and 3 has not begun. One
    // releasing terminal is enough to make the whole task Releasing.
    pReleasing->setDeviceReleaseStatus(1, Success);
    pReleasing->setDeviceReleaseStatus(2, Releasing);
    ASSERT_EQ(Releasing, pReleasing->getReleaseStatus());
    // With its only terminal failed, this task is finished, and the shutdown must leave it as it
    // is.
    pDone->setDeviceReleaseStatus(1, Failed);
    pReleasing.reset();
    pDone.reset();

    manager()->uninit();
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    manager()->getAllTasks(vecTasks);
    EXPECT_TRUE(vecTasks.empty());
    // The releasing task is stored as canceled (4), the failed one stays 3.
    EXPECT_EQ((std::vector<std::string>{"4", "3"}), column("SELECT ReleaseStatus FROM ReleaseTask ORDER BY ID"));
    // Rows 1 to 3 are the releasing task's: success is kept, while the terminal under way and the
    // one not begun both become 4. Row 4 belongs to the finished task.
    EXPECT_EQ((std::vector<std::string>{"2", "4", "4", "3"}),
              column("SELECT ReleaseStatus FROM ReleaseDevice ORDER BY ID"));
    const std::string strEnded = "The client ended during the release.";
    // A cause is written just for the two terminals the shutdown canceled; those that ended by
    // themselves keep an empty one.
    EXPECT_EQ((std::vector<std::string>{"", strEnded, strEnded, ""}),
              column("SELECT Cause FROM ReleaseDevice ORDER BY ID"));
    EXPECT_FALSE(column("SELECT ReleaseTime FROM ReleaseTask WHERE ID = 1").front().empty());
    manager()->uninit(); // a second uninit does nothing
    ASSERT_TRUE(manager()->loadTasks());
    EXPECT_EQ(Canceled, manager()->getTask(1)->getReleaseStatus());
}

TEST_F(ReleaseTaskManagerTest, ATaskCutShortByTheEndOfTheProgramIsLoadedCanceled)
{
    auto pReleasing = manager()->createTask(info("cut short", {1, 2, 3}));
    ASSERT_TRUE(pReleasing);
    pReleasing->setDeviceReleaseStatus(1, Success);
    pReleasing->setDeviceReleaseStatus(2, Releasing);
    pReleasing.reset();
    restart();
    // The rows as a program that ended without shutting down leaves them,
    // with the time of the task's last change; the task in memory is
    // canceled already, so this restart writes nothing.
    execute("UPDATE ReleaseTask SET ReleaseStatus = 5, ReleaseTime = '2026-12-01 08:00:00'");
    // With terminal 1 still at 2, the rows now read 2, 5, 1; loading turns the 5 and the 1 into 4
    // and keeps the 2.
    execute("UPDATE ReleaseDevice SET ReleaseStatus = 5 WHERE DeviceID = 2");
    execute("UPDATE ReleaseDevice SET ReleaseStatus = 1 WHERE DeviceID = 3");
    restart();

    const auto pLoaded = manager()->getTask(1);
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(Canceled, pLoaded->getReleaseStatus());
    EXPECT_EQ((std::vector<std::string>{"4"}), column("SELECT ReleaseStatus FROM ReleaseTask"));
    EXPECT_EQ((std::vector<std::string>{"2", "4", "4"}), column("SELECT ReleaseStatus FROM ReleaseDevice ORDER BY ID"));
    // Canceled when it was cut short, after its last change, not at the restart.
    EXPECT_EQ((std::vector<std::string>{"2026-12-01 08:00:00"}), column("SELECT ReleaseTime FROM ReleaseTask"));
    // What the operator reads of each terminal says the client ended, not
    // that anyone cancelled; the finished terminal keeps its own end.
    const std::string strEnded = "The client ended during the release.";
    EXPECT_EQ((std::vector<std::string>{"", strEnded, strEnded}),
              column("SELECT Cause FROM ReleaseDevice ORDER BY ID"));
    // Expected texts for terminals 1 to 3, hence the index nDevice - 1 below. They join the
    // state's words and the stored cause with one space.
    const char* const aszRead[] = {"publishing succeeded.", "publishing canceled. The client ended during the release.",
                                   "publishing canceled. The client ended during the release."};
    for (int nDevice = 1; nDevice <= 3; ++nDevice) {
        ReleaseDeviceInfo device;
        ASSERT_TRUE(pLoaded->findReleaseDevice(nDevice, device));
        EXPECT_EQ(aszRead[nDevice - 1], deviceStateText(device.nReleaseStatus, device.strCause).toStdString());
    }
}

// The client ended after every terminal of a releasing task had ended and
// been stored, but before the task's own state was: the next start gives the
// task the state its terminals give it, with the time of its last stored
// change, and cancels nothing.
TEST_F(ReleaseTaskManagerTest, AReleasingTaskWhoseTerminalsAllEndedIsLoadedAsTheyEnded)
{
    struct SCase
    {
        const char* szTerminals; // stored states of terminals 1, 2, 3
        int nLoaded;
    };
    // One failed terminal among successes makes the task Failed, and one canceled terminal makes
    // it Canceled.
    const SCase cases[] = {
        {"2 2 2", Success}, {"2 3 2", Failed}, {"2 4 2", Canceled}, // the operator's cancel, without a cause
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szTerminals);
        // The states are part of the name because tasks of earlier cases stay in the registry and
        // names must be unique.
        auto pTask = manager()->createTask(info(std::string("ended ") + c.szTerminals, {1, 2, 3}));
        ASSERT_TRUE(pTask);
        const int nTask = pTask->getTaskId();
        pTask.reset();
        const std::string strTask = std::to_string(nTask);
        // In memory the task is still NotRelease, so the shutdown inside restart has nothing to
        // cancel and leaves these rows as written.
        execute("UPDATE ReleaseTask SET ReleaseStatus = 5, ReleaseTime = '2026-12-01 08:00:00' WHERE ID = " + strTask);
        // The state of terminal n is the character at 2 * (n - 1): in "2 3 2" terminal 2 reads
        // index 2, the '3'.
        for (int nDevice = 1; nDevice <= 3; ++nDevice)
            execute("UPDATE ReleaseDevice SET ReleaseStatus = " + std::string(1, c.szTerminals[2 * (nDevice - 1)]) +
                    " WHERE TaskID = " + strTask + " AND DeviceID = " + std::to_string(nDevice));
        restart();

        const auto pLoaded = manager()->getTask(nTask);
        ASSERT_TRUE(pLoaded);
        EXPECT_EQ(c.nLoaded, pLoaded->getReleaseStatus());
        // The state alone cannot tell this: in the "2 4 2" case the task is Canceled, yet by the
        // operator and not by the client's end.
        EXPECT_FALSE(pLoaded->wasCutShortByTheClient());
        // State and time are joined into one text so that a single query checks both, as in "3
        // 2026-12-01 08:00:00".
        EXPECT_EQ((std::vector<std::string>{std::to_string(c.nLoaded) + " 2026-12-01 08:00:00"}),
                  column("SELECT ReleaseStatus || ' ' || ReleaseTime FROM ReleaseTask WHERE ID = " + strTask));
        // Joins the stored states back into the form of the case's text, which shows that loading
        // changed no terminal.
        std::string strStored;
        for (const std::string& strState :
             column("SELECT ReleaseStatus FROM ReleaseDevice WHERE TaskID = " + strTask + " ORDER BY ID"))
            strStored += (strStored.empty() ? "" : " ") + strState;
        EXPECT_EQ(c.szTerminals, strStored);
        EXPECT_EQ((std::vector<std::string>{"", "", ""}),
                  column("SELECT Cause FROM ReleaseDevice WHERE TaskID = " + strTask + " ORDER BY ID"));
    }
}

// Triggers make the database refuse chosen writes while reads go on working, so memory, rows and
// notices can be compared after each refusal.
TEST_F(ReleaseTaskManagerTest, ADatabaseThatRefusesWritesMakesCreateTaskFailCleanly)
{
    CNoticeRecorder recorder;
    ASSERT_TRUE(manager()->registerObserver(&recorder));
    auto pExisting = manager()->createTask(info("existing", {5}));
    ASSERT_TRUE(pExisting);
    // Refuses terminal rows but not task rows, so a creation fails partway and has to undo the
    // task row as well.
    execute("CREATE TRIGGER refuse BEFORE INSERT ON ReleaseDevice BEGIN SELECT RAISE(ABORT, 'refused'); END");
    execute("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON ReleaseTask BEGIN SELECT RAISE(ABORT, 'refused'); END");

    std::string strError;
    EXPECT_FALSE(manager()->createTask(info("refused", {1, 2}), &strError));
    EXPECT_FALSE(strError.empty());
    // The name must be free again after the failure, or the operator could not try once more with
    // it.
    EXPECT_FALSE(manager()->isTaskNameUsed("refused"));
    std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
    manager()->getAllTasks(vecTasks);
    EXPECT_EQ(1u, vecTasks.size());
    EXPECT_EQ((std::vector<std::string>{"1"}), column("SELECT ID FROM ReleaseTask")); // rolled back

    // A refused state change leaves memory as it was and posts nothing.
    EXPECT_FALSE(pExisting->setTaskReleaseStatus(Failed, "2026-01-01 00:00:00"));
    EXPECT_EQ(NotRelease, pExisting->getReleaseStatus());
    EXPECT_EQ("", pExisting->getReleaseTime());
    drainNotices();
    // The one notice is for creating "existing"; neither the refused creation nor the refused
    // change adds another.
    EXPECT_EQ((std::vector<std::string>{"manager:0:1"}), recorder.notices());

    // The trigger on updates may stay, since creating a task goes through with it in place.
    execute("DROP TRIGGER refuse");
    // The same name is accepted now and the id is 2, so the failed attempt used up neither.
    auto pLater = manager()->createTask(info("refused", {1}));
    ASSERT_TRUE(pLater);
    EXPECT_EQ(2, pLater->getTaskId());
    manager()->unregisterObserver(&recorder);
}

TEST_F(ReleaseTaskManagerTest, AProgramIsReleasingWhileAReleasingTaskSendsIt)
{
    // The registry finds a schedule's programs through this shared editor, so it must be running
    // before any case is checked.
    auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    ASSERT_TRUE(pSchedules->initManager());
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    schedule.scheduleType = Datacourt::ScheduleXML::kTypeDaily;
    // The second value of each span is its program, so this schedule plays 21 and 22, while 23 is
    // in no schedule.
    schedule.dailySpans = {{1, 21, "08:00:00", "12:00:00"}, {2, 22, "12:00:00", "18:00:00"}};
    unsigned nSchedule = 0;
    ASSERT_TRUE(pSchedules->writeScheduleFile(schedule, &nSchedule));
    struct Case
    {
        int nType;
        int nSource;
        ReleaseStatus eState;
        std::vector<unsigned> releasing; // of the programs 21, 22, 23
    };
    // Schedule and Program tasks lead to their programs through the schedule, and InsertProgram
    // names its program directly. A caption sends none, even with 23 as its source id. Finished
    // tasks count for nothing, and a schedule that cannot be found yields no programs.
    const Case cases[] = {
        {Schedule, int(nSchedule), Releasing, {21, 22}},
        {Program, int(nSchedule), Releasing, {21, 22}},
        {InsertProgram, 23, Releasing, {23}},
        {InsertText, 23, Releasing, {}},
        {Schedule, int(nSchedule), Success, {}},
        {InsertProgram, 23, Canceled, {}},
        {Schedule, int(nSchedule) + 1, Releasing, {}}, // its schedule is gone
    };
    int nTask = 0;
    for (const Case& c : cases) {
        // Read before the increment below, so the trace counts cases from 0 while task names count
        // from 1.
        SCOPED_TRACE(nTask);
        auto pTask = manager()->createTask(info("task " + std::to_string(++nTask), {1}, c.nType, c.nSource));
        ASSERT_TRUE(pTask);
        ASSERT_TRUE(pTask->setTaskReleaseStatus(c.eState, std::string()));
        // All three programs are asked for in each case, so a program wrongly reported as
        // releasing fails the test as much as a missed one.
        for (unsigned nProgram : {21u, 22u, 23u})
            EXPECT_EQ(std::count(c.releasing.begin(), c.releasing.end(), nProgram) > 0,
                      manager()->isProgramReleasing(nProgram))
                << nProgram;
        // Deleted before the next case; otherwise the first task, still releasing, would keep 21
        // and 22 reported as releasing.
        ASSERT_TRUE(manager()->deleteTask(pTask->getTaskId()));
    }
    pSchedules->unInitManager();
}

} // namespace Dispatchly

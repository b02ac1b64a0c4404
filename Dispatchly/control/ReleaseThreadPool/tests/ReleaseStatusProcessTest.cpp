#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"

#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
#include "logical/ReleaseTask/ReleaseTexts.h"
#include "logical/ReleaseTask/tests/ReleaseTaskFixture.h"

#include <CBackgroundWorkGroup.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <ovixhub/ID.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <set>
#include <thread>

namespace Dispatchly {

namespace {

Datacourt::UploadState record(int nType, int nLink, unsigned nSourceId, unsigned nSequence = 0, unsigned nKind = 1)
{
    Datacourt::UploadState state;
    state.strDevAccount = "T-1";
    state.nLinkHandle = nLink;
    state.type = nType;
    state.nSourceId = nSourceId;
    state.nSequence = nSequence;
    state.nKind = nKind;
    return state;
}

} // namespace

class ReleaseStatusProcessTest : public ReleaseTaskFixture
{
protected:
    // A releasing task of source 7 whose terminal 10 is at nBefore and 11 at nOther.
    CReleaseTaskManager::TaskPtr releasingTask(const std::string& strName, int nBefore, int nOther, int nSourceId = 7)
    {
        auto pTask = manager()->createTask(info(strName, {10, 11}, Schedule, nSourceId));
        EXPECT_TRUE(pTask);
        pTask->setDeviceReleaseStatus(11, static_cast<ReleaseStatus>(nOther));
        pTask->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(nBefore));
        pTask->setTaskReleaseStatus(Releasing, std::string());
        return pTask;
    }
    int terminalState(const CReleaseTaskManager::TaskPtr& pTask, int nDeviceId)
    {
        ReleaseDeviceInfo device;
        EXPECT_TRUE(pTask->findReleaseDevice(nDeviceId, device));
        return device.nReleaseStatus;
    }
    ReleaseStatusProcess::LinkDataRemover remover()
    {
        return [this](int nLink) { m_setRemoved.insert(nLink); };
    }
    // From here on every stored terminal state is also written to History
    // ("<task>:<terminal>:<state>", in store order).
    static void keepHistory()
    {
        execute("CREATE TABLE History (Seq INTEGER PRIMARY KEY AUTOINCREMENT, What TEXT)");
        execute("CREATE TRIGGER keepDevice AFTER UPDATE OF ReleaseStatus ON ReleaseDevice BEGIN INSERT INTO "
                "History (What) VALUES (NEW.TaskID || ':' || NEW.DeviceID || ':' || NEW.ReleaseStatus); END");
    }
    // The states stored for one terminal of a task since keepHistory, in order.
    static std::vector<std::string> history(const CReleaseTaskManager::TaskPtr& pTask, int nDeviceId)
    {
        const std::string strPrefix = std::to_string(pTask->getTaskId()) + ":" + std::to_string(nDeviceId) + ":";
        std::vector<std::string> vecStates;
        for (const std::string& strWhat : column("SELECT What FROM History ORDER BY Seq"))
            if (strWhat.rfind(strPrefix, 0) == 0)
                vecStates.push_back(strWhat.substr(strPrefix.size()));
        return vecStates;
    }
    static std::string storedTask(int nTaskId)
    {
        const auto vecStates = column("SELECT ReleaseStatus FROM ReleaseTask WHERE ID = " + std::to_string(nTaskId));
        return vecStates.empty() ? std::string() : vecStates.front();
    }
    // Runs the change on a thread of its own and returns once it sleeps (on
    // the task's store, held by a store in progress) or ended (it found
    // nothing to change).
    static std::future<void> queued(const std::function<void()>& change)
    {
        auto pTid = std::make_shared<std::atomic<long>>(0);
        std::future<void> done = std::async(std::launch::async, [pTid, change] {
            *pTid = syscall(SYS_gettid);
            change();
        });
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!asleep(*pTid) && done.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < tEnd)
            std::this_thread::yield();
        EXPECT_TRUE(asleep(*pTid) || done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            << "the change neither waited for the store in progress nor ended";
        return done;
    }

    std::set<int> m_setRemoved;
};

TEST_F(ReleaseStatusProcessTest, EachUploadTypeMovesTheTerminalAndThenItsTask)
{
    struct SCase
    {
        int nType;
        int nBefore; // terminal 10
        int nOther;  // terminal 11
        int nAfter;  // terminal 10
        int nTaskState;
        bool bLinkRemoved;
    };
    const SCase cases[] = {
        {100, Releasing, Success, Success, Success, true},      {100, Releasing, Failed, Success, Failed, true},
        {100, Releasing, Releasing, Success, Releasing, true},  {101, NotRelease, Success, Releasing, Releasing, false},
        {102, Releasing, Success, Failed, Failed, true},        {103, Releasing, Success, Failed, Failed, true},
        {104, Releasing, Success, Canceled, Canceled, true},    {105, Releasing, Success, Failed, Failed, true},
        {106, Releasing, Success, Failed, Failed, true},        {107, Releasing, Success, Failed, Failed, true},
        {150, Releasing, Success, Releasing, Releasing, false}, // unknown: ignored
        {101, Success, Releasing, Success, Releasing, false},   // a late 101 is harmless
        {102, Failed, Success, Failed, Failed, true},           // a finished terminal keeps its state
    };
    int nCase = 0;
    for (const SCase& c : cases) {
        const std::string strName = "case " + std::to_string(nCase++);
        auto pTask = releasingTask(strName, c.nBefore, c.nOther, 100 + nCase);
        m_setRemoved.clear();
        Datacourt::UploadState result = record(c.nType, 5, 100 + nCase);
        result.strCause = "cause of " + strName;
        ReleaseStatusProcess::updateReleaseStatus(result, 10, remover());
        EXPECT_EQ(c.nAfter, terminalState(pTask, 10)) << strName;
        // A failure the record made carries its cause; no other result leaves one.
        const bool bFailedHere = c.nAfter == Failed && c.nBefore != Failed;
        EXPECT_EQ(pTask->deviceFailureCause(10), bFailedHere ? result.strCause : std::string()) << strName;
        EXPECT_EQ(c.nOther, terminalState(pTask, 11)) << strName;
        EXPECT_EQ(c.nTaskState, pTask->getReleaseStatus()) << strName;
        EXPECT_EQ(c.bLinkRemoved, m_setRemoved.count(5) == 1) << strName;
        EXPECT_EQ(
            std::to_string(c.nTaskState),
            column("SELECT ReleaseStatus FROM ReleaseTask WHERE ID = " + std::to_string(pTask->getTaskId())).front())
            << strName;
    }
}

TEST_F(ReleaseStatusProcessTest, ARecordChangesOnlyTheTaskOfItsOwnRelease)
{
    auto pFirst = releasingTask("first", Releasing, Releasing, 7);
    auto pSecond = releasingTask("second", Releasing, Releasing, 8);
    auto pWithout = manager()->createTask(info("without", {11}, Schedule, 8));
    pWithout->setTaskReleaseStatus(Releasing, "2026-01-01 00:00:00");

    ReleaseStatusProcess::updateReleaseStatus(record(100, 3, 8), 10, remover());
    EXPECT_EQ(Releasing, terminalState(pFirst, 10));
    EXPECT_EQ(Success, terminalState(pSecond, 10));
    EXPECT_EQ("2026-01-01 00:00:00", pWithout->getReleaseTime());

    // With the command's sequence recorded, another sequence is not this release.
    pFirst->setDeviceSequence(10, 1234);
    ReleaseStatusProcess::updateReleaseStatus(record(102, 4, 7, 999), 10, remover());
    EXPECT_EQ(Releasing, terminalState(pFirst, 10));
    ReleaseStatusProcess::updateReleaseStatus(record(102, 4, 7, 1234), 10, remover());
    EXPECT_EQ(Failed, terminalState(pFirst, 10));
    // A program release (kind 2) does not match a schedule task of the same id.
    ReleaseStatusProcess::updateReleaseStatus(record(100, 6, 7, 1234, 2), 11, remover());
    EXPECT_EQ(Releasing, terminalState(pFirst, 11));
    EXPECT_EQ((std::set<int>{3, 4, 6}), m_setRemoved);
}

// The operator republishes while the last record of the terminal's earlier
// link is being applied: the record found its task before the republish
// recorded the new command's sequence and is applied after it (here held
// by another store in progress, as a loaded worker would be). The
// terminal stays on its way with the republish; before, the earlier link's
// failure ended it and the task.
TEST_F(ReleaseStatusProcessTest, ARecordOvertakenByARepublishLeavesTheRepublish)
{
    auto pTask = releasingTask("gate", Releasing, Releasing);
    pTask->setDeviceSequence(10, 1000);
    ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Begin()); // the disk is slow
    std::atomic<long> nStore{0};
    auto store = std::async(std::launch::async, [&] {
        nStore = syscall(SYS_gettid);
        return pTask->setDeviceReleaseStatus(11, Success);
    });
    ASSERT_TRUE(waitAsleep(nStore));
    std::atomic<long> nRecord{0};
    auto apply = std::async(std::launch::async, [&] {
        nRecord = syscall(SYS_gettid);
        Datacourt::UploadState cut = record(102, 8, 7, 1000);
        cut.strCause = "The link was cut before the terminal had every file.";
        ReleaseStatusProcess::updateReleaseStatus(cut, 10, remover());
    });
    const bool bRecordWaits = waitAsleep(nRecord); // its task found, waiting to store
    pTask->setDeviceSequence(10, 2000);            // the republish, as the status dialog records it
    ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Commit());
    EXPECT_TRUE(store.get());
    apply.get();
    EXPECT_TRUE(bRecordWaits);
    EXPECT_EQ(Releasing, terminalState(pTask, 10));
    EXPECT_EQ(Releasing, pTask->getReleaseStatus());
    EXPECT_EQ(std::string(), pTask->deviceFailureCause(10));
    // The republish's own result still lands.
    ReleaseStatusProcess::updateReleaseStatus(record(100, 9, 7, 2000), 10, remover());
    EXPECT_EQ(Success, terminalState(pTask, 10));
    EXPECT_EQ(Success, pTask->getReleaseStatus());
}

// A terminal whose link broke before the first answer tries again with the
// same command: the old link (4) ends failed after the new one (5) began,
// and the new one then succeeds. The terminal ends published, also when the
// old link's failure had ended the task; a success of another command, or a
// terminal the operator cancelled, stays as it is.
TEST_F(ReleaseStatusProcessTest, TheRetrysSuccessReplacesTheAbandonedLinksFailure)
{
    struct SCase
    {
        const char* pName;
        int nOther;              // terminal 11
        unsigned nRetrySequence; // the command sent was 500
        int nCancelledBefore;    // 1: the operator cancels terminal 10 before the retry ends
        int nAfterFailure;       // task, after the old link's failure
        int nTerminal;           // terminal 10 at the end
        int nTask;               // task at the end
    };
    const SCase cases[] = {
        {"other terminal releasing", Releasing, 500, 0, Releasing, Success, Releasing},
        {"other terminal published", Success, 500, 0, Failed, Success, Success},
        {"other terminal failed", Failed, 500, 0, Failed, Success, Failed},
        {"another command's success", Success, 501, 0, Failed, Failed, Failed},
        {"cancelled by the operator", Success, 500, 1, Failed, Canceled, Canceled},
    };
    int nSource = 300;
    for (const SCase& c : cases) {
        auto pTask = releasingTask(c.pName, Releasing, c.nOther, ++nSource);
        pTask->setDeviceSequence(10, 500);
        m_setRemoved.clear();
        ReleaseStatusProcess::updateReleaseStatus(record(101, 4, nSource, 500), 10, remover());
        ReleaseStatusProcess::updateReleaseStatus(record(101, 5, nSource, 500), 10, remover());
        ReleaseStatusProcess::updateReleaseStatus(record(102, 4, nSource, 500), 10, remover());
        EXPECT_EQ(Failed, terminalState(pTask, 10)) << c.pName;
        EXPECT_EQ(c.nAfterFailure, pTask->getReleaseStatus()) << c.pName;
        if (c.nCancelledBefore)
            pTask->setDeviceReleaseStatus(10, Canceled);
        ReleaseStatusProcess::updateReleaseStatus(record(100, 5, nSource, c.nRetrySequence), 10, remover());
        // A late record of the old link changes nothing any more.
        ReleaseStatusProcess::updateReleaseStatus(record(102, 4, nSource, 500), 10, remover());
        EXPECT_EQ(c.nTerminal, terminalState(pTask, 10)) << c.pName;
        EXPECT_EQ(c.nOther, terminalState(pTask, 11)) << c.pName;
        EXPECT_EQ(c.nTask, pTask->getReleaseStatus()) << c.pName;
        EXPECT_EQ(std::to_string(c.nTerminal),
                  column("SELECT ReleaseStatus FROM ReleaseDevice WHERE TaskID = " +
                         std::to_string(pTask->getTaskId()) + " AND DeviceID = 10")
                      .front())
            << c.pName;
        EXPECT_EQ(
            std::to_string(c.nTask),
            column("SELECT ReleaseStatus FROM ReleaseTask WHERE ID = " + std::to_string(pTask->getTaskId())).front())
            << c.pName;
    }
}

TEST_F(ReleaseStatusProcessTest, ARecordThatChangesNothingWritesAndPostsNothing)
{
    auto pTask = releasingTask("quiet", Releasing, Releasing);
    CNoticeRecorder recorder;
    pTask->registerObserver(&recorder);
    drainNotices();
    recorder.clear();
    execute("CREATE TABLE Writes (What TEXT)");
    execute("CREATE TRIGGER watchTask AFTER UPDATE ON ReleaseTask BEGIN INSERT INTO Writes VALUES ('task'); END");
    execute("CREATE TRIGGER watchDevice AFTER UPDATE ON ReleaseDevice BEGIN INSERT INTO Writes VALUES ('device'); "
            "END");
    for (int n = 0; n < 3; ++n)
        ReleaseStatusProcess::updateReleaseStatus(record(101, 9, 7), 10, remover());
    drainNotices();
    EXPECT_TRUE(recorder.notices().empty());
    EXPECT_TRUE(column("SELECT What FROM Writes").empty());
    EXPECT_TRUE(m_setRemoved.empty());
    pTask->unregisterObserver(&recorder);
}

TEST_F(ReleaseStatusProcessTest, ResultsAppliedAtOnceOnManyWorkersEndTheTaskAndAreAnnouncedInThatOrder)
{
    // Each terminal's last result lands on a worker of its own at the same
    // moment: whatever the interleaving, the task ends finished, stored and
    // announced last as finished, so neither the page nor the registry keep
    // a stale "releasing".
    constexpr int kTerminals = 8;
    std::vector<int> vecIds;
    for (int i = 0; i < kTerminals; ++i)
        vecIds.push_back(100 + i);
    for (int nRound = 0; nRound < 10; ++nRound) {
        const std::string strName = "round " + std::to_string(nRound);
        auto pTask = manager()->createTask(info(strName, vecIds));
        ASSERT_TRUE(pTask);
        for (int nId : vecIds)
            pTask->setDeviceReleaseStatus(nId, Releasing);
        CNoticeRecorder recorder;
        pTask->registerObserver(&recorder);
        std::atomic<bool> bGo{false};
        std::vector<std::thread> workers;
        for (int i = 0; i < kTerminals; ++i) {
            // One terminal fails, so the derived state is not simply the last one written.
            const int nType = i == 3 ? 102 : 100;
            workers.emplace_back([&bGo, nType, i, &vecIds] {
                while (!bGo)
                    std::this_thread::yield();
                ReleaseStatusProcess::updateReleaseStatus(record(nType, 20 + i, 7), vecIds[size_t(i)], {});
            });
        }
        bGo = true;
        for (std::thread& worker : workers)
            worker.join();
        drainNotices();
        pTask->unregisterObserver(&recorder);
        EXPECT_EQ(Failed, pTask->getReleaseStatus()) << strName;
        EXPECT_EQ(
            "3",
            column("SELECT ReleaseStatus FROM ReleaseTask WHERE ID = " + std::to_string(pTask->getTaskId())).front())
            << strName;
        std::string strLastTaskNotice;
        for (const std::string& strNotice : recorder.notices())
            if (strNotice.rfind(std::to_string(pTask->getTaskId()) + ":-1:", 0) == 0)
                strLastTaskNotice = strNotice;
        EXPECT_EQ(std::to_string(pTask->getTaskId()) + ":-1:3", strLastTaskNotice) << strName;
    }
}

TEST_F(ReleaseStatusProcessTest, RecordsReachTheTasksThroughTheProgressPoolAndTheWorkGroup)
{
    auto* pScreens = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    ASSERT_TRUE(pScreens->initManager());
    Datacourt::DeviceParam param;
    param.strDevAccount = "T-1";
    param.strDeviceId = "T-1";
    param.strIp = "127.0.0.1";
    const auto pDevice = pScreens->createDevice("terminal", param);
    ASSERT_TRUE(pDevice);
    auto pTask = manager()->createTask(info("pooled", {pDevice->getID()}));
    pTask->setDeviceReleaseStatus(pDevice->getID(), Releasing);

    auto* pProcess = ReleaseStatusProcess::CreateInstance();
    std::set<int> setRemoved;
    std::mutex removedMutex;
    pProcess->setLinkDataRemover([&](int nLink) {
        std::lock_guard<std::mutex> lock(removedMutex);
        setRemoved.insert(nLink);
    });
    EXPECT_EQ(qMetaTypeId<ovixhub::ID>(), QMetaType::type("ovixhub::ID"));
    EXPECT_EQ(8, releaseWorkGroup()->getThreadCount());

    auto* pPool = Datacourt::CGetUploadProcessThreadPool::Instance();
    emit pPool->signalUploadStateUpdate(record(100, 0, 7)); // no connection: ignored
    Datacourt::UploadState other = record(100, 2, 7);
    other.strDevAccount = "nobody"; // not registered: ignored
    emit pPool->signalUploadStateUpdate(other);
    emit pPool->signalUploadStateUpdate(record(100, 1, 7));

    QElapsedTimer timer;
    timer.start();
    while (pTask->getReleaseStatus() != Success && timer.elapsed() < 30000) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
    EXPECT_EQ(Success, pTask->getReleaseStatus());
    EXPECT_EQ(Success, terminalState(pTask, pDevice->getID()));
    timer.restart();
    while (true) {
        {
            std::lock_guard<std::mutex> lock(removedMutex);
            if (!setRemoved.empty() || timer.elapsed() > 30000)
                break;
        }
        std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(removedMutex);
    EXPECT_EQ((std::set<int>{1}), setRemoved);
    ReleaseStatusProcess::DeleteInstance();
    pScreens->unInitManager();
}

// Two changes of terminal 10 both find the task while another store holds
// the task's store (a loaded worker, a slow disk) and are applied one after
// the other. Whatever order they are then applied in, a finished terminal
// is never overruled: the operator's cancel stays against a late result of
// the link it cut, and the retry's success stays against the abandoned
// link's failure (which it replaces when that comes first). The stored
// history shows no final state taken back.
TEST_F(ReleaseStatusProcessTest, ChangesThatFoundTheTaskAtOnceNeverOverruleAFinishedTerminal)
{
    struct SCase
    {
        const char* pName;
        int nFirstType; // 0: the operator cancels terminal 10
        int nLateType;  // the late record's type (link 4, or 5 after a failure)
        int nTerminal;
        int nTask;
    };
    const SCase cases[] = {
        {"cancel, then the cut link's failure", 0, 102, Canceled, Canceled},
        {"cancel, then a success", 0, 100, Canceled, Canceled},
        {"cancel, then progress", 0, 101, Canceled, Canceled},
        {"cancel, then the cut link's cancel record", 0, 104, Canceled, Canceled},
        {"the retry's success, then the abandoned link's failure", 100, 102, Success, Success},
        {"the abandoned link's failure, then the retry's success", 102, 100, Success, Success},
        {"a failure, then the same link's progress", 102, 101, Failed, Failed},
    };
    keepHistory();
    int nSource = 400;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        auto pTask = releasingTask(c.pName, Releasing, Releasing, ++nSource);
        pTask->setDeviceSequence(10, 700);
        execute("DELETE FROM History");
        const auto apply = [this, nSource](int nType, int nLink) {
            Datacourt::UploadState result = record(nType, nLink, nSource, 700);
            result.strCause = "link " + std::to_string(nLink) + " broke";
            ReleaseStatusProcess::updateReleaseStatus(result, 10, remover());
        };
        ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Begin());
        std::future<void> store = queued([&] { pTask->setDeviceReleaseStatus(11, Success); });
        std::future<void> first = queued([&] {
            if (c.nFirstType == 0)
                pTask->setDeviceReleaseStatus(10, Canceled);
            else
                apply(c.nFirstType, c.nFirstType == 100 ? 5 : 4);
        });
        std::future<void> late = queued([&] { apply(c.nLateType, c.nLateType == 100 ? 5 : 4); });
        ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Commit());
        store.get();
        first.get();
        late.get();

        EXPECT_EQ(c.nTerminal, terminalState(pTask, 10));
        EXPECT_EQ(c.nTask, pTask->getReleaseStatus());
        EXPECT_EQ(std::to_string(c.nTask), storedTask(pTask->getTaskId()));
        // The failure's cause stays only with a failure.
        EXPECT_EQ(c.nTerminal == Failed ? std::string("link 4 broke") : std::string(), pTask->deviceFailureCause(10));
        const std::vector<std::string> vecStored = history(pTask, 10);
        ASSERT_FALSE(vecStored.empty());
        EXPECT_EQ(std::to_string(c.nTerminal), vecStored.back());
        const auto itFinal = std::find(vecStored.begin(), vecStored.end(), std::to_string(c.nTerminal));
        EXPECT_EQ(vecStored.end() - 1, itFinal) << "a final state was taken back before it was stored again";
    }
}

// The client ends (CReleaseTaskManager::uninit) while the last failure of a
// terminal's link arrives, both held by a store in progress: the record
// found the task before the end and waits with it to be applied, or came
// after the end took the task from the registry. The terminal keeps its
// first end: failed with the link's cause, or cancelled by the client's end,
// which a late failure no longer changes. The task is stored as its
// terminals give it, and is loaded so at the next start.
TEST_F(ReleaseStatusProcessTest, ALateFailureAndTheClientsEndLeaveEachTerminalItsFirstEnd)
{
    const std::string strEnded = clientEndedCause();
    keepHistory();
    for (bool bUninitFirst : {false, true}) {
        SCOPED_TRACE(bUninitFirst ? "the end queued first" : "the record queued first");
        auto pTask =
            releasingTask(bUninitFirst ? "end first" : "record first", Releasing, Releasing, bUninitFirst ? 501 : 502);
        const int nTaskId = pTask->getTaskId();
        pTask->setDeviceSequence(10, 800);
        execute("DELETE FROM History");
        Datacourt::UploadState cut = record(102, 4, bUninitFirst ? 501 : 502, 800);
        cut.strCause = "The link was cut before the terminal had every file.";
        ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Begin());
        std::future<void> store = queued([&] { pTask->setDeviceReleaseStatus(12, Success); }); // no such terminal
        std::future<void> first, second;
        const auto end = [] { manager()->uninit(); };
        const auto late = [&] { ReleaseStatusProcess::updateReleaseStatus(cut, 10, remover()); };
        if (bUninitFirst) {
            first = queued(end);
            second = queued(late);
        } else {
            first = queued(late);
            second = queued(end);
        }
        ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Commit());
        store.get();
        first.get();
        second.get();

        const std::vector<std::string> vecStored = history(pTask, 10);
        ASSERT_FALSE(vecStored.empty());
        EXPECT_EQ(1u, vecStored.size()) << "terminal 10 ended more than once";
        const int nEnd = std::stoi(vecStored.back());
        ASSERT_TRUE(nEnd == Failed || nEnd == Canceled) << nEnd;
        EXPECT_EQ(nEnd == Failed ? cut.strCause : strEnded, pTask->deviceFailureCause(10));
        EXPECT_EQ(Canceled, terminalState(pTask, 11)); // it was on its way
        EXPECT_EQ(strEnded, pTask->deviceFailureCause(11));
        // Both ended: the first failed or cancelled terminal in the list decides.
        EXPECT_EQ(std::to_string(nEnd), storedTask(nTaskId));
        pTask.reset();
        ASSERT_TRUE(manager()->loadTasks());
        const auto pLoaded = manager()->getTask(nTaskId);
        ASSERT_TRUE(pLoaded);
        EXPECT_EQ(nEnd, pLoaded->getReleaseStatus());
        EXPECT_EQ(nEnd, terminalState(pLoaded, 10));
    }
}

// Several releasing tasks send the same source to terminal 10: a record
// reaches the one whose release it is, by kind and sequence, never a newer
// task of another kind or one that recorded another sequence.
TEST_F(ReleaseStatusProcessTest, ARecordReachesItsOwnReleaseAmongTasksOfTheSameSource)
{
    struct SCase
    {
        const char* pName;
        int nNewerType;
        uint32_t nNewerSequence; // 0: none recorded yet for terminal 10
        int nNewerBefore;        // terminal 10 of the newer task
        int nRecordType;
        unsigned nKind;
        uint32_t nSequence;
        int nOlderAfter; // terminal 10 of the older task (a schedule, sequence 100)
        int nNewerAfter;
    };
    const SCase cases[] = {
        {"a newer schedule release", Schedule, 200, Releasing, 102, 1, 100, Failed, Releasing},
        {"the newer one's own result", Schedule, 200, Releasing, 100, 1, 200, Releasing, Success},
        {"a newer one-program release", Program, 200, Releasing, 100, 1, 100, Success, Releasing},
        {"a newer cut-in of the program with the same id", InsertProgram, 0, Releasing, 102, 1, 100, Failed, Releasing},
        {"the cut-in's own result", InsertProgram, 300, Releasing, 100, 2, 300, Releasing, Success},
        {"a program record beside a caption task", InsertText, 0, Releasing, 100, 2, 100, Releasing, Releasing},
    };
    int nSource = 600;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        ++nSource;
        auto pOlder = releasingTask(std::string("older: ") + c.pName, Releasing, Releasing, nSource);
        pOlder->setDeviceSequence(10, 100);
        pOlder->setDeviceSequence(11, 101);
        auto pNewer = manager()->createTask(info(std::string("newer: ") + c.pName, {10, 11}, c.nNewerType, nSource));
        ASSERT_TRUE(pNewer);
        pNewer->setDeviceSequence(11, 201);
        pNewer->setDeviceReleaseStatus(11, Releasing);
        if (c.nNewerSequence != 0)
            pNewer->setDeviceSequence(10, c.nNewerSequence);
        pNewer->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(c.nNewerBefore));
        ASSERT_EQ(Releasing, pNewer->getReleaseStatus());

        ReleaseStatusProcess::updateReleaseStatus(record(c.nRecordType, 3, nSource, c.nSequence, c.nKind), 10,
                                                  remover());
        EXPECT_EQ(c.nOlderAfter, terminalState(pOlder, 10));
        EXPECT_EQ(c.nNewerAfter, terminalState(pNewer, 10));
        EXPECT_EQ(Releasing, terminalState(pOlder, 11));
        EXPECT_EQ(Releasing, terminalState(pNewer, 11));
    }
}

// Two tasks release the same schedule: the newer one's release job has sent
// its command to terminal 11 but not yet to terminal 10, so no sequence is
// recorded for 10 there. A result of the older task's link to terminal 10
// carries the sequence the older task recorded: it is the older task's
// (its failure, or the retry's success after the abandoned link's failure
// ended it). Landing on the newer task instead would end a terminal there
// that was sent nothing, and leave the older task without the result for
// good (releasing, its schedule undeletable, or failed).
TEST_F(ReleaseStatusProcessTest, AnOlderReleasesResultDoesNotLandOnANewerTaskNotYetSentToTheTerminal)
{
    struct SCase
    {
        const char* pName;
        int nOlderBefore; // terminal 10 of the older task; its terminal 11 has succeeded
        int nRecordType;
        int nOlderAfter;
    };
    const SCase cases[] = {
        {"the link's failure", Releasing, 102, Failed},
        {"the retry's success after the abandoned link's failure", Failed, 100, Success},
    };
    int nSource = 700;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        ++nSource;
        auto pOlder = releasingTask(std::string("older: ") + c.pName, Releasing, Success, nSource);
        pOlder->setDeviceSequence(10, 100);
        pOlder->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(c.nOlderBefore));
        auto pNewer = manager()->createTask(info(std::string("newer: ") + c.pName, {10, 11}, Schedule, nSource));
        ASSERT_TRUE(pNewer);
        pNewer->setDeviceSequence(11, 201);
        pNewer->setDeviceReleaseStatus(11, Releasing);
        ASSERT_EQ(Releasing, pNewer->getReleaseStatus());

        ReleaseStatusProcess::updateReleaseStatus(record(c.nRecordType, 3, nSource, 100), 10, remover());
        EXPECT_EQ(c.nOlderAfter, terminalState(pOlder, 10));
        EXPECT_EQ(c.nOlderAfter, pOlder->getReleaseStatus());
        EXPECT_EQ(std::to_string(c.nOlderAfter), storedTask(pOlder->getTaskId()));
        EXPECT_EQ(NotRelease, terminalState(pNewer, 10)) << "a command never sent to it ended";
    }
}

// After a restart no sequence is recorded: a republish of one terminal of a
// task the client's end cut short takes its own result and no result of the
// earlier run's link, and the terminal left alone keeps its end.
TEST_F(ReleaseStatusProcessTest, AfterARestartOnlyTheRepublishsOwnResultLands)
{
    auto pTask = releasingTask("cut short", Releasing, Releasing);
    pTask->setDeviceSequence(10, 1000);
    pTask->setDeviceSequence(11, 1001);
    const int nTaskId = pTask->getTaskId();
    pTask.reset();
    restart();
    auto pLoaded = manager()->getTask(nTaskId);
    ASSERT_TRUE(pLoaded);
    ASSERT_EQ(Canceled, pLoaded->getReleaseStatus());

    // Before the republish the loaded task takes nothing: its terminals ended.
    ReleaseStatusProcess::updateReleaseStatus(record(100, 3, 7, 1000), 10, remover());
    EXPECT_EQ(Canceled, terminalState(pLoaded, 10));
    pLoaded->setDeviceSequence(10, 2000);
    ASSERT_TRUE(pLoaded->setDeviceReleaseStatus(10, Releasing));
    ASSERT_EQ(Releasing, pLoaded->getReleaseStatus());
    ReleaseStatusProcess::updateReleaseStatus(record(102, 4, 7, 1000), 10, remover()); // the earlier run's link
    ReleaseStatusProcess::updateReleaseStatus(record(100, 5, 7, 1001), 11, remover()); // not republished
    EXPECT_EQ(Releasing, terminalState(pLoaded, 10));
    EXPECT_EQ(Canceled, terminalState(pLoaded, 11));
    EXPECT_EQ(Releasing, pLoaded->getReleaseStatus());
    ReleaseStatusProcess::updateReleaseStatus(record(100, 6, 7, 2000), 10, remover());
    EXPECT_EQ(Success, terminalState(pLoaded, 10));
    EXPECT_EQ(Canceled, pLoaded->getReleaseStatus()); // terminal 11 still cut short
    EXPECT_EQ("4", storedTask(nTaskId));
}

} // namespace Dispatchly

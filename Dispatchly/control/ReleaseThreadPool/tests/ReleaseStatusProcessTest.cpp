#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"

#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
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

#include <atomic>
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

} // namespace Dispatchly

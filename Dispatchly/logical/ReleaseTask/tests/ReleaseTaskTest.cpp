/*
 * Checks how a release task derives its state from its terminals, stores it, announces it to
 * observers and ends with its last reference. The TEST_F cases start from one stored, releasing
 * task with terminals 10 and 11 and a recorder registered on it. A change goes from the setter to
 * the database and, as a notice, through the notify loop on another thread, so a test drains the
 * loop before it reads the recorder. Notices are compared as text, task:terminal:state, where
 * terminal -1 means the task itself. The later tests hold the loop, an observer or the database on
 * purpose to fix the timing between threads.
 */
#include "ReleaseTaskFixture.h"

#include <Datacourt/CReleaseDbConn.h>
#include <Keel/CMessageLoopForNotify.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace Dispatchly {

namespace {

// Gives each state its own terminal, with ids from 10 upwards, in the order of the vector: {2, 4,
// 3} makes terminals 10, 11 and 12. The order matters, because the first failed or canceled
// terminal can decide the task.
std::vector<ReleaseDeviceInfo> devicesIn(const std::vector<int>& vecStates)
{
    std::vector<ReleaseDeviceInfo> vecDevices;
    for (std::size_t i = 0; i < vecStates.size(); ++i)
        vecDevices.push_back({-1, 1, static_cast<int>(i) + 10, vecStates[i], ""});
    return vecDevices;
}

struct SDerivation
{
    int nBefore;
    std::vector<int> vecTerminals;
    int nExpected;
};

} // namespace

// The table amounts to an order of rules: a terminal in state 5 makes the task Releasing;
// otherwise a terminal in state 1 keeps the task's old state; otherwise the first 3 or 4 decides;
// otherwise the result is Success. So {2, 4, 3} gives 4 and {2, 3, 4} gives 3, while {3, 5} turns
// even a Failed task back to Releasing.
TEST(ReleaseTaskDerivation, ATerminalStillPublishingKeepsTheTaskReleasingTheFirstFailureDecidesOnceAllEnded)
{
    const SDerivation cases[] = {
        {Releasing, {}, Success},          // no terminals
        {Releasing, {2, 1, 2}, Releasing}, // keeps the old state
        {NotRelease, {2, 1, 2}, NotRelease},
        {Releasing, {2, 3, 5}, Releasing}, // one still publishing: not final
        {Releasing, {5, 3, 2}, Releasing},
        {Failed, {3, 5}, Releasing}, // a republish to the second
        {Canceled, {4, 2, 5}, Releasing},
        {Releasing, {3, 1}, Releasing},   // one not started yet
        {Releasing, {2, 4, 3}, Canceled}, // all ended: the first of 3 and 4 decides
        {Releasing, {2, 3, 4}, Failed},
        {Releasing, {2, 2, 2}, Success},
        {Failed, {1, 1}, Failed},
    };
    for (const SDerivation& c : cases) {
        ReleaseTaskInfo info;
        info.nReleaseStatus = c.nBefore;
        // A fresh task for each case, so the state before comes from info alone and not from the
        // previous case.
        Keel::CScopedRefptr<CReleaseTask> pTask(new CReleaseTask(1, Schedule, info));
        pTask->setReleaseDevices(devicesIn(c.vecTerminals));
        ReleaseStatus eState = NotRelease;
        EXPECT_TRUE(pTask->updateTaskReleaseStataus(eState));
        EXPECT_EQ(c.nExpected, eState) << "before " << c.nBefore << ", " << c.vecTerminals.size() << " terminals";
        // The derived state must also be kept in the task, not only handed out through the
        // parameter.
        EXPECT_EQ(c.nExpected, pTask->getReleaseStatus());
    }
}

namespace {

// Counts its destructions.
class CCountedTask : public CReleaseTask
{
public:
    // The counter is only pointed to, so it has to outlive the task; the test declares it before
    // the references.
    CCountedTask(int nId, int* pDestroyed) : CReleaseTask(nId, InsertText, ReleaseTaskInfo()), m_pDestroyed(pDestroyed)
    {
    }
    ~CCountedTask() override { ++*m_pDestroyed; }
    int* m_pDestroyed;
};

} // namespace

TEST(ReleaseTaskEntity, TheIdIsTheTaskIdAndTheLastReferenceDestroysTheTask)
{
    int nDestroyed = 0;
    Keel::CScopedRefptr<CReleaseTask> pTask(new CCountedTask(17, &nDestroyed));
    EXPECT_EQ(17, pTask->getTaskId());
    EXPECT_EQ(17, pTask->getId());
    EXPECT_TRUE(pTask->isValid());
    EXPECT_TRUE(pTask->HasOneRef());
    // The handle holds a reference of its own. That is why the task survives the reset below and
    // is destroyed only when the handle is deleted.
    auto* pHandle = new CReleaseTaskHandle(pTask);
    EXPECT_FALSE(pTask->HasOneRef());
    EXPECT_EQ(InsertText, pHandle->getReleaseType());
    pTask.reset();
    EXPECT_EQ(0, nDestroyed);
    EXPECT_EQ(17, pHandle->getTaskId());
    delete pHandle;
    EXPECT_EQ(1, nDestroyed);

    Keel::CScopedRefptr<CReleaseTask> pOther(new CCountedTask(18, &nDestroyed));
    pOther->setInvalid();
    EXPECT_FALSE(pOther->isValid());
}

class ReleaseTaskTest : public ReleaseTaskFixture
{
protected:
    // The base fixture comes first because manager() is used right after it. The status change may
    // leave a notice queued when the recorder registers, so the loop is drained and the recorder
    // cleared; each test then starts with no notices.
    void SetUp() override
    {
        ReleaseTaskFixture::SetUp();
        m_pTask = manager()->createTask(info("lobby", {10, 11}));
        ASSERT_TRUE(m_pTask);
        ASSERT_TRUE(m_pTask->setTaskReleaseStatus(Releasing, "2026-01-02 03:04:05"));
        ASSERT_TRUE(m_pTask->registerObserver(&m_recorder));
        drainNotices();
        m_recorder.clear();
    }
    // googletest also runs this when an assertion stopped SetUp, so the task may be null. The
    // recorder leaves the task before the base fixture is torn down.
    void TearDown() override
    {
        if (m_pTask)
            m_pTask->unregisterObserver(&m_recorder);
        m_pTask.reset();
        ReleaseTaskFixture::TearDown();
    }
    int terminalState(int nDeviceId)
    {
        ReleaseDeviceInfo device;
        EXPECT_TRUE(m_pTask->findReleaseDevice(nDeviceId, device));
        return device.nReleaseStatus;
    }
    // Reads the state from the database, where terminalState reads it from the task in memory.
    // Without a row the result is an empty string, which equals no state number.
    std::string storedTerminal(int nDeviceId)
    {
        const auto vecStates =
            column("SELECT ReleaseStatus FROM ReleaseDevice WHERE DeviceID = " + std::to_string(nDeviceId));
        return vecStates.empty() ? std::string() : vecStates.front();
    }

    CNoticeRecorder m_recorder;
    Keel::CScopedRefptr<CReleaseTask> m_pTask;
};

TEST_F(ReleaseTaskTest, DeviceStatusStoresAndAnnouncesTheTerminalThenTheDerivedTask)
{
    struct SCase
    {
        int nOther;       // state of terminal 11 first
        int nSet;         // set on terminal 10
        int nTaskState;   // derived
        bool bTimeFilled; // the time the task ended (2, 3, 4) or of this change while releasing (5)
    };
    const SCase cases[] = {
        {Success, Success, Success, true},     {Success, Failed, Failed, true}, {Success, Canceled, Canceled, true},
        {Success, Releasing, Releasing, true}, {Failed, Success, Failed, true},
    };
    for (const SCase& c : cases) {
        // Terminal 11 is set first and its notices are discarded, so the recorder holds only what
        // the change of terminal 10 causes. With 11 at Success and 10 set to Failed, that is
        // "10:3" and then "-1:3", each after the task id.
        ASSERT_TRUE(m_pTask->setDeviceReleaseStatus(11, static_cast<ReleaseStatus>(c.nOther)));
        drainNotices();
        m_recorder.clear();
        ASSERT_TRUE(m_pTask->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(c.nSet)));
        drainNotices();
        const std::string strTask = std::to_string(m_pTask->getTaskId());
        EXPECT_EQ((std::vector<std::string>{strTask + ":10:" + std::to_string(c.nSet),
                                            strTask + ":-1:" + std::to_string(c.nTaskState)}),
                  m_recorder.notices());
        EXPECT_EQ(c.nSet, terminalState(10));
        EXPECT_EQ(std::to_string(c.nSet), storedTerminal(10));
        EXPECT_EQ(c.nTaskState, m_pTask->getReleaseStatus());
        EXPECT_EQ(c.bTimeFilled, !m_pTask->getReleaseTime().empty()) << c.nSet;
        // The query has no condition, so this also demands that the table holds exactly one task
        // row.
        EXPECT_EQ((std::vector<std::string>{std::to_string(c.nTaskState)}),
                  column("SELECT ReleaseStatus FROM ReleaseTask"));
        EXPECT_EQ((std::vector<std::string>{m_pTask->getReleaseTime()}), column("SELECT ReleaseTime FROM ReleaseTask"));
    }
}

TEST_F(ReleaseTaskTest, UnknownTerminalChangesNothingButTheTaskIsStillDerivedAndAnnounced)
{
    // An unknown id is not an error here: the call returns true, no notice names terminal 99, and
    // only the task's own notice with state 5 follows.
    ASSERT_TRUE(m_pTask->setDeviceReleaseStatus(99, Success));
    drainNotices();
    EXPECT_EQ((std::vector<std::string>{std::to_string(m_pTask->getTaskId()) + ":-1:5"}), m_recorder.notices());
    EXPECT_EQ(NotRelease, terminalState(10));
}

// setUnfinishedDeviceStatus returns whether it changed the terminal. A finished state (2, 3 or 4)
// stays as it is, and setting Releasing on a releasing terminal counts as no change. A change is
// stored, but no notice is sent.
TEST_F(ReleaseTaskTest, UnfinishedDeviceStatusChangesOnlyNotReleasedOrReleasingTerminals)
{
    struct SCase
    {
        int nBefore;
        int nSet;
        bool bChanged;
    };
    const SCase cases[] = {
        {NotRelease, Success, true},   {Releasing, Failed, true}, {Releasing, Canceled, true},
        {Success, Failed, false},      {Failed, Success, false},  {Canceled, Releasing, false},
        {Releasing, Releasing, false},
    };
    for (const SCase& c : cases) {
        // setDeviceReleaseStatus also overwrites finished states, so it can put the terminal into
        // any starting state, whatever the case before left.
        ASSERT_TRUE(m_pTask->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(c.nBefore)));
        drainNotices();
        m_recorder.clear();
        EXPECT_EQ(c.bChanged, m_pTask->setUnfinishedDeviceStatus(10, static_cast<ReleaseStatus>(c.nSet)));
        const int nExpected = c.bChanged ? c.nSet : c.nBefore;
        EXPECT_EQ(nExpected, terminalState(10)) << c.nBefore << " -> " << c.nSet;
        EXPECT_EQ(std::to_string(nExpected), storedTerminal(10));
        drainNotices();
        EXPECT_TRUE(m_recorder.notices().empty());
    }
    const int nTaskState = m_pTask->getReleaseStatus();
    m_pTask->setUnfinishedDeviceStatus(11, Success);
    EXPECT_EQ(nTaskState, m_pTask->getReleaseStatus());
    // Unlike setDeviceReleaseStatus, which returns true for the unknown id 99, this call reports
    // false.
    EXPECT_FALSE(m_pTask->setUnfinishedDeviceStatus(99, Success));
}

TEST_F(ReleaseTaskTest, NoticesArriveInOrderOnTheLoopsOneThread)
{
    CNoticeRecorder second;
    ASSERT_TRUE(m_pTask->registerObserver(&second));
    EXPECT_FALSE(m_pTask->registerObserver(nullptr));
    for (int nState : {Releasing, Failed, Success})
        ASSERT_TRUE(m_pTask->setDeviceReleaseStatus(10, static_cast<ReleaseStatus>(nState)));
    drainNotices();
    // Three changes give six notices, each terminal's followed by its task's.
    const std::string strTask = std::to_string(m_pTask->getTaskId());
    // Terminal 11 has not started: the task stays releasing.
    const std::vector<std::string> vecExpected = {strTask + ":10:5", strTask + ":-1:5", strTask + ":10:3",
                                                  strTask + ":-1:5", strTask + ":10:2", strTask + ":-1:5"};
    EXPECT_EQ(vecExpected, m_recorder.notices());
    EXPECT_EQ(vecExpected, second.notices());
    for (const std::thread::id& id : m_recorder.threads())
        EXPECT_EQ(m_recorder.threads().front(), id);
    EXPECT_NE(std::this_thread::get_id(), m_recorder.threads().front());
    // The observer lives on this stack frame, so it leaves the task before the frame ends.
    m_pTask->unregisterObserver(&second);
}

namespace {

// Holds its first delivery until released; records whether the delivery
// had ended when another thread's unregister returned.
class CBlockingObserver : public CReleaseObserver
{
public:
    void onReleaseTaskChanged(const Param&) override
    {
        // exchange returns the old value, so only the first call goes on. A second pass would
        // throw, since a promise can be set, and its future taken, only once.
        if (m_bBlocked.exchange(true))
            return;
        m_entered.set_value();
        // The limit keeps a failing test from blocking the loop for good.
        m_release.get_future().wait_for(std::chrono::seconds(30));
        // Set as the last step, so true means that the delivery got to its end.
        m_bDeliveryEnded = true;
    }

    std::atomic<bool> m_bBlocked{false};
    std::atomic<bool> m_bDeliveryEnded{false};
    std::promise<void> m_entered;
    std::promise<void> m_release;
};

// Takes itself off the list from inside its delivery.
class CSelfRemovingObserver : public CReleaseObserver
{
public:
    explicit CSelfRemovingObserver(CReleaseTask* pTask) : m_pTask(pTask) { }
    void onReleaseTaskChanged(const Param&) override
    {
        ++m_nCalls;
        // Runs on the delivering thread. Here unregisterObserver must not wait for the running
        // delivery, which is this very call and could then never end.
        m_pTask->unregisterObserver(this);
    }
    CReleaseTask* m_pTask;
    std::atomic<int> m_nCalls{0};
};

} // namespace

TEST_F(ReleaseTaskTest, UnregisterWaitsForARunningDelivery)
{
    CBlockingObserver blocking;
    ASSERT_TRUE(m_pTask->registerObserver(&blocking));
    ASSERT_TRUE(m_pTask->setTaskReleaseStatus(Releasing, std::string()));
    // Goes on only once the delivery is inside the observer, so there is a running delivery to
    // wait for.
    ASSERT_EQ(std::future_status::ready, blocking.m_entered.get_future().wait_for(std::chrono::seconds(30)));
    bool bEndedAtReturn = false;
    // Unregisters on a second thread because the call may block until this thread sets m_release.
    std::thread unregistering([&]() {
        m_pTask->unregisterObserver(&blocking);
        bEndedAtReturn = blocking.m_bDeliveryEnded;
    });
    blocking.m_release.set_value();
    // The join orders the write of the plain bool before the read below.
    unregistering.join();
    EXPECT_TRUE(bEndedAtReturn);

    // Two status changes are announced, but the observer removes itself during the first delivery,
    // so the second must not reach it.
    CSelfRemovingObserver selfRemoving(m_pTask.get());
    ASSERT_TRUE(m_pTask->registerObserver(&selfRemoving));
    ASSERT_TRUE(m_pTask->setTaskReleaseStatus(Releasing, std::string()));
    ASSERT_TRUE(m_pTask->setTaskReleaseStatus(Failed, std::string()));
    drainNotices();
    EXPECT_EQ(1, selfRemoving.m_nCalls);
}

TEST_F(ReleaseTaskTest, NoticesOfADestroyedTaskAreDropped)
{
    // Declared outside the block, so the recorder outlives the task it is registered on.
    CNoticeRecorder recorder;
    {
        Keel::CScopedRefptr<CReleaseTask> pLocal(new CReleaseTask(42, Schedule, info("local", {})));
        pLocal->registerObserver(&recorder);
        // Hold the loop so that the notice is still queued when the task goes.
        std::promise<void> release;
        // A shared_future can be copied into the lambda, so the posted task keeps its own access
        // to the result.
        std::shared_future<void> released = release.get_future().share();
        Keel::CMessageLoopForNotify::Instance()->PostTask(
            [released]() { released.wait_for(std::chrono::seconds(30)); });
        pLocal->setTaskReleaseStatus(Success, std::string()); // updates no row, but is posted
        pLocal->setDeviceReleaseStatus(1, Success);
        // The task has to go before the loop is released; in the other order the queued notices
        // could be delivered while it still exists.
        pLocal.reset();
        release.set_value();
    }
    drainNotices();
    EXPECT_TRUE(recorder.notices().empty());
}

// The GUI's models read tasks while the release workers store results: a
// reader never waits for a store in progress (here ReleaseDB is held busy by
// an open transaction, as a slow disk would) and sees the state before it.
TEST_F(ReleaseTaskTest, ReadersDoNotWaitForAStoreInProgress)
{
    const int nBefore = terminalState(10);
    // If the state were already Success, the reader's result could not show whether it saw the
    // value before or after the store.
    ASSERT_NE(nBefore, Success);
    ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Begin());
    std::atomic<long> nWriter{0};
    auto writer = std::async(std::launch::async, [&] {
        // Publishes the writer's kernel thread id, which waitAsleep takes to watch that thread.
        nWriter = syscall(SYS_gettid);
        ReleaseStatus eTask = Releasing;
        return m_pTask->applyTransferResult(10, 1, 7, 0, Success, eTask); // a schedule of source 7
    });
    const bool bWriterWaits = waitAsleep(nWriter); // in the store, for the database
    auto reader = std::async(std::launch::async, [&] {
        ReleaseDeviceInfo device;
        m_pTask->findReleaseDevice(10, device);
        return std::make_pair(device.nReleaseStatus, m_pTask->getReleaseStatus());
    });
    // A limited wait turns a blocked reader into a false result instead of a test that hangs.
    const bool bRead = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Commits before the results are checked, since the writer can finish only when the database
    // is free and the future of std::async waits for its thread when destroyed.
    ASSERT_TRUE(Datacourt::CReleaseDbConn::Instance()->Commit());
    EXPECT_TRUE(bWriterWaits);
    EXPECT_TRUE(bRead);
    EXPECT_EQ(reader.get(), std::make_pair(nBefore, int(Releasing)));
    // get() waits for the writer to finish, so the next line reads the state after the store.
    EXPECT_TRUE(writer.get());
    EXPECT_EQ(terminalState(10), Success);
}

} // namespace Dispatchly

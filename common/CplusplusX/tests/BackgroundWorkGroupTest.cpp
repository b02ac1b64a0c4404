/*
 * Exercises the work group from outside: priority order, cancelling, failing jobs, refusal after
 * wait, and thread counts. The ordering tests hold a single worker with a CBlocker while they
 * queue jobs, then release it and wait for a drain job or the futures, so the order seen depends
 * on the queue and not on timing. Except in the last two tests, wait() stops the group before it
 * goes out of scope, since destroying it earlier throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CBackgroundWorkGroup.h"
#include "TaskHandleFactory.h"

using namespace CplusplusX;

namespace {

// Upper limit of the timed waits; a job that never runs then fails a check and does not hang the
// test there.
constexpr auto Bound = std::chrono::seconds(30);

// Keeps one worker busy until release(): the job waits on a promise.
class CBlocker
{
public:
    // Returns once the blocking job has started, so in a group of one the worker is busy and later
    // posts stay queued.
    explicit CBlocker(CBackgroundWorkGroup& group)
    {
        std::shared_future<void> released = m_release.get_future().share();
        auto pStarted = std::make_shared<std::promise<void>>();
        std::future<void> started = pStarted->get_future();
        group.post(nullptr, [released, pStarted]() {
            pStarted->set_value();
            released.wait_for(Bound);
        });
        EXPECT_EQ(started.wait_for(Bound), std::future_status::ready);
    }
    ~CBlocker() { release(); }

    // May be called early and again from the destructor; setting a promise twice would throw, so
    // the flag lets only the first call through.
    void release()
    {
        if (!m_bReleased) {
            m_bReleased = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    bool m_bReleased = false;
};

// The order in which jobs ran, written by the workers.
class CRunLog
{
public:
    // The returned job points at this log, which must outlive it; the mutex allows jobs on several
    // workers.
    std::function<void()> job(const std::string& strName)
    {
        return [this, strName]() {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecNames.push_back(strName);
        };
    }
    std::vector<std::string> names()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecNames;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_vecNames;
};

// Runs after everything queued before it with a higher priority; returns
// once it ran.
void drain(CBackgroundWorkGroup& group)
{
    auto pDone = std::make_shared<std::promise<void>>();
    std::future<void> done = pDone->get_future();
    // With one worker, -1000 puts this job behind those the tests queue, whose priorities lie
    // between 2 and 5.
    group.post(createTaskPriorityHandle(-1000), [pDone]() { pDone->set_value(); });
    ASSERT_EQ(done.wait_for(Bound), std::future_status::ready);
}

// Turns only a runtime_error into text; other exceptions, std::future_error among them, pass
// through to the test.
template<class F>
std::string errorOf(F&& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

// Queues 1, 5, 3 behind a blocker and expects them to run as 5, 3, 1.
TEST(BackgroundWorkGroup, BusyGroupRunsHigherPrioritiesFirst)
{
    CBackgroundWorkGroup group(1);
    std::vector<std::future<int>> results;
    std::vector<int> order;
    std::mutex orderMutex;
    {
        CBlocker blocker(group);
        EXPECT_EQ(group.getBusyThreadCount(), 1);
        for (int nPriority : {1, 5, 3}) {
            results.push_back(group.enqueue(nPriority, [nPriority, &order, &orderMutex]() {
                std::lock_guard<std::mutex> lock(orderMutex);
                order.push_back(nPriority);
                return nPriority;
            }));
        }
        EXPECT_EQ(group.getTaskCount(), 3);
    }
    // Ready futures mean the jobs have finished, so order can be read without its mutex.
    for (auto& result : results)
        ASSERT_EQ(result.wait_for(Bound), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(results[1].get(), 5);
    group.wait();
}

// The null handle must land between 4 and 2, where the default priority 3 belongs, though it was
// posted second.
TEST(BackgroundWorkGroup, NullHandleRunsAtDefaultPriority)
{
    CBackgroundWorkGroup group(1);
    CRunLog log;
    {
        CBlocker blocker(group);
        group.post(createTaskPriorityHandle(2), log.job("2"));
        group.post(nullptr, log.job("null"));
        group.post(createTaskPriorityHandle(4), log.job("4"));
    }
    drain(group);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"4", "null", "2"}));
    group.wait();
}

// Unlike the enqueue forms that return a future, the form taking a handle does not throw on a
// stopped group; the late job just vanishes.
TEST(BackgroundWorkGroup, FireAndForgetEnqueueTakesTheHandlesPriorityAndIsDroppedWhenStopped)
{
    CBackgroundWorkGroup group(1);
    CRunLog log;
    {
        CBlocker blocker(group);
        group.enqueue(nullptr, log.job("null"));
        group.enqueue(createTaskPriorityHandle(5), log.job("5"));
    }
    drain(group);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"5", "null"}));
    group.wait();
    EXPECT_NO_THROW(group.enqueue(nullptr, log.job("late")));
    EXPECT_EQ(log.names().size(), 2u);
}

// Follows the state numbers: a queued handle goes 0, 3, 2 without running, while a running one
// goes 0, 1, 3, 2 and completes.
TEST(BackgroundWorkGroup, CancelledHandleIsDroppedAndTakenOff)
{
    CBackgroundWorkGroup group(1);
    CRunLog log;
    const auto pQueued = createGeneralTaskHandle(5);
    const auto pRunning = createGeneralTaskHandle(5);
    std::promise<void> runningStarted;
    std::promise<void> releaseRunning;
    {
        CBlocker blocker(group);
        group.post(pQueued, log.job("queued"));
        // Cancelled while the blocker holds the worker, so the job cannot have started.
        EXPECT_TRUE(pQueued->cancel());
    }
    drain(group);
    EXPECT_EQ(pQueued->state(), 2);

    // Cancelled while it runs: the job completes, the handle ends taken off.
    group.post(pRunning, [&]() {
        runningStarted.set_value();
        releaseRunning.get_future().wait_for(Bound);
        log.job("running")();
    });
    // Waits until the job is inside its body; before that the state could still be 0.
    ASSERT_EQ(runningStarted.get_future().wait_for(Bound), std::future_status::ready);
    EXPECT_EQ(pRunning->state(), 1);
    EXPECT_TRUE(pRunning->cancel());
    releaseRunning.set_value();
    drain(group);
    EXPECT_EQ(pRunning->state(), 2);

    // Posted again while still taken off: dropped unrun.
    group.post(pRunning, log.job("again"));
    drain(group);
    // After transit to 0 it runs again.
    EXPECT_TRUE(pRunning->transit(0));
    group.post(pRunning, log.job("rearmed"));
    drain(group);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"running", "rearmed"}));
    group.wait();
}

// One thread serves every job here, so each later result shows that it survived the earlier
// exceptions, the thrown int included.
TEST(BackgroundWorkGroup, ThrowingJobsDoNotStopTheWorker)
{
    CBackgroundWorkGroup group(1);
    group.post(nullptr, []() { throw std::runtime_error("posted job failed"); });
    group.post(nullptr, []() { throw 42; });
    std::future<int> failed = group.enqueue([]() -> int { throw std::runtime_error("enqueued job failed"); });
    EXPECT_EQ(errorOf([&]() { failed.get(); }), "enqueued job failed");
    EXPECT_EQ(group.enqueue([]() { return 7; }).get(), 7);
    EXPECT_EQ(group.getThreadCount(), 1);
    group.wait();
}

// From inside a worker, enqueue must throw, while a posted job is still accepted and run.
TEST(BackgroundWorkGroup, EnqueueFromOwnWorkerIsRefusedPostIsAccepted)
{
    CBackgroundWorkGroup group(2);
    auto pPosted = std::make_shared<std::promise<void>>();
    std::future<void> posted = pPosted->get_future();
    std::future<std::string> inner = group.enqueue([&group, pPosted]() {
        group.post(nullptr, [pPosted]() { pPosted->set_value(); });
        return errorOf([&group]() { group.enqueue([]() {}); });
    });
    ASSERT_EQ(inner.wait_for(Bound), std::future_status::ready);
    EXPECT_EQ(inner.get(), "sub thread enqueue Task with wait");
    EXPECT_EQ(posted.wait_for(Bound), std::future_status::ready);
    group.wait();
}

// After wait no threads remain; both enqueue forms throw, while post drops its job silently.
TEST(BackgroundWorkGroup, StoppedGroupRefusesWork)
{
    CBackgroundWorkGroup group(2);
    group.waitStarted();
    EXPECT_EQ(group.getThreadCount(), 2);
    group.wait();
    EXPECT_EQ(group.getThreadCount(), 0);
    EXPECT_EQ(errorOf([&group]() { group.enqueue([]() {}); }), "enqueue on stopped threadpool");
    EXPECT_EQ(errorOf([&group]() { group.enqueue(9, []() {}); }), "enqueue on stopped threadpool");
    bool bRan = false;
    group.post(nullptr, [&bRan]() { bRan = true; });
    EXPECT_EQ(group.getTaskCount(), 0);
    EXPECT_FALSE(bRan);
}

// A job still queued when wait is called never runs; its future becomes ready with broken_promise
// and does not block its reader for ever.
TEST(BackgroundWorkGroup, QueuedJobsAtWaitReportBrokenPromise)
{
    CBackgroundWorkGroup group(1);
    auto pBlocker = std::make_unique<CBlocker>(group);
    std::future<int> queued = group.enqueue([]() { return 1; });
    // Runs on another thread because wait cannot return until the blocker is released below.
    std::future<void> stopped = std::async(std::launch::async, [&group]() { group.wait(); });
    // wait() drops the queue before it joins the (still busy) worker.
    ASSERT_EQ(queued.wait_for(Bound), std::future_status::ready);
    // Released only after the check above; any sooner, the worker might have run the queued job.
    pBlocker->release();
    ASSERT_EQ(stopped.wait_for(Bound), std::future_status::ready);
    try {
        queued.get();
        ADD_FAILURE() << "a dropped job delivered a value";
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::future_errc::broken_promise);
    }
}

// Producers race wait(): every job accepted must either run or be dropped
// with a broken promise, none may stay queued for ever.
TEST(BackgroundWorkGroup, NoJobIsLeftQueuedWhenWaitRacesEnqueue)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        CBackgroundWorkGroup group(2);
        std::mutex futuresMutex;
        std::vector<std::future<void>> futures;
        std::atomic<int> nAccepted{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < 3; ++p) {
            producers.emplace_back([&]() {
                for (;;) {
                    try {
                        std::future<void> future = group.enqueue([]() {});
                        ++nAccepted;
                        std::lock_guard<std::mutex> lock(futuresMutex);
                        futures.push_back(std::move(future));
                    } catch (const std::runtime_error&) {
                        return;
                    }
                }
            });
        }
        // Lets 50 jobs in first, so that wait meets producers at work.
        while (nAccepted < 50)
            std::this_thread::yield();
        group.wait();
        for (std::thread& producer : producers)
            producer.join();
        // The producers are joined, so no lock is needed. A zero timeout is enough, as each
        // accepted job must be settled once wait has returned.
        for (auto& future : futures)
            ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "round " << nRound;
    }
}

TEST(BackgroundWorkGroup, ThreadCountIsClamped)
{
    // Pairs of asked and expected counts: 0 rises to 1, 100 falls to 16, and -1 gives the upper
    // limit, not the lower.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {4, 4}, {16, 16}, {100, 16}, {-1, 16}};
    for (const auto& [nAsked, nExpected] : cases) {
        CBackgroundWorkGroup group(nAsked);
        group.waitStarted();
        EXPECT_EQ(group.getThreadCount(), nExpected) << "asked " << nAsked;
        group.wait();
    }
}

// The process-wide group: created once; later arguments are ignored.
TEST(BackgroundWorkGroup, InstanceIsCreatedOnce)
{
    CBackgroundWorkGroup* pFirst = CBackgroundWorkGroup::instance(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(CBackgroundWorkGroup::instance(4), pFirst);
    EXPECT_EQ(pFirst->getThreadCount(), 1);
    EXPECT_EQ(pFirst->enqueue([]() { return 3; }).get(), 3);
}

TEST(BackgroundWorkGroup, DestroyingWithoutWaitIsReported)
{
    // Created on the heap so that the delete, and the exception it raises, fall inside the try
    // block. Catching it works only with a destructor declared noexcept(false); otherwise the
    // program would terminate.
    auto* pGroup = new CBackgroundWorkGroup(2);
    std::string strError = "no error";
    try {
        delete pGroup;
    } catch (const std::runtime_error& error) {
        strError = error.what();
    }
    EXPECT_EQ(strError, "CBackgroundWorkGroup wait function must be called before main exist!!!");
}

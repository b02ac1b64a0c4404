/*
 * Tests the task loops and the weak references that guard their tasks. Tasks are posted from the
 * test thread and run on the loop's own thread, while promises and futures hold a task at a known
 * point or report that it got there. The loops are singletons that outlive a test, so each test
 * stops the one it started. Where a call has to block, the test expects a 50 ms wait to time out,
 * then releases the task and collects the result.
 */
#include <Keel/CMessageLoopForCleanup.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CMessageLoopForWirekit.h>
#include <Keel/CWeakPtr.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace {

// Waits on the loop for the given future, so later tasks stay queued.
void BlockLoop(Keel::CMessageLoopWorkThread& loop, std::shared_future<void> release)
{
    // The lambda keeps its own copy of the shared future, so the caller's copy may go away while
    // the task is queued.
    loop.PostTask([release] { release.wait(); });
}

// Waits until every task posted so far on the loop has run.
void Drain(Keel::CMessageLoopWorkThread& loop)
{
    std::promise<void> done;
    // Tasks run in post order, so this marker runs after everything posted before it.
    loop.PostTask([&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// Writes into a vector owned by the test, so the record can still be read after the target is
// gone.
class CTarget
{
public:
    explicit CTarget(std::vector<int>& vecLog) : m_vecLog(vecLog), m_factory(this) { }
    // Invalidates first, while the members are still whole, so no guarded task can reach a
    // half-destroyed object.
    ~CTarget() { m_factory.InvalidateWeakPtrs(); }

    Keel::CWeakPtr<CTarget> GetWeakPtr() { return m_factory.GetWeakPtr(); }
    void Record(int nValue) { m_vecLog.push_back(nValue); }

private:
    std::vector<int>& m_vecLog;
    Keel::CWeakPtrFactory<CTarget> m_factory;
};

} // namespace

TEST(MessageLoop, RunsTasksInPostOrderOnItsThread)
{
    Keel::CMessageLoopForNotify* pLoop = Keel::CMessageLoopForNotify::Instance();
    EXPECT_EQ(pLoop, Keel::CSingleton<Keel::CMessageLoopForNotify>::Instance());
    EXPECT_FALSE(pLoop->PostTask(nullptr));
    std::vector<int> vecOrder;
    bool bOnLoopThread = true;
    // Posted before Start: runs once the loop runs.
    pLoop->PostTask([&] { vecOrder.push_back(0); });
    ASSERT_TRUE(pLoop->Start());
    // Starting a running loop reports success, whereas a second Stop further down returns false.
    EXPECT_TRUE(pLoop->Start());
    for (int i = 1; i <= 100; ++i) {
        pLoop->PostTask([&, i] {
            vecOrder.push_back(i);
            bOnLoopThread = bOnLoopThread && pLoop->IsLoopThread();
        });
    }
    // Waiting here also makes the loop thread's writes to vecOrder and bOnLoopThread visible to
    // this thread.
    Drain(*pLoop);
    ASSERT_EQ(vecOrder.size(), 101u);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(vecOrder[i], i);
    }
    EXPECT_TRUE(bOnLoopThread);
    EXPECT_FALSE(pLoop->IsLoopThread());
    EXPECT_TRUE(pLoop->Stop());
    EXPECT_FALSE(pLoop->Stop());
}

TEST(MessageLoop, TaskOfDeadTargetDoesNothing)
{
    Keel::CMessageLoopForCleanup* pLoop = Keel::CMessageLoopForCleanup::Instance();
    ASSERT_TRUE(pLoop->Start());
    std::vector<int> vecLog;
    auto pLiving = std::make_unique<CTarget>(vecLog);
    auto pDoomed = std::make_unique<CTarget>(vecLog);
    std::promise<void> release;
    // Keeps the three tasks below queued until pDoomed is destroyed; otherwise they could run
    // while it is still alive.
    BlockLoop(*pLoop, release.get_future().share());
    const Keel::CWeakPtr<CTarget> living = pLiving->GetWeakPtr();
    const Keel::CWeakPtr<CTarget> doomed = pDoomed->GetWeakPtr();
    // Two ways to guard a task: pass the reference along with it, or check the weak pointer inside
    // it.
    pLoop->PostTask(living.Reference(), [&] { pLiving->Record(1); });
    pLoop->PostTask([doomed] { doomed.RunIfValid([](CTarget* p) { p->Record(2); }); });
    pLoop->PostTask(living.Reference(), [&] { pLiving->Record(3); });
    pDoomed.reset(); // gone before its task runs
    EXPECT_FALSE(doomed.IsValid());
    release.set_value();
    Drain(*pLoop);
    EXPECT_EQ(vecLog, (std::vector<int>{1, 3}));
    pLoop->Stop();
}

TEST(MessageLoop, StopFinishesRunningTaskAndDropsTheRest)
{
    Keel::CMessageLoopForWirekit* pLoop = Keel::CMessageLoopForWirekit::Instance();
    ASSERT_TRUE(pLoop->Start());
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    bool bFirstFinished = false;
    bool bSecondRan = false;
    pLoop->PostTask([&] {
        started.set_value();
        releaseFuture.wait();
        bFirstFinished = true;
    });
    pLoop->PostTask([&] { bSecondRan = true; });
    // Stop must find the first task already running; called earlier, it could drop that task too.
    started.get_future().wait();
    auto stopped = std::async(std::launch::async, [&] { return pLoop->Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(stopped.get());
    EXPECT_TRUE(bFirstFinished);
    EXPECT_FALSE(bSecondRan);
    EXPECT_FALSE(pLoop->IsRunning());

    // Started again, it runs new tasks.
    ASSERT_TRUE(pLoop->Start());
    Drain(*pLoop);
    // The second task was dropped by Stop, not kept for the next Start.
    EXPECT_FALSE(bSecondRan);
    pLoop->Stop();
}

TEST(WeakReference, InvalidateWaitsForRunningTask)
{
    Keel::CWeakReferenceOwner owner;
    const Keel::CWeakReference reference = owner.GetWeakReference();
    EXPECT_TRUE(owner.HasWeakReferences());
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    auto runner = std::async(std::launch::async, [&] {
        return reference.RunIfValid([&] {
            entered.set_value();
            releaseFuture.wait();
        });
    });
    // Ensures the guarded call is under way before Invalidate starts, so Invalidate has something
    // to wait for.
    entered.get_future().wait();
    auto invalidated = std::async(std::launch::async, [&] { owner.Invalidate(); });
    EXPECT_EQ(invalidated.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    invalidated.get();
    // The call began while the reference was alive, so it counts as run although invalidation was
    // requested meanwhile.
    EXPECT_TRUE(runner.get());
    EXPECT_FALSE(reference.IsValid());
    EXPECT_FALSE(reference.RunIfValid([] { ADD_FAILURE() << "ran on a dead reference"; }));
    // A new reference after invalidation is alive; a task may kill its own.
    const Keel::CWeakReference fresh = owner.GetWeakReference();
    // Invalidate called from inside the guarded task must not wait for that same task, which would
    // never end.
    EXPECT_TRUE(fresh.RunIfValid([&] { owner.Invalidate(); }));
    EXPECT_FALSE(fresh.IsValid());
}

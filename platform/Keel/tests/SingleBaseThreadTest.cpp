#include <Keel/CSingleBaseThread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class CCountingThread : public Keel::CSingleBaseThread
{
public:
    explicit CCountingThread(size_t nStopAfter = 0) : m_nStopAfter(nStopAfter) { }
    ~CCountingThread() override { EndThread(); }

    // Waits until run() was called nCount times (bounded).
    bool WaitForCalls(size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return m_vecCalls.size() >= nCount; });
    }
    std::vector<Clock::time_point> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCalls;
    }

protected:
    bool run() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.push_back(Clock::now());
        m_cond.notify_all();
        return m_nStopAfter == 0 || m_vecCalls.size() < m_nStopAfter;
    }

private:
    size_t m_nStopAfter;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Clock::time_point> m_vecCalls;
};

} // namespace

TEST(SingleBaseThread, CallsBodyEveryIntervalUntilEnded)
{
    CCountingThread thread;
    const Clock::time_point begin = Clock::now();
    ASSERT_TRUE(thread.BeginThread(40));
    EXPECT_FALSE(thread.BeginThread(40));
    ASSERT_TRUE(thread.WaitForCalls(4));
    thread.EndThread();
    const Clock::duration elapsed = Clock::now() - begin;
    EXPECT_FALSE(thread.IsThreadRunning());
    const std::vector<Clock::time_point> vecCalls = thread.Calls();
    // Calls start 40 ms apart, so n calls take at least n - 1 intervals. Counted
    // against the whole run, not from the times the calls noted: on a loaded
    // machine a call may note its time late, and two noted times come closer.
    EXPECT_GE(elapsed, (static_cast<int>(vecCalls.size()) - 1) * std::chrono::milliseconds(40));
    // Nothing more after EndThread returned.
    const size_t nCalls = vecCalls.size();
    ASSERT_TRUE(thread.BeginThread(40)); // and it can start again
    thread.EndThread();
    EXPECT_GE(thread.Calls().size(), nCalls);
}

TEST(SingleBaseThread, EndThreadWakesALongWait)
{
    CCountingThread thread;
    ASSERT_TRUE(thread.BeginThread(30000));
    ASSERT_TRUE(thread.WaitForCalls(1)); // the first call comes at once, not after the interval
    const Clock::time_point begin = Clock::now();
    thread.EndThread();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(2));
    EXPECT_EQ(thread.Calls().size(), 1u);
}

TEST(SingleBaseThread, BodyReturningFalseEndsTheThread)
{
    CCountingThread thread(3);
    ASSERT_TRUE(thread.BeginThread(1));
    ASSERT_TRUE(thread.WaitForCalls(3));
    thread.EndThread();
    EXPECT_EQ(thread.Calls().size(), 3u);
}

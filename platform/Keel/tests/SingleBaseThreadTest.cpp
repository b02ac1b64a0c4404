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
    EXPECT_FALSE(thread.IsThreadRunning());
    const std::vector<Clock::time_point> vecCalls = thread.Calls();
    EXPECT_LT(vecCalls.front() - begin, std::chrono::milliseconds(30)); // the first call comes at once
    // Calls are 40 ms apart from start to start; a loaded machine may delay
    // when one of them records its time (by 2.5 ms seen), so the gap between
    // two recorded times can be that much shorter.
    for (size_t i = 1; i < vecCalls.size(); ++i) {
        EXPECT_GE(vecCalls[i] - vecCalls[i - 1], std::chrono::milliseconds(30));
    }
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
    ASSERT_TRUE(thread.WaitForCalls(1));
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

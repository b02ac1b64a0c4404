/*
 * Checks the single-thread worker from outside: jobs run in posting order, exceptions do not end
 * the thread, and stop discards what is queued while the running job finishes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CBackgroundWorker.h"

using namespace CplusplusX;

TEST(BackgroundWorker, RunsJobsInOrderAndSurvivesThrowingJobs)
{
    CBackgroundWorker worker;
    std::vector<std::string> names;
    std::promise<void> done;
    worker.post([&names]() { names.push_back("first"); });
    worker.post([]() { throw std::runtime_error("job failed"); });
    worker.post([]() { throw 1; });
    worker.post([&names]() { names.push_back("second"); });
    // Posted last, so once it has run the four jobs before it are over and names can be read
    // without a lock.
    worker.post([&done]() { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
}

TEST(BackgroundWorker, StopDropsQueuedJobs)
{
    CBackgroundWorker worker;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool bQueuedRan = false;
    worker.post([&started, released]() {
        started.set_value();
        released.wait_for(std::chrono::seconds(30));
    });
    // Until the first job has started it could still be in the queue, and the count below would be
    // 2, not 1.
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    worker.post([&bQueuedRan]() { bQueuedRan = true; });
    EXPECT_EQ(worker.getTaskCount(), 1);
    // stop joins the busy thread, so calling it directly would block before the release is
    // reached.
    std::future<void> stopped = std::async(std::launch::async, [&worker]() { worker.stop(); });
    // The one thread is busy, so only stop() can empty the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (worker.getTaskCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Set after the wait for an empty queue; earlier, the worker could have run the job that must
    // be dropped.
    release.set_value();
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(worker.getTaskCount(), 0);
    worker.post([&bQueuedRan]() { bQueuedRan = true; });
    EXPECT_EQ(worker.getTaskCount(), 0);
    EXPECT_FALSE(bQueuedRan);
}

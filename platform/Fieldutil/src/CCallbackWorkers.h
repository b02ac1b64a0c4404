// The threads on which a listener runs the request callbacks that may wait
// (on the host, on a lock, on the network), so that a waiting callback never
// holds up the event threads that serve the other connections. A job gets an
// idle thread or a new one: callbacks of different connections always run at
// once, and the number of threads is that of the callbacks that ran together
// at most. Thread-safe: the event threads post, Stop runs on the listener's
// owner after the connections have been shut down.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Fieldutil {

class CCallbackWorkers
{
public:
    CCallbackWorkers() = default;
    ~CCallbackWorkers();
    CCallbackWorkers(const CCallbackWorkers &) = delete;
    CCallbackWorkers &operator=(const CCallbackWorkers &) = delete;

    // False once the workers stop: the job is not run.
    bool Post(std::function<void()> job);
    // Refuses new jobs, runs those posted already to their end and joins the threads.
    void Stop();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::function<void()>> m_queJobs;
    std::vector<std::thread> m_vecThreads;
    size_t m_nIdle = 0;
    bool m_bStopping = false;
};

} // namespace Fieldutil

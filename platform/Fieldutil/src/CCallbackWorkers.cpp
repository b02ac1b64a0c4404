/*
 * Runs posted jobs on threads started on demand. Post queues a job and starts a thread when the
 * queue outgrows the idle count, Run takes jobs in posting order, and Stop lets the queue drain
 * before it joins the threads. One mutex guards the queue, the counts and the stop flag, but is
 * not held while a job runs.
 */
#include "CCallbackWorkers.h"

#include "CLog.h"

#include <system_error>

namespace Fieldutil {

CCallbackWorkers::~CCallbackWorkers()
{
    Stop();
}

bool CCallbackWorkers::Post(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStopping)
        return false;
    m_queJobs.push_back(std::move(job));
    // Every queued job needs an idle thread of its own, else it could wait
    // behind a callback that waits.
    if (m_queJobs.size() > m_nIdle) {
        try {
            m_vecThreads.emplace_back(&CCallbackWorkers::Run, this);
        } catch (const std::system_error &error) {
            FU_LOG_ERROR("no thread for a request callback: %s", error.what());
            // If other threads exist the job stays queued and the next free one takes it; with
            // none, nobody would run it, so it is withdrawn.
            if (m_vecThreads.empty()) {
                m_queJobs.pop_back();
                return false;
            }
        }
    }
    m_work.notify_one();
    return true;
}

void CCallbackWorkers::Stop()
{
    std::vector<std::thread> vecThreads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        // Joining from a local list leaves the mutex free for the workers, and a second Stop, as
        // from the destructor, finds nothing to join.
        vecThreads.swap(m_vecThreads);
    }
    m_work.notify_all();
    for (std::thread &thread : vecThreads)
        thread.join();
}

void CCallbackWorkers::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (!m_queJobs.empty()) {
            std::function<void()> job = std::move(m_queJobs.front());
            m_queJobs.pop_front();
            lock.unlock();
            job();
            // Destroys what the job captured while the mutex is still free.
            job = nullptr;
            lock.lock();
            continue;
        }
        if (m_bStopping)
            return;
        ++m_nIdle;
        m_work.wait(lock, [this] { return !m_queJobs.empty() || m_bStopping; });
        --m_nIdle;
    }
}

} // namespace Fieldutil

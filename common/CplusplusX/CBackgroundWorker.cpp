/*
 * Runs posted jobs one at a time on a single thread, in the order they arrive. post() appends
 * under the mutex and wakes workerLoop(), which moves the front job out and runs it with the mutex
 * released. stop(), which the destructor also calls, raises the flag, discards what is still
 * queued and waits for a running job to finish.
 */
#include "CBackgroundWorker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

namespace CplusplusX {

struct CBackgroundWorker::SPrivate
{
    std::unique_ptr<std::thread> m_pThread;
    std::deque<std::function<void()>> m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::atomic<bool> m_bStop{false};
};

CBackgroundWorker::CBackgroundWorker() : m_pPrivate(std::make_unique<SPrivate>())
{
    m_pPrivate->m_pThread = std::make_unique<std::thread>(&CBackgroundWorker::workerLoop, this);
}

CBackgroundWorker::~CBackgroundWorker()
{
    stop();
}

void CBackgroundWorker::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
        // Tested under the mutex that stop() holds for its swap, so no job is added after it.
        if (m_pPrivate->m_bStop)
            return;
        m_pPrivate->m_queue.push_back(std::move(job));
    }
    m_pPrivate->m_condition.notify_one();
}

void CBackgroundWorker::stop()
{
    // Outlives the locked block, so the discarded jobs are destroyed without the mutex held.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
        m_pPrivate->m_bStop = true;
        dropped.swap(m_pPrivate->m_queue);
    }
    m_pPrivate->m_condition.notify_one();
    // A job may call stop() itself; the thread cannot join itself, so the join is skipped then.
    if (m_pPrivate->m_pThread && m_pPrivate->m_pThread->joinable() &&
        m_pPrivate->m_pThread->get_id() != std::this_thread::get_id())
        m_pPrivate->m_pThread->join();
}

int CBackgroundWorker::getTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
    return static_cast<int>(m_pPrivate->m_queue.size());
}

void CBackgroundWorker::workerLoop()
{
    SPrivate& d = *m_pPrivate;
    while (!d.m_bStop) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(d.m_mutex);
            d.m_condition.wait(lock, [&d]() { return !d.m_queue.empty() || d.m_bStop; });
            // The flag wins over jobs still queued.
            if (d.m_bStop)
                return;
            job = std::move(d.m_queue.front());
            d.m_queue.pop_front();
        }
        try {
            job();
        } catch (const std::exception& error) {
            std::cerr << "CBackgroundWorker: a job raised \"" << error.what() << "\"; the worker goes on" << std::endl;
        } catch (...) {
            std::cerr << "CBackgroundWorker: a job raised an unknown exception; the worker goes on" << std::endl;
        }
    }
}

} // namespace CplusplusX

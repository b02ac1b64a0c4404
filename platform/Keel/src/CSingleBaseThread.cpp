/*
 * Calls run() again and again on a thread of its own until it returns false or EndThread is
 * called. The mutex guards both flags, and the condition variable lets EndThread cut short the
 * wait between two calls. A run() already under way is not interrupted.
 */
#include <Keel/CSingleBaseThread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Keel {

struct CSingleBaseThread::SPrivate
{
    std::mutex m_mutex;
    std::condition_variable m_condStop;
    std::thread m_thread;
    bool m_bStop = false;
    bool m_bRunning = false;
};

CSingleBaseThread::CSingleBaseThread() : m_pPrivate(new SPrivate)
{
}

CSingleBaseThread::~CSingleBaseThread()
{
    EndThread();
    if (m_pPrivate->m_thread.joinable()) {
        // Destroyed from its own body: nobody is left to join it.
        m_pPrivate->m_thread.detach();
    }
}

bool CSingleBaseThread::BeginThread(unsigned int nIntervalMs)
{
    SPrivate& state = *m_pPrivate;
    std::unique_lock<std::mutex> lock(state.m_mutex);
    if (state.m_bRunning) {
        return false;
    }
    if (state.m_thread.joinable()) {
        // A previous thread ended by itself (run() returned false or it was
        // asked to stop from its body); collect it before starting again.
        if (state.m_thread.get_id() == std::this_thread::get_id()) {
            return false;
        }
        lock.unlock();
        state.m_thread.join();
        lock.lock();
    }
    // Clears the request left by an earlier EndThread, which would otherwise end the new thread
    // before its first run().
    state.m_bStop = false;
    state.m_bRunning = true;
    state.m_thread = std::thread([this, nIntervalMs] {
        SPrivate& shared = *m_pPrivate;
        const auto interval = std::chrono::milliseconds(nIntervalMs);
        // The first deadline is now, so the first run() does not wait for an interval.
        auto nextStart = std::chrono::steady_clock::now();
        for (;;) {
            {
                std::unique_lock<std::mutex> waitLock(shared.m_mutex);
                // True means a stop was asked for, false that the deadline passed. The flag is
                // checked even when the deadline is already over.
                if (shared.m_condStop.wait_until(waitLock, nextStart, [&] { return shared.m_bStop; })) {
                    break;
                }
            }
            // Intervals count from the start of a run: with 100 ms, a run of 30 ms is followed by
            // a wait of 70 ms. After a run of 150 ms the next starts at once, and lost intervals
            // are not made up.
            nextStart = std::chrono::steady_clock::now() + interval;
            if (!run()) {
                break;
            }
        }
        std::lock_guard<std::mutex> endLock(shared.m_mutex);
        shared.m_bRunning = false;
    });
    return true;
}

// Called from run() itself, it cannot join its own thread; it sets the flag, and the loop ends at
// its next wait.
void CSingleBaseThread::EndThread()
{
    SPrivate& state = *m_pPrivate;
    {
        std::lock_guard<std::mutex> lock(state.m_mutex);
        state.m_bStop = true;
    }
    state.m_condStop.notify_all();
    if (state.m_thread.joinable() && state.m_thread.get_id() != std::this_thread::get_id()) {
        state.m_thread.join();
    }
}

bool CSingleBaseThread::IsThreadRunning() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->m_bRunning;
}

} // namespace Keel

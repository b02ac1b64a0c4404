/*
 * Runs posted tasks one after another, in order of posting, on one named thread. PostTask queues a
 * task under the mutex and wakes Loop, which takes it out and runs it. Stop drops what is still
 * queued and waits for the running task, unless that task is the caller. The loop can be started
 * again afterwards.
 */
#include <Keel/CLog.h>
#include <Keel/CMessageLoopWorkThread.h>

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Keel {

struct CMessageLoopWorkThread::SPrivate
{
    std::string m_strName;
    mutable std::mutex m_mutex;
    std::condition_variable m_condWork;
    std::deque<Task> m_queTasks;
    std::thread m_thread;
    // Copy of the thread's id, guarded by the mutex, so that IsLoopThread need not touch m_thread,
    // which Stop joins without the lock.
    std::thread::id m_loopThreadId;
    bool m_bStop = false;
    bool m_bRunning = false;

    void Loop()
    {
        // Linux limits thread names to 15 characters.
        pthread_setname_np(pthread_self(), m_strName.substr(0, 15).c_str());
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_condWork.wait(lock, [this] { return m_bStop || !m_queTasks.empty(); });
            // Checked before the queue, so a stop wins over tasks that are still waiting.
            if (m_bStop) {
                break;
            }
            Task task = std::move(m_queTasks.front());
            m_queTasks.pop_front();
            // The task runs without the mutex, so it can post to this loop or stop it without
            // deadlock.
            lock.unlock();
            task();
            lock.lock();
        }
        // Drops tasks posted between Stop's own clearing of the queue and the end of the last
        // task.
        m_queTasks.clear();
        m_bRunning = false;
    }
};

CMessageLoopWorkThread::CMessageLoopWorkThread(const std::string& strName) : m_pPrivate(new SPrivate)
{
    m_pPrivate->m_strName = strName;
}

CMessageLoopWorkThread::~CMessageLoopWorkThread()
{
    Stop();
    if (m_pPrivate->m_thread.joinable()) {
        // Destroyed from a task on its own loop: nobody is left to join it.
        m_pPrivate->m_thread.detach();
    }
}

bool CMessageLoopWorkThread::Start()
{
    SPrivate& state = *m_pPrivate;
    std::unique_lock<std::mutex> lock(state.m_mutex);
    if (state.m_bRunning) {
        return true;
    }
    // A loop stopped from its own task has ended unjoined. It must be joined first, since
    // assigning to a joinable std::thread terminates the process.
    if (state.m_thread.joinable()) {
        if (state.m_thread.get_id() == std::this_thread::get_id()) {
            KEEL_LOG_ERROR("Message loop %s: cannot restart from its own thread.", state.m_strName.c_str());
            return false;
        }
        lock.unlock();
        state.m_thread.join();
        lock.lock();
    }
    state.m_bStop = false;
    state.m_bRunning = true;
    // Loop first needs the mutex held here, so no task runs before m_loopThreadId is set.
    state.m_thread = std::thread([&state] { state.Loop(); });
    state.m_loopThreadId = state.m_thread.get_id();
    return true;
}

// Returns whether the loop was running at the call. Called from a task on the loop, it only sets
// the flag, and the loop ends after that task.
bool CMessageLoopWorkThread::Stop()
{
    SPrivate& state = *m_pPrivate;
    bool bWasRunning = false;
    {
        std::lock_guard<std::mutex> lock(state.m_mutex);
        bWasRunning = state.m_bRunning;
        state.m_bStop = true;
        // Tasks still waiting are dropped, also when the loop never ran.
        state.m_queTasks.clear();
    }
    state.m_condWork.notify_all();
    if (state.m_thread.joinable() && state.m_thread.get_id() != std::this_thread::get_id()) {
        state.m_thread.join();
    }
    return bWasRunning;
}

bool CMessageLoopWorkThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->m_bRunning;
}

// Does not need a running loop: a task posted before Start waits in the queue until the loop runs
// or Stop drops it.
bool CMessageLoopWorkThread::PostTask(Task task)
{
    if (!task) {
        KEEL_LOG_ERROR("Message loop %s: empty task refused.", m_pPrivate->m_strName.c_str());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
        m_pPrivate->m_queTasks.push_back(std::move(task));
    }
    m_pPrivate->m_condWork.notify_one();
    return true;
}

bool CMessageLoopWorkThread::PostTask(const CWeakReference& target, Task task)
{
    if (!task) {
        KEEL_LOG_ERROR("Message loop %s: empty task refused.", m_pPrivate->m_strName.c_str());
        return false;
    }
    // The target is checked when the task's turn comes, not now, so a task whose target was
    // invalidated meanwhile is skipped.
    return PostTask([target, task = std::move(task)] { target.RunIfValid(task); });
}

bool CMessageLoopWorkThread::IsLoopThread() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutex);
    return m_pPrivate->m_bRunning && m_pPrivate->m_loopThreadId == std::this_thread::get_id();
}

} // namespace Keel

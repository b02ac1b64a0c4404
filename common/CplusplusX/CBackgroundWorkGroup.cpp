/*
 * Runs queued jobs on worker threads that share one heap of entries. enqueueJob() and post() push
 * an entry under the queue mutex and wake one worker. workerLoop() takes the top entry, asks its
 * handle for processState, runs the job with the mutex released and then asks for takeOffState.
 * wait() raises the stop flag, empties the heap and joins the threads, and has to come before
 * destruction. The thread list has a lock of its own, apart from the queue mutex.
 */
#include "CBackgroundWorkGroup.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "CReadWriteSpinLock.h"
#include "TaskHandleFactory.h"

namespace CplusplusX {

namespace {

// Must not exceed 16, because each worker owns one bit of the 16-bit m_nBusySet.
constexpr unsigned MaxThreadCount = 16;

struct SEntry
{
    std::shared_ptr<CTaskHandle> m_pHandle;
    std::function<void()> m_job;
};

int entryPriority(const SEntry& entry)
{
    return entry.m_pHandle ? entry.m_pHandle->priority() : CTaskHandle::DefaultPriority;
}

// Max-heap order: the entry with the largest priority leaves first.
bool lowerPriority(const SEntry& left, const SEntry& right)
{
    return entryPriority(left) < entryPriority(right);
}

// An exception that left a thread's function would end the whole process, so everything is caught
// here.
void runGuarded(const std::function<void()>& job)
{
    try {
        job();
    } catch (const std::exception& error) {
        std::cerr << "CBackgroundWorkGroup: a job raised \"" << error.what() << "\"; the worker goes on" << std::endl;
    } catch (...) {
        std::cerr << "CBackgroundWorkGroup: a job raised an unknown exception; the worker goes on" << std::endl;
    }
}

// A raw pointer runs no destructor at program exit; a static object would run
// ~CBackgroundWorkGroup(), which raises unless wait() came first.
CBackgroundWorkGroup* g_pInstance = nullptr;
std::once_flag g_instanceOnce;

} // namespace

struct CBackgroundWorkGroup::SPrivate
{
    std::vector<std::thread> m_vecThreads;
    // Guards m_vecThreads only; the queue is guarded by m_queueMutex.
    CReadWriteSpinLock m_threadLock{true};
    std::vector<SEntry> m_vecQueue;
    mutable std::mutex m_queueMutex;
    std::condition_variable m_condition;
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nWorkerCounter{0};
    // Bit i is set while worker i runs a job: with workers 0 and 2 busy the value is 5, and
    // getBusyThreadCount() counts 2 bits.
    std::atomic<std::uint16_t> m_nBusySet{0};
};

CBackgroundWorkGroup* CBackgroundWorkGroup::instance(int nThreadCount)
{
    std::call_once(g_instanceOnce, [nThreadCount]() { g_pInstance = new CBackgroundWorkGroup(nThreadCount); });
    return g_pInstance;
}

CBackgroundWorkGroup::CBackgroundWorkGroup(int nThreadCount) : m_pPrivate(std::make_unique<SPrivate>())
{
    // A count of 0 gives 1 and 4 stays 4, while -1 turns into the largest unsigned value and is
    // cut to 16.
    const unsigned nCount = std::min(std::max(static_cast<unsigned>(nThreadCount), 1u), MaxThreadCount);
    m_pPrivate->m_vecThreads.reserve(nCount);
    try {
        for (unsigned i = 0; i < nCount; ++i) {
            m_pPrivate->m_threadLock.writeLock();
            try {
                m_pPrivate->m_vecThreads.emplace_back(&CBackgroundWorkGroup::workerLoop, this);
            } catch (...) {
                // The outer handler calls wait(), which takes this same lock for writing, so it
                // must be free before the exception travels on.
                m_pPrivate->m_threadLock.writeUnlock();
                throw;
            }
            m_pPrivate->m_threadLock.writeUnlock();
        }
    } catch (const std::exception& error) {
        // A group that cannot start all its workers is not built: stop the
        // ones already running so that nothing refers to this object.
        std::cerr << "CBackgroundWorkGroup: cannot start worker thread: " << error.what() << std::endl;
        wait();
        throw;
    }
    // Set last, which releases waitStarted(). wait() does not clear it; getThreadCount() then
    // gives 0 because the thread list is empty.
    m_pPrivate->m_bStarted = true;
}

CBackgroundWorkGroup::~CBackgroundWorkGroup() noexcept(false) // NOLINT(bugprone-exception-escape)
{
    bool bWaited = false;
    m_pPrivate->m_threadLock.readLock();
    // wait() raises the flag before it takes the threads out, so the flag alone would not show
    // that it got that far.
    bWaited = m_pPrivate->m_bStop && m_pPrivate->m_vecThreads.empty();
    m_pPrivate->m_threadLock.readUnlock();
    if (bWaited)
        return;
    // Workers still refer to this object: stop them before reporting.
    wait();
    throw std::runtime_error("CBackgroundWorkGroup wait function must be called before main exist!!!");
}

void CBackgroundWorkGroup::enqueueJob(int nPriority, std::function<void()> job)
{
    if (m_pPrivate->m_bStop)
        throw std::runtime_error("enqueue on stopped threadpool");

    const std::thread::id idCaller = std::this_thread::get_id();
    m_pPrivate->m_threadLock.readLock();
    // Only this group's threads are compared, so a worker of another group may enqueue here.
    const bool bFromWorker = std::any_of(m_pPrivate->m_vecThreads.begin(), m_pPrivate->m_vecThreads.end(),
                                         [idCaller](const std::thread& thread) { return thread.get_id() == idCaller; });
    m_pPrivate->m_threadLock.readUnlock();
    if (bFromWorker)
        throw std::runtime_error("sub thread enqueue Task with wait");

    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_queueMutex);
        // wait() may have emptied the queue since the first test.
        if (m_pPrivate->m_bStop)
            throw std::runtime_error("enqueue on stopped threadpool");
        m_pPrivate->m_vecQueue.push_back({createTaskPriorityHandle(nPriority), std::move(job)});
        // push_heap expects the new entry at the back and the rest already in heap order under the
        // same comparison.
        std::push_heap(m_pPrivate->m_vecQueue.begin(), m_pPrivate->m_vecQueue.end(), lowerPriority);
    }
    m_pPrivate->m_condition.notify_one();
}

void CBackgroundWorkGroup::post(const std::shared_ptr<CTaskHandle>& pHandle, std::function<void()> job)
{
    if (m_pPrivate->m_bStop)
        return;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_queueMutex);
        // Tested again under the mutex, since wait() may have emptied the queue in between and an
        // entry added now could stay there unrun.
        if (m_pPrivate->m_bStop)
            return;
        m_pPrivate->m_vecQueue.push_back({pHandle, std::move(job)});
        std::push_heap(m_pPrivate->m_vecQueue.begin(), m_pPrivate->m_vecQueue.end(), lowerPriority);
    }
    m_pPrivate->m_condition.notify_one();
}

void CBackgroundWorkGroup::workerLoop()
{
    SPrivate& d = *m_pPrivate;
    // Numbers follow the order in which the threads begin to run, which need not be their order in
    // m_vecThreads.
    const int nIndex = d.m_nWorkerCounter.fetch_add(1);
    const std::uint16_t nBusyBit = static_cast<std::uint16_t>(1u << nIndex);
    while (!d.m_bStop) {
        std::shared_ptr<CTaskHandle> pHandle;
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(d.m_queueMutex);
            d.m_condition.wait(lock, [&d]() { return !d.m_vecQueue.empty() || d.m_bStop; });
            // An empty queue here means that the stop flag ended the wait. An entry still queued
            // at that moment is taken as usual.
            if (d.m_vecQueue.empty())
                return;
            pHandle = d.m_vecQueue.front().m_pHandle;
            // If the handle refuses processState, job stays empty: the entry is still removed
            // below, but nothing is run.
            if (!pHandle || pHandle->transit(CTaskHandle::processState)) {
                // Set before the mutex is released, so a job that has left getTaskCount() already
                // shows as busy.
                d.m_nBusySet.fetch_or(nBusyBit);
                job = std::move(d.m_vecQueue.front().m_job);
            }
            // pop_heap moves the top entry to the back, where pop_back() can remove it.
            std::pop_heap(d.m_vecQueue.begin(), d.m_vecQueue.end(), lowerPriority);
            d.m_vecQueue.pop_back();
        }
        // Runs without the mutex, so other workers can take entries and the job itself may call
        // post().
        if (job)
            runGuarded(job);
        if (pHandle)
            pHandle->transit(CTaskHandle::takeOffState);
        d.m_nBusySet.fetch_and(static_cast<std::uint16_t>(~nBusyBit));
    }
}

void CBackgroundWorkGroup::wait()
{
    SPrivate& d = *m_pPrivate;
    // Raised before the mutex is taken. A worker that saw the flag down is asleep once the mutex
    // is free, so notify_all() reaches it; one that comes later sees the flag up.
    d.m_bStop = true;
    std::vector<SEntry> vecDropped;
    {
        std::lock_guard<std::mutex> lock(d.m_queueMutex);
        vecDropped.swap(d.m_vecQueue);
    }
    // Destroyed outside the mutex: a dropped job's captures may do work.
    vecDropped.clear();
    d.m_condition.notify_all();

    // Taken out under the lock, so that enqueue never reads a thread that
    // is being joined.
    std::vector<std::thread> vecThreads;
    d.m_threadLock.writeLock();
    vecThreads.swap(d.m_vecThreads);
    d.m_threadLock.writeUnlock();
    for (std::thread& thread : vecThreads) {
        if (!thread.joinable())
            continue;
        try {
            thread.join();
        } catch (const std::system_error& error) {
            // Only when wait() runs on a worker of this group: let that
            // thread end on its own.
            std::cerr << "CBackgroundWorkGroup: cannot join worker: " << error.what() << std::endl;
            thread.detach();
        }
    }
}

int CBackgroundWorkGroup::getThreadCount() const
{
    if (!m_pPrivate->m_bStarted)
        return 0;
    m_pPrivate->m_threadLock.readLock();
    const int nCount = static_cast<int>(m_pPrivate->m_vecThreads.size());
    m_pPrivate->m_threadLock.readUnlock();
    return nCount;
}

int CBackgroundWorkGroup::getTaskCount() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_queueMutex);
    return static_cast<int>(m_pPrivate->m_vecQueue.size());
}

int CBackgroundWorkGroup::getBusyThreadCount() const
{
    return static_cast<int>(std::bitset<16>(m_pPrivate->m_nBusySet.load()).count());
}

void CBackgroundWorkGroup::waitStarted() const
{
    while (!m_pPrivate->m_bStarted)
        std::this_thread::yield();
}

} // namespace CplusplusX

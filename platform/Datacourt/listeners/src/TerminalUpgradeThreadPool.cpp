/*
 * Runs each upgrade task on a thread of its own and passes its reports on as
 * signalUploadStateUpdate, emitted from that thread. The mutex guards the list of runs, while the
 * atomics carry the stop request, the count and the timeout to the threads. Ended threads stay in
 * the list until the next addUploadTask or stopAll joins them.
 */
#include "Datacourt/TerminalUpgradeThreadPool.h"

#include "Datacourt/DatacourtError.h"
#include "Datacourt/TerminalUpgradeProcessTask.h"

#include "DcLog.h"

#include <list>
#include <mutex>
#include <thread>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CUiSingleton<Datacourt::TerminalUpgradeThreadPool>;

namespace Datacourt {

struct TerminalUpgradeThreadPool::SPrivate
{
    struct SRun
    {
        std::thread thread;
        std::atomic<bool> bEnded{false};
    };

    // Joins the threads whose upgrade has ended (under the lock).
    void reap()
    {
        for (auto it = runs.begin(); it != runs.end();) {
            if (it->bEnded) {
                it->thread.join();
                it = runs.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex;
    std::list<SRun> runs;
    std::atomic<bool> bStop{false};
    std::atomic<int> nActive{0};
    std::atomic<int> nTimeoutMs{kDefaultTimeoutMs};
};

TerminalUpgradeThreadPool::TerminalUpgradeThreadPool() : m_pPrivate(std::make_unique<SPrivate>())
{
    // Qt looks up argument types by name when it queues a signal to another thread, so both
    // spellings are registered.
    qRegisterMetaType<Datacourt::UpgradeState>("Datacourt::UpgradeState&");
    qRegisterMetaType<Datacourt::UpgradeState>("Datacourt::UpgradeState");
}

TerminalUpgradeThreadPool::~TerminalUpgradeThreadPool()
{
    stopAll();
}

bool TerminalUpgradeThreadPool::addUploadTask(const QSharedPointer<TerminalUpgradeProcessTask>& pTask)
{
    if (!pTask)
        return failWith(ErrInvalidArgument, QStringLiteral("upgrade pool: no task"));
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->reap();
    if (m_pPrivate->bStop || m_pPrivate->nActive >= kMaxTasks)
        return failWith(ErrInvalidArgument,
                        QStringLiteral("upgrade pool: the upgrade of terminal %1 is refused: %2")
                            .arg(pTask->param().iDeviceId)
                            .arg(m_pPrivate->bStop ? QStringLiteral("stopping") : QStringLiteral("too many upgrades")));
    ++m_pPrivate->nActive;
    m_pPrivate->runs.emplace_back();
    SPrivate::SRun& run = m_pPrivate->runs.back();
    // The reference to run stays valid because list nodes do not move, neither when others are
    // erased nor when stopAll swaps the list. The captured pTask keeps the task alive until its
    // thread is done.
    run.thread = std::thread([this, pTask, &run] {
        pTask->run([this](UpgradeState& state) { emit signalUploadStateUpdate(state); }, m_pPrivate->bStop,
                   m_pPrivate->nTimeoutMs, kReportPeriodMs);
        --m_pPrivate->nActive;
        // Set last, so that a join in reap under the lock waits for no more than the thread's
        // exit.
        run.bEnded = true;
    });
    return true;
}

// Must not run on a pool thread, for instance from a directly connected slot, as that thread would
// join itself. The joins happen outside the lock, and bStop refuses new tasks until they are done;
// afterwards the pool accepts tasks again.
void TerminalUpgradeThreadPool::stopAll()
{
    std::list<SPrivate::SRun> runs;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        runs.swap(m_pPrivate->runs);
        m_pPrivate->bStop = true;
    }
    for (SPrivate::SRun& run : runs)
        run.thread.join();
    m_pPrivate->bStop = false;
}

int TerminalUpgradeThreadPool::activeCount() const
{
    return m_pPrivate->nActive;
}

void TerminalUpgradeThreadPool::setTimeoutMs(int nMs)
{
    // A running upgrade keeps the timeout it was started with.
    m_pPrivate->nTimeoutMs = nMs > 0 ? nMs : kDefaultTimeoutMs;
}

} // namespace Datacourt

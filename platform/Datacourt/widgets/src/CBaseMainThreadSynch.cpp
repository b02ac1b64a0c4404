/*
 * Runs jobs on the thread this object lives in, either queued or with the caller waiting. A shared
 * flag gates both ways: it is tested when a job is handed over and again just before a queued job
 * runs, so jobs still waiting after stopSynch are dropped unless startSynch has set the flag again
 * by then.
 */
#include "Datacourt/CBaseMainThreadSynch.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

#include <QMetaObject>
#include <QThread>

namespace Datacourt {

CBaseMainThreadSynch::CBaseMainThreadSynch(QObject* parent)
    : QObject(parent), m_pRunning(std::make_shared<std::atomic<bool>>(false))
{
}

CBaseMainThreadSynch::~CBaseMainThreadSynch()
{
    stopSynch();
}

bool CBaseMainThreadSynch::startSynch()
{
    m_pRunning->store(true);
    return true;
}

bool CBaseMainThreadSynch::stopSynch()
{
    m_pRunning->store(false);
    return true;
}

bool CBaseMainThreadSynch::isRunning() const
{
    return m_pRunning->load();
}

bool CBaseMainThreadSynch::PostToMainThread(std::function<void()> job)
{
    if (!job)
        return failWith(ErrInvalidArgument, QStringLiteral("main-thread synchroniser: empty job"));
    if (!isRunning())
        return failWith(ErrNoMainThreadSynch, QStringLiteral("main-thread synchroniser: job posted while stopped"));
    // The queued call holds its own reference to the flag. A true result means the job was queued,
    // not that it ran.
    auto pRunning = m_pRunning;
    return QMetaObject::invokeMethod(
        this,
        [pRunning, job = std::move(job)]() {
            if (pRunning->load())
                job();
        },
        Qt::QueuedConnection);
}

bool CBaseMainThreadSynch::SendToMainThread(std::function<void()> job)
{
    if (!job)
        return failWith(ErrInvalidArgument, QStringLiteral("main-thread synchroniser: empty job"));
    if (!isRunning())
        return failWith(ErrNoMainThreadSynch, QStringLiteral("main-thread synchroniser: job sent while stopped"));
    // A blocking queued call to the caller's own thread would deadlock, so the job runs directly.
    if (IsMainThread()) {
        job();
        return true;
    }
    auto pRunning = m_pRunning;
    bool bRan = false;
    // Capturing locals by reference works because the caller stays blocked until the lambda has
    // finished.
    const bool bDelivered = QMetaObject::invokeMethod(
        this,
        [pRunning, &job, &bRan]() {
            if (pRunning->load()) {
                job();
                bRan = true;
            }
        },
        Qt::BlockingQueuedConnection);
    // False also when the flag was cleared before delivery, as the job was then skipped.
    return bDelivered && bRan;
}

bool CBaseMainThreadSynch::IsMainThread() const
{
    return QThread::currentThread() == thread();
}

} // namespace Datacourt

/*
 * Asks terminals for screenshots and matches each arriving picture to its request by an index. A
 * request reserves a free index, sends the command directly or on a pool thread, and stays in the
 * map until its picture comes, the command is refused or it times out. The object is itself a
 * thread that scans for timeouts and sleeps while the map is empty. Callers, pool threads and the
 * scan share the map under mutexRequest; where both locks are needed, mutexWait is taken second.
 */
#include "CScreenShotObject.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>

#include <QFile>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace Fleetdeck {

namespace {

// One entry of the map, keyed by request index. An entry that is not yet sent blocks its index but
// cannot time out.
struct SRequest
{
    int idDevice = -1;
    qint64 iSecond = 0; // whole seconds of the monotonic clock when the terminal took the command
    bool bSent = false; // false while the command is on its way: the index is only reserved
};

} // namespace

struct CScreenShotObject::SPrivate
{
    SScreenShotHooks hooks;
    // The index reserved last; -1 until the first request.
    std::atomic<int> iClientScreenShotIndex{-1};
    std::map<int, SRequest> mapScreenShotRequest;
    mutable std::mutex mutexRequest; // guards the map and the hooks; taken before mutexWait
    mutable QMutex mutexWait;
    QWaitCondition conditionWait;
    // True lets the service thread sleep. It starts true because there is nothing to scan before
    // the first command is sent.
    bool bWaiting = true;
    std::atomic<bool> bStop{false};
    std::atomic<quint64> iScans{0};
    // Sends the commands of requestScreenShot; waited for before the service stops.
    QThreadPool senders;
};

// Only this constructor listens for arriving pictures; an object built with its own hooks needs
// onScreenShotFinish called by other means.
CScreenShotObject::CScreenShotObject() : CScreenShotObject(SScreenShotHooks::registry())
{
    // The object belongs to the thread that created it, not to the one it runs. Pictures announced
    // from another thread are therefore handled in the creating thread, which needs an event loop.
    connect(Datacourt::CUplinqPublicListener::Instance(), &Datacourt::CUplinqPublicListener::signalDoScreenShotData,
            this, &CScreenShotObject::onScreenShotFinish);
}

CScreenShotObject::CScreenShotObject(SScreenShotHooks hooks)
    : QThread(nullptr), m_pPrivate(std::make_unique<SPrivate>())
{
    m_pPrivate->hooks = std::move(hooks);
    m_pPrivate->senders.setMaxThreadCount(kSenderThreads);
    Datacourt::CErrorInfoMgr::Instance()->RegisterErrorText(
        kErrorModule, kErrAllIndexesPending,
        tr("All %1 screenshot requests are still waiting for their pictures; try again in a few seconds.")
            .arg(kIndexCount));
    // Last, so that the hooks are in place before the thread can use them.
    start();
}

CScreenShotObject::~CScreenShotObject()
{
    // The pool tasks use this object and wake the service thread, so they must be finished before
    // anything is torn down.
    m_pPrivate->senders.waitForDone();
    if (isRunning()) {
        // Set before the wake-up. A scan still under way may set bWaiting again, but the loop then
        // sees bStop and ends without sleeping.
        m_pPrivate->bStop = true;
        {
            QMutexLocker lock(&m_pPrivate->mutexWait);
            m_pPrivate->bWaiting = false;
            m_pPrivate->conditionWait.wakeAll();
        }
        wait();
    }
}

// Sends already under way keep the copy they took, while the next scan reads the new clock.
void CScreenShotObject::setHooks(SScreenShotHooks hooks)
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
    m_pPrivate->hooks = std::move(hooks);
}

// Returns a copy so that sendCommand runs without the lock. A picture handled during that call
// needs the same lock, which is not recursive.
SScreenShotHooks CScreenShotObject::currentHooks() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
    return m_pPrivate->hooks;
}

// Blocks until the command has been taken or refused; a failure is told by the result alone, with
// no signal.
bool CScreenShotObject::sendScreenShotCommand(const int& idDevice, int iIndex)
{
    const SScreenShotHooks hooks = currentHooks();
    iIndex = reserveRequest(hooks, idDevice, iIndex);
    return iIndex >= 0 && sendReserved(hooks, idDevice, iIndex);
}

// True means only that an index is reserved and the send is queued. A later refusal arrives as
// signalScreenShotFailed, emitted on a pool thread.
bool CScreenShotObject::requestScreenShot(int idDevice, int iIndex)
{
    const SScreenShotHooks hooks = currentHooks();
    iIndex = reserveRequest(hooks, idDevice, iIndex);
    if (iIndex < 0)
        return false;
    m_pPrivate->senders.start([this, hooks, idDevice, iIndex] {
        if (!sendReserved(hooks, idDevice, iIndex))
            emit signalScreenShotFailed(idDevice);
    });
    return true;
}

void CScreenShotObject::waitForSentCommands()
{
    m_pPrivate->senders.waitForDone();
}

// Returns the index or -1. An unknown terminal fails before anything is reserved, and only the
// case of no free index sets the last error here.
int CScreenShotObject::reserveRequest(const SScreenShotHooks& hooks, int idDevice, int iIndex)
{
    if (!hooks.hasTerminal(idDevice))
        return -1;
    iIndex = reserveIndex(idDevice, iIndex);
    if (iIndex < 0) {
        KEEL_LOG_ERROR("Screenshot of terminal %d not asked for: all %d request indexes are pending.", idDevice,
                       kIndexCount);
        Datacourt::SetLastError(kErrorModule, kErrAllIndexesPending);
        return -1;
    }
    m_pPrivate->iClientScreenShotIndex = iIndex;
    KEEL_LOG_DEBUG("m_clientScreenShotIndex = %d", iIndex);
    return iIndex;
}

bool CScreenShotObject::sendReserved(const SScreenShotHooks& hooks, int idDevice, int iIndex)
{
    const bool bTaken = hooks.sendCommand(idDevice, iIndex);
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
        // The scan skips unsent entries, so a timeout cannot have removed this one.
        auto it = m_pPrivate->mapScreenShotRequest.find(iIndex);
        if (it == m_pPrivate->mapScreenShotRequest.end()) {
            // The picture came before the command returned.
            return true;
        }
        if (!bTaken) {
            KEEL_LOG_ERROR("Screenshot of terminal %d not asked for: the command was refused.", idDevice);
            m_pPrivate->mapScreenShotRequest.erase(it);
            return false;
        }
        it->second.bSent = true;
        // Stamped after the command has returned, so a slow send does not use up the time allowed
        // for the picture. The clock hook runs under the lock and must not call back into this
        // object.
        it->second.iSecond = hooks.clockMs() / 1000;
    }
    wakeServiceThread();
    return true;
}

// Reserves iIndex for the terminal when it is a free index, else a free
// index drawn at random; -1 when all are pending.
int CScreenShotObject::reserveIndex(int idDevice, int iIndex)
{
    // Check and reservation share one lock, so two callers cannot get the same index.
    std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
    auto& map = m_pPrivate->mapScreenShotRequest;
    const bool bUsable = iIndex >= 0 && iIndex < kIndexCount && map.count(iIndex) == 0;
    if (!bUsable) {
        const int iFree = kIndexCount - int(map.size());
        if (iFree <= 0)
            return -1;
        // The n-th free index, n drawn uniformly.
        int iSkip = Datacourt::CDatacourt::generateRandomIndex(iFree);
        for (iIndex = 0; iIndex < kIndexCount; ++iIndex) {
            // Only free indexes lower iSkip. With 0 and 2 pending and iSkip at 1, index 1 lowers
            // it to 0, index 2 is passed over and 3 is taken. The draw has to stay below iFree, or
            // the loop would end at kIndexCount.
            if (map.count(iIndex) == 0 && iSkip-- == 0)
                break;
        }
    }
    SRequest request;
    request.idDevice = idDevice;
    map[iIndex] = request;
    return iIndex;
}

// Clearing the flag under mutexWait keeps the wake-up from being lost: a thread that has not begun
// to wait finds the flag false and goes on.
void CScreenShotObject::wakeServiceThread()
{
    QMutexLocker lock(&m_pPrivate->mutexWait);
    if (m_pPrivate->bWaiting) {
        m_pPrivate->bWaiting = false;
        m_pPrivate->conditionWait.wakeAll();
    }
}

bool CScreenShotObject::isWaiting() const
{
    QMutexLocker lock(&m_pPrivate->mutexWait);
    return m_pPrivate->bWaiting;
}

quint64 CScreenShotObject::scanCount() const
{
    return m_pPrivate->iScans;
}

int CScreenShotObject::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
    return int(m_pPrivate->mapScreenShotRequest.size());
}

void CScreenShotObject::run()
{
    while (!m_pPrivate->bStop) {
        {
            QMutexLocker lock(&m_pPrivate->mutexWait);
            // A plain if is enough: a wake-up without cause costs one extra scan.
            if (m_pPrivate->bWaiting)
                m_pPrivate->conditionWait.wait(&m_pPrivate->mutexWait);
        }
        if (m_pPrivate->bStop)
            break;
        scanPending();
        // Spaces the scans; a stop request may have to wait this long as well.
        QThread::msleep(kScanIntervalMs);
    }
    KEEL_LOG_DEBUG("CScreenShotObject thread end.");
}

// Ends every sent request older than kTimeoutSeconds whole seconds, and
// lets the thread sleep when nothing is left.
void CScreenShotObject::scanPending()
{
    std::vector<int> expired;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
        const qint64 iNow = m_pPrivate->hooks.clockMs() / 1000;
        auto& map = m_pPrivate->mapScreenShotRequest;
        for (auto it = map.begin(); it != map.end();) {
            // Whole seconds are compared. A request stamped at 10.9 s counts as second 10 and
            // expires once the clock reaches second 11 + kTimeoutSeconds.
            if (!it->second.bSent || iNow - it->second.iSecond <= kTimeoutSeconds) {
                ++it;
                continue;
            }
            KEEL_LOG_INFO("screen shot timeout. idDevice = %d", it->second.idDevice);
            expired.push_back(it->second.idDevice);
            it = map.erase(it);
        }
        if (map.empty()) {
            // Set while mutexRequest is still held. Otherwise a request could be reserved, sent
            // and its wake-up spent in between, and the thread would then sleep with that request
            // pending.
            QMutexLocker lockWait(&m_pPrivate->mutexWait);
            m_pPrivate->bWaiting = true;
        }
    }
    ++m_pPrivate->iScans;
    // Emitted after the locks are released, so a directly connected slot may ask for a new
    // screenshot.
    for (int idDevice : expired)
        emit signalScreenShotFailed(idDevice);
}

// Whoever erases the entry first, this method or the timeout scan, reports the outcome. A picture
// that finds no entry is ignored and its file left where it is.
void CScreenShotObject::onScreenShotFinish(const int seq, const QString& qstrScreenShotPath)
{
    KEEL_LOG_DEBUG("CScreenShotObject::onScreenShotFinish seq=%d", seq);
    int idDevice = -1;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutexRequest);
        auto it = m_pPrivate->mapScreenShotRequest.find(seq);
        if (it == m_pPrivate->mapScreenShotRequest.end()) {
            KEEL_LOG_WARN("Screenshot for request index %d ignored: no such request is pending.", seq);
            return;
        }
        idDevice = it->second.idDevice;
        m_pPrivate->mapScreenShotRequest.erase(it);
    }
    KEEL_LOG_DEBUG("CScreenShotObject::onScreenShotFinish idDevice=%d", idDevice);

    // Picture /shots/7.jpg for terminal 42 becomes /shots/screen_42.jpg, so a terminal keeps one
    // file that its next picture in that folder replaces. The path has to contain a slash.
    const QString strPath = qstrScreenShotPath.left(qstrScreenShotPath.lastIndexOf(QLatin1Char('/'))) +
        QStringLiteral("/screen_%1.jpg").arg(idDevice);
    // QFile::rename does not overwrite, so the old picture must go first. If it cannot be deleted,
    // the rename below fails and reports the failure.
    if (QFile::exists(strPath) && !QFile::remove(strPath))
        KEEL_LOG_ERROR("Old screenshot %s of terminal %d could not be deleted.", qPrintable(strPath), idDevice);
    if (!QFile::rename(qstrScreenShotPath, strPath)) {
        KEEL_LOG_ERROR("Screenshot of terminal %d lost: %s could not be renamed to %s.", idDevice,
                       qPrintable(qstrScreenShotPath), qPrintable(strPath));
        emit signalScreenShotFailed(idDevice);
        return;
    }
    emit signalDoScreenShotData(idDevice, strPath);
}

} // namespace Fleetdeck

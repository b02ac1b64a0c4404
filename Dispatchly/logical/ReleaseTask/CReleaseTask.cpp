#include "CReleaseTask.h"

#include "ReleaseDb.h"
#include "ReleaseTime.h"

#include <Keel/CLog.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CWeakReference.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace Dispatchly {

struct CReleaseTask::SPrivate
{
    mutable std::shared_mutex m_lock;
    // Held by every change from deciding it to applying it: changes are stored
    // and announced one at a time, in order, without holding m_lock meanwhile.
    std::mutex m_storeLock;
    int m_nReleaseType = 0;
    int m_nReleaseStatus = NotRelease;
    ReleaseTaskInfo m_info;
    std::vector<ReleaseDeviceInfo> m_vecDevices;
    std::map<int, uint32_t> m_mapSequences; // terminal id -> release command's sequence
    std::atomic<bool> m_bDropped{false};
    // Posted notices hold weak references from here; they die with the task.
    Keel::CWeakReferenceOwner m_weakOwner;

    // No terminal is 1 or 5 (also without terminals); the caller holds the lock.
    bool releaseFinished() const
    {
        return std::none_of(m_vecDevices.begin(), m_vecDevices.end(), [](const ReleaseDeviceInfo& device) {
            return device.nReleaseStatus == NotRelease || device.nReleaseStatus == Releasing;
        });
    }
    std::vector<ReleaseDeviceInfo>::iterator find(int nDeviceId)
    {
        return std::find_if(m_vecDevices.begin(), m_vecDevices.end(),
                            [nDeviceId](const ReleaseDeviceInfo& device) { return device.nDeviceId == nDeviceId; });
    }
    // The task has the terminal and releases that source: publish kind 1, a
    // schedule, for types 1 and 2; kind 2, a program, for type 3. The caller
    // holds the lock.
    bool releasesTo(int nDeviceId, unsigned nKind, unsigned nSourceId)
    {
        const unsigned nTaskKind = m_nReleaseType == Schedule || m_nReleaseType == Program ? 1u
            : m_nReleaseType == InsertProgram                                              ? 2u
                                                                                           : 0u;
        return nTaskKind != 0 && nTaskKind == nKind && static_cast<unsigned>(m_info.nSourceId) == nSourceId &&
            find(nDeviceId) != m_vecDevices.end();
    }
};

CReleaseTask::CReleaseTask(int nTaskId, int nReleaseType, const ReleaseTaskInfo& info)
    : ovixhub::CEntity(nTaskId), m_pPrivate(std::make_unique<SPrivate>())
{
    m_pPrivate->m_nReleaseType = nReleaseType;
    m_pPrivate->m_nReleaseStatus = info.nReleaseStatus;
    m_pPrivate->m_info = info;
}

CReleaseTask::~CReleaseTask()
{
    // First of all: no queued notice may reach a half-destroyed task.
    m_pPrivate->m_weakOwner.Invalidate();
}

std::string CReleaseTask::getTaskName() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_info.strTaskName;
}

int CReleaseTask::getReleaseType() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_nReleaseType;
}

int CReleaseTask::getReleaseStatus() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_nReleaseStatus;
}

std::string CReleaseTask::getReleaseTime() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_info.strReleaseTime;
}

int CReleaseTask::getSourceId() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_info.nSourceId;
}

ReleaseTaskInfo CReleaseTask::getTaskInfo() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->m_info;
}

bool CReleaseTask::getDeviceIds(std::vector<int>& vecIds) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    vecIds.insert(vecIds.end(), m_pPrivate->m_info.vecDeviceIds.begin(), m_pPrivate->m_info.vecDeviceIds.end());
    return true;
}

bool CReleaseTask::findReleaseDevice(const int& nDeviceId, ReleaseDeviceInfo& out) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const auto it = m_pPrivate->find(nDeviceId);
    if (it == m_pPrivate->m_vecDevices.end())
        return false;
    out = *it;
    return true;
}

void CReleaseTask::setReleaseDevices(const std::vector<ReleaseDeviceInfo>& vecDevices)
{
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    m_pPrivate->m_vecDevices = vecDevices;
}

bool CReleaseTask::isReleaseFinished() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return m_pPrivate->releaseFinished();
}

bool CReleaseTask::isPublishing() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const bool bTaskReleasing = m_pPrivate->m_nReleaseStatus == Releasing;
    return std::any_of(m_pPrivate->m_vecDevices.begin(), m_pPrivate->m_vecDevices.end(),
                       [bTaskReleasing](const ReleaseDeviceInfo& device) {
                           return device.nReleaseStatus == Releasing ||
                               (bTaskReleasing && device.nReleaseStatus == NotRelease);
                       });
}

int CReleaseTask::derivedStateLocked() const
{
    const std::vector<ReleaseDeviceInfo>& vecDevices = m_pPrivate->m_vecDevices;
    const auto hasState = [&vecDevices](int nState) {
        return std::any_of(vecDevices.begin(), vecDevices.end(),
                           [nState](const ReleaseDeviceInfo& device) { return device.nReleaseStatus == nState; });
    };
    // A task is final only when its last terminal has ended: one still
    // publishing keeps it releasing, whatever the others ended with.
    if (hasState(Releasing))
        return Releasing;
    if (hasState(NotRelease))
        return m_pPrivate->m_nReleaseStatus;
    const auto itDecider = std::find_if(vecDevices.begin(), vecDevices.end(), [](const ReleaseDeviceInfo& device) {
        return device.nReleaseStatus == Failed || device.nReleaseStatus == Canceled;
    });
    return itDecider != vecDevices.end() ? itDecider->nReleaseStatus : Success; // also without terminals
}

bool CReleaseTask::storeTaskState(ReleaseStatus eState, std::string strReleaseTime)
{
    // A releasing task keeps the time of its last change: should the client
    // end without shutting down, that is when its release was cut short.
    if (eState == Releasing && strReleaseTime.empty())
        strReleaseTime = currentReleaseTime();
    if (!updateReleaseTaskStatus(getId(), eState, strReleaseTime)) {
        KEEL_LOG_ERROR("Release task %d: state %d not stored; kept the old one", getId(), static_cast<int>(eState));
        return false;
    }
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        m_pPrivate->m_nReleaseStatus = eState;
        m_pPrivate->m_info.nReleaseStatus = eState;
        m_pPrivate->m_info.strReleaseTime = std::move(strReleaseTime);
    }
    // Posted under the store lock: the notices of concurrent changes arrive
    // in the order the changes were stored, so the last one tells the state.
    postNotice(-1, eState);
    return true;
}

bool CReleaseTask::updateTaskReleaseStataus(ReleaseStatus& out)
{
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    m_pPrivate->m_nReleaseStatus = derivedStateLocked();
    out = static_cast<ReleaseStatus>(m_pPrivate->m_nReleaseStatus);
    return true;
}

ReleaseStatus CReleaseTask::derivedReleaseStatus() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return static_cast<ReleaseStatus>(derivedStateLocked());
}

bool CReleaseTask::setTaskReleaseStatus(ReleaseStatus eState, std::string strReleaseTime)
{
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    return storeTaskState(eState, std::move(strReleaseTime));
}

bool CReleaseTask::setDeviceReleaseStatus(const int& nDeviceId, ReleaseStatus eState, const std::string& strCause)
{
    // One store lock for the terminal and the task derived from it: a change
    // made meanwhile on another thread can neither be lost nor overtake this one.
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    bool bKnown = false;
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        bKnown = m_pPrivate->find(nDeviceId) != m_pPrivate->m_vecDevices.end();
    }
    if (bKnown) {
        if (!storeDeviceStatus(nDeviceId, eState, strCause))
            return false;
        postNotice(nDeviceId, eState); // the terminal's notice precedes the task's
    }
    ReleaseStatus eTaskState = NotRelease;
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        eTaskState = static_cast<ReleaseStatus>(derivedStateLocked());
    }
    // A task that ends (also one the operator cancels) is stamped with the
    // time it ended; one that releases gets the time of this change.
    const bool bEnded = eTaskState == Success || eTaskState == Failed || eTaskState == Canceled;
    return storeTaskState(eTaskState, bEnded ? currentReleaseTime() : std::string());
}

bool CReleaseTask::setDeviceFailed(int nDeviceId, const std::string& strCause)
{
    return setDeviceReleaseStatus(nDeviceId, Failed, strCause);
}

std::string CReleaseTask::deviceFailureCause(int nDeviceId) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const auto it = m_pPrivate->find(nDeviceId);
    return it == m_pPrivate->m_vecDevices.end() ? std::string() : it->strCause;
}

bool CReleaseTask::wasCutShortByTheClient() const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    return std::any_of(
        m_pPrivate->m_vecDevices.begin(), m_pPrivate->m_vecDevices.end(),
        [](const ReleaseDeviceInfo& device) { return device.nReleaseStatus == Canceled && !device.strCause.empty(); });
}

bool CReleaseTask::setUnfinishedDeviceStatus(const int& nDeviceId, ReleaseStatus eState, const std::string& strCause)
{
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    return storeUnfinishedDeviceStatus(nDeviceId, eState, strCause);
}

bool CReleaseTask::storeUnfinishedDeviceStatus(int nDeviceId, ReleaseStatus eState, const std::string& strCause)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        const auto it = m_pPrivate->find(nDeviceId);
        if (it == m_pPrivate->m_vecDevices.end() || isFinishedReleaseStatus(it->nReleaseStatus) ||
            it->nReleaseStatus == eState)
            return false;
    }
    return storeDeviceStatus(nDeviceId, eState, strCause);
}

bool CReleaseTask::storeTransferResult(int nDeviceId, ReleaseStatus eState, const std::string& strCause)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        const auto it = m_pPrivate->find(nDeviceId);
        if (it == m_pPrivate->m_vecDevices.end() || it->nReleaseStatus == eState)
            return false;
        // The terminal tried again after a link of this release broke; the
        // failure of the abandoned link does not outlast the copy it now has.
        const bool bRetrySucceeded = eState == Success && it->nReleaseStatus == Failed;
        if (isFinishedReleaseStatus(it->nReleaseStatus) && !bRetrySucceeded)
            return false;
    }
    return storeDeviceStatus(nDeviceId, eState, strCause);
}

bool CReleaseTask::storeDeviceStatus(int nDeviceId, ReleaseStatus eState, const std::string& strCause)
{
    // A cause tells only of the failure or cancel it came with.
    const std::string strKept = eState == Failed || eState == Canceled ? strCause : std::string();
    if (!updateReleaseDeviceStatus(getId(), nDeviceId, eState, strKept)) {
        KEEL_LOG_ERROR("Release task %d: state %d of terminal %d not stored", getId(), static_cast<int>(eState),
                       nDeviceId);
        return false;
    }
    // Still listed: only holders of the store lock change the list.
    std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const auto it = m_pPrivate->find(nDeviceId);
    it->nReleaseStatus = eState;
    it->strCause = strKept;
    return true;
}

bool CReleaseTask::applyTransferResult(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence,
                                       ReleaseStatus eState, ReleaseStatus& eTaskState, const std::string& strCause)
{
    std::lock_guard<std::mutex> store(m_pPrivate->m_storeLock);
    if (!belongsToRelease(nDeviceId, nKind, nSourceId, nSequence)) {
        eTaskState = static_cast<ReleaseStatus>(getReleaseStatus());
        KEEL_LOG_INFO("Release task %d: result %d of terminal %d for release %u of source %u is of a release the "
                      "terminal no longer runs; not applied",
                      getId(), static_cast<int>(eState), nDeviceId, nSequence, nSourceId);
        return false;
    }
    const bool bDeviceChanged = storeTransferResult(nDeviceId, eState, strCause);
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        eTaskState = m_pPrivate->releaseFinished() ? static_cast<ReleaseStatus>(derivedStateLocked()) : Releasing;
        if (!bDeviceChanged && eTaskState == m_pPrivate->m_nReleaseStatus)
            return false;
    }
    // A task that has ended carries the time it ended, a releasing one the
    // time of this change.
    return storeTaskState(eTaskState, isFinishedReleaseStatus(eTaskState) ? currentReleaseTime() : std::string());
}

void CReleaseTask::setDeviceSequence(int nDeviceId, uint32_t nSequence)
{
    std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    m_pPrivate->m_mapSequences[nDeviceId] = nSequence;
}

bool CReleaseTask::belongsToRelease(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    if (!m_pPrivate->releasesTo(nDeviceId, nKind, nSourceId))
        return false;
    const auto it = m_pPrivate->m_mapSequences.find(nDeviceId);
    return it == m_pPrivate->m_mapSequences.end() || it->second == nSequence;
}

bool CReleaseTask::replacedRelease(int nDeviceId, unsigned nKind, unsigned nSourceId, uint32_t nSequence) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    if (!m_pPrivate->releasesTo(nDeviceId, nKind, nSourceId))
        return false;
    const auto it = m_pPrivate->m_mapSequences.find(nDeviceId);
    return it != m_pPrivate->m_mapSequences.end() && it->second != nSequence;
}

bool CReleaseTask::sentSequence(int nDeviceId, uint32_t nSequence) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const auto it = m_pPrivate->m_mapSequences.find(nDeviceId);
    return it != m_pPrivate->m_mapSequences.end() && it->second == nSequence;
}

bool CReleaseTask::registerObserver(CReleaseObserver* pObserver)
{
    return RegisterObserver(pObserver);
}

bool CReleaseTask::unregisterObserver(CReleaseObserver* pObserver)
{
    UnregisterObserver(pObserver);
    return true;
}

void CReleaseTask::dropObservers()
{
    m_pPrivate->m_bDropped = true;
}

void CReleaseTask::postNotice(int nDeviceId, int nState)
{
    if (m_pPrivate->m_bDropped)
        return;
    CReleaseObserver::Param param;
    param.nTaskId = getId();
    param.nDeviceId = nDeviceId;
    param.nReleaseStatus = nState >= Success && nState <= Releasing ? nState : NotRelease;
    // The loop runs the notice only while this task lives.
    Keel::CMessageLoopForNotify::Instance()->PostTask(m_pPrivate->m_weakOwner.GetWeakReference(), [this, param]() {
        if (m_pPrivate->m_bDropped)
            return;
        NotifyObservers([&param](CReleaseObserver* pObserver) { pObserver->onReleaseTaskChanged(param); });
    });
}

} // namespace Dispatchly

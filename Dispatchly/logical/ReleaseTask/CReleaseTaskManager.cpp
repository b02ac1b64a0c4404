/*
 * Keeps the release tasks in a map by id, in step with their database rows. loadTasks fills the
 * map and ends tasks left releasing; createTask and deleteTask write to the database first, change
 * the map only when that succeeded, and then post a notice. Lookups hand out counted pointers, so
 * a task stays valid for its holder after it leaves the map. uninit empties the map and then
 * cancels what was still releasing.
 */
#include "CReleaseTaskManager.h"

#include "ReleaseDb.h"
#include "ReleaseTexts.h"
#include "ReleaseTime.h"
#include "export/ExportWalk.h"

#include <Datacourt/CPlayScheduleEditor.h>

#include <Keel/CLog.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CSingleton.h>
#include <Keel/CWeakReference.h>
#include <Keel/Error.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace Dispatchly {

namespace {

constexpr Keel::Error::ErrorCode kTaskNameUsed{11, 400};

// A releasing task's terminals still on their way end canceled, at the
// time the client's end cut the release short; their cause says that the
// client ended, not the operator. The task then ends as its terminals
// give it: one whose every terminal had ended before (the client ended
// before it stored the task's own state) ends as they did, not canceled.
// The state it ends with; none (NotRelease) for a task not releasing.
ReleaseStatus cancelUnfinishedWork(const CReleaseTaskManager::TaskPtr& pTask, std::string strEndedAt)
{
    if (pTask->getReleaseStatus() != Releasing)
        return NotRelease;
    std::vector<int> vecDeviceIds;
    pTask->getDeviceIds(vecDeviceIds);
    const std::string strCause = clientEndedCause();
    for (int nDeviceId : vecDeviceIds)
        pTask->setUnfinishedDeviceStatus(nDeviceId, Canceled, strCause);
    // Read only after the loop, because the task's state is derived from its terminals and must
    // take in the cancels just made.
    ReleaseStatus eEnded = pTask->derivedReleaseStatus();
    if (!isFinishedReleaseStatus(eEnded))
        eEnded = Canceled; // a terminal whose cancel could not be stored
    pTask->setTaskReleaseStatus(eEnded, std::move(strEndedAt));
    return eEnded;
}

} // namespace

struct CReleaseTaskManager::SPrivate
{
    // Guards m_mapTasks and m_bLoaded: shared for lookups, exclusive for changes. It is not
    // recursive, so code running under it must not call back into a method that takes it.
    mutable std::shared_mutex m_lock;
    std::map<int, TaskPtr> m_mapTasks;
    // True from a successful loadTasks until uninit; it turns a repeated load, or an uninit
    // without a load, into a no-op.
    bool m_bLoaded = false;
    // Posted notices carry a weak reference from this owner, which the destructor invalidates.
    Keel::CWeakReferenceOwner m_weakOwner;
};

CReleaseTaskManager* CReleaseTaskManager::Instance()
{
    // Kept until the process ends: workers and the notify loop may use it
    // until then.
    static CReleaseTaskManager* s_pInstance = new CReleaseTaskManager();
    return s_pInstance;
}

CReleaseTaskManager::CReleaseTaskManager() : m_pPrivate(std::make_unique<SPrivate>())
{
}

CReleaseTaskManager::~CReleaseTaskManager()
{
    m_pPrivate->m_weakOwner.Invalidate();
}

bool CReleaseTaskManager::loadTasks()
{
    // Held exclusively to the end, including the cancelling below, so no other thread sees a
    // half-filled map or a task still shown as releasing from an earlier run.
    std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    if (m_pPrivate->m_bLoaded)
        return true;
    std::vector<ReleaseTaskRecord> vecRecords;
    // On failure the records read so far are discarded with the local vector and m_bLoaded stays
    // false, so a later call reads again.
    if (!loadReleaseTasks(vecRecords)) {
        KEEL_LOG_ERROR("Release tasks: the stored tasks cannot be read");
        return false;
    }
    for (const ReleaseTaskRecord& record : vecRecords) {
        ReleaseTaskInfo info;
        info.nSourceId = record.nSourceId;
        info.strTaskName = record.strTaskName;
        info.nReleaseType = record.nReleaseType;
        info.strReleaseTime = record.strReleaseTime;
        info.nReleaseStatus = record.nReleaseStatus;
        for (const ReleaseDeviceInfo& device : record.vecDevices)
            info.vecDeviceIds.push_back(device.nDeviceId);
        TaskPtr pTask(new CReleaseTask(record.nId, record.nReleaseType, info));
        // The info carries only terminal ids; this adds the stored rows with their states and
        // causes. It has to come before the releasing check below, which works on the terminals.
        pTask->setReleaseDevices(record.vecDevices);
        m_pPrivate->m_mapTasks[record.nId] = pTask;
    }
    m_pPrivate->m_bLoaded = true;
    // Nothing of a release outlives the process: a task still stored as
    // releasing was cut short (the program ended without shutting the
    // plug-in down) and would otherwise show "Releasing" for ever.
    for (const auto& entry : m_pPrivate->m_mapTasks) {
        if (entry.second->getReleaseStatus() == Releasing) {
            // Cut short after its last stored change, whose time it keeps
            // (none in a database of an older version): not now.
            const std::string strLastRecord = entry.second->getReleaseTime();
            const ReleaseStatus eEnded = cancelUnfinishedWork(entry.second, strLastRecord);
            KEEL_LOG_WARN("Release tasks: task %d was cut short by the end of the program after %s; it is stored "
                          "with state %d, as its terminals ended",
                          entry.first, strLastRecord.empty() ? "an unknown time" : strLastRecord.c_str(),
                          static_cast<int>(eEnded));
        }
    }
    return true;
}

CReleaseTaskManager::TaskPtr CReleaseTaskManager::createTask(const ReleaseTaskInfo& info, std::string* pstrError)
{
    auto fail = [pstrError](const std::string& strWhy) {
        KEEL_LOG_ERROR("Release tasks: creating a task failed: %s", strWhy.c_str());
        if (pstrError != nullptr)
            *pstrError = strWhy;
        return TaskPtr();
    };
    // The name check and the later insert into the map do not share one lock. They hold together
    // only because tasks are created on the GUI thread alone.
    if (isTaskNameUsed(info.strTaskName)) {
        Keel::Error::SetLastError(kTaskNameUsed);
        return fail("the task name is used already");
    }
    if (!beginReleaseTransaction())
        return fail("the release database cannot begin a transaction");
    ReleaseTaskRecord record;
    // With 7 as the highest stored id the task gets 8, and an empty table gives 1. A failed read
    // returns -1 and so gives 0, which the check below rejects before anything is inserted.
    record.nId = queryMaxReleaseTaskId() + 1;
    record.nSourceId = info.nSourceId;
    record.strTaskName = info.strTaskName;
    record.nReleaseType = info.nReleaseType;
    record.nReleaseStatus = info.nReleaseStatus;
    record.strReleaseTime = info.strReleaseTime;
    // The row id stays -1 because insertReleaseTask picks the stored row ids itself and does not
    // write them back.
    for (int nDeviceId : info.vecDeviceIds)
        record.vecDevices.push_back({-1, record.nId, nDeviceId, NotRelease, std::string()});
    // Evaluated left to right, so the commit runs only after every row was inserted. A failure at
    // any of the three steps rolls back, and neither the map nor the observers learn of the task.
    if (record.nId < 1 || !insertReleaseTask(record) || !commitReleaseTransaction()) {
        rollbackReleaseTransaction();
        return fail("the release database refused the task");
    }

    TaskPtr pTask(new CReleaseTask(record.nId, info.nReleaseType, info));
    pTask->setReleaseDevices(record.vecDevices);
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        m_pPrivate->m_mapTasks[record.nId] = pTask;
    }
    // Posted after the lock is released and the task is in the map, so an observer that asks for
    // the id can find it.
    postNotice(CReleaseTaskManagerObserver::TaskAdded, record.nId);
    return pTask;
}

bool CReleaseTaskManager::deleteTask(int nTaskId)
{
    TaskPtr pTask = getTask(nTaskId);
    if (!pTask)
        return false;
    // The database goes first: if it refuses, the map still holds the task, its observers stay
    // registered and no notice is sent.
    if (!deleteReleaseTask(nTaskId)) {
        KEEL_LOG_ERROR("Release tasks: task %d cannot be deleted from the database; it stays", nTaskId);
        return false;
    }
    // Erasing the map entry need not destroy the task, since pTask and handles given out earlier
    // still hold it. The observers are therefore dropped explicitly.
    pTask->dropObservers();
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        m_pPrivate->m_mapTasks.erase(nTaskId);
    }
    postNotice(CReleaseTaskManagerObserver::TaskRemoved, nTaskId);
    return true;
}

CReleaseTaskManager::TaskPtr CReleaseTaskManager::getTask(int nTaskId) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    const auto it = m_pPrivate->m_mapTasks.find(nTaskId);
    // The counted copy is made while the lock is held, so a concurrent delete cannot free the task
    // before the caller owns a reference.
    return it == m_pPrivate->m_mapTasks.end() ? TaskPtr() : it->second;
}

bool CReleaseTaskManager::getAllTasks(std::vector<TaskPtr>& vecTasks) const
{
    vecTasks.clear();
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    for (const auto& entry : m_pPrivate->m_mapTasks)
        vecTasks.push_back(entry.second);
    return true;
}

bool CReleaseTaskManager::isTaskNameUsed(const std::string& strName) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
    for (const auto& entry : m_pPrivate->m_mapTasks)
        if (entry.second->getTaskName() == strName)
            return true;
    return false;
}

// False both for an unknown id and when the task does not take the new state.
bool CReleaseTaskManager::updateTaskStatus(int nTaskId, ReleaseStatus eState, std::string strReleaseTime)
{
    TaskPtr pTask = getTask(nTaskId);
    return pTask && pTask->setTaskReleaseStatus(eState, std::move(strReleaseTime));
}

bool CReleaseTaskManager::isProgramReleasing(unsigned nProgramId) const
{
    std::vector<TaskPtr> vecTasks;
    // Works on a copy of the list, so the schedule files below are read without holding the map
    // lock.
    getAllTasks(vecTasks);
    for (const TaskPtr& pTask : vecTasks) {
        if (!pTask->isPublishing())
            continue;
        const int nType = pTask->getReleaseType();
        const unsigned nSource = static_cast<unsigned>(pTask->getSourceId());
        // The source id means a program only for an inserted program. For a schedule or
        // one-program task it names a schedule, whose programs must be looked up: for program 5, a
        // task with source 12 matches if schedule 12 lists programs 3 and 5, not because of the
        // 12.
        if (nType == InsertProgram && nSource == nProgramId)
            return true;
        if (nType != Schedule && nType != Program)
            continue;
        Datacourt::ScheduleXML::ScheduleInfo schedule;
        // A schedule that cannot be read is passed over, so its task does not count as sending the
        // program.
        if (!Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->readScheduleFile(nSource, schedule))
            continue;
        const std::vector<int> vecIds = scheduleProgramIds(schedule);
        if (std::find(vecIds.begin(), vecIds.end(), static_cast<int>(nProgramId)) != vecIds.end())
            return true;
    }
    return false;
}

// The caller owns the handle and gives it back through releaseTaskHandle; an unknown id gives
// null, which releaseTaskHandle accepts too.
CReleaseTaskHandle* CReleaseTaskManager::getTaskHandle(int nTaskId) const
{
    TaskPtr pTask = getTask(nTaskId);
    return pTask ? new CReleaseTaskHandle(pTask) : nullptr;
}

bool CReleaseTaskManager::releaseTaskHandle(CReleaseTaskHandle* pHandle)
{
    delete pHandle;
    return true;
}

void CReleaseTaskManager::uninit()
{
    std::map<int, TaskPtr> mapTasks;
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->m_lock);
        if (!m_pPrivate->m_bLoaded)
            return;
        // The tasks are moved out under the lock and cancelled after it is released, so storing
        // their states does not block readers, who find an empty registry from here on.
        mapTasks.swap(m_pPrivate->m_mapTasks);
        m_pPrivate->m_bLoaded = false;
    }
    // Here the cut happens now, so the present time is stored, unlike in loadTasks, which keeps
    // the last recorded one.
    for (const auto& entry : mapTasks)
        cancelUnfinishedWork(entry.second, currentReleaseTime());
}

bool CReleaseTaskManager::registerObserver(CReleaseTaskManagerObserver* pObserver)
{
    return RegisterObserver(pObserver);
}

bool CReleaseTaskManager::unregisterObserver(CReleaseTaskManagerObserver* pObserver)
{
    UnregisterObserver(pObserver);
    return true;
}

void CReleaseTaskManager::postNotice(int nKind, int nTaskId)
{
    CReleaseTaskManagerObserver::Param param;
    param.nKind = nKind;
    param.nTaskId = nTaskId;
    // The lambda runs later on the notify loop, after this call may have returned, so it holds
    // param by value.
    Keel::CMessageLoopForNotify::Instance()->PostTask(m_pPrivate->m_weakOwner.GetWeakReference(), [this, param]() {
        NotifyObservers(
            [&param](CReleaseTaskManagerObserver* pObserver) { pObserver->onReleaseTaskManagerChanged(param); });
    });
}

} // namespace Dispatchly

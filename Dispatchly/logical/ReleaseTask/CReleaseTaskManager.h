#pragma once
#include "CReleaseTask.h"
#include "CReleaseTaskHandle.h"
#include "CReleaseTaskManagerObserver.h"
#include "ReleaseTaskInfo.h"

#include <Keel/CObserverableWrap.h>
#include <Keel/CScopedRefptr.h>

#include <memory>
#include <string>
#include <vector>

namespace Dispatchly {

// The process-wide registry of release tasks: loads them from "ReleaseDB"
// at plug-in start, creates and deletes them, hands them out, and cancels
// unfinished work at plug-in shutdown. Made on the first Instance() call and
// kept until the process ends.
//
// Threads: any thread may read (getTask, getAllTasks, isTaskNameUsed) under
// the shared map lock; only the GUI thread creates, deletes, loads and
// uninits. Notices {0 added, 2 removed} reach the manager's observers on the
// notify loop's thread in post order.
class CReleaseTaskManager : public Keel::CObserverableWrap<CReleaseTaskManager, CReleaseTaskManagerObserver>
{
public:
    using TaskPtr = Keel::CScopedRefptr<CReleaseTask>;

    static CReleaseTaskManager* Instance();

    // Reads all stored tasks once; false (logged) when they cannot be read.
    bool loadTasks();
    // A used name: last error {11, 400} and null. The task and its terminal
    // rows are written in one transaction; when that fails it is rolled
    // back, null comes back with the reason in pstrError and no task exists.
    TaskPtr createTask(const ReleaseTaskInfo& info, std::string* pstrError = nullptr);
    bool deleteTask(int nTaskId);
    TaskPtr getTask(int nTaskId) const;
    // Every task in ascending id; always true.
    bool getAllTasks(std::vector<TaskPtr>& vecTasks) const;
    // Byte for byte: names differing in case are different.
    bool isTaskNameUsed(const std::string& strName) const;
    bool updateTaskStatus(int nTaskId, ReleaseStatus eState, std::string strReleaseTime);
    // Whether a task a terminal may still fetch from (CReleaseTask::isPublishing)
    // sends the program: an inserted program, or a program of the schedule
    // of a schedule or one-program task. Any thread.
    bool isProgramReleasing(unsigned nProgramId) const;
    CReleaseTaskHandle* getTaskHandle(int nTaskId) const;
    bool releaseTaskHandle(CReleaseTaskHandle* pHandle);
    // Empties the registry; releasing tasks are stored canceled (4) with
    // their unfinished terminals.
    void uninit();

    bool registerObserver(CReleaseTaskManagerObserver* pObserver);
    bool unregisterObserver(CReleaseTaskManagerObserver* pObserver);

private:
    CReleaseTaskManager();
    ~CReleaseTaskManager();
    void postNotice(int nKind, int nTaskId);

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Dispatchly

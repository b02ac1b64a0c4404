#pragma once
#include "CReleaseObserver.h"

#include <Keel/CScopedRefptr.h>

#include <string>

namespace Dispatchly {

class CReleaseTask;

// One counted reference to a task, on the heap; the task models reach their
// task only through it. Made by CReleaseTaskManager::getTaskHandle, freed by
// releaseTaskHandle. Callable from any thread, like the task.
class CReleaseTaskHandle
{
public:
    explicit CReleaseTaskHandle(Keel::CScopedRefptr<CReleaseTask> pTask);
    ~CReleaseTaskHandle();
    CReleaseTaskHandle(const CReleaseTaskHandle&) = delete;
    CReleaseTaskHandle& operator=(const CReleaseTaskHandle&) = delete;

    int getTaskId() const;
    std::string getTaskName() const;
    int getReleaseType() const;
    int getReleaseStatus() const;
    std::string getReleaseTime() const;
    bool wasCutShortByTheClient() const;
    bool registerObserver(CReleaseObserver* pObserver);
    bool unregisterObserver(CReleaseObserver* pObserver);

private:
    Keel::CScopedRefptr<CReleaseTask> m_pTask;
};

} // namespace Dispatchly

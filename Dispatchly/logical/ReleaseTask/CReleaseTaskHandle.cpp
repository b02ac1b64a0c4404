/*
 * Passes each call on to the task it holds, whose counted reference keeps the task alive even
 * after the registry has dropped it. The pointer is not checked for null, so a handle must be
 * built from an existing task, as getTaskHandle does.
 */
#include "CReleaseTaskHandle.h"

#include "CReleaseTask.h"

namespace Dispatchly {

CReleaseTaskHandle::CReleaseTaskHandle(Keel::CScopedRefptr<CReleaseTask> pTask) : m_pTask(std::move(pTask))
{
}

// Defined here because the header only declares CReleaseTask.
CReleaseTaskHandle::~CReleaseTaskHandle() = default;

int CReleaseTaskHandle::getTaskId() const
{
    return m_pTask->getTaskId();
}

std::string CReleaseTaskHandle::getTaskName() const
{
    return m_pTask->getTaskName();
}

int CReleaseTaskHandle::getReleaseType() const
{
    return m_pTask->getReleaseType();
}

int CReleaseTaskHandle::getReleaseStatus() const
{
    return m_pTask->getReleaseStatus();
}

std::string CReleaseTaskHandle::getReleaseTime() const
{
    return m_pTask->getReleaseTime();
}

bool CReleaseTaskHandle::wasCutShortByTheClient() const
{
    return m_pTask->wasCutShortByTheClient();
}

bool CReleaseTaskHandle::registerObserver(CReleaseObserver* pObserver)
{
    return m_pTask->registerObserver(pObserver);
}

bool CReleaseTaskHandle::unregisterObserver(CReleaseObserver* pObserver)
{
    return m_pTask->unregisterObserver(pObserver);
}

} // namespace Dispatchly

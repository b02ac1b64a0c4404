/*
 * Turns a registry notice into a value whose code tells an added task from a removed one; another
 * kind becomes Unknown, which ReleaseTaskManageModel ignores.
 */
#include "ReleaseTaskManagerEvent.h"

namespace Dispatchly {

namespace {

int codeOfKind(int nKind)
{
    switch (nKind) {
    case CReleaseTaskManagerObserver::TaskAdded: return ReleaseTaskManagerEvent::Added;
    case CReleaseTaskManagerObserver::TaskRemoved: return ReleaseTaskManagerEvent::Removed;
    default: return ReleaseTaskManagerEvent::Unknown;
    }
}

} // namespace

ReleaseTaskManagerEvent::ReleaseTaskManagerEvent() : QEvent(QEvent::User)
{
}

// The task id is copied whatever the code is.
ReleaseTaskManagerEvent::ReleaseTaskManagerEvent(const CReleaseTaskManagerObserver::Param& param)
    : QEvent(QEvent::User), m_nEventCode(codeOfKind(param.nKind)), m_nTaskId(param.nTaskId)
{
}

} // namespace Dispatchly

/*
 * Packs a task notice into a value: states 2 to 5 become codes 1 to 4, and NotRelease becomes 0.
 */
#include "ReleaseTaskEvent.h"

#include "logical/ReleaseTask/ReleaseStatus.h"

namespace Dispatchly {

ReleaseTaskEvent::ReleaseTaskEvent() : QEvent(QEvent::User)
{
}

// Without the upper bound, a state above Releasing would yield an unknown code.
ReleaseTaskEvent::ReleaseTaskEvent(const CReleaseObserver::Param& param)
    : QEvent(QEvent::User),
      m_nStatusCode(param.nReleaseStatus >= Success && param.nReleaseStatus <= Releasing ? param.nReleaseStatus - 1
                                                                                         : 0),
      m_nTaskId(param.nTaskId), m_nDeviceId(param.nDeviceId)
{
}

} // namespace Dispatchly

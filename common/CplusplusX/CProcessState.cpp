/*
 * Refuses a return to active, so a running job reaches 0 again only by way of take-off.
 */
#include "CProcessState.h"

namespace CplusplusX {

CProcessState::CProcessState(const std::shared_ptr<StateCell>& pCell)
    : CTaskEntityState(pCell, CTaskHandle::processState)
{
}

bool CProcessState::canTransitTo(int nTarget) const
{
    return cell() && (nTarget == CTaskHandle::takeOffState || nTarget == CTaskHandle::cancelState);
}

} // namespace CplusplusX

/*
 * Allows each target other than activeState, and none when cell() tests false.
 */
#include "CActiveState.h"

namespace CplusplusX {

CActiveState::CActiveState(const std::shared_ptr<StateCell>& pCell) : CTaskEntityState(pCell, CTaskHandle::activeState)
{
}

bool CActiveState::canTransitTo(int nTarget) const
{
    return cell() && (nTarget != CTaskHandle::activeState);
}

} // namespace CplusplusX

/*
 * A taken-off handle refuses 1, 2 and 3, so cancelling a finished job returns false.
 */
#include "CTakeOffState.h"

namespace CplusplusX {

CTakeOffState::CTakeOffState(const std::shared_ptr<StateCell>& pCell)
    : CTaskEntityState(pCell, CTaskHandle::takeOffState)
{
}

bool CTakeOffState::canTransitTo(int nTarget) const
{
    return cell() && (nTarget == CTaskHandle::activeState);
}

} // namespace CplusplusX

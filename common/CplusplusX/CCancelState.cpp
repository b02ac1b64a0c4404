/*
 * Accepts take-off alone while the cell lives, so a second cancel, 3 to 3, returns false.
 */
#include "CCancelState.h"

namespace CplusplusX {

CCancelState::CCancelState(const std::shared_ptr<StateCell>& pCell) : CTaskEntityState(pCell, CTaskHandle::cancelState)
{
}

bool CCancelState::canTransitTo(int nTarget) const
{
    return cell() && (nTarget == CTaskHandle::takeOffState);
}

} // namespace CplusplusX

/*
 * Publishes a state's number in the shared cell on construction; a null cell is tolerated, and
 * cell() then yields null.
 */
#include "CTaskEntityState.h"

namespace CplusplusX {

CTaskEntityState::CTaskEntityState(const std::shared_ptr<StateCell>& pCell, CTaskHandle::taskEntityState eState)
    : m_pCell(pCell)
{
    if (pCell)
        pCell->exchange(eState, std::memory_order_seq_cst);
}

CTaskEntityState::~CTaskEntityState() = default;

} // namespace CplusplusX

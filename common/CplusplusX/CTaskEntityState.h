#pragma once

#include <atomic>
#include <memory>

#include "CTaskHandle.h"

namespace CplusplusX {

// One state of a task entity's state machine. Its constructor writes the
// state's number into the shared cell; it sees the cell only through a weak
// pointer and refuses every transition once the cell is gone.
class CTaskEntityState
{
public:
    using StateCell = std::atomic<CTaskHandle::taskEntityState>;

    virtual ~CTaskEntityState();
    virtual bool canTransitTo(int nTarget) const = 0;

    std::shared_ptr<StateCell> cell() const { return m_pCell.lock(); }

protected:
    CTaskEntityState(const std::shared_ptr<StateCell>& pCell, CTaskHandle::taskEntityState eState);

private:
    std::weak_ptr<StateCell> m_pCell;
};

} // namespace CplusplusX

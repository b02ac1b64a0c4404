#pragma once

#include "CTaskEntityState.h"

namespace CplusplusX {

// State 0: queued and not started; may go anywhere but to itself.
class CActiveState : public CTaskEntityState
{
public:
    explicit CActiveState(const std::shared_ptr<StateCell>& pCell);
    bool canTransitTo(int nTarget) const override;
};

} // namespace CplusplusX

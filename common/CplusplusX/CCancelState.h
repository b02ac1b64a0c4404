#pragma once

#include "CTaskEntityState.h"

namespace CplusplusX {

// State 3: cancelled; the worker only moves it on to take-off.
class CCancelState : public CTaskEntityState
{
public:
    explicit CCancelState(const std::shared_ptr<StateCell>& pCell);
    bool canTransitTo(int nTarget) const override;
};

} // namespace CplusplusX

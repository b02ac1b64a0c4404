#pragma once

#include "CTaskEntityState.h"

namespace CplusplusX {

// State 2: the job is done or dropped; only a return to active re-arms it.
class CTakeOffState : public CTaskEntityState
{
public:
    explicit CTakeOffState(const std::shared_ptr<StateCell>& pCell);
    bool canTransitTo(int nTarget) const override;
};

} // namespace CplusplusX

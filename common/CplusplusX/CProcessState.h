#pragma once

#include "CTaskEntityState.h"

namespace CplusplusX {

// State 1: the job runs; it may finish (take-off) or be marked cancelled.
class CProcessState : public CTaskEntityState
{
public:
    explicit CProcessState(const std::shared_ptr<StateCell>& pCell);
    bool canTransitTo(int nTarget) const override;
};

} // namespace CplusplusX

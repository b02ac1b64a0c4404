#pragma once

#include <memory>

#include "CReadWriteSpinLock.h"
#include "CTaskEntityState.h"

namespace CplusplusX {

// The state machine of a general task handle: the state cell and the
// current state object, guarded by a spin lock. Shared by the copies of a
// handle and used from the owner's thread and the workers' threads.
struct CStateMachineEntity
{
    // state() when there is no current state or the cell is gone.
    static constexpr int NoState = 15;

    CStateMachineEntity();

    CStateMachineEntity(const CStateMachineEntity&) = delete;
    CStateMachineEntity& operator=(const CStateMachineEntity&) = delete;

    // Test and installation are one step under the write lock: concurrent
    // transits are served one after the other. A target outside 0 to 3
    // installs nothing but is accepted when the current state allows it.
    bool transit(int nTarget);
    int state();

    CReadWriteSpinLock m_lock;
    std::shared_ptr<CTaskEntityState::StateCell> m_pCell;
    std::shared_ptr<CTaskEntityState> m_pState;
};

} // namespace CplusplusX

#pragma once

#include "CGeneralTaskHandleData.h"
#include "CTaskPriorityHandle.h"

namespace CplusplusX {

// Handle of a cancellable job: a priority and a state machine
// (0 active, 1 process, 2 take-off, 3 cancel). Copies share the state
// machine, so cancelling either copy cancels both. The owner cancels; the
// work group's workers move it to process and take-off.
class CGeneralTaskHandle : public CTaskPriorityHandle
{
public:
    // New handle in state 0.
    explicit CGeneralTaskHandle(int nPriority);
    // Same priority, shared state machine.
    CGeneralTaskHandle(const CGeneralTaskHandle& other);
    // Takes ownership of pData (which must carry an entity).
    explicit CGeneralTaskHandle(CGeneralTaskHandleData* pData);
    ~CGeneralTaskHandle() override;

    int state() const override;
    // transit to 3 (cancel).
    bool cancel() override;
    bool transit(int nTarget) override;
};

} // namespace CplusplusX

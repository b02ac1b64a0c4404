#pragma once

#include <memory>

#include "CGeneralTaskHandle.h"
#include "CTaskHandle.h"

namespace CplusplusX {

// A plain CTaskHandle for the default priority 3, otherwise a
// CTaskPriorityHandle holding nPriority. Priorities are not range-checked.
std::shared_ptr<CTaskHandle> createTaskPriorityHandle(int nPriority);

// A new cancellable handle of that priority in state 0.
std::shared_ptr<CGeneralTaskHandle> createGeneralTaskHandle(int nPriority);

} // namespace CplusplusX

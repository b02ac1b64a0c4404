/*
 * Chooses the handle type: priority 3 gives the plain, stateless handle, while the general factory
 * makes a cancellable one even for 3.
 */
#include "TaskHandleFactory.h"

#include "CTaskPriorityHandle.h"

namespace CplusplusX {

std::shared_ptr<CTaskHandle> createTaskPriorityHandle(int nPriority)
{
    if (nPriority == CTaskHandle::DefaultPriority)
        return std::make_shared<CTaskHandle>();
    return std::make_shared<CTaskPriorityHandle>(nPriority);
}

std::shared_ptr<CGeneralTaskHandle> createGeneralTaskHandle(int nPriority)
{
    return std::make_shared<CGeneralTaskHandle>(nPriority);
}

} // namespace CplusplusX

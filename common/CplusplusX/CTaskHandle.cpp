/*
 * Supplies the stateless defaults that derived handles override: priority 3, state 0, and success
 * for any request, even an out-of-range target.
 */
#include "CTaskHandle.h"

namespace CplusplusX {

CTaskHandle::~CTaskHandle() = default;

int CTaskHandle::priority() const
{
    return DefaultPriority;
}

int CTaskHandle::state() const
{
    return activeState;
}

bool CTaskHandle::cancel()
{
    return true;
}

bool CTaskHandle::transit(int)
{
    return true;
}

} // namespace CplusplusX

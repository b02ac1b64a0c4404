/*
 * Hands a fixed identifying string to the work-thread base class and adds no logic.
 */
#include "Datacourt/CMessageLoopForGetDeviceState.h"

namespace Datacourt {

CMessageLoopForGetDeviceState::CMessageLoopForGetDeviceState() : Keel::CMessageLoopWorkThread("DatacourtDeviceState")
{
}

CMessageLoopForGetDeviceState::~CMessageLoopForGetDeviceState() = default;

} // namespace Datacourt

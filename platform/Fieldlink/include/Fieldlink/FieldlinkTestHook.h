// Test hooks of Fieldlink: raise exceptions as a device would cause them.
#pragma once
#include <Fieldlink/FieldlinkExport.h>

// Queues an exception for delivery to the callback on the SDK's thread.
// False (FLK_NOINIT) when the SDK does not run.
FIELDLINK_EXPORT bool FLK_Test_RaiseException(unsigned long dwType, long lUserID, long lHandle);
// Waits until every queued exception has been delivered; false on time-out
// or when the SDK does not run.
FIELDLINK_EXPORT bool FLK_Test_WaitIdle(unsigned int nTimeoutMs);

#pragma once
#include "Datacourt/CBaseDevice.h"

#include <atomic>
#include <mutex>

namespace Datacourt {

// State of one device; the registry writes it on the GUI thread under the
// mutex, readers take the mutex (the handle is atomic on its own).
struct CBaseDevice::SPrivate
{
    mutable std::mutex mutex;
    int nId = -1;
    int nCategory = 0;
    DeviceParam param;
    DeviceInfo info;
    DeviceAlarm alarm;
    std::string strOnlineTime;
    bool bDeleted = false;
    CBaseDeviceManager* pOwner = nullptr; // null once deleted or the registry stopped
    std::atomic<long> lHandle{-1};

    // True when the online state changed.
    bool setHandle(long lNewHandle);
    CBaseDeviceManager* owner() const;
};

} // namespace Datacourt

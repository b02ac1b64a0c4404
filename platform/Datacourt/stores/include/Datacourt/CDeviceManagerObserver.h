#pragma once
#include <Datacourt/DatacourtExport.h>
#include <memory>

namespace Datacourt {

class CBaseDevice;

// Observer of a device registry's list (the device models). Called on the
// GUI thread right after each change, with the row in registry order.
class DATACOURT_EXPORT CDeviceManagerObserver
{
public:
    virtual ~CDeviceManagerObserver() = default;
    virtual void onDeviceInserted(int nRow, const std::shared_ptr<CBaseDevice>& pDevice) = 0;
    virtual void onDeviceRemoved(int nRow, int nDeviceId) = 0;
    // Parameters, alarm, information or online state of the device changed.
    virtual void onDeviceUpdated(int nRow, int nDeviceId) = 0;
};

} // namespace Datacourt

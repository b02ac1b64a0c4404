#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDevice.h"

namespace Datacourt {

// A hologram device of CHologramDeviceManager (see CBaseDevice for the rules).
class DATACOURT_EXPORT CHologramDevice : public CBaseDevice
{
public:
    CHologramDevice(int nId, const DeviceParam& param);
    ~CHologramDevice() override;
};

} // namespace Datacourt

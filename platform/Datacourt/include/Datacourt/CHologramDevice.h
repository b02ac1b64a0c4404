#pragma once
#include "Datacourt/CBaseDevice.h"

namespace Datacourt {

// A hologram device of CHologramDeviceManager (see CBaseDevice for the rules).
class CHologramDevice : public CBaseDevice
{
public:
    CHologramDevice(int nId, const DeviceParam& param);
    ~CHologramDevice() override;
};

} // namespace Datacourt

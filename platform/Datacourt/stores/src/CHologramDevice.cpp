/*
 * A device whose category is fixed to HologramDevice; CBaseDevice receives the ID and parameters.
 */
#include "Datacourt/CHologramDevice.h"

#include "Datacourt/DeviceCategory.h"

namespace Datacourt {

CHologramDevice::CHologramDevice(int nId, const DeviceParam& param)
    : CBaseDevice(nId, DeviceCategory::HologramDevice, param)
{
}

CHologramDevice::~CHologramDevice() = default;

} // namespace Datacourt

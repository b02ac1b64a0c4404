/*
 * Fixes the device category to ScreenDevice for the base class and reads the install type from the
 * device info.
 */
#include "Datacourt/CScreenDevice.h"

#include "Datacourt/DeviceCategory.h"

namespace Datacourt {

CScreenDevice::CScreenDevice(int nId, const DeviceParam& param) : CBaseDevice(nId, DeviceCategory::ScreenDevice, param)
{
}

CScreenDevice::~CScreenDevice() = default;

int CScreenDevice::getScreenIntallType() const
{
    return getDeviceInfo().nInstallType;
}

} // namespace Datacourt

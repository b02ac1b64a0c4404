#pragma once

namespace Datacourt {

// Which registry a device belongs to; AllDevice asks both registries.
namespace DeviceCategory {
enum Type : int
{
    NoneDevice = 0,
    ScreenDevice = 1,   // CScreenDeviceManager
    HologramDevice = 2, // CHologramDeviceManager
    AllDevice = 3       // screen terminals, then hologram devices
};
} // namespace DeviceCategory

} // namespace Datacourt

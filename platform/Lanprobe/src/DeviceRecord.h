// Turns a terminal's Presence into the found-device record the callback gets.
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <Uplinqwire/Discovery.h>

namespace Lanprobe {

// The texts were checked to fit their fields when the Presence was decoded.
LANPROBE_DEVICE_INFO makeDeviceInfo(const uplinqwire::SPresence& presence, uint32_t nKind);

} // namespace Lanprobe

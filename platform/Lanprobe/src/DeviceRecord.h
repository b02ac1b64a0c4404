// Turns a terminal's Presence into the found-device record the callback gets.
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

namespace Lanprobe {

// The texts were checked to fit their fields when the Presence was decoded.
// A record of a found or changed device (kinds 1, 2 and 4); commandAt is
// where the Presence came from (the serial's command endpoint): its address
// is the record's command address, whatever address the Presence's text
// names.
LANPROBE_DEVICE_INFO makeDeviceInfo(const uplinqwire::SPresence& presence, uint32_t nKind,
                                    const uplinqwire::SEndpoint& commandAt);
// A gone record (kind 3): the serial and MAC alone.
LANPROBE_DEVICE_INFO makeGoneInfo(const uplinqwire::SPresence& presence);

} // namespace Lanprobe

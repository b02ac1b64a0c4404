// One unicast exchange with a device (docs/terminal-protocols.md, section
// 9.4): X25519 key agreement, then the sealed request and the sealed answer,
// on a socket of the calling thread. Lost datagrams are sent again until the
// exchange's time-out.
#pragma once

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

namespace Lanprobe {

// 0 when the device answered (its result is in answer.nResult), else a LANPROBE_ERR_ code.
uint32_t runExchange(const uplinqwire::SEndpoint& peer, uplinqwire::ELanOperation eOperation,
                     const uplinqwire::SLanRequest& request, uplinqwire::SLanAnswer& answer, const SSettings& settings);

} // namespace Lanprobe

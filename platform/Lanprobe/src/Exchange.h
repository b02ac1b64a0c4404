// One unicast exchange with a device (docs/terminal-protocols.md, section
// 9.4): X25519 key agreement mixed with the slow key of the secret the
// operation proves, the proofs of the keys both ways, then the sealed
// request and the sealed answer, on a socket of the calling thread. Nothing
// of the request leaves before the terminal proved its key. Lost datagrams
// are sent again until the exchange's time-out.
#pragma once

#include "CDiscoveryEngine.h"

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

namespace Lanprobe {

// 0 when the device answered (its result is in answer.nResult), else a
// LANPROBE_ERR_ code; LANPROBE_ERR_NOT_PROVEN when the terminal could not
// prove the secret of the operation (the request was not sent).
uint32_t runExchange(const SDeviceAddress& device, uplinqwire::ELanOperation eOperation,
                     const uplinqwire::SLanRequest& request, uplinqwire::SLanAnswer& answer, const SSettings& settings);

} // namespace Lanprobe

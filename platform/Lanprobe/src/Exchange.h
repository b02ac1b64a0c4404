// One unicast exchange with a device (docs/terminal-protocols.md, section
// 9.4): a CPace run on the secret the operation proves (Cpace.h), the
// confirmation tags both ways, then the sealed request and the sealed
// answer, on a socket of the calling thread. Nothing of the request leaves
// before the terminal's tag held; a device without the secret learns from
// the exchange at most whether the one guess its share committed to was
// right. Lost datagrams are sent again until the exchange's time-out.
#pragma once

#include "CDiscoveryEngine.h"

#include <Lanprobe/LanprobeSettings.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

namespace Lanprobe {

// 0 when the device answered (its result is in answer.nResult), else a
// LANPROBE_ERR_ code; LANPROBE_ERR_NOT_PROVEN when the terminal could not
// prove the secret of the operation (the request was not sent), and
// LANPROBE_ERR_BAD_ANSWER when its share is no valid one (nothing more sent).
uint32_t runExchange(const SDeviceAddress& device, uplinqwire::ELanOperation eOperation,
                     const uplinqwire::SLanRequest& request, uplinqwire::SLanAnswer& answer, const SSettings& settings);

} // namespace Lanprobe

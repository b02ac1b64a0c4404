// The operator's question before a first password goes to a serial that the
// Lanprobe library does not take on trust: what changed (this client
// activated it before, it answers from another address or from another
// port of the same machine, it said it is activated and now says it is not,
// several addresses claim it, the list was flooded) and where the password
// would go. GUI thread (translated texts).
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <QString>

namespace Fleetdeck {

// "address:port" of a library endpoint.
QString endpointText(const LANPROBE_ENDPOINT& endpoint);
// One paragraph for the serial, naming every reason of the check; with
// bChoose the operator picks the address (claimantText) instead of being
// told where the password would go.
QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check, bool bChoose);
// One address that claims the serial, with what speaks against it.
QString claimantText(const LANPROBE_ENDPOINT& endpoint, const LANPROBE_ACTIVATION_CHECK& check);

} // namespace Fleetdeck

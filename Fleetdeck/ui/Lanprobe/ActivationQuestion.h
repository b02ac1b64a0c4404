// The operator's question before a first password goes to a serial that the
// Lanprobe library does not take on trust: what changed (this client
// activated it before, it answers from another address, it said it is
// activated and now says it is not, several addresses claim it) and where
// the password would go. GUI thread (translated texts).
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <QString>

namespace Fleetdeck {

// "address:port" of a library endpoint.
QString endpointText(const LANPROBE_ENDPOINT& endpoint);
// One paragraph for the serial, naming every reason of the check.
QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);

} // namespace Fleetdeck

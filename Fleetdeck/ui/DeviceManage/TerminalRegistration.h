#pragma once
// How the device page tells a terminal where and how to register on this
// client: the uplink server's address and port in a terminal's
// registration settings, and the code the terminal proves.
// Any thread.
#include <Datacourt/TerminalRecords.h>

#include <string>

namespace Fleetdeck {

// The address terminals reach this client's uplink listeners at: the
// external address while port mapping is on, else the listen address of
// the port configuration, and when that is empty or "0.0.0.0" (any) the
// address the listeners were bound to at start-up.
std::string uplinkServerAddress();

// The address the discovery panel writes into the terminals it registers:
// the listen address of the port configuration, and when that is empty or
// "0.0.0.0" (any) the address of uplinkServerAddress.
std::string listenServerAddress();

// Puts the server address and the uplink registration port (the external
// one while port mapping is on) into the settings, and empties their user
// name and server password: terminals are handed no account of this
// client's (each learns a storage login of its own on its registered link).
void fillUplinkServer(Datacourt::TerminalRegister& settings);

// The authentication code a terminal is to prove: its own key when it has
// one, else the general authentication code when it can take that
// (bTakesGeneralCode), else none.
std::string registrationAuthCode(const std::string& strOwnKey, bool bTakesGeneralCode);

} // namespace Fleetdeck

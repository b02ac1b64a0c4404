// The operator's question before a first password goes to a serial that the
// Lanprobe library does not take on trust: what changed (this client
// activated it before, it answers from another address or from another
// port of the same machine, it said it is activated and now says it is not,
// several addresses claim it, the list was flooded), where this client
// knows it, and the addresses the operator picks from. GUI thread
// (translated texts).
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <QList>
#include <QString>

namespace Fleetdeck {

// "address:port" of a library endpoint.
QString endpointText(const LANPROBE_ENDPOINT& endpoint);
// Its address alone.
QString endpointIpText(const LANPROBE_ENDPOINT& endpoint);
// The addresses the operator picks from: the check's claimants, or its
// target when it lists none.
QList<LANPROBE_ENDPOINT> claimantsOf(const LANPROBE_ACTIVATION_CHECK& check);
// One paragraph for the serial, naming every reason of the check and the
// address this client knows it at, if any; the operator then picks the
// address (claimantNotes).
QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);
// The question before a known terminal's commands go to another address
// that claims it: where this client knows it and who else claims it; the
// operator then picks where it moved (claimantNotes).
QString moveConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);
// A known terminal (LANPROBE_CONFIRM_KNOWN) that some address other than
// the one where this client knows it claims.
bool claimedElsewhere(const LANPROBE_ACTIVATION_CHECK& check);
// An action on the serial must ask which address it goes to: a known
// terminal claimed elsewhere, or any other serial that more than one
// address claims.
bool severalClaim(const LANPROBE_ACTIVATION_CHECK& check);
// Where an action goes when it need not ask: a known terminal's target,
// else the one address that claims the serial.
LANPROBE_ENDPOINT soleAddress(const LANPROBE_ACTIVATION_CHECK& check);
// What an action's target rests on: a known terminal's target (only this
// client's acts and picks move it), else every address that claims the
// serial. Equal texts: the target still stands.
QString claimsOf(const LANPROBE_ACTIVATION_CHECK& check);
// The question before an action on a serial that several addresses claim
// and this client never activated or changed: who claims it; the operator
// then picks where the action goes (claimantNotes).
QString addressConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);
// What one address that claims the serial says and what speaks against it;
// for a first password (bFirstPassword) also whether it can take one.
QString claimantNotes(const LANPROBE_ENDPOINT& endpoint, const LANPROBE_ACTIVATION_CHECK& check,
                      bool bFirstPassword = true);

} // namespace Fleetdeck

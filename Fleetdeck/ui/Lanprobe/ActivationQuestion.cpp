/*
 * Turns the library's check of a serial into the decision whether the operator must be asked, and
 * into the translated texts of that question. The functions only read the check and keep nothing
 * between calls. claimantsOf() supplies the addresses that the texts and most decisions work on.
 * An action first asks severalClaim(): if false, soleAddress() gives its target, otherwise one of
 * the concern texts introduces the choice and claimantNotes() describes an address in it.
 * claimsOf() condenses the basis of a target into a text that can be compared later.
 */
#include "ActivationQuestion.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace Fleetdeck {

namespace {

// The texts are looked up under the context "LanprobeFrame"; under another context name their
// translations would not be found.
QString tr(const char* szText)
{
    return QCoreApplication::translate("LanprobeFrame", szText);
}

} // namespace

QString endpointIpText(const LANPROBE_ENDPOINT& endpoint)
{
    // strnlen() stops at the size of the field, so an address that fills it without a closing zero
    // is not read past its end.
    return QString::fromLatin1(endpoint.szIPv4, static_cast<int>(::strnlen(endpoint.szIPv4, sizeof(endpoint.szIPv4))));
}

QString endpointText(const LANPROBE_ENDPOINT& endpoint)
{
    return QStringLiteral("%1:%2").arg(endpointIpText(endpoint)).arg(endpoint.wPort);
}

namespace {

bool sameMachineOtherPort(const LANPROBE_ENDPOINT& a, const LANPROBE_ENDPOINT& b)
{
    return ::strncmp(a.szIPv4, b.szIPv4, sizeof(a.szIPv4)) == 0 && a.wPort != b.wPort;
}

// The port from which the endpoint's machine spoke for the serial before
// (where this client reached it, or another claimant); 0 when none did.
uint16_t earlierPort(const LANPROBE_ENDPOINT& endpoint, const LANPROBE_ACTIVATION_CHECK& check)
{
    // The known address goes before the claimants, and check.known is read only when the KNOWN bit
    // is set. If the known port is 7000 and the endpoint has the same address with port 7001, the
    // result is 7000.
    if ((check.dwReasons & LANPROBE_CONFIRM_KNOWN) && sameMachineOtherPort(check.known, endpoint))
        return check.known.wPort;
    // dwClaimants counts all claimants and can exceed what the array holds; the smaller of the two
    // numbers keeps the loop inside it.
    const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
    for (uint32_t n = 0; n < nListed; ++n) {
        if (sameMachineOtherPort(check.claimants[n], endpoint))
            return check.claimants[n].wPort;
    }
    return 0;
}

// Compares address and port only: two entries that differ just in byNotActivated are the same
// endpoint.
bool sameEndpoint(const LANPROBE_ENDPOINT& a, const LANPROBE_ENDPOINT& b)
{
    return ::strncmp(a.szIPv4, b.szIPv4, sizeof(a.szIPv4)) == 0 && a.wPort == b.wPort;
}

// How many more addresses claim the serial than the check lists: the
// library counts at most kMaxCounted of them, so at that count the number
// is not known.
QString unlistedText(const LANPROBE_ACTIVATION_CHECK& check)
{
    constexpr uint32_t kMaxCounted = 16;
    // Needs dwClaimants above LANPROBE_MAX_CLAIMANTS, since the unsigned difference would
    // otherwise wrap to a huge number; severalText() checks that before it calls. A difference of
    // 1 gives the singular text, 5 gives "5 more addresses", and 16 or more gives the text without
    // a number.
    const uint32_t nMore = check.dwClaimants - LANPROBE_MAX_CLAIMANTS;
    if (nMore >= kMaxCounted)
        return tr("More addresses claim it than can be listed.");
    if (nMore == 1)
        return tr("1 more address claims it than can be listed.");
    return tr("%1 more addresses claim it than can be listed.").arg(nMore);
}

// Who claims the serial: several addresses, or one alone (where this
// client knows it elsewhere).
QStringList severalText(const LANPROBE_ACTIVATION_CHECK& check, const QList<LANPROBE_ENDPOINT>& claimants)
{
    QStringList lines;
    QStringList addresses;
    for (const LANPROBE_ENDPOINT& endpoint : claimants)
        addresses << endpointText(endpoint);
    if (addresses.size() == 1 && check.dwClaimants <= LANPROBE_MAX_CLAIMANTS)
        lines << tr("Only %1 claims this serial now.").arg(addresses.first());
    else
        lines << tr("Several addresses claim this serial: %1.").arg(addresses.join(QStringLiteral(", ")));
    // The addresses above are just the listed ones. With three claimants beyond the limit this
    // adds the line that 3 more addresses claim the serial.
    if (check.dwClaimants > LANPROBE_MAX_CLAIMANTS)
        lines << unlistedText(check);
    return lines;
}

} // namespace

QList<LANPROBE_ENDPOINT> claimantsOf(const LANPROBE_ACTIVATION_CHECK& check)
{
    QList<LANPROBE_ENDPOINT> result;
    const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
    for (uint32_t n = 0; n < nListed; ++n)
        result << check.claimants[n];
    // The result is never empty, which soleAddress() relies on when it takes first().
    if (result.isEmpty())
        result << check.target;
    return result;
}

QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check)
{
    QStringList lines;
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        lines << tr("This client activated it before: a first password now means it was reset to its factory state.");
    // This text already names the known address, so it replaces the "knows it at" line below
    // rather than joining it. The last branch is for a serial with neither reason.
    if (check.dwReasons & LANPROBE_CONFIRM_OTHER_ADDRESS)
        lines << tr("This client reached it at %1; it now answers from %2.")
                     .arg(endpointText(check.known), endpointText(check.target));
    else if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        lines << tr("This client knows it at %1.").arg(endpointText(check.known));
    else
        lines << tr("This client has never activated or changed this terminal, so it cannot tell which address "
                    "is the terminal.");
    const uint16_t nEarlierPort = earlierPort(check.target, check);
    // Both are needed: the reason bit alone gives no port to name, and earlierPort() returns 0
    // when it finds none.
    if ((check.dwReasons & LANPROBE_CONFIRM_OTHER_PORT) && nEarlierPort != 0)
        lines << tr("The same machine (%1) answered for it from port %2 and now answers from port %3: a terminal "
                    "keeps its port after a reset, so another program on that machine may be answering.")
                     .arg(endpointIpText(check.target))
                     .arg(nEarlierPort)
                     .arg(check.target.wPort);
    if (check.dwReasons & LANPROBE_CONFIRM_RESET_CLAIM)
        lines << tr("It said it is activated and now says it is not (a claimed factory reset).");
    const QList<LANPROBE_ENDPOINT> claimants = claimantsOf(check);
    if (check.dwReasons & LANPROBE_CONFIRM_SEVERAL)
        lines << severalText(check, claimants);
    if (check.dwReasons & LANPROBE_CONFIRM_FLOODED)
        lines << tr("The list of terminals was flooded within the last hour: this client may have forgotten "
                    "what it knew of this serial.");
    // One claimant that says it is not activated is enough to offer the choice. When the check
    // lists no claimants, the target is the one looked at.
    if (std::none_of(claimants.begin(), claimants.end(),
                     [](const LANPROBE_ENDPOINT& endpoint) { return endpoint.byNotActivated != 0; }))
        lines << tr("Every address that claims it says it is activated: none takes a first password.");
    else
        lines << tr("Choose below the address that gets the first password.");
    return strSerial + QStringLiteral(": ") + lines.join(QLatin1Char(' '));
}

bool claimedElsewhere(const LANPROBE_ACTIVATION_CHECK& check)
{
    if (!(check.dwReasons & LANPROBE_CONFIRM_KNOWN))
        return false;
    const QList<LANPROBE_ENDPOINT> claimants = claimantsOf(check);
    // For a terminal known at A, claims by A alone give false, while claims by A and B, or by B
    // alone, give true.
    return std::any_of(claimants.begin(), claimants.end(),
                       [&check](const LANPROBE_ENDPOINT& endpoint) { return !sameEndpoint(endpoint, check.known); });
}

bool severalClaim(const LANPROBE_ACTIVATION_CHECK& check)
{
    // The number of claimants does not matter for a known terminal: a single one at another
    // address is enough to ask. An unknown serial with one claimant needs no question, with two it
    // does.
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        return claimedElsewhere(check);
    return check.dwClaimants > 1;
}

LANPROBE_ENDPOINT soleAddress(const LANPROBE_ACTIVATION_CHECK& check)
{
    // For a known terminal the known address wins whoever else claims it. For other serials this
    // is the first listed claimant, so it is the sole one only after severalClaim() has answered
    // false.
    return (check.dwReasons & LANPROBE_CONFIRM_KNOWN) ? check.known : claimantsOf(check).first();
}

QString claimsOf(const LANPROBE_ACTIVATION_CHECK& check)
{
    // The claimants are left out here, so a new claimant does not change the text of a known
    // terminal; a change of its known address does.
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        return QStringLiteral("known ") + endpointText(check.known);
    QStringList addresses;
    for (const LANPROBE_ENDPOINT& endpoint : claimantsOf(check))
        addresses << endpointText(endpoint);
    // Sorted, so that the same claimants listed in another order give an equal text. The total
    // added below makes a claimant beyond the listed ones count as a change too.
    addresses.sort();
    return QStringLiteral("claimed by %1 (%2)").arg(addresses.join(QLatin1Char(' '))).arg(check.dwClaimants);
}

QString addressConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check)
{
    QStringList lines;
    lines << tr("This client has never activated or changed this terminal, so it cannot tell which address is the "
                "terminal.");
    lines << severalText(check, claimantsOf(check));
    lines << tr("Choose below the address this action goes to; it goes to no other.");
    return strSerial + QStringLiteral(": ") + lines.join(QLatin1Char(' '));
}

QString moveConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check)
{
    QStringList lines;
    // Reads check.known without testing for it, so the caller must have LANPROBE_CONFIRM_KNOWN set
    // in the check.
    lines << tr("This client knows it at %1: its commands go there unless you choose below where it moved.")
                 .arg(endpointText(check.known));
    lines << severalText(check, claimantsOf(check));
    return strSerial + QStringLiteral(": ") + lines.join(QLatin1Char(' '));
}

QString claimantNotes(const LANPROBE_ENDPOINT& endpoint, const LANPROBE_ACTIVATION_CHECK& check, bool bFirstPassword)
{
    QStringList notes;
    // The known address is where the commands go: a pick moves it there
    // too, before this client reached anything at it (a change refused
    // there sends nothing), so a move's choice says only that.
    if ((check.dwReasons & LANPROBE_CONFIRM_KNOWN) && sameEndpoint(check.known, endpoint))
        notes << (bFirstPassword ? tr("where this client reached it") : tr("where its commands go now"));
    if (endpoint.byNotActivated == 0 && !bFirstPassword)
        notes << tr("says it is activated");
    else if (endpoint.byNotActivated == 0)
        notes << tr("says it is activated: takes no first password");
    else
        notes << tr("says it is not activated");
    // The endpoint does not find itself, because the ports must differ. If one unknown machine
    // claims the serial from ports 7000 and 7001, the note for 7000 names 7001 and the other way
    // round.
    const uint16_t nEarlierPort = earlierPort(endpoint, check);
    if (nEarlierPort != 0)
        notes
            << tr("the same machine also answers from port %1: a terminal does not change its port").arg(nEarlierPort);
    return notes.join(QStringLiteral("; "));
}

} // namespace Fleetdeck

#include "ActivationQuestion.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace Fleetdeck {

namespace {

QString tr(const char* szText)
{
    return QCoreApplication::translate("LanprobeFrame", szText);
}

} // namespace

QString endpointText(const LANPROBE_ENDPOINT& endpoint)
{
    const QString strIp =
        QString::fromLatin1(endpoint.szIPv4, static_cast<int>(::strnlen(endpoint.szIPv4, sizeof(endpoint.szIPv4))));
    return QStringLiteral("%1:%2").arg(strIp).arg(endpoint.wPort);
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
    if ((check.dwReasons & LANPROBE_CONFIRM_KNOWN) && sameMachineOtherPort(check.known, endpoint))
        return check.known.wPort;
    const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
    for (uint32_t n = 0; n < nListed; ++n) {
        if (sameMachineOtherPort(check.claimants[n], endpoint))
            return check.claimants[n].wPort;
    }
    return 0;
}

QString ipText(const LANPROBE_ENDPOINT& endpoint)
{
    return QString::fromLatin1(endpoint.szIPv4, static_cast<int>(::strnlen(endpoint.szIPv4, sizeof(endpoint.szIPv4))));
}

} // namespace

QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check, bool bChoose)
{
    QStringList lines;
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        lines << tr("This client activated it before: a first password now means it was reset to its factory state.");
    if (check.dwReasons & LANPROBE_CONFIRM_OTHER_ADDRESS)
        lines << tr("This client reached it at %1; it now answers from %2.")
                     .arg(endpointText(check.known), endpointText(check.target));
    const uint16_t nEarlierPort = earlierPort(check.target, check);
    if ((check.dwReasons & LANPROBE_CONFIRM_OTHER_PORT) && nEarlierPort != 0)
        lines << tr("The same machine (%1) answered for it from port %2 and now answers from port %3: a terminal "
                    "keeps its port after a reset, so another program on that machine may be answering.")
                     .arg(ipText(check.target))
                     .arg(nEarlierPort)
                     .arg(check.target.wPort);
    if (check.dwReasons & LANPROBE_CONFIRM_RESET_CLAIM)
        lines << tr("It said it is activated and now says it is not (a claimed factory reset).");
    if (check.dwReasons & LANPROBE_CONFIRM_SEVERAL) {
        QStringList claimants;
        const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
        for (uint32_t n = 0; n < nListed; ++n)
            claimants << endpointText(check.claimants[n]);
        lines << tr("Several addresses claim this serial: %1.").arg(claimants.join(QStringLiteral(", ")));
        if (check.dwClaimants > LANPROBE_MAX_CLAIMANTS)
            lines << tr("More addresses claim it than can be listed.");
    }
    if (check.dwReasons & LANPROBE_CONFIRM_FLOODED)
        lines << tr("The list of terminals was flooded within the last hour: this client may have forgotten "
                    "what it knew of this serial.");
    if (bChoose)
        lines << tr("Choose below the address that gets the first password.");
    else
        lines << tr("The first password would go to %1.").arg(endpointText(check.target));
    return strSerial + QStringLiteral(": ") + lines.join(QLatin1Char(' '));
}

QString claimantText(const LANPROBE_ENDPOINT& endpoint, const LANPROBE_ACTIVATION_CHECK& check)
{
    QStringList notes;
    if ((check.dwReasons & LANPROBE_CONFIRM_KNOWN) &&
        ::strncmp(check.known.szIPv4, endpoint.szIPv4, sizeof(endpoint.szIPv4)) == 0 &&
        check.known.wPort == endpoint.wPort)
        notes << tr("where this client reached it");
    if (endpoint.byNotActivated == 0)
        notes << tr("says it is activated: takes no first password");
    const uint16_t nEarlierPort = earlierPort(endpoint, check);
    if (nEarlierPort != 0)
        notes
            << tr("the same machine also answers from port %1: a terminal does not change its port").arg(nEarlierPort);
    return notes.isEmpty() ? endpointText(endpoint)
                           : QStringLiteral("%1 (%2)").arg(endpointText(endpoint), notes.join(QStringLiteral("; ")));
}

} // namespace Fleetdeck

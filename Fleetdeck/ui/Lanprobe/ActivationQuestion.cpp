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

QString activationConcern(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check)
{
    QStringList lines;
    if (check.dwReasons & LANPROBE_CONFIRM_KNOWN)
        lines << tr("This client activated it before: a first password now means it was reset to its factory state.");
    if (check.dwReasons & LANPROBE_CONFIRM_OTHER_ADDRESS)
        lines << tr("This client reached it at %1; it now answers from %2.")
                     .arg(endpointText(check.known), endpointText(check.target));
    if (check.dwReasons & LANPROBE_CONFIRM_RESET_CLAIM)
        lines << tr("It said it is activated and now says it is not (a claimed factory reset).");
    if (check.dwReasons & LANPROBE_CONFIRM_SEVERAL) {
        QStringList claimants;
        const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
        for (uint32_t n = 0; n < nListed; ++n)
            claimants << endpointText(check.claimants[n]);
        lines << tr("Several addresses claim this serial: %1.").arg(claimants.join(QStringLiteral(", ")));
    }
    lines << tr("The first password would go to %1.").arg(endpointText(check.target));
    return strSerial + QStringLiteral(": ") + lines.join(QLatin1Char(' '));
}

} // namespace Fleetdeck

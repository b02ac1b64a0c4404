/*
 * Strict checks and fixed-width formatting for IP addresses. The IPv4 functions share one parser
 * that also yields the address as a 32-bit number, while IPv6 is left to QHostAddress after a few
 * exclusions.
 */
#include <Loomkit/LoomkitNet.h>

#include <QHostAddress>
#include <QStringList>

namespace Loomkit {
namespace {

bool ParseIp4Parts(const QString& strIp, quint32* pValue)
{
    const QStringList parts = strIp.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 nValue = 0;
    for (const QString& strPart : parts) {
        if (strPart.isEmpty() || strPart.size() > 3)
            return false;
        // "0" passes but "01" does not, so a part has just one accepted spelling.
        if (strPart.size() > 1 && strPart.startsWith(QLatin1Char('0')))
            return false;
        for (const QChar ch : strPart) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        }
        const int nPart = strPart.toInt();
        if (nPart > 255)
            return false;
        nValue = (nValue << 8) | quint32(nPart);
    }
    if (pValue)
        *pValue = nValue;
    return true;
}

} // namespace

bool ParseIp4(const QString& strIp)
{
    return ParseIp4Parts(strIp, nullptr);
}

bool ParseIpv6(const QString& strIp)
{
    // Scope suffixes such as "%eth0" and surrounding blanks are refused before Qt sees the text.
    if (!strIp.contains(QLatin1Char(':')) || strIp.contains(QLatin1Char('%')) || strIp.trimmed() != strIp)
        return false;
    QHostAddress address;
    return address.setAddress(strIp) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool IsNetMask(const QString& strMask)
{
    quint32 nMask = 0;
    if (!ParseIp4Parts(strMask, &nMask))
        return false;
    const quint32 nInverted = ~nMask;
    // Contiguous ones from the top: the inverted mask is of the form 0..01..1.
    return (nInverted & (nInverted + 1)) == 0;
}

QString IPToFullString(const QString& strIp)
{
    quint32 nValue = 0;
    if (ParseIp4Parts(strIp, &nValue)) {
        QStringList parts;
        for (int nShift = 24; nShift >= 0; nShift -= 8)
            parts << QStringLiteral("%1").arg((nValue >> nShift) & 0xFF, 3, 10, QLatin1Char('0'));
        return parts.join(QLatin1Char('.'));
    }
    if (ParseIpv6(strIp)) {
        const Q_IPV6ADDR addr = QHostAddress(strIp).toIPv6Address();
        QStringList groups;
        for (int i = 0; i < 16; i += 2)
            groups << QStringLiteral("%1").arg((addr[i] << 8) | addr[i + 1], 4, 16, QLatin1Char('0'));
        return groups.join(QLatin1Char(':'));
    }
    return strIp;
}

} // namespace Loomkit

/*
 * Parses the text as an ISO time and prints it again, which drops fractions and a zone suffix
 * without converting the hour.
 */
#include "ShownTime.h"

#include <QDateTime>

namespace Velmora {

QString ShownTime(const QString& strIsoTime)
{
    const QDateTime time = QDateTime::fromString(strIsoTime, Qt::ISODate);
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : strIsoTime;
}

} // namespace Velmora

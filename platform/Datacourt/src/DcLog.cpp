/*
 * Sends the library's messages to one Qt logging category. noquote prints strings without
 * quotation marks and escapes; logError writes at warning level.
 */
#include "DcLog.h"

#include <QLoggingCategory>

namespace Datacourt {

namespace {
Q_LOGGING_CATEGORY(lcDatacourt, "datacourt")
}

void logDebug(const QString& strMessage)
{
    qCDebug(lcDatacourt).noquote() << strMessage;
}

void logInfo(const QString& strMessage)
{
    qCInfo(lcDatacourt).noquote() << strMessage;
}

void logError(const QString& strMessage)
{
    qCWarning(lcDatacourt).noquote() << strMessage;
}

} // namespace Datacourt

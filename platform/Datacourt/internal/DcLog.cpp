#include "DcLog.h"

#include "Datacourt/DatacourtError.h"

#include <Keel/CLog.h>

namespace Datacourt {

// The library's lines go to the process logger with the location of this
// entry; the message says which store and call failed.
void logDebug(const QString& strMessage)
{
    KEEL_LOG_DEBUG("[Datacourt] %s", strMessage.toUtf8().constData());
}

void logInfo(const QString& strMessage)
{
    KEEL_LOG_INFO("[Datacourt] %s", strMessage.toUtf8().constData());
}

void logError(const QString& strMessage)
{
    KEEL_LOG_ERROR("[Datacourt] %s", strMessage.toUtf8().constData());
}

bool failWith(int nCode, const QString& strWhat)
{
    logError(strWhat);
    SetLastError(nCode);
    return false;
}

} // namespace Datacourt

#pragma once
#include <QString>

// Logging of the data library. Failures are logged once, where they are
// detected, with what failed and why; secrets are never logged.
namespace Datacourt {

void logDebug(const QString& strMessage);
void logInfo(const QString& strMessage);
void logError(const QString& strMessage);

// Logs a failure, sets the calling thread's last error and returns false.
bool failWith(int nCode, const QString& strWhat);

} // namespace Datacourt

#pragma once
#include <QLoggingCategory>

// Logging of the data library. Failures are logged once, where they are
// detected, with what failed and why; secrets are never logged.
Q_DECLARE_LOGGING_CATEGORY(lcDatacourt)

namespace Datacourt {
// Logs a failure, sets the calling thread's last error and returns false.
bool failWith(int nCode, const QString& strWhat);
} // namespace Datacourt

/*
 * Keeps the last error as a module and code pair per thread, so a failure must be queried on the
 * thread where it happened. Success does not reset it; ClearLastError does.
 */
#include "Datacourt/DatacourtError.h"

#include "DcLog.h"


namespace Datacourt {

namespace {
struct LastError {
    int nModule = ModuleDatacourt;
    int nCode = ErrNone;
};
thread_local LastError t_lastError;
} // namespace

void SetLastError(int nModule, int nCode)
{
    t_lastError.nModule = nModule;
    t_lastError.nCode = nCode;
}

void SetLastError(int nCode)
{
    SetLastError(ModuleDatacourt, nCode);
}

void ClearLastError()
{
    t_lastError = LastError();
}

int GetLastErrorModule()
{
    return t_lastError.nModule;
}

int GetLastErrorCode()
{
    return t_lastError.nCode;
}

bool failWith(int nCode, const QString& strWhat)
{
    logError(strWhat);
    SetLastError(nCode);
    return false;
}

} // namespace Datacourt

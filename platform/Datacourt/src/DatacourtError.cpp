#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

Q_LOGGING_CATEGORY(lcDatacourt, "datacourt")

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
    qCWarning(lcDatacourt).noquote() << strWhat;
    SetLastError(nCode);
    return false;
}

} // namespace Datacourt

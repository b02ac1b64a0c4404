#include "Datacourt/DatacourtError.h"

#include <Keel/Error.h>

namespace Datacourt {

// The last error lives in Keel's per-thread slot, so that codes set by
// other layers (the uplink SDK, release management) and by this library
// are one "last error" of the thread.

void SetLastError(int nModule, int nCode)
{
    Keel::Error::SetLastError(Keel::Error::ErrorCode(nModule, nCode));
}

void SetLastError(int nCode)
{
    SetLastError(ModuleDatacourt, nCode);
}

void ClearLastError()
{
    Keel::Error::ClearLastError();
}

int GetLastErrorModule()
{
    return Keel::Error::GetLastError().m_nCategory;
}

int GetLastErrorCode()
{
    return Keel::Error::GetLastError().m_nCode;
}

} // namespace Datacourt

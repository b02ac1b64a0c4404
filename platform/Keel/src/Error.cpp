/*
 * Keeps the last error code separately for each thread, so threads do not overwrite one another's
 * errors.
 */
#include <Keel/Error.h>

namespace Keel {
namespace Error {
namespace {
thread_local ErrorCode t_lastError;
}

void SetLastError(const ErrorCode& errorCode)
{
    t_lastError = errorCode;
}

ErrorCode GetLastError()
{
    return t_lastError;
}

void ClearLastError()
{
    t_lastError = ErrorCode();
}

} // namespace Error
} // namespace Keel

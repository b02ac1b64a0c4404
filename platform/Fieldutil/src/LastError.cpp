/*
 * Keeps one error code per thread, so a call on one thread never overwrites the code another is
 * about to read.
 */
#include "LastError.h"

namespace Fieldutil {

namespace {
thread_local uint32_t t_dwLastError = 0;
}

void SetLastError(uint32_t dwCode)
{
    t_dwLastError = dwCode;
}

uint32_t GetLastError()
{
    return t_dwLastError;
}

int Fail(uint32_t dwCode)
{
    t_dwLastError = dwCode;
    return 0;
}

int Succeed()
{
    t_dwLastError = 0;
    return 1;
}

} // namespace Fieldutil

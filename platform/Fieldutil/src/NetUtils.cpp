// Exports of the module: start, stop, last error, log and limits.
#include <Fieldutil/NetUtils.h>

#include "CLog.h"
#include "CModule.h"
#include "LastError.h"

#include <cstring>

using namespace Fieldutil;

int NET_UTILS_Init(void)
{
    // Starts are counted: after two successful Inits, the first Fini only lowers the count and the
    // second one shuts down.
    if (!CModule::Instance().Init())
        return Fail(NET_UTILS_ERR_NO_MEMORY);
    return Succeed();
}

int NET_UTILS_Fini(void)
{
    // False means only that the count was already 0; nothing is stopped then.
    if (!CModule::Instance().Fini())
        return Fail(NET_UTILS_ERR_NOT_INIT);
    return Succeed();
}

uint32_t NET_UTILS_GetLastError(void)
{
    // Reading does not clear the code; it stays until a later call on this thread sets it.
    return Fieldutil::GetLastError();
}

int NET_UTILS_SetLogToFile(uint32_t dwLevel, const char *pFolder, int bAutoDelete)
{
    // A null folder becomes the empty one, which selects standard error. At most 4096 characters
    // are read.
    const std::string strFolder = pFolder ? std::string(pFolder, strnlen(pFolder, 4096)) : std::string();
    if (!CLog::Instance().SetTarget(dwLevel, strFolder, bAutoDelete != 0)) {
        FU_LOG_ERROR("cannot write the log into the folder \"%s\"", strFolder.c_str());
        return Fail(NET_UTILS_ERR_FILE);
    }
    return Succeed();
}

int NET_UTILS_GetLimits(NET_UTILS_LIMITS *pLimits)
{
    // Works before Init as well, since the limits are set when the module object is made.
    if (!pLimits)
        return Fail(NET_UTILS_ERR_PARAMETER);
    *pLimits = CModule::Instance().Limits();
    return Succeed();
}

int NET_UTILS_SetLimits(const NET_UTILS_LIMITS *pLimits)
{
    if (!pLimits)
        return Fail(NET_UTILS_ERR_PARAMETER);
    // CModule::SetLimits would quietly lower such a value; here the caller is told. 0xFFFFFFFF
    // passes, one more is refused.
    if (pLimits->qwMaxBodyBytes > CModule::DefaultLimits().qwMaxBodyBytes) {
        FU_LOG_ERROR("a request body limit above 4 GiB - 1 cannot be carried");
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    // 64 passes and 65 is refused; 0 passes too and is replaced by the default later.
    if (pLimits->dwEventThreads > CModule::kMaxEventThreads) {
        FU_LOG_ERROR("more than %u event threads per listener", CModule::kMaxEventThreads);
        return Fail(NET_UTILS_ERR_PARAMETER);
    }
    // Reached only when both checks passed, so a refused record changes no limit.
    CModule::Instance().SetLimits(*pLimits);
    return Succeed();
}

// Internal diagnostics of the core library: the log writer, the assertion and
// the per-thread last error, reachable from every part of the library.
#pragma once

namespace Wirekit {

// Writes one line to the main log (levels 1 ERR, 2 DBG, 3 INF); see CLogModule.
int WriteCoreLog(int iLevel, const char *szSource, int iLine, const char *szFormat, ...)
    __attribute__((format(printf, 4, 5)));
// Reports an internal inconsistency ("happen fatal error!") and goes on.
int CoreAssert();
void SetCoreLastError(int iCode);

// Error codes the core library sets.
enum ECoreError : int
{
    CORE_ERR_SUCCESS = 0,
    CORE_ERR_NOT_INIT = 3,
    CORE_ERR_STATE = 12,
    CORE_ERR_PARAM = 17,
    CORE_ERR_RESOURCE = 41,
    CORE_ERR_TABLE_FULL = 46,
    CORE_ERR_NO_LOCAL_ADDRESS = 53,
    CORE_ERR_LOG_CFG_FILE = 103,
    CORE_ERR_NO_PORT = 104,
};

} // namespace Wirekit

#define CORE_LOG_ERR(...) ::Wirekit::WriteCoreLog(1, __FILE__, __LINE__, __VA_ARGS__)
#define CORE_LOG_DBG(...) ::Wirekit::WriteCoreLog(2, __FILE__, __LINE__, __VA_ARGS__)
#define CORE_LOG_INF(...) ::Wirekit::WriteCoreLog(3, __FILE__, __LINE__, __VA_ARGS__)

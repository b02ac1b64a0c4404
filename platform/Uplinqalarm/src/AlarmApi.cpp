// The exported NET_UALARM_ functions: argument checks, last error, one log
// line per failure; the work is done by CAlarmState and CAlarmLink.
#include "CAlarmState.h"

#include <cstring>

using namespace uplinqwire;
using uplinqalarm::CAlarmState;

namespace {

// Returns 0 so that functions with an int result can fail in one statement;
// NET_UALARM_StartListen, whose failure value is -1, calls it and returns separately.
int fail(uint32_t nError, const char* pFunction, const char* pWhy)
{
    CAlarmState::instance().setLastError(nError);
    CAlarmState::instance().log().write(kLogError, "%s failed: %s (error %u)", pFunction, pWhy, nError);
    return 0;
}

// Records the error itself, so a caller that gets false only has to return its own failure value.
bool checkInit(const char* pFunction)
{
    if (CAlarmState::instance().initialised())
        return true;
    fail(NET_UALARM_ERR_NOT_INIT, pFunction, "SDK not initialised");
    return false;
}

} // namespace

extern "C" {

int NET_UALARM_Init(void)
{
    return CAlarmState::instance().init() ? 1 : 0;
}

int NET_UALARM_Fini(void)
{
    // The alarm callback runs on a link thread, where this call is barred. The test comes first,
    // so a refused call leaves the SDK state untouched.
    if (CLinkServer::insideServerThread())
        return fail(NET_UALARM_ERR_IN_CALLBACK, "NET_UALARM_Fini", "called inside a callback");
    if (!CAlarmState::instance().fini())
        return fail(NET_UALARM_ERR_NOT_INIT, "NET_UALARM_Fini", "SDK not initialised");
    return 1;
}

uint32_t NET_UALARM_GetLastError(void)
{
    return CAlarmState::instance().lastError();
}

int NET_UALARM_SetLogToFile(uint32_t dwLogLevel, const char* szLogDir, int bAutoDel)
{
    // There is no initialisation check here, so the log can be set up before NET_UALARM_Init.
    if (!szLogDir || !*szLogDir)
        return fail(NET_UALARM_ERR_PARAM, "NET_UALARM_SetLogToFile", "no folder");
    if (!CAlarmState::instance().log().setToFile(dwLogLevel, szLogDir, bAutoDel != 0))
        return fail(NET_UALARM_ERR_PARAM, "NET_UALARM_SetLogToFile", "folder cannot be made");
    return 1;
}

long NET_UALARM_StartListen(const NET_UALARM_LISTEN_PARAM* pParam)
{
    if (!checkInit("NET_UALARM_StartListen"))
        return -1;
    // The pointer is tested before its fields are read. szIP must have its terminator within the
    // 128 bytes, so an address has at most 127 characters. Authentication kinds 0 and 2 pass; any
    // other is refused.
    if (!pParam || !pParam->fnAlarmCallback || !std::memchr(pParam->szIP, 0, sizeof(pParam->szIP)) ||
        (pParam->byAuthKind != 0 && pParam->byAuthKind != NET_UALARM_AUTH_SESSION_KEY)) {
        fail(NET_UALARM_ERR_PARAM, "NET_UALARM_StartListen", "bad listen record");
        return -1;
    }
    const long nHandle =
        CAlarmState::instance().startListen(pParam->szIP, pParam->wPort, pParam->fnAlarmCallback, pParam->pUserData);
    if (nHandle < 0)
        CAlarmState::instance().setLastError(NET_UALARM_ERR_SOCKET);
    return nHandle;
}

int NET_UALARM_StopListen(long lListenHandle)
{
    if (!checkInit("NET_UALARM_StopListen"))
        return 0;
    // Refused on a link thread before the handle is looked at, so even an unknown handle gives the
    // callback error there.
    if (CLinkServer::insideServerThread())
        return fail(NET_UALARM_ERR_IN_CALLBACK, "NET_UALARM_StopListen", "called inside a callback");
    if (!CAlarmState::instance().stopListen(lListenHandle))
        return fail(NET_UALARM_ERR_NO_LISTENER, "NET_UALARM_StopListen", "unknown listen handle");
    return 1;
}

// The way to learn the port after listening with wPort 0.
uint16_t NET_UALARM_GetListenPort(long lListenHandle)
{
    return CAlarmState::instance().listenPort(lListenHandle);
}

int NET_UALARM_SetDeviceSessionKey(const NET_UCMS_SESSION_KEY* pSessionKey)
{
    if (!checkInit("NET_UALARM_SetDeviceSessionKey"))
        return 0;
    // The device ID is the name the key is stored under, so it must be terminated within its field
    // and not empty.
    if (!pSessionKey || !std::memchr(pSessionKey->szDeviceID, 0, sizeof(pSessionKey->szDeviceID)) ||
        !pSessionKey->szDeviceID[0])
        return fail(NET_UALARM_ERR_PARAM, "NET_UALARM_SetDeviceSessionKey", "bad session-key record");
    SessionKey key{};
    // Copies exactly key.size() bytes, so bySessionKey must be at least that long; the caller's
    // record is not needed afterwards.
    std::memcpy(key.data(), pSessionKey->bySessionKey, key.size());
    CAlarmState::instance().setSessionKey(pSessionKey->szDeviceID, key);
    return 1;
}

} // extern "C"

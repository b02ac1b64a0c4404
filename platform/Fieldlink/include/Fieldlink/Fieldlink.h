// Fieldlink, the device network SDK: global initialisation and clean-up,
// local configuration and the exception callback.
//
// FLK_Init starts the SDK's own thread, on which exception callbacks run
// (one at a time). Every function may be called from any thread; a failure
// leaves a code for FLK_GetLastError on the calling thread.
#pragma once
#include <Fieldlink/FieldlinkExport.h>

#include <cstdint>

// Local configuration types.
#define FLK_LOCAL_CFG_TYPE_CHECK_DEV 10

// Exception codes passed to the exception callback.
#define FLK_EXCEPTION_EXCHANGE 0x8000 // the exchange with a device was lost
#define FLK_RESUME_EXCHANGE 0x8017    // the exchange with a device resumed

// Error codes of FLK_GetLastError.
#define FLK_NOERROR 0
#define FLK_NOINIT 3
#define FLK_ORDER_ERROR 12
#define FLK_PARAMETER_ERROR 17

// How the SDK checks that logged-in devices are online
// (FLK_LOCAL_CFG_TYPE_CHECK_DEV). Little-endian, 264 bytes.
struct FIELDLINK_EXPORT FLK_LOCAL_CHECK_DEV
{
    uint32_t dwCheckOnlineTimeout;    // seconds; 1 and more
    uint32_t dwCheckOnlineNetFailMax; // failed checks tolerated; 1 and more
    uint8_t byRes[256];               // reserved, zero
};
static_assert(sizeof(FLK_LOCAL_CHECK_DEV) == 264, "FLK_LOCAL_CHECK_DEV is 264 bytes");

// Exception callback: code, SDK user id of the device login, SDK handle,
// user data. Runs on the SDK's thread.
typedef void (*FLK_EXCEPTION_CALLBACK)(unsigned long dwType, long lUserID, long lHandle, void* pUser);

// Starts the SDK; true also when it already runs.
FIELDLINK_EXPORT bool FLK_Init();
// Stops the SDK's thread (after a callback in progress), drops exceptions
// not yet delivered and forgets the callback. True also when not started;
// false (FLK_ORDER_ERROR) when called from inside a callback.
FIELDLINK_EXPORT bool FLK_Cleanup();

// Sets a local configuration: nType FLK_LOCAL_CFG_TYPE_CHECK_DEV with a
// FLK_LOCAL_CHECK_DEV record. False (FLK_PARAMETER_ERROR) for another
// type, a null record or values out of range.
FIELDLINK_EXPORT bool FLK_SetSDKLocalCfg(int nType, const void* pConfig);
// Copies the current configuration of nType into pConfig.
FIELDLINK_EXPORT bool FLK_GetSDKLocalCfg(int nType, void* pConfig);

// Sets the exception callback (null removes it). nMessage must be 0 and
// hWnd null: window messages do not exist here. When it returns, the
// previous callback is not running and is not called again, except that a
// call made from inside the callback itself does not wait for that call.
FIELDLINK_EXPORT bool FLK_SetExceptionCallBack_V30(unsigned int nMessage, void* hWnd,
                                                   FLK_EXCEPTION_CALLBACK fExceptionCallBack, void* pUser);

// The code of the last failure on the calling thread.
FIELDLINK_EXPORT unsigned int FLK_GetLastError();

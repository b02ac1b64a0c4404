// The exported C-style functions: argument checks and the per-thread last
// error around CFieldlinkSdk.

#include "CFieldlinkSdk.h"

#include <Fieldlink/FieldlinkTestHook.h>
#include <Keel/CLog.h>

namespace {

// Each thread starts at FLK_NOERROR and sees only the outcome of its own calls, so a failure
// inside a callback has to be read on the callback's thread.
thread_local unsigned int t_nLastError = FLK_NOERROR;

// Success overwrites the error as well, so a failure code lasts only until the same thread's next
// call that passes through here.
bool Result(bool bSuccess, unsigned int nErrorOnFailure)
{
    t_nLastError = bSuccess ? FLK_NOERROR : nErrorOnFailure;
    return bSuccess;
}

Fieldlink::CFieldlinkSdk& Sdk()
{
    return Fieldlink::CFieldlinkSdk::Get();
}

} // namespace

bool FLK_Init()
{
    return Result(Sdk().Init(), FLK_NOERROR);
}

bool FLK_Cleanup()
{
    return Result(Sdk().Cleanup(), FLK_ORDER_ERROR);
}

bool FLK_SetSDKLocalCfg(int nType, const void* pConfig)
{
    // The type number is all that says what the untyped pointer refers to, so it is checked before
    // the cast below.
    if (nType != FLK_LOCAL_CFG_TYPE_CHECK_DEV || pConfig == nullptr) {
        KEEL_LOG_ERROR("FLK_SetSDKLocalCfg refused: type %d%s.", nType,
                       pConfig == nullptr ? " without a record" : " is not supported");
        return Result(false, FLK_PARAMETER_ERROR);
    }
    // A record whose values are refused gives the same error as a wrong type or a null pointer.
    return Result(Sdk().SetCheckDevConfig(*static_cast<const FLK_LOCAL_CHECK_DEV*>(pConfig)), FLK_PARAMETER_ERROR);
}

bool FLK_GetSDKLocalCfg(int nType, void* pConfig)
{
    // A refused call leaves the caller's record untouched.
    if (nType != FLK_LOCAL_CFG_TYPE_CHECK_DEV || pConfig == nullptr) {
        KEEL_LOG_ERROR("FLK_GetSDKLocalCfg refused: type %d%s.", nType,
                       pConfig == nullptr ? " without a record" : " is not supported");
        return Result(false, FLK_PARAMETER_ERROR);
    }
    *static_cast<FLK_LOCAL_CHECK_DEV*>(pConfig) = Sdk().GetCheckDevConfig();
    return Result(true, FLK_NOERROR);
}

bool FLK_SetExceptionCallBack_V30(unsigned int nMessage, void* hWnd, FLK_EXCEPTION_CALLBACK fExceptionCallBack,
                                  void* pUser)
{
    // Either window argument refuses the call before the SDK object is reached, so the callback
    // already set stays in place.
    if (nMessage != 0 || hWnd != nullptr) {
        KEEL_LOG_ERROR("FLK_SetExceptionCallBack_V30 refused: window messages (%u) are not supported.", nMessage);
        return Result(false, FLK_PARAMETER_ERROR);
    }
    return Result(Sdk().SetExceptionCallBack(fExceptionCallBack, pUser), FLK_NOERROR);
}

unsigned int FLK_GetLastError()
{
    // Reading does not reset the value.
    return t_nLastError;
}

bool FLK_Test_RaiseException(unsigned long dwType, long lUserID, long lHandle)
{
    return Result(Sdk().RaiseException(dwType, lUserID, lHandle), FLK_NOINIT);
}

bool FLK_Test_WaitIdle(unsigned int nTimeoutMs)
{
    return Result(Sdk().WaitIdle(nTimeoutMs), FLK_NOINIT);
}

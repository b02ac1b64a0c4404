/*
 * Connects the device SDK's C-style callback to a Qt signal. InitException first sets the online
 * check and then registers the static callback with this object as user data. The callback casts
 * that pointer back, turns the SDK code into an ExceptionType, emits it and logs it. The
 * destructor undoes the registration, guided by the flag that InitException stored.
 */
#include "CServerException.h"

#include <Fieldlink/Fieldlink.h>
#include <Keel/CLog.h>
#include <Keel/StringUtil.h>
#include <zpr/ZPR_Guard.h>
#include <zpr/zpr.h>

#include <QMetaType>

namespace Velmora {

namespace {

constexpr unsigned kCheckOnlineTimeout = 5;
constexpr unsigned kCheckOnlineNetFailMax = 3;

// Serialises the callbacks, so that each signal and its two output lines
// stay together. Used by nothing else.
ZPR_Mutex g_callbackMutex;

} // namespace

CServerException::CServerException(QObject* parent) : QObject(parent)
{
    // A queued connection copies its arguments and looks up their type by the name written in the
    // signal, hence this exact spelling.
    qRegisterMetaType<CServerException::ExceptionType>("CServerException::ExceptionType");
}

CServerException::~CServerException()
{
    // Only a registration that succeeded is undone.
    if (m_bCallbackInstalled)
        FLK_SetExceptionCallBack_V30(0, nullptr, nullptr, this);
}

void CServerException::InitException()
{
    FLK_LOCAL_CHECK_DEV check = {};
    check.dwCheckOnlineTimeout = kCheckOnlineTimeout;
    check.dwCheckOnlineNetFailMax = kCheckOnlineNetFailMax;
    const std::string strLine = FLK_SetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &check)
        ? Keel::StringUtil::FormatString(
              "FLK_SetSDKLocalCfg FLK_LOCAL_CFG_TYPE_CHECK_DEV, CheckOnlineTimeout: %d, CheckOnlineNetFailMax:%d",
              static_cast<int>(kCheckOnlineTimeout), static_cast<int>(kCheckOnlineNetFailMax))
        : std::string("FLK_SetSDKLocalCfg FLK_LOCAL_CFG_TYPE_CHECK_DEV, Failed");
    ZPR_OutputDebug(strLine + "\n");
    KEEL_LOG_INFO("%s", strLine.c_str());

    m_bCallbackInstalled = FLK_SetExceptionCallBack_V30(0, nullptr, &CServerException::ServerExceptionCallBack, this);
    if (!m_bCallbackInstalled)
        ZPR_OutputDebug("FLK_SetExceptionCallBack_V30, Failed\n");
}

void CServerException::ServerExceptionCallBack(unsigned long dwType, long lUserID, long, void* pUser)
{
    auto* pNotice = static_cast<CServerException*>(pUser);
    // Just two codes get a name; any other code leaves szName null and returns before the lock is
    // taken.
    const char* szName = dwType == FLK_EXCEPTION_EXCHANGE ? "EXCEPTION_EXCHANGE"
        : dwType == FLK_RESUME_EXCHANGE                   ? "RESUME_EXCHANGE"
                                                          : nullptr;
    if (!pNotice || !szName)
        return;
    ZPR_Guard guard(g_callbackMutex);
    // Emitted with the lock held: a directly connected receiver runs on the SDK's thread and keeps
    // other callbacks waiting until it returns.
    emit pNotice->SignalReveiveException(dwType == FLK_EXCEPTION_EXCHANGE ? ExchangeLost : ExchangeResumed);
    const std::string strLine =
        Keel::StringUtil::FormatString("SDKExceptionCallBack %s, use id: %d", szName, static_cast<int>(lUserID));
    ZPR_OutputDebug(strLine + "\n");
    KEEL_LOG_INFO("%s", strLine.c_str());
}

} // namespace Velmora

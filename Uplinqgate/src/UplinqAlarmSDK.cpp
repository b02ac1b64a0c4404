/*
 * Takes the alarm SDK from start through listening to shutdown. initialise has to succeed before
 * startListen, and finalise ends the listener together with the SDK. A handle of -1 means no
 * listener; finalise resets handle and flag, so a second call does nothing.
 */
#include "UplinqAlarmSDK.h"
#include "GateSupport.h"

#include <cstring>

namespace uplinqgate {

bool UplinqAlarmSDK::initialise()
{
    if (m_bInit)
        return false;
    if (!NET_UALARM_Init()) {
        setSdkError("NET_UALARM_Init", static_cast<int>(NET_UALARM_GetLastError()));
        return false;
    }
    m_bInit = true;
    const QByteArray folder = sdkLogFolder("ualarm_sdk");
    NET_UALARM_SetLogToFile(kSdkLogLevel, folder.constData(), 1);
    return true;
}

void UplinqAlarmSDK::finalise()
{
    // Runs before the handle is reset, since the handle is what tells that a port was announced.
    if (m_nListenHandle != -1)
        announcePort(m_nPort, false);
    if (m_bInit && !NET_UALARM_Fini())
        setSdkError("NET_UALARM_Fini", static_cast<int>(NET_UALARM_GetLastError()));
    m_bInit = false;
    m_nListenHandle = -1;
}

bool UplinqAlarmSDK::startListen(const SUplinqServerParam& param)
{
    NET_UALARM_LISTEN_PARAM record;
    std::memset(&record, 0, sizeof(record));
    // The range is checked before the cast to 16 bits, which would turn 65536 into 0.
    if (!copyAddress(record.szIP, param.ip) || param.alarmPort < 0 || param.alarmPort > 65535) {
        setSdkError("Alarm listen settings", NET_UALARM_ERR_PARAM);
        return false;
    }
    record.wPort = static_cast<uint16_t>(param.alarmPort);
    record.fnAlarmCallback = param.alarmCallback;
    record.pUserData = reinterpret_cast<void*>(param.userData);
    record.byAuthKind = NET_UALARM_AUTH_SESSION_KEY;
    m_nListenHandle = NET_UALARM_StartListen(&record);
    if (m_nListenHandle == -1) {
        setSdkError("NET_UALARM_StartListen", static_cast<int>(NET_UALARM_GetLastError()));
        // A failed listen shuts down the whole SDK, so initialise must run again before another
        // attempt.
        finalise();
        return false;
    }
    m_nPort = NET_UALARM_GetListenPort(m_nListenHandle);
    announcePort(m_nPort, true);
    return true;
}

} // namespace uplinqgate

/*
 * Runs the registration listener and routes what its SDK reports. initialise comes before
 * startListen, and a listen the SDK refuses finalises the SDK, so another try needs initialise
 * again. Device events arrive in the static deviceEvent, which finds the wrapper through the user
 * pointer, answers storage-login requests from the terminal logins and passes other events to the
 * host's callback. The listen handle, -1 when idle, tells stopListen and finalise whether a port
 * is still announced.
 */
#include "CDisplayDataBus.h"
#include "GateSupport.h"

#include <Keel/CLog.h>

#include <cstring>

namespace uplinqgate {

bool CDisplayDataBus::initialise()
{
    if (m_bInit)
        return false;
    m_bInit = NET_UCMS_Init() != 0;
    // False from this method means only that the SDK already runs. A failed start still ends in
    // true and leaves m_bInit false, so finalise then skips NET_UCMS_Fini.
    if (!m_bInit)
        setSdkError("NET_UCMS_Init", static_cast<int>(NET_UCMS_GetLastError()));
    const QByteArray folder = sdkLogFolder("ucms_sdk");
    NET_UCMS_SetLogToFile(kSdkLogLevel, folder.constData(), 1);
    return true;
}

void CDisplayDataBus::finalise()
{
    if (m_nListenHandle != -1)
        announcePort(m_nPort, false);
    if (m_bInit)
        NET_UCMS_Fini();
    m_bInit = false;
    m_nListenHandle = -1;
}

bool CDisplayDataBus::startListen(const SUplinqServerParam& param, CTerminalStorageLogins* pLogins)
{
    NET_UCMS_LISTEN_PARAM record;
    std::memset(&record, 0, sizeof(record));
    // Checked before the cast to 16 bits, where 65536 would become 0. A refusal here leaves the
    // SDK initialised, unlike a failed listen.
    if (!copyAddress(record.szIP, param.ip) || param.cmsPort < 0 || param.cmsPort > 65535) {
        setSdkError("Registration listen settings", NET_UCMS_ERR_PARAM);
        return false;
    }
    record.wPort = static_cast<uint16_t>(param.cmsPort);
    // Set before the listen starts, because events may come in on SDK threads as soon as it does.
    m_pfnHostEvent = param.cmsCallback;
    m_pHostUser = reinterpret_cast<void*>(param.userData);
    m_pLogins = pLogins;
    record.fnDeviceEvent = &CDisplayDataBus::deviceEvent;
    record.pUserData = this;
    m_nListenHandle = NET_UCMS_StartListen(&record);
    if (m_nListenHandle == -1) {
        // Read the code before Fini, which starts the thread's error afresh.
        const int nError = static_cast<int>(NET_UCMS_GetLastError());
        finalise();
        setSdkError("NET_UCMS_StartListen", nError);
        return false;
    }
    m_nPort = NET_UCMS_GetListenPort(m_nListenHandle);
    announcePort(m_nPort, true);
    return true;
}

int CDisplayDataBus::deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn,
                                 uint32_t nInLen, void* pUser)
{
    auto* pBus = static_cast<CDisplayDataBus*>(pUser);
    if (nKind == NET_UCMS_DEV_STORAGE_LOGIN) {
        // The terminal's own login: the storage listener lets it act on its own files only.
        if (!pBus->m_pLogins || !pOut || nOutLen < sizeof(NET_UPLINQ_DEV_REG_INFO) || !pIn ||
            nInLen < sizeof(NET_UCMS_STORAGE_LOGIN))
            return 0;
        const auto* pRecord = static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
        // strnlen keeps the read inside szDeviceID when the id fills the field without a
        // terminating zero.
        SKmsAccount login = pBus->m_pLogins->loginOf(
            nLoginId, std::string(pRecord->szDeviceID, ::strnlen(pRecord->szDeviceID, sizeof(pRecord->szDeviceID))));
        auto* pLogin = static_cast<NET_UCMS_STORAGE_LOGIN*>(pIn);
        const bool bCopied = copyText(pLogin->szUserName, sizeof(pLogin->szUserName), login.strUser) &&
            copyText(pLogin->szPassword, sizeof(pLogin->szPassword), login.strPassword);
        // login is a copy, so wiping it leaves the password in m_pLogins intact for the later
        // check.
        explicit_bzero(&login.strPassword[0], login.strPassword.size());
        return bCopied ? 1 : 0;
    }
    const int nResult =
        pBus->m_pfnHostEvent ? pBus->m_pfnHostEvent(nLoginId, nKind, pOut, nOutLen, pIn, nInLen, pBus->m_pHostUser) : 0;
    // Runs after the host's callback has returned, so the login is still valid while the host
    // handles the event.
    if (nKind == NET_UCMS_DEV_OFFLINE && pBus->m_pLogins)
        pBus->m_pLogins->forget(nLoginId);
    return nResult;
}

bool CDisplayDataBus::stopListen()
{
    if (m_nListenHandle == -1)
        return false;
    // A failed stop keeps the handle, so the call can be repeated and finalise still withdraws the
    // port.
    if (!NET_UCMS_StopListen(m_nListenHandle)) {
        setSdkError("NET_UCMS_StopListen", static_cast<int>(NET_UCMS_GetLastError()));
        return false;
    }
    announcePort(m_nPort, false);
    m_nListenHandle = -1;
    return true;
}

void CDisplayDataBus::onDeviceOnline(void* ptrOutbuffer, unsigned int dwOutLen, void*, unsigned int)
{
    // Read once, so that a callback reset on another thread between the test and the call cannot
    // lead to a null call.
    const RegisterCallback callback = m_pfnRegister;
    if (!callback || !ptrOutbuffer)
        return;
    if (dwOutLen < sizeof(NET_UPLINQ_DEV_REG_INFO)) {
        KEEL_LOG_ERROR("Registration record of %u bytes is too short.", dwOutLen);
        return;
    }
    NET_UPLINQ_DEV_REG_INFO info;
    std::memcpy(&info, ptrOutbuffer, sizeof(info));
    callback(info);
}

void CDisplayDataBus::onDeviceOffline()
{
}

} // namespace uplinqgate

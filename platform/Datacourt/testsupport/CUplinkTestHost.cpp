/*
 * Runs a loopback registration listener in one of two modes and records what its callback reports.
 * start and startGate both route device events to deviceEvent with this object as user data, and
 * stop undoes whichever mode m_bGate names. The key and login-id tables are shared between the
 * SDK's threads and the test thread, so each access takes m_mutex. A terminal's key has to be in
 * the table before it registers, because authentication is answered from there; the online event
 * then stores the login id that waitLoginId blocks for.
 */
#include "CUplinkTestHost.h"

#include <CTerminal.h>
#include <TestPorts.h>
#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>

#include <chrono>
#include <cstring>
#include <iostream>

namespace {

int ignoreAlarm(long, NET_UALARM_MSG*, void*)
{
    return 1;
}

} // namespace

bool CUplinkTestHost::start()
{
    if (!NET_UCMS_Init())
        return false;
    NET_UCMS_LISTEN_PARAM param{};
    std::strcpy(param.szIP, "127.0.0.1");
    param.fnDeviceEvent = &CUplinkTestHost::deviceEvent;
    param.pUserData = this;
    // The zeroed parameters leave the port at 0, so the system picks one and it is read back from
    // the handle. Handle 0 counts as valid; a negative one leaves m_nPort at 0, which makes start
    // return false.
    m_nHandle = NET_UCMS_StartListen(&param);
    m_nPort = m_nHandle >= 0 ? NET_UCMS_GetListenPort(m_nHandle) : 0;
    return m_nPort != 0;
}

bool CUplinkTestHost::startGate(const std::string& strFolder, const std::function<int()>& pickPort)
{
    // The storage SDK keeps the folder's address: it lives as long as the host.
    m_strFolder = strFolder;
    if (!NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(m_strFolder.c_str()))) {
        std::cerr << "uplink test host: the storage folder " << m_strFolder << " was refused\n";
        return false;
    }
    uplinqgate::SUplinqServerParam param;
    param.ip = "127.0.0.1";
    param.userData = reinterpret_cast<long>(this);
    param.cmsCallback = &CUplinkTestHost::deviceEvent;
    param.alarmCallback = &ignoreAlarm;
    if (!uplinqgate::init()) {
        std::cerr << "uplink test host: the gate did not start (error " << uplinqgate::getUplinqLastError() << ")\n";
        return false;
    }
    // Set before the first listen: deviceEvent reads it once terminals connect, and stop still
    // finishes the gate when all five tries fail.
    m_bGate = true;
    // A port free a moment ago may meanwhile be taken by another process: a
    // few tries, each with ports picked anew.
    for (int nTry = 0; nTry < 5; ++nTry) {
        param.cmsPort = pickPort();
        param.pssPort = pickPort();
        param.alarmPort = pickPort();
        if (uplinqgate::startListen(param)) {
            m_nPort = static_cast<uint16_t>(param.cmsPort);
            m_nAlarmPort = static_cast<uint16_t>(param.alarmPort);
            return true;
        }
        std::cerr << "uplink test host: the gate did not listen on ports " << param.cmsPort << ", " << param.pssPort
                  << " and " << param.alarmPort << " (error " << uplinqgate::getUplinqLastError() << ")\n";
        // A listener that could not bind has let its SDK go: the gate starts over.
        uplinqgate::stopListen();
        uplinqgate::unInit();
        if (!uplinqgate::init()) {
            // The gate is already finished here, so stop must not finish it again.
            m_bGate = false;
            return false;
        }
    }
    return false;
}

void CUplinkTestHost::stop()
{
    if (m_bGate) {
        uplinqgate::stopListen();
        uplinqgate::unInit();
        m_bGate = false;
        return;
    }
    // Only a handle from a successful listen is closed, and the reset to -1 keeps a second stop
    // from closing it twice.
    if (m_nHandle >= 0)
        NET_UCMS_StopListen(m_nHandle);
    m_nHandle = -1;
    NET_UCMS_Fini();
}

void CUplinkTestHost::setKey(const std::string& strDeviceId, const std::string& strKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapKeys[strDeviceId] = strKey;
}

long CUplinkTestHost::waitLoginId(const std::string& strDeviceId, int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before waiting, so a registration that came in before this call is
    // found at once. The outcome of the wait is not used: the lookup that follows decides between
    // the id and -1.
    m_condition.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                         [&] { return m_mapLoginIds.count(strDeviceId) != 0; });
    const auto it = m_mapLoginIds.find(strDeviceId);
    return it == m_mapLoginIds.end() ? -1 : it->second;
}

int CUplinkTestHost::deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t, void* pIn, uint32_t nInLen,
                                 void* pUser)
{
    auto* pHost = static_cast<CUplinkTestHost*>(pUser);
    const auto* pRecord = static_cast<const NET_UPLINQ_DEV_REG_INFO*>(pOut);
    const std::string strDeviceId = pRecord->szDeviceID;
    std::lock_guard<std::mutex> lock(pHost->m_mutex);
    switch (nKind) {
    case NET_UCMS_DEV_AUTH: {
        const auto it = pHost->m_mapKeys.find(strDeviceId);
        // An unknown device, or a key longer than the SDK's buffer, is answered with 0 and the
        // buffer stays untouched. A key of exactly nInLen bytes still fits, then without a
        // terminating zero.
        if (it == pHost->m_mapKeys.end() || it->second.size() > nInLen)
            return 0;
        std::memset(pIn, 0, nInLen);
        std::memcpy(pIn, it->second.data(), it->second.size());
        return 1;
    }
    case NET_UCMS_DEV_ONLINE: {
        if (pHost->m_bGate) {
            // The client's answer, as its event centre gives it.
            auto* pAnswer = static_cast<NET_UPLINQ_DEV_REG_ANSWER*>(pIn);
            std::strcpy(pAnswer->szServerAddress, "127.0.0.1");
            pAnswer->dwServerKind = 1;
        }
        pHost->m_mapLoginIds[strDeviceId] = nLoginId;
        pHost->m_condition.notify_all();
        return 1;
    }
    case NET_UCMS_DEV_OFFLINE:
        // A late offline event of an earlier session must not erase a newer one: when a device
        // registered as 3 and again as 4, the offline event for 3 leaves 4 in place.
        if (pHost->m_mapLoginIds.count(strDeviceId) && pHost->m_mapLoginIds[strDeviceId] == nLoginId)
            pHost->m_mapLoginIds.erase(strDeviceId);
        return 1;
    default: return 1;
    }
}

// Call it after start or startGate, since the listener's port is copied into the terminal's
// configuration here.
std::unique_ptr<termsim::CTerminal> CUplinkTestHost::makeTerminal(const std::string& strId, int nHost)
{
    termsim::STerminalConfig config;
    config.strDeviceId = strId;
    config.strKey = "key-" + strId;
    config.strLocalIp = "127.0.0." + std::to_string(nHost);
    config.nCmsPort = m_nPort;
    setKey(strId, config.strKey);
    return std::make_unique<termsim::CTerminal>(config);
}

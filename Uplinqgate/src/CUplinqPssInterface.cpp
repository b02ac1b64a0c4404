/*
 * Runs the storage listener and answers its login checks for terminals. initialise sets the folder
 * and starts the library; startListen then hands over the KMS account, the storage callback and
 * storageEvent, which looks users up in the terminal logins. Once listening, the server is also
 * given to the file-transfer manager as the target of the client's own uploads, and stopListen and
 * finalise take it back. The listen handle, -1 when idle, tells both whether there is anything to
 * take back.
 */
#include "CUplinqPssInterface.h"
#include "CGateSettings.h"
#include "GateSupport.h"
#include "PssStorageCallback.h"

#include <Datacourt/ClientFileTransManager.h>
#include <Keel/CSingleton.h>
#include <Uplinqstore/NetUssInterface.h>

#include <cstring>

namespace uplinqgate {

namespace {

Datacourt::ClientFileTransManager* fileTransfer()
{
    return Keel::CSingleton<Datacourt::ClientFileTransManager>::Instance();
}

} // namespace

bool CUplinqPssInterface::initialise()
{
    if (m_bInit)
        return false;
    // The server writes uploads into StorageFile itself as they arrive, so a
    // large upload is never held in memory whole.
    const QByteArray folder = storageFolder().toUtf8();
    // A refused folder setting is reported, but the start is still tried.
    if (!NET_USS_SetSDKInitCfg(NET_USS_CFG_FILE_FOLDER, reinterpret_cast<uintptr_t>(folder.constData())))
        setSdkError("The storage folder setting", static_cast<int>(NET_USS_GetLastError()));
    m_bInit = NET_USS_Init() != 0;
    if (!m_bInit)
        setSdkError("NET_USS_Init", static_cast<int>(NET_USS_GetLastError()));
    const QByteArray logFolder = sdkLogFolder("ulpss_sdk");
    NET_USS_SetLogToFile(kSdkLogLevel, logFolder.constData(), 1);
    return true;
}

void CUplinqPssInterface::finalise()
{
    // After a failed listen the handle is still -1, so the upload target, which is set only on
    // success, is left alone.
    if (m_nListenHandle != -1) {
        announcePort(m_nPort, false);
        fileTransfer()->clearStorageServer();
    }
    if (m_bInit)
        NET_USS_Fini();
    m_bInit = false;
    m_nListenHandle = -1;
}

int CUplinqPssInterface::storageEvent(int32_t, uint32_t nType, void* pData, uint32_t nDataLength, void* pOut,
                                      uint32_t nOutLength, void* pUser)
{
    // Only the user check is served: a terminal's own storage login.
    if (nType != NET_USS_EVENT_USER_CHECK || !pData || nDataLength < sizeof(NET_USS_USER_CHECK) || !pOut ||
        nOutLength < sizeof(int32_t) || !pUser)
        return 0;
    const auto* pCheck = static_cast<const NET_USS_USER_CHECK*>(pData);
    const auto* pLogins = static_cast<CUplinqPssInterface*>(pUser)->m_pLogins;
    // The null tests come first because check takes std::string, which must not be built from a
    // null pointer.
    const bool bAccepted =
        pLogins && pCheck->szUserName && pCheck->szPassword && pLogins->check(pCheck->szUserName, pCheck->szPassword);
    *static_cast<int32_t*>(pOut) = bAccepted ? 1 : 0;
    // The verdict travels in pOut; the return value is 1 for a refused login too, and 0 only for
    // events not handled here.
    return 1;
}

bool CUplinqPssInterface::startListen(const SUplinqServerParam& param, const SKmsAccount& account,
                                      const CTerminalStorageLogins* pLogins)
{
    NET_USS_LISTEN_PARAM record;
    std::memset(&record, 0, sizeof(record));
    // The port range is checked before the cast to 16 bits, where 65537 would turn into 1.
    if (!copyAddress(record.szAddress, param.ip) || param.pssPort < 0 || param.pssPort > 65535 ||
        !copyText(record.szKmsUserName, sizeof(record.szKmsUserName), account.strUser) ||
        !copyText(record.szKmsPassword, sizeof(record.szKmsPassword), account.strPassword)) {
        setSdkError("Storage listen settings", 17);
        return false;
    }
    record.wPort = static_cast<uint16_t>(param.pssPort);
    record.fnStorageCb = &pssStorageCallback;
    record.fnEventCb = &CUplinqPssInterface::storageEvent;
    record.pUserData = this;
    // Must be set before the listen starts, since a worker thread may ask for a user check at
    // once; with a null pointer storageEvent refuses the login.
    m_pLogins = pLogins;
    m_nListenHandle = NET_USS_StartListen(&record);
    std::memset(record.szKmsPassword, 0, sizeof(record.szKmsPassword));
    if (m_nListenHandle == -1) {
        // Read the code before Fini, which starts the thread's error afresh.
        const int nError = static_cast<int>(NET_USS_GetLastError());
        // Also resets m_bInit, so initialise has to run again before another listen.
        finalise();
        setSdkError("NET_USS_StartListen", nError);
        return false;
    }
    m_nPort = NET_USS_GetListenPort(m_nListenHandle);
    announcePort(m_nPort, true);
    // The client's own uploads (hologram updates) go to this listener with the same account.
    Datacourt::ClientFileTransManager::StorageServer server;
    // The wildcard address means all interfaces and is no destination to connect to, so the client
    // uses loopback. A specific address is kept, because the listener is then bound to that one.
    server.strAddress = param.ip == "0.0.0.0" ? std::string("127.0.0.1") : param.ip;
    server.wPort = static_cast<uint16_t>(m_nPort);
    server.strUser = account.strUser;
    server.strPassword = account.strPassword;
    fileTransfer()->setStorageServer(server);
    return true;
}

bool CUplinqPssInterface::stopListen()
{
    if (m_nListenHandle == -1)
        return false;
    // On failure the handle, the announced port and the upload target all stay, so a repeated stop
    // or finalise can still clear them.
    if (!NET_USS_StopListen(m_nListenHandle)) {
        setSdkError("NET_USS_StopListen", static_cast<int>(NET_USS_GetLastError()));
        return false;
    }
    announcePort(m_nPort, false);
    fileTransfer()->clearStorageServer();
    m_nListenHandle = -1;
    return true;
}

} // namespace uplinqgate

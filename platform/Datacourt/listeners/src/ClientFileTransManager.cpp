/*
 * Uploads a file to a storage server through a Uplinqstore client and builds an http base address
 * from the server's port and the port configuration. The setters replace the shared m_server under
 * m_mutex, and the other methods read it under the same lock. A port of 0 stands for no server, so
 * uploadFile refuses until setStorageServer has stored one with a port. Each upload creates its
 * own client and destroys it again before the result is returned.
 */
#include "Datacourt/ClientFileTransManager.h"
#include "Datacourt/CPortConfigManager.h"
#include "Datacourt/DatacourtError.h"
#include "DcLog.h"

#include <Keel/CSingleton.h>
#include <Uplinqstore/NetUssInterface.h>

#include <cstring>

namespace Datacourt {

namespace {

constexpr uint32_t kConnectMs = 3000;
constexpr uint32_t kExchangeMs = 120000;

bool uploadFailed(const std::string& strFilePath, const char* szStep, uint32_t dwError)
{
    return failWith(ErrFileWrite,
                    QStringLiteral("Upload of %1 to the storage server failed at %2 (storage error %3).")
                        .arg(QString::fromLocal8Bit(strFilePath.c_str()), QLatin1String(szStep))
                        .arg(dwError));
}

} // namespace

void ClientFileTransManager::setStorageServer(const StorageServer& server)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server = server;
}

void ClientFileTransManager::clearStorageServer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server = StorageServer();
}

bool ClientFileTransManager::hasStorageServer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_server.wPort != 0;
}

bool ClientFileTransManager::uploadFile(std::string& strLocation, const std::string& strFilePath)
{
    StorageServer server;
    {
        // The server is copied so that the lock is not held during the upload, whose exchange
        // timeout alone is 120 seconds; a server set meanwhile counts from the next upload on.
        std::lock_guard<std::mutex> lock(m_mutex);
        server = m_server;
    }
    if (server.wPort == 0)
        return failWith(ErrNotInitialised,
                        QStringLiteral("Upload of %1: no storage server is listening.")
                            .arg(QString::fromLocal8Bit(strFilePath.c_str())));
    NET_USS_CLIENT_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.iType = NET_USS_CLIENT_KMS;
    // An address that fills szAddress is refused too, since the copy below leaves out the
    // terminator and relies on a zero byte left by memset.
    if (server.strAddress.size() >= sizeof(param.szAddress))
        return uploadFailed(strFilePath, "the server address", 17);
    std::memcpy(param.szAddress, server.strAddress.c_str(), server.strAddress.size());
    param.wPort = server.wPort;
    const int32_t lClient = NET_USS_CreateClient(&param);
    if (lClient < 0)
        return uploadFailed(strFilePath, "creating the client", NET_USS_GetLastError());
    char szUrl[NET_USS_URL_SIZE] = {0};
    const char* szStep = "the client settings";
    bool bOk = NET_USS_ClientSetParam(lClient, "File-Path", strFilePath.c_str()) &&
        NET_USS_ClientSetParam(lClient, "KMS-Username", server.strUser.c_str()) &&
        NET_USS_ClientSetParam(lClient, "KMS-Password", server.strPassword.c_str()) &&
        NET_USS_ClientSetTimeout(lClient, kConnectMs, kExchangeMs);
    if (bOk) {
        szStep = "the upload";
        bOk = NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)) != 0;
    }
    // The error is read before the client is destroyed, because that call may replace it.
    // strLocation is written only after success, so a failed upload leaves the caller's value
    // alone.
    const uint32_t dwError = NET_USS_GetLastError();
    NET_USS_DestroyClient(lClient);
    if (!bOk)
        return uploadFailed(strFilePath, szStep, dwError);
    strLocation = szUrl;
    return true;
}

std::string ClientFileTransManager::terminalAddress() const
{
    std::string strHost;
    uint16_t wPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        strHost = m_server.strAddress;
        wPort = m_server.wPort;
    }
    const PortConfigurationStruct config = Keel::CSingleton<CPortConfigManager>::Instance()->getPortConfigParam();
    if (config.enableMap)
        strHost = config.externIpAddress;
    else if (!config.ipAddress.empty() && config.ipAddress != "0.0.0.0")
        strHost = config.ipAddress;
    return "http://" + strHost + ":" + std::to_string(wPort);
}

} // namespace Datacourt

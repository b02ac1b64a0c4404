// File transfer of the data library: uploads a file to this client's own
// storage server (the uplink gate's storage listener) in the KMS dialect.
// One per process (Keel::CSingleton). The storage listener announces itself
// when it starts (setStorageServer, with the gate's KMS account) and
// withdraws when it stops; the password is kept in memory only and never
// logged. Any thread.
#pragma once
#include <Datacourt/DatacourtExport.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace Datacourt {

class DATACOURT_EXPORT ClientFileTransManager
{
public:
    struct StorageServer
    {
        std::string strAddress; // where this client reaches it ("127.0.0.1" for a listener on any address)
        uint16_t wPort = 0;
        std::string strUser;
        std::string strPassword;
    };

    void setStorageServer(const StorageServer& server);
    void clearStorageServer();
    bool hasStorageServer() const;

    // Uploads the file; strLocation gets the stored url
    // ("/kms/services/rest/dataInfoService/downloadFile?id=..."). False,
    // logged with the storage SDK's error, when no server is announced or the
    // upload fails; strLocation is then left as it was.
    bool uploadFile(std::string& strLocation, const std::string& strFilePath);

    // "http://host:port" as terminals reach the storage server: the mapped
    // external address when port mapping is on, else the configured listen
    // address (the announced one when that is "0.0.0.0"); the announced port.
    std::string terminalAddress() const;

private:
    mutable std::mutex m_mutex;
    StorageServer m_server;
};

} // namespace Datacourt

// Test host of the storage server: its own temporary storage folder, one
// listener on 127.0.0.1 (port picked by the system), a storage callback that
// writes inside the folder only, and a libcurl peer.
#pragma once

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <Uplinqstore/NetUssInterface.h>

struct SAnswer
{
    long lStatus = 0;
    std::string strBody;
};

// The body of a raw HTTP answer: what follows its empty line.
inline std::string BodyOf(const std::string &strAnswer)
{
    const size_t uAt = strAnswer.find("\r\n\r\n");
    return uAt == std::string::npos ? std::string() : strAnswer.substr(uAt + 4);
}

struct SPart
{
    std::string strName;
    std::string strFileName; // empty: a plain field
    std::string strData;
};

class CUssTestHost
{
public:
    CUssTestHost();
    ~CUssTestHost();

    // Starts the module and a listener; the record may preset keys and users.
    bool Start(const NET_USS_LISTEN_PARAM *pPreset = nullptr);
    void Stop();

    const std::string &Folder() const { return m_strFolder; }
    std::string BaseUrl() const;
    uint16_t Port() const { return m_wPort; }
    int32_t Handle() const { return m_lHandle; }

    // One raw request on a fresh connection (the request should ask
    // "Connection: close"): the answer's bytes as received, without its Date
    // line. szLocal: the loopback address the request comes from.
    std::string Raw(const std::string &strRequest, const char *szLocal = "127.0.0.1");

    SAnswer Request(const std::string &strMethod, const std::string &strPath,
                    const std::vector<std::string> &vecHeaders = {}, const std::string &strBody = std::string(),
                    const std::vector<SPart> &vecParts = {});

    // Rows of the index: URI -> (FILE_PATH, URI_SHA256, IS_TOKEN).
    struct SRow
    {
        std::string strPath;
        std::string strSha;
        int iToken = 0;
    };
    std::map<std::string, SRow> IndexRows();

    // Headers of a signed cloud request.
    static std::vector<std::string> SignedHeaders(const std::string &strMethod, const std::string &strPath,
                                                  const std::string &strType, const char *szAccess,
                                                  const char *szSecret, long lDateOffset = 0);

    std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_vecReports;
    std::vector<std::string> m_vecSavedNames;
    bool m_bAcceptUser = false;
    int m_iFailSaveAt = -1; // refuse the n-th save (0-based)
    int m_iSaves = 0;
    bool m_bFileCallback = false;     // Start: the host keeps files itself
    bool m_bServerKeepsFiles = false; // Start: files go to FileFolder() (server-written)
    std::string FileFolder() const { return m_strFolder + "/StorageFile"; }
    std::map<std::string, std::string> m_mapHostFiles; // url -> bytes (file callback)
    // Blocks the storage callback until released (in-flight requests).
    bool m_bHold = false;
    bool m_bHeld = false;
    std::condition_variable m_condition;

private:
    static int StorageCb(int32_t, const char *, const void *, uint32_t, char *, void *);
    static int FileCb(int32_t, uint32_t, const char *, void *, uint32_t *, const char *, void *);
    static int EventCb(int32_t, uint32_t, void *, uint32_t, void *, uint32_t, void *);

    std::string m_strFolder;
    int32_t m_lHandle = -1;
    uint16_t m_wPort = 0;
    bool m_bInit = false;
};

constexpr const char *kAccessKey = "AK-test";
constexpr const char *kSecretKey = "SK-secret";

// The login the tests preset: user "admin" with password "pw123" and, with
// bKeys, the access and secret keys above.
inline NET_USS_LISTEN_PARAM TestLogin(bool bKeys)
{
    NET_USS_LISTEN_PARAM struPreset{};
    std::strcpy(struPreset.szKmsUserName, "admin");
    std::strcpy(struPreset.szKmsPassword, "pw123");
    if (bKeys) {
        std::strcpy(struPreset.szAccessKey, kAccessKey);
        std::strcpy(struPreset.szSecretKey, kSecretKey);
    }
    return struPreset;
}

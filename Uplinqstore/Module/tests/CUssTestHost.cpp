#include "CUssTestHost.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <curl/curl.h>
#include <sqlite3.h>

#include "Module/Client/CSSClientCloud.h"
#include "Module/ProtocolProc/CProtocolProcBase.h"
#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"
#include "Module/Storage/CIndexVfs.h"

CUssTestHost::CUssTestHost()
{
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char szTemplate[] = "/tmp/uss_test_XXXXXX";
    m_strFolder = mkdtemp(szTemplate);
}

CUssTestHost::~CUssTestHost()
{
    // The server is stopped before its folder is deleted, so that it isn't still working on the
    // files in there.
    Stop();
    std::string strCommand = "rm -rf '" + m_strFolder + "'";
    if (std::system(strCommand.c_str()) != 0) {
        // the folder stays behind; nothing else depends on it
    }
}

// The member flags read here must be set before the call. A false return may leave the library
// initialised, which Stop then undoes.
bool CUssTestHost::Start(const NET_USS_LISTEN_PARAM *pPreset)
{
    const std::string strFolder = m_strFolder + "/";
    const std::string strFileFolder = m_bServerKeepsFiles ? FileFolder() : std::string();
    if (NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strFolder.c_str())) == 0 ||
        NET_USS_SetSDKInitCfg(NET_USS_CFG_FILE_FOLDER, reinterpret_cast<uintptr_t>(strFileFolder.c_str())) == 0 ||
        NET_USS_Init() == 0) {
        return false;
    }
    // Set before listening starts, so that Stop calls NET_USS_Fini even when NET_USS_StartListen
    // fails.
    m_bInit = true;
    NET_USS_LISTEN_PARAM struParam{};
    if (pPreset != nullptr) {
        struParam = *pPreset;
    }
    // Written after the preset is copied, so a preset can't change the address, the storage and
    // event callbacks or the user pointer. Its fnFileCb survives unless m_bFileCallback is set.
    std::strcpy(struParam.szAddress, "127.0.0.1");
    struParam.fnStorageCb = &CUssTestHost::StorageCb;
    struParam.fnEventCb = &CUssTestHost::EventCb;
    struParam.pUserData = this;
    if (m_bFileCallback) {
        struParam.fnFileCb = &CUssTestHost::FileCb;
    }
    m_lHandle = NET_USS_StartListen(&struParam);
    m_wPort = m_lHandle >= 0 ? NET_USS_GetListenPort(m_lHandle) : 0;
    return m_lHandle >= 0 && m_wPort != 0;
}

void CUssTestHost::Stop()
{
    // Resetting the handle and the flag makes a second call do nothing, which the destructor
    // relies on after a test has stopped the host itself.
    if (m_lHandle >= 0) {
        NET_USS_StopListen(m_lHandle);
        m_lHandle = -1;
    }
    if (m_bInit) {
        NET_USS_Fini();
        m_bInit = false;
    }
}

// Sends the bytes exactly as given, from the local address szLocal, and reads until the server
// closes or goes quiet. A failed bind, connect or incomplete send gives an empty string.
std::string CUssTestHost::Raw(const std::string &strRequest, const char *szLocal)
{
    const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (iSocket >= 0 &&
        (inet_pton(AF_INET, szLocal, &local.sin_addr) != 1 ||
         bind(iSocket, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0)) {
        close(iSocket);
        return std::string();
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_wPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string strAnswer;
    if (iSocket >= 0 && connect(iSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        send(iSocket, strRequest.data(), strRequest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strRequest.size())) {
        // The 20 seconds apply to each recv, not to the whole answer. On a connection left open
        // the loop ends after that silence and keeps what has arrived.
        const timeval timeout{20, 0};
        setsockopt(iSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        char szBuffer[65536];
        ssize_t iRead = 0;
        while ((iRead = recv(iSocket, szBuffer, sizeof(szBuffer), 0)) > 0) {
            strAnswer.append(szBuffer, static_cast<size_t>(iRead));
        }
    }
    if (iSocket >= 0) {
        close(iSocket);
    }
    // Drops the first Date header so that answers compare equal between runs. The search for the
    // line's end starts two further on, past the line break just matched: in "A\r\nDate: X\r\nB"
    // uDate is 1, the end is found at 10, and erasing 9 characters leaves "A\r\nB".
    const size_t uDate = strAnswer.find("\r\nDate: ");
    if (uDate != std::string::npos) {
        strAnswer.erase(uDate, strAnswer.find("\r\n", uDate + 2) - uDate);
    }
    return strAnswer;
}

std::string CUssTestHost::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_wPort);
}

int CUssTestHost::StorageCb(int32_t, const char *szName, const void *pData, uint32_t dwLength, char *szPathOut,
                            void *pUser)
{
    auto *pHost = static_cast<CUssTestHost *>(pUser);
    std::unique_lock<std::mutex> lock(pHost->m_mutex);
    // Lets a test freeze a save midway: m_bHeld tells it the callback has arrived, and the wait
    // releases the mutex so the test can clear m_bHold. It must also notify m_condition, or the
    // callback sleeps on.
    if (pHost->m_bHold) {
        pHost->m_bHeld = true;
        pHost->m_condition.notify_all();
        pHost->m_condition.wait(lock, [pHost] { return !pHost->m_bHold; });
    }
    // Counts from zero and also counts the refused call: with m_iFailSaveAt at 2 the third save
    // fails and the fourth goes through again.
    if (pHost->m_iSaves++ == pHost->m_iFailSaveAt) {
        return 0;
    }
    // A host never trusts a name: it must be a plain name inside its folder.
    if (std::strchr(szName, '/') != nullptr || std::strcmp(szName, "..") == 0) {
        return 0;
    }
    const std::string strPath = pHost->m_strFolder + "/" + szName;
    char szReal[PATH_MAX];
    if (realpath(pHost->m_strFolder.c_str(), szReal) == nullptr) {
        return 0;
    }
    std::ofstream file(strPath, std::ios::binary);
    file.write(static_cast<const char *>(pData), dwLength);
    if (!file) {
        return 0;
    }
    pHost->m_vecSavedNames.push_back(szName);
    std::strncpy(szPathOut, strPath.c_str(), NET_USS_PATH_OUT_SIZE - 1);
    return 1;
}

// Keeps the files in a map by URL instead of on disk. Saving under a known URL replaces the
// content; reading or removing an unknown one answers 0.
int CUssTestHost::FileCb(int32_t, uint32_t dwCommand, const char *, void *pData, uint32_t *pLength, const char *szUrl,
                         void *pUser)
{
    auto *pHost = static_cast<CUssTestHost *>(pUser);
    std::lock_guard<std::mutex> lock(pHost->m_mutex);
    const std::string strUrl = szUrl;
    if (dwCommand == NET_USS_FILE_SAVE) {
        pHost->m_mapHostFiles[strUrl].assign(static_cast<const char *>(pData), *pLength);
        return 1;
    }
    auto it = pHost->m_mapHostFiles.find(strUrl);
    if (it == pHost->m_mapHostFiles.end()) {
        return 0;
    }
    if (dwCommand == NET_USS_FILE_READ) {
        // A null pData asks for the size alone. Otherwise the copy stops at the smaller of buffer
        // and file, and *pLength then becomes the full size: a 10-byte buffer for a 25-byte file
        // receives 10 bytes and the length 25. The copy must come first, as it needs the old
        // *pLength.
        if (pData != nullptr) {
            std::memcpy(pData, it->second.data(), std::min<size_t>(*pLength, it->second.size()));
        }
        *pLength = static_cast<uint32_t>(it->second.size());
        return 1;
    }
    // Any command other than save and read ends up here and removes the file.
    pHost->m_mapHostFiles.erase(it);
    return 1;
}

int CUssTestHost::EventCb(int32_t, uint32_t dwType, void *pData, uint32_t, void *pOut, uint32_t dwOutLength,
                          void *pUser)
{
    auto *pHost = static_cast<CUssTestHost *>(pUser);
    std::lock_guard<std::mutex> lock(pHost->m_mutex);
    if (dwType == NET_USS_EVENT_UPLOADED_FILES) {
        const auto *pReport = static_cast<const NET_USS_UPLOAD_REPORT *>(pData);
        // The URLs are copied into strings, so the record doesn't depend on the report's memory
        // after the callback returns.
        std::vector<std::string> vecUrls;
        for (uint32_t i = 0; i < pReport->dwFileCount; ++i) {
            vecUrls.emplace_back(pReport->pFileUrls[i]);
        }
        pHost->m_vecReports.push_back(vecUrls);
    } else if (dwType == NET_USS_EVENT_USER_CHECK && dwOutLength == 4) {
        *static_cast<int32_t *>(pOut) = pHost->m_bAcceptUser ? 1 : 0;
    } else if (dwType == NET_USS_EVENT_SECRET_KEY && std::strcmp(static_cast<const char *>(pData), "AK-host") == 0) {
        // Other access keys leave pOut untouched, though the return value is still 1.
        std::strncpy(static_cast<char *>(pOut), "SK-host", dwOutLength - 1);
    }
    return 1;
}

namespace {

// libcurl aborts the transfer if the returned count differs from what it passed in.
size_t AppendBody(char *pData, size_t uSize, size_t uCount, void *pUser)
{
    static_cast<std::string *>(pUser)->append(pData, uSize * uCount);
    return uSize * uCount;
}

} // namespace

// A transfer that fails leaves lStatus at its initial value. When both parts and a body are given,
// the parts are sent and the body is ignored.
SAnswer CUssTestHost::Request(const std::string &strMethod, const std::string &strPath,
                              const std::vector<std::string> &vecHeaders, const std::string &strBody,
                              const std::vector<SPart> &vecParts)
{
    SAnswer answer;
    CURL *pCurl = curl_easy_init();
    const std::string strUrl = BaseUrl() + strPath;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, strMethod.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &answer.strBody);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_slist *pHeaders = nullptr;
    for (const std::string &strHeader : vecHeaders) {
        pHeaders = curl_slist_append(pHeaders, strHeader.c_str());
    }
    // A header without a value removes libcurl's own Expect, so a larger body isn't held back
    // waiting for a 100 answer.
    pHeaders = curl_slist_append(pHeaders, "Expect:");
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_mime *pMime = nullptr;
    if (!vecParts.empty()) {
        pMime = curl_mime_init(pCurl);
        for (const SPart &part : vecParts) {
            curl_mimepart *pPart = curl_mime_addpart(pMime);
            curl_mime_name(pPart, part.strName.c_str());
            curl_mime_data(pPart, part.strData.data(), part.strData.size());
            if (!part.strFileName.empty()) {
                curl_mime_filename(pPart, part.strFileName.c_str());
            }
        }
        curl_easy_setopt(pCurl, CURLOPT_MIMEPOST, pMime);
    } else if (!strBody.empty()) {
        // libcurl keeps only the pointer, so strBody must outlive the transfer. The explicit size
        // lets a body contain zero bytes.
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.data());
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(strBody.size()));
    }
    // Comes after the body options because it switches the handle back to a plain GET; a body
    // passed with GET is not sent.
    if (strMethod == "GET") {
        curl_easy_setopt(pCurl, CURLOPT_HTTPGET, 1L);
    }
    if (curl_easy_perform(pCurl) == CURLE_OK) {
        curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &answer.lStatus);
    }
    // The transfer uses the parts and the header list, so they are freed only after it. pMime is
    // null without parts, which curl_mime_free accepts.
    curl_mime_free(pMime);
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    return answer;
}

// Maps each URI to its row through a separate read-only connection. The map is empty if the file
// can't be opened or queried, and of rows sharing a URI the last one read stays.
std::map<std::string, CUssTestHost::SRow> CUssTestHost::IndexRows()
{
    std::map<std::string, SRow> mapRows;
    sqlite3 *pDb = nullptr;
    const std::string strDb = m_strFolder + "/PictrueStorageServer.db";
    // SQLite refuses to open with a VFS name that isn't registered.
    if (sqlite3_open_v2(strDb.c_str(), &pDb, SQLITE_OPEN_READONLY, NETUplinq::CIndexVfs::Name()) == SQLITE_OK) {
        sqlite3_stmt *pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, "select FILE_PATH, URI, URI_SHA256, IS_TOKEN from picture_path_uri", -1, &pStmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(pStmt) == SQLITE_ROW) {
                SRow row;
                // SQLite's text pointers last only until the next step, hence the copies into
                // strings.
                row.strPath = reinterpret_cast<const char *>(sqlite3_column_text(pStmt, 0));
                row.strSha = reinterpret_cast<const char *>(sqlite3_column_text(pStmt, 2));
                row.iToken = sqlite3_column_int(pStmt, 3);
                mapRows[reinterpret_cast<const char *>(sqlite3_column_text(pStmt, 1))] = row;
            }
        }
        // Finalised before the close, since sqlite3_close refuses while a statement is open.
        sqlite3_finalize(pStmt);
    }
    sqlite3_close(pDb);
    return mapRows;
}

// lDateOffset shifts the signed date in seconds: -3600 dates the request an hour back. The content
// type is signed but not returned, so the caller adds that header itself.
std::vector<std::string> CUssTestHost::SignedHeaders(const std::string &strMethod, const std::string &strPath,
                                                     const std::string &strType, const char *szAccess,
                                                     const char *szSecret, long lDateOffset)
{
    const std::string strDate = NETUplinq::FormatRequestDate(static_cast<int64_t>(std::time(nullptr)) + lDateOffset);
    // For a PUT of type image/jpeg to /a.jpg this gives PUT, an empty line, image/jpeg, the date
    // and /a.jpg, one per line. The date must be the very string sent in the Date header.
    const std::string strToSign = strMethod + "\n\n" + strType + "\n" + strDate + "\n" + strPath;
    std::string strSignature;
    NETUplinq::CProtocolProcBase::GenerateSignature(strToSign, szSecret, strSignature);
    return {"Date: " + strDate, std::string("Authorization: norvcstor ") + szAccess + ":" + strSignature};
}

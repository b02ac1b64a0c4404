#include "Module/Business/CBusinessProc.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Module/Business/CStoredFile.h"
#include "Module/Business/UrlCodec.h"
#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"
#include "Module/Storage/CStorageBase.h"
#include <Uplinqstore/NetUssInterface.h>

namespace NETUplinq {

namespace {

// Opens a stored file for sending; an empty file or one that is no regular
// file counts as empty, as the host could not have stored it (no wait on a
// pipe put in its place).
bool OpenStoredFile(const std::string &strPath, CStoredFile &file)
{
    const int iFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (iFd < 0) {
        USS_LOG_ERR("CBusinessProc::GetFile open file fail, filepath: %s", strPath.c_str());
        return false;
    }
    struct stat status
    { };
    if (fstat(iFd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        close(iFd);
        USS_LOG_ERR("CBusinessProc::GetFile empty or no regular file, filepath: %s", strPath.c_str());
        SetUssLastError(USS_ERR_EMPTY_FILE);
        return false;
    }
    file.Hold(iFd, static_cast<uint64_t>(status.st_size));
    return true;
}

} // namespace

std::string CBusinessProc::LookupKey(const char *szUrl, size_t uKeyLength)
{
    const size_t uLength = std::strlen(szUrl);
    if (uKeyLength > uLength) {
        uKeyLength = uLength;
    }
    if (uKeyLength == 0) {
        return "/";
    }
    return "/" + UrlEncode(UrlDecode(std::string(szUrl + 1, uKeyLength - 1)));
}

bool CBusinessProc::SaveFile(const char *szFileName, const void *pData, uint32_t dwLength, char *szUrlOut, int iToken)
{
    if (pData == nullptr || dwLength == 0 || szUrlOut == nullptr) {
        return false;
    }
    char szId[kFileIdLength + 1] = {0};
    if (!MakeFileId(szId)) {
        return false;
    }
    char szPlain[kMaxPlainNameLength + 1] = {0};
    ReducePlainFileName(szFileName, szPlain, sizeof(szPlain));
    std::string strStored = std::string(szId) + szPlain;
    for (char &c : strStored) {
        if (c == '%' || c == '+') {
            c = 'A';
        }
    }
    std::string strUrl;
    if (m_eMode == MODE_KMS) {
        strUrl = "/" + UrlEncode(std::string("kms/services/rest/dataInfoService/downloadFile?id=") + szId);
    } else {
        strUrl = "/" + UrlEncode(strStored);
    }
    if (strUrl.size() >= NET_USS_URL_SIZE) {
        return false;
    }
    char szPath[NET_USS_PATH_OUT_SIZE] = {0};
    uint32_t dwSaveLength = dwLength;
    if (!CStorageBase(m_lListenHandle).DoSaveFile(strStored.c_str(), pData, &dwSaveLength, szPath, strUrl.c_str())) {
        USS_LOG_ERR("CBusinessProc::SaveFile DoSaveFile retrun fail");
        return false;
    }
    szPath[sizeof(szPath) - 1] = '\0';
    if (std::strcmp(szPath, "None") != 0) {
        CFileIndexDB &index = CFileIndexDB::Instance();
        if ((!index.TableExists(kIndexTable) && !index.CreateTable(kIndexTable)) ||
            index.InsertDataToDB(kIndexTable, UrlEncode(szPath), strUrl, iToken) != 0) {
            SetUssLastError(USS_ERR_INDEX_INSERT);
            USS_LOG_ERR("CBusinessProc::SaveFile InsertDataToDB retrun fail");
            return false;
        }
    }
    if (m_eMode == MODE_KMS) {
        strUrl = UrlDecode(strUrl);
    }
    std::memcpy(szUrlOut, strUrl.c_str(), strUrl.size() + 1);
    return true;
}

bool CBusinessProc::GetFile(const char *szUrl, size_t uKeyLength, int &iToken, CStoredFile &file)
{
    CStorageBase storage(m_lListenHandle);
    if (storage.DoReadFile(file.Data(), szUrl)) {
        return true;
    }
    std::string strPath;
    bool bFound = false;
    if (CFileIndexDB::Instance().checkDataFormDB(kIndexTable, LookupKey(szUrl, uKeyLength), strPath, iToken, bFound) !=
        0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::GetFile checkDataFormDB retrun fail");
        return false;
    }
    if (!bFound) {
        USS_LOG_ERR("CBusinessProc::GetFile open file fail, no stored file for the url");
        return false;
    }
    return OpenStoredFile(UrlDecode(strPath), file);
}

bool CBusinessProc::RemoveFile(const char *szUrl, size_t uKeyLength, int &iToken)
{
    CStorageBase storage(m_lListenHandle);
    if (storage.DoDeleteFile(szUrl)) {
        return true;
    }
    const std::string strKey = LookupKey(szUrl, uKeyLength);
    std::string strPath;
    bool bFound = false;
    CFileIndexDB &index = CFileIndexDB::Instance();
    if (index.checkDataFormDB(kIndexTable, strKey, strPath, iToken, bFound) != 0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::RemoveFile checkDataFormDB retrun fail");
        return false;
    }
    if (!bFound) {
        USS_LOG_ERR("CBusinessProc::RemoveFile no stored file for the url");
        return false;
    }
    std::remove(UrlDecode(strPath).c_str());
    int iChanged = 0;
    if (index.DeleteDataToDB(kIndexTable, strKey, iChanged) != 0 || iChanged == 0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::RemoveFile DeleteDataToDB retrun fail");
        return false;
    }
    return true;
}

} // namespace NETUplinq

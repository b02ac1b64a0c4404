/*
 * Stores, fetches and removes files for a request, either through the host's storage callbacks or
 * in the server's own folder. Saving draws a stored name and a url from MakeNames and records the
 * url with the url-encoded path in CFileIndexDB; fetching and removing rebuild that url with
 * LookupKey and decode the path found. Both ask the host first and turn to the index only when the
 * host does not handle the url. SaveFile in folder mode writes a CUploadFile and joins the path of
 * SaveUpload, where the row is written before the file gets its final name.
 */
#include "Module/Business/CBusinessProc.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "Module/Business/CLeftoverSweep.h"
#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/CStoredFile.h"
#include "Module/Business/UrlCodec.h"
#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"
#include "Module/Storage/CStorageBase.h"
#include "Module/Storage/CUploadFile.h"
#include <Uplinqstore/NetUssInterface.h>

namespace NETUplinq {

namespace {

CFileFolder ActiveFolder()
{
    return CSSGlobalCtrl::Instance().ActiveFolder();
}

// Opens a stored file for sending; an empty file or one that is no regular
// file counts as empty, as the host could not have stored it (no wait on a
// pipe put in its place, no link followed).
bool OpenStoredFile(const std::string &strPath, CStoredFile &file)
{
    // OpenForReading yields a negative value on failure, and then there is nothing to close.
    const int iFd = CFileFolder::OpenForReading(ActiveFolder(), strPath);
    if (iFd < 0) {
        return false;
    }
    struct stat status
    { };
    // The size is taken from the open descriptor and not from the path, so it belongs to the very
    // file that will be sent even if the name is replaced meanwhile.
    if (fstat(iFd, &status) != 0 || status.st_size <= 0) {
        close(iFd);
        USS_LOG_ERR("CBusinessProc::GetFile empty file, filepath: %s", strPath.c_str());
        SetUssLastError(USS_ERR_EMPTY_FILE);
        return false;
    }
    // Up to here a failure closes the descriptor in this function; from here on it is left to the
    // CStoredFile, together with the size.
    file.Hold(iFd, static_cast<uint64_t>(status.st_size));
    return true;
}

} // namespace

std::string CBusinessProc::LookupKey(const char *szUrl, size_t uKeyLength)
{
    // The key length is cut to the text's length, and 0 returns early, because uKeyLength - 1
    // would wrap around. For "/a.jpg?x=1" with a key length of 6, the five characters "a.jpg"
    // after the slash are used.
    const size_t uLength = std::strlen(szUrl);
    if (uKeyLength > uLength) {
        uKeyLength = uLength;
    }
    if (uKeyLength == 0) {
        return "/";
    }
    // Decoding and encoding again brings differently escaped spellings of a url to the one form
    // that MakeNames stored. KMS urls are handed out decoded and find their row this way too,
    // provided that the key length covers the "?id=" part.
    return "/" + UrlEncode(UrlDecode(std::string(szUrl + 1, uKeyLength - 1)));
}

bool CBusinessProc::MakeNames(const char *szFileName, std::string &strStored, std::string &strUrl,
                              const char *szGivenId) const
{
    // An upload file brings the id drawn at its creation, so its stored name begins with that same
    // id. A given id longer than kFileIdLength is cut by snprintf.
    char szId[kFileIdLength + 1] = {0};
    if (szGivenId != nullptr && *szGivenId != '\0') {
        std::snprintf(szId, sizeof(szId), "%s", szGivenId);
    } else if (!MakeFileId(szId)) {
        return false;
    }
    char szPlain[kMaxPlainNameLength + 1] = {0};
    ReducePlainFileName(szFileName, szPlain, sizeof(szPlain));
    strStored = std::string(szId) + szPlain;
    // Both characters have a meaning in url-encoded text; without them, decoding the stored name
    // leaves it unchanged. A name part "a+b%1.jpg" becomes "aAbA1.jpg". The url is built
    // afterwards, so it carries the replaced name.
    for (char &c : strStored) {
        if (c == '%' || c == '+') {
            c = 'A';
        }
    }
    if (m_eMode == MODE_KMS) {
        // In KMS mode the url holds only the id, so the plain name can be learned only from the
        // path in the index row.
        strUrl = "/" + UrlEncode(std::string("kms/services/rest/dataInfoService/downloadFile?id=") + szId);
    } else {
        strUrl = "/" + UrlEncode(strStored);
    }
    // Strictly smaller, to leave room for the terminator that HandOutUrl copies without a length
    // check of its own.
    return strUrl.size() < NET_USS_URL_SIZE;
}

void CBusinessProc::HandOutUrl(std::string strUrl, char *szUrlOut) const
{
    // Decoding happens only in the copy for the client; the index keeps the encoded form that
    // LookupKey produces.
    if (m_eMode == MODE_KMS) {
        strUrl = UrlDecode(strUrl);
    }
    std::memcpy(szUrlOut, strUrl.c_str(), strUrl.size() + 1);
}

bool CBusinessProc::KeepsFilesItself()
{
    return !CSSGlobalCtrl::Instance().FileFolder().empty() && !CStorageBase(m_lListenHandle).HostKeepsFiles();
}

bool CBusinessProc::SaveFile(const char *szFileName, const void *pData, uint32_t dwLength, char *szUrlOut, int iToken)
{
    if (pData == nullptr || dwLength == 0 || szUrlOut == nullptr) {
        return false;
    }
    if (KeepsFilesItself()) {
        // If any step of the chain fails, the later ones are skipped and no url is written to
        // szUrlOut.
        CUploadFile upload(ActiveFolder());
        return upload.Create() && upload.Write(static_cast<const char *>(pData), dwLength) &&
            SaveUpload(szFileName, upload, szUrlOut, iToken);
    }
    std::string strStored;
    std::string strUrl;
    if (!MakeNames(szFileName, strStored, strUrl)) {
        return false;
    }
    char szPath[NET_USS_PATH_OUT_SIZE] = {0};
    // The length goes to the host by pointer, so it gets a copy and the parameter stays as it was.
    uint32_t dwSaveLength = dwLength;
    if (!CStorageBase(m_lListenHandle).DoSaveFile(strStored.c_str(), pData, &dwSaveLength, szPath, strUrl.c_str())) {
        USS_LOG_ERR("CBusinessProc::SaveFile DoSaveFile retrun fail");
        return false;
    }
    // The host fills this buffer, so a terminator is forced before the text is compared and
    // encoded.
    szPath[sizeof(szPath) - 1] = '\0';
    // A host that answers "None" gets no index row. Such a url can later be served only by the
    // host itself, through DoReadFile.
    if (std::strcmp(szPath, "None") != 0 &&
        CFileIndexDB::Instance().InsertDataToDB(UrlEncode(szPath), strUrl, iToken, m_strUploader) != 0) {
        SetUssLastError(USS_ERR_INDEX_INSERT);
        USS_LOG_ERR("CBusinessProc::SaveFile InsertDataToDB retrun fail");
        return false;
    }
    HandOutUrl(strUrl, szUrlOut);
    return true;
}

bool CBusinessProc::SaveUpload(const char *szFileName, CUploadFile &upload, char *szUrlOut, int iToken)
{
    if (!upload.Good() || upload.Size() == 0 || szUrlOut == nullptr) {
        USS_LOG_ERR("CBusinessProc::SaveFile the upload is empty or could not be written");
        return false;
    }
    std::string strStored;
    std::string strUrl;
    if (!MakeNames(szFileName, strStored, strUrl, upload.Id().c_str())) {
        return false;
    }
    // Indexed before it gets its name, so no stored file is ever without its row.
    CFileIndexDB &index = CFileIndexDB::Instance();
    if (index.InsertDataToDB(UrlEncode(upload.Folder().PathOf(strStored)), strUrl, iToken, m_strUploader) != 0) {
        SetUssLastError(USS_ERR_INDEX_INSERT);
        USS_LOG_ERR("CBusinessProc::SaveFile InsertDataToDB retrun fail");
        return false;
    }
    // A running sweep may have read the index before this row went in. Noting the name before the
    // file takes it keeps the sweep from counting the file as one without a row.
    CLeftoverSweep::NoteStored(strStored);
    // When the file cannot take its name, the row is taken back, so that the index does not point
    // to a file that never appeared.
    if (!upload.Keep(strStored)) {
        int iChanged = 0;
        index.DeleteDataToDB(strUrl, iChanged);
        return false;
    }
    HandOutUrl(strUrl, szUrlOut);
    return true;
}

bool CBusinessProc::GetFile(const char *szUrl, size_t uKeyLength, int &iToken, CStoredFile &file)
{
    CStorageBase storage(m_lListenHandle);
    // The host gets the url as received, not the shortened key. When it delivers the bytes, iToken
    // keeps the value the caller put in.
    if (storage.DoReadFile(file.Data(), szUrl)) {
        return true;
    }
    std::string strPath;
    bool bFound = false;
    if (CFileIndexDB::Instance().checkDataFormDB(LookupKey(szUrl, uKeyLength), strPath, iToken, bFound) != 0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::GetFile checkDataFormDB retrun fail");
        return false;
    }
    // An unknown url is separate from a failed query: it returns false without setting a last
    // error.
    if (!bFound) {
        USS_LOG_ERR("CBusinessProc::GetFile open file fail, no stored file for the url");
        return false;
    }
    return OpenStoredFile(UrlDecode(strPath), file);
}

CBusinessProc::ERemove CBusinessProc::RemoveFile(const char *szUrl, size_t uKeyLength, int &iToken,
                                                 const std::string *pOnlyOf)
{
    CStorageBase storage(m_lListenHandle);
    // A host that keeps the files itself keeps no uploaders: only callers with every right remove there.
    if (storage.HostKeepsFiles() && pOnlyOf != nullptr) {
        USS_LOG_ERR("CBusinessProc::RemoveFile refused to %s: the host keeps the files, not their uploaders",
                    pOnlyOf->c_str());
        return REMOVE_NOT_OWNER;
    }
    if (storage.DoDeleteFile(szUrl)) {
        return REMOVE_DONE;
    }
    const std::string strKey = LookupKey(szUrl, uKeyLength);
    std::string strPath;
    std::string strUploader;
    bool bFound = false;
    CFileIndexDB &index = CFileIndexDB::Instance();
    if (index.checkDataFormDB(strKey, strPath, iToken, bFound, &strUploader) != 0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::RemoveFile checkDataFormDB retrun fail");
        return REMOVE_FAILED;
    }
    if (!bFound) {
        USS_LOG_ERR("CBusinessProc::RemoveFile no stored file for the url");
        return REMOVE_FAILED;
    }
    // An empty account never matches, not even a file whose uploader is empty too; otherwise a
    // caller without an account could remove all files stored without one.
    if (pOnlyOf != nullptr && (pOnlyOf->empty() || strUploader != *pOnlyOf)) {
        USS_LOG_ERR("CBusinessProc::RemoveFile refused to %s: %s was uploaded by %s", pOnlyOf->c_str(), strKey.c_str(),
                    strUploader.empty() ? "no account" : strUploader.c_str());
        return REMOVE_NOT_OWNER;
    }
    // The file goes before its row. If it cannot be removed, the row stays and the same url can be
    // tried again.
    if (!CFileFolder::RemoveFile(ActiveFolder(), UrlDecode(strPath))) {
        USS_LOG_ERR("CBusinessProc::RemoveFile the stored file cannot be removed");
        return REMOVE_FAILED;
    }
    int iChanged = 0;
    // iChanged is 0 when no row was deleted, for instance because another request removed it after
    // the lookup above; that counts as a failure too.
    if (index.DeleteDataToDB(strKey, iChanged) != 0 || iChanged == 0) {
        SetUssLastError(USS_ERR_INDEX_QUERY);
        USS_LOG_ERR("CBusinessProc::RemoveFile DeleteDataToDB retrun fail");
        return REMOVE_FAILED;
    }
    return REMOVE_DONE;
}

} // namespace NETUplinq

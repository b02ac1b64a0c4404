// Save, get and remove of stored files for one request: names the file,
// hands the bytes to the host and keeps the stored url and the host's path in
// the index. Made on a request handler's stack (any worker thread).
#pragma once

#include <cstdint>
#include <string>

namespace NETUplinq {

class CStoredFile;
class CUploadFile;

class CBusinessProc
{
public:
    enum EMode
    {
        MODE_PLAIN = 0,
        MODE_KMS = 3,
    };

    CBusinessProc(int32_t lListenHandle, EMode eMode) : m_lListenHandle(lListenHandle), m_eMode(eMode) { }
    virtual ~CBusinessProc() = default;

    // Stores the bytes under "<id><plain name>"; szUrlOut (4096 bytes) receives
    // the url under which the file can be fetched.
    bool SaveFile(const char *szFileName, const void *pData, uint32_t dwLength, char *szUrlOut, int iToken);
    // The same for a file received into the folder of stored files: indexes
    // it and gives it its stored name (the upload removes it on failure).
    bool SaveUpload(const char *szFileName, CUploadFile &upload, char *szUrlOut, int iToken);
    // True when uploads go to the server's own folder of stored files.
    bool KeepsFilesItself();
    // The stored file of the url's first uKeyLength characters: the host's
    // bytes, or the stored file opened read-only (never read into memory).
    bool GetFile(const char *szUrl, size_t uKeyLength, int &iToken, CStoredFile &file);
    enum ERemove
    {
        REMOVE_DONE = 0,      // removed (by the host or from the index)
        REMOVE_FAILED = 1,    // unknown url, or the index or the folder failed
        REMOVE_NOT_OWNER = 2, // the file is not the caller's (nothing removed)
    };
    // pOnlyOf: the caller may remove only the files this account uploaded
    // (null: any file).
    ERemove RemoveFile(const char *szUrl, size_t uKeyLength, int &iToken, const std::string *pOnlyOf = nullptr);
    // The account whose token stores the files of this request (the index
    // keeps it with each file); empty by default.
    void SetUploader(const std::string &strAccount) { m_strUploader = strAccount; }

    // The index key of a request url: "/" and the re-encoded decoded text after
    // its first character, up to the key length.
    static std::string LookupKey(const char *szUrl, size_t uKeyLength);

private:
    // The stored name "<id><plain name>" and its url; false when it does not fit.
    // The id is szGivenId when given and not empty (an upload file's, drawn when it was created),
    // otherwise a new one.
    bool MakeNames(const char *szFileName, std::string &strStored, std::string &strUrl,
                   const char *szGivenId = nullptr) const;
    // The url as the client gets it (decoded in KMS mode) into 4096 bytes.
    void HandOutUrl(std::string strUrl, char *szUrlOut) const;

    int32_t m_lListenHandle;
    EMode m_eMode;
    std::string m_strUploader;
};

} // namespace NETUplinq

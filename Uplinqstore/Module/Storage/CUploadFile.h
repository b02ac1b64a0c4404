// One upload being written into the folder of stored files: a temporary file
// (a random id) created in the folder's upload folder
// (CFileFolder::kUploadFolder) under its descriptor (held open from upload to
// upload, CFileFolder::Hold), filled as the bytes
// arrive, and either renamed once into the folder under its stored name or
// removed; the destructor removes it unless it was kept. Used by one
// thread at a time (the connection's, then the request handler's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Module/Storage/CFileFolder.h"

namespace NETUplinq {

class CUploadFile
{
public:
    explicit CUploadFile(const CFileFolder &folder);
    ~CUploadFile();
    CUploadFile(const CUploadFile &) = delete;
    CUploadFile &operator=(const CUploadFile &) = delete;

    // False (logged) when the folder or the file cannot be made.
    bool Create();
    // Appends; false (logged) after any write failure, which sticks.
    bool Write(const char *pData, size_t uSize);
    // Ends the writing and lets go of the file and the folders, so that the
    // many uploads of one request hold no descriptor; Keep and Discard take
    // the folders again. False (logged) when the file could not be written whole.
    bool Park();
    bool Good() const { return (m_iFile >= 0 || m_bParked) && !m_bFailed; }
    uint64_t Size() const { return m_qwSize; }
    const CFileFolder &Folder() const { return m_folder; }
    // The random id the file was created under (its temporary name), empty
    // before Create and after Keep or Discard. The stored file takes it as its
    // id, so an upload draws one id, not two.
    const std::string &Id() const { return m_strTempName; }

    // Gives the file its stored name (never replacing anything there).
    bool Keep(const std::string &strName);
    void Discard();

private:
    bool OpenFolders(bool bCreate);
    void CloseFolders();

    const CFileFolder m_folder;
    std::shared_ptr<const CHeldFolder> m_pFolders;
    int m_iFile = -1;
    std::string m_strTempName;
    uint64_t m_qwSize = 0;
    bool m_bFailed = false;
    bool m_bParked = false;
};

} // namespace NETUplinq

/*
 * Writes an upload under a temporary name in the uploads folder and renames it into the folder of
 * stored files at the end, so that a half-written file does not appear under a stored name. Create
 * comes first, then Write; Park may give up the descriptor and folders before Keep or Discard ends
 * the upload. Failures are remembered in m_bFailed, and m_strTempName stays set while there is a
 * file to remove.
 */
#include "Module/Storage/CUploadFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

CUploadFile::CUploadFile(const CFileFolder &folder) : m_folder(folder)
{
}

CUploadFile::~CUploadFile()
{
    Discard();
}

bool CUploadFile::OpenFolders(bool bCreate)
{
    m_pFolders = m_folder.Hold(bCreate);
    return m_pFolders != nullptr;
}

void CUploadFile::CloseFolders()
{
    m_pFolders.reset();
}

bool CUploadFile::Create()
{
    char szId[kFileIdLength + 1] = {0};
    if (!OpenFolders(true) || !MakeFileId(szId)) {
        m_bFailed = true;
        return false;
    }
    m_strTempName = szId;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    m_iFile = openat(m_pFolders->Uploads(), m_strTempName.c_str(), kFlags, 0600);
    if (m_iFile < 0 && errno == ENOENT) {
        // The held upload folder was removed: open the path again, once.
        m_folder.Forget(m_pFolders);
        m_iFile = OpenFolders(true) ? openat(m_pFolders->Uploads(), m_strTempName.c_str(), kFlags, 0600) : -1;
    }
    if (m_iFile < 0) {
        USS_LOG_ERR("cannot create an upload file in %s: %s", m_folder.Path().c_str(), std::strerror(errno));
        m_bFailed = true;
        // O_EXCL refuses a name already in use; with the name cleared, Discard cannot unlink a
        // file that this object did not create.
        m_strTempName.clear();
        return false;
    }
    return true;
}

bool CUploadFile::Write(const char *pData, size_t uSize)
{
    while (Good() && uSize > 0) {
        // May take only part of the data: if 4 of 10 bytes are written, the next round starts 4
        // bytes on with 6 left, and m_qwSize has grown by 4.
        const ssize_t iWritten = write(m_iFile, pData, uSize);
        if (iWritten < 0 && errno == EINTR) {
            continue;
        }
        if (iWritten <= 0) {
            USS_LOG_ERR("writing the upload file %s failed: %s", m_strTempName.c_str(), std::strerror(errno));
            m_bFailed = true;
            break;
        }
        pData += iWritten;
        uSize -= static_cast<size_t>(iWritten);
        m_qwSize += static_cast<uint64_t>(iWritten);
    }
    return Good();
}

bool CUploadFile::Park()
{
    if (m_bParked) {
        return Good();
    }
    // A write error may first show at close, so its result counts too.
    if (m_iFile >= 0 && close(m_iFile) != 0 && !m_bFailed) {
        USS_LOG_ERR("writing the upload file %s failed: %s", m_strTempName.c_str(), std::strerror(errno));
        m_bFailed = true;
    }
    m_iFile = -1;
    CloseFolders();
    m_bParked = true;
    return Good();
}

bool CUploadFile::Keep(const std::string &strName)
{
    if (m_bParked) {
        if (m_bFailed || !OpenFolders(false)) {
            m_bFailed = true;
            return false;
        }
    } else if (!Good() || close(m_iFile) != 0) {
        m_iFile = -1;
        m_bFailed = true;
        return false;
    }
    m_iFile = -1;
    // RENAME_NOREPLACE turns an existing file of that name into an error instead of overwriting
    // it. The temporary name is kept on failure, so Discard can still remove the upload.
    if (renameat2(m_pFolders->Uploads(), m_strTempName.c_str(), m_pFolders->Folder(), strName.c_str(),
                  RENAME_NOREPLACE) != 0) {
        USS_LOG_ERR("cannot give the upload its stored name %s: %s", strName.c_str(), std::strerror(errno));
        m_bFailed = true;
        return false;
    }
    // Leaves the destructor's Discard nothing to unlink.
    m_strTempName.clear();
    CloseFolders();
    return true;
}

void CUploadFile::Discard()
{
    if (m_iFile >= 0) {
        close(m_iFile);
        m_iFile = -1;
    }
    // A parked upload opens its folders again to go (a start removes what is left).
    if (!m_strTempName.empty() && (m_pFolders || (m_bParked && OpenFolders(false)))) {
        unlinkat(m_pFolders->Uploads(), m_strTempName.c_str(), 0);
    }
    m_strTempName.clear();
    CloseFolders();
}

} // namespace NETUplinq

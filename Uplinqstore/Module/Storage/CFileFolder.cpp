/*
 * Maps stored paths to names in one folder and opens, holds and cleans that folder through
 * descriptors. Reads and removals take the name from NameOf and work relative to a freshly opened
 * folder; a path outside it is used as given. Uploads go through Hold, which keeps one opened pair
 * of folders, shared under a mutex, until the path leads elsewhere or Forget drops it. The two
 * cleaning methods walk the upload folder and the folder itself.
 */
#include "Module/Storage/CFileFolder.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"

namespace NETUplinq {

namespace {

// One separator between components, none at the end ("a//b/" -> "a/b").
std::string Normalise(const std::string &strPath)
{
    std::string strOut;
    for (char c : strPath) {
        if (c == '/' && !strOut.empty() && strOut.back() == '/') {
            continue;
        }
        strOut += c;
    }
    // The size check keeps a path of "/" alone from becoming empty, which would mean no folder.
    while (strOut.size() > 1 && strOut.back() == '/') {
        strOut.pop_back();
    }
    return strOut;
}

// Compares only the leading part, so names that extend the index file's name, such as sqlite's
// -wal and -shm files, count too.
bool IsIndexFile(const char *szName)
{
    return std::strncmp(szName, kIndexFileName, std::strlen(kIndexFileName)) == 0;
}

} // namespace

CFileFolder::CFileFolder(const std::string &strFolder)
    : m_strFolder(strFolder.empty() ? strFolder : Normalise(strFolder))
{
}

std::string CFileFolder::PathOf(const std::string &strName) const
{
    return m_strFolder + "/" + strName;
}

bool CFileFolder::NameOf(const std::string &strPath, std::string &strName) const
{
    if (m_strFolder.empty()) {
        return false;
    }
    const std::string strNormal = Normalise(strPath);
    const size_t uSlash = strNormal.rfind('/');
    if (uSlash == std::string::npos || strNormal.compare(0, uSlash, m_strFolder) != 0 || uSlash != m_strFolder.size() ||
        uSlash + 1 >= strNormal.size()) {
        return false;
    }
    strName = strNormal.substr(uSlash + 1);
    return true;
}

int CFileFolder::OpenFolder(bool bCreate) const
{
    if (m_strFolder.empty()) {
        return -1;
    }
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int iFd = open(m_strFolder.c_str(), kFlags);
    // Made only when missing: every upload opens the folder, and it is there.
    // Files received from terminals are for the server's user alone (0700).
    if (iFd < 0 && errno == ENOENT && bCreate) {
        // EEXIST means someone else made it since the failed open; the second open, with the same
        // flags, decides whether it is a real folder.
        if (mkdir(m_strFolder.c_str(), 0700) != 0 && errno != EEXIST) {
            USS_LOG_ERR("the folder of stored files %s cannot be made: %s", m_strFolder.c_str(), std::strerror(errno));
            return -1;
        }
        iFd = open(m_strFolder.c_str(), kFlags);
    }
    if (iFd < 0) {
        USS_LOG_ERR("the folder of stored files %s cannot be opened (no folder, or a link): %s", m_strFolder.c_str(),
                    std::strerror(errno));
    }
    return iFd;
}

int CFileFolder::OpenUploads(int iFolder) const
{
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int iFd = openat(iFolder, kUploadFolder, kFlags);
    if (iFd < 0 && errno == ENOENT) {
        if (mkdirat(iFolder, kUploadFolder, 0700) != 0 && errno != EEXIST) {
            USS_LOG_ERR("the upload folder in %s cannot be made: %s", m_strFolder.c_str(), std::strerror(errno));
            return -1;
        }
        iFd = openat(iFolder, kUploadFolder, kFlags);
    }
    if (iFd < 0) {
        USS_LOG_ERR("the upload folder in %s cannot be opened (no folder, or a link): %s", m_strFolder.c_str(),
                    std::strerror(errno));
    }
    return iFd;
}

std::shared_ptr<const CHeldFolder> CFileFolder::Hold(bool bCreate) const
{
    if (m_strFolder.empty()) {
        return nullptr;
    }
    struct stat status
    { };
    const bool bThere = lstat(m_strFolder.c_str(), &status) == 0;
    std::lock_guard<std::mutex> lock(m_pHeld->mutex);
    // The mutex stays held from this check through the reopening below, so callers do not replace
    // pCurrent at the same time.
    if (bThere && m_pHeld->pCurrent && m_pHeld->pCurrent->IsAt(status)) {
        return m_pHeld->pCurrent;
    }
    // Drops only this reference: uploads that still hold the old pair keep it alive. If an open
    // below fails, the next call finds nothing held and tries again.
    m_pHeld->pCurrent.reset();
    const int iFolder = OpenFolder(bCreate);
    if (iFolder < 0) {
        return nullptr;
    }
    const int iUploads = OpenUploads(iFolder);
    if (iUploads < 0) {
        // No CHeldFolder owns the descriptor yet, so it must be closed here.
        close(iFolder);
        return nullptr;
    }
    m_pHeld->pCurrent = CHeldFolder::Make(iFolder, iUploads);
    return m_pHeld->pCurrent;
}

void CFileFolder::Forget(const std::shared_ptr<const CHeldFolder> &pHeld) const
{
    std::lock_guard<std::mutex> lock(m_pHeld->mutex);
    // Another thread may have replaced the pair already; a late call about the old one must not
    // drop the new one.
    if (m_pHeld->pCurrent == pHeld) {
        m_pHeld->pCurrent.reset();
    }
}

int CFileFolder::OpenForReading(const CFileFolder &folder, const std::string &strPath)
{
    // Without O_NONBLOCK, opening a FIFO for reading would wait until a writer appears, before the
    // check below could reject it.
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    std::string strName;
    int iFd = -1;
    if (folder.NameOf(strPath, strName)) {
        const int iFolder = folder.OpenFolder(false);
        iFd = iFolder >= 0 ? openat(iFolder, strName.c_str(), kFlags) : -1;
        if (iFolder >= 0) {
            close(iFolder);
        }
    } else {
        iFd = open(strPath.c_str(), kFlags);
    }
    struct stat status
    { };
    // Checks the opened descriptor, not the path, so the answer holds for the very file that will
    // be read.
    if (iFd >= 0 && (fstat(iFd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(iFd);
        iFd = -1;
        // Set after close, which may change errno, so that the log line below gives this reason.
        errno = EINVAL;
    }
    if (iFd < 0) {
        USS_LOG_ERR("CBusinessProc::GetFile open file fail, filepath: %s (%s)", strPath.c_str(), std::strerror(errno));
    }
    return iFd;
}

bool CFileFolder::RemoveFile(const CFileFolder &folder, const std::string &strPath)
{
    std::string strName;
    const bool bInFolder = folder.NameOf(strPath, strName);
    // AT_FDCWD makes the calls below treat strPath as an ordinary path. It is no real descriptor,
    // hence the close only when bInFolder.
    const int iFolder = bInFolder ? folder.OpenFolder(false) : AT_FDCWD;
    if (bInFolder && iFolder < 0) {
        return false;
    }
    const char *szName = bInFolder ? strName.c_str() : strPath.c_str();
    struct stat status
    { };
    bool bDone = false;
    if (fstatat(iFolder, szName, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        bDone = errno == ENOENT; // already gone
    } else if (!S_ISREG(status.st_mode)) {
        USS_LOG_ERR("the stored path %s is no regular file; it stays", strPath.c_str());
    } else {
        // ENOENT here means the file vanished after the status call, which is as good as removed.
        bDone = unlinkat(iFolder, szName, 0) == 0 || errno == ENOENT;
    }
    if (bInFolder) {
        close(iFolder);
    }
    return bDone;
}

void CFileFolder::RemoveUnfinished() const
{
    // Creates both folders when missing, so they exist after a start-up that finds none.
    const int iFolder = OpenFolder(true);
    const int iUploads = iFolder >= 0 ? OpenUploads(iFolder) : -1;
    // The stream takes over the descriptor it is given and closedir closes it; the duplicate
    // leaves iUploads open for the calls in the loop and for its own close.
    DIR *pDir = iUploads >= 0 ? fdopendir(dup(iUploads)) : nullptr;
    if (pDir != nullptr) {
        while (const dirent *pEntry = readdir(pDir)) {
            struct stat status
            { };
            // Also passes over "." and "..", which are directories.
            if (fstatat(iUploads, pEntry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
                continue;
            }
            if (unlinkat(iUploads, pEntry->d_name, 0) == 0) {
                USS_LOG_INF("removed the unfinished upload %s/%s/%s left from an earlier run", m_strFolder.c_str(),
                            kUploadFolder, pEntry->d_name);
            }
        }
        closedir(pDir);
    } else if (iUploads >= 0) {
        USS_LOG_ERR("the upload folder in %s cannot be read", m_strFolder.c_str());
    }
    if (iUploads >= 0) {
        close(iUploads);
    }
    if (iFolder >= 0) {
        close(iFolder);
    }
}

size_t CFileFolder::RemoveOldUploads(const std::function<bool(const std::string &)> &fnKnown,
                                     const std::atomic<bool> &bStop, std::string &strFirst) const
{
    // A result of 0 can also mean that the folder could not be opened or read, not just that each
    // name was known.
    const int iFolder = OpenFolder(true);
    if (iFolder < 0) {
        return 0;
    }
    DIR *pDir = fdopendir(dup(iFolder));
    if (pDir == nullptr) {
        USS_LOG_ERR("the folder of stored files %s cannot be read", m_strFolder.c_str());
        close(iFolder);
        return 0;
    }
    size_t uUnknown = 0;
    // The stop flag is read before each entry, so a stop takes effect after at most one more file,
    // and the count then covers only the entries seen.
    while (const dirent *pEntry = bStop ? nullptr : readdir(pDir)) {
        const char *szName = pEntry->d_name;
        // Known names first: most entries are, and they need no status.
        const bool bUpload = std::strncmp(szName, kOldUploadPrefix, std::strlen(kOldUploadPrefix)) == 0;
        // Names with the old prefix are never looked up, so they are removed whatever the index
        // says.
        if (!bUpload && fnKnown(szName)) {
            continue;
        }
        struct stat status
        { };
        // The current upload folder lacks the prefix's final dash and is a directory, so it drops
        // out here, as do the index's own files.
        if (fstatat(iFolder, szName, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            IsIndexFile(szName)) {
            continue;
        }
        if (!bUpload) {
            // The count is compared before it grows, so only the first unknown name is copied;
            // with none, strFirst stays as the caller passed it.
            if (uUnknown++ == 0) {
                strFirst = szName;
            }
        } else if (unlinkat(iFolder, szName, 0) == 0) {
            USS_LOG_INF("removed the unfinished upload %s left from an earlier run", PathOf(szName).c_str());
        } else if (errno != ENOENT) {
            USS_LOG_ERR("cannot remove %s: %s", PathOf(szName).c_str(), std::strerror(errno));
        }
    }
    closedir(pDir);
    close(iFolder);
    return uUnknown;
}

} // namespace NETUplinq

// The folder of stored files when the server keeps them itself (start-up
// setting 4): every stored file is opened, created, renamed and removed under
// the folder's own descriptor, and neither the folder nor a stored file is
// ever reached through a symbolic link. Unfinished uploads live in a folder
// of their own inside it (kUploadFolder, same file system), so an upload adds
// one entry to the big folder, by its one rename. Uploads take both folders
// from Hold, which keeps them open; copies of one CFileFolder share what it
// holds. Any thread may use it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Module/Storage/CHeldFolder.h"

namespace NETUplinq {

class CFileFolder
{
public:
    explicit CFileFolder(const std::string &strFolder);

    // The folder's path without trailing separators; empty: no folder.
    const std::string &Path() const { return m_strFolder; }
    // The stored path of a file name in the folder.
    std::string PathOf(const std::string &strName) const;
    // The file name when the path names a file right in the folder.
    bool NameOf(const std::string &strPath, std::string &strName) const;

    // The folder opened without following a link (created when missing and
    // bCreate), or -1 (logged).
    int OpenFolder(bool bCreate) const;
    // The folder of unfinished uploads under the opened folder (made when
    // missing, mode 0700), never through a link; -1 (logged) otherwise.
    int OpenUploads(int iFolder) const;
    // The folder and its upload folder for an upload, kept open from one
    // upload to the next; null (logged) when either cannot be opened. Each
    // call checks with one lstat that the folder at the path is still the one
    // held (a folder replaced by a link or by another folder is not), and
    // opens the path again otherwise, as OpenFolder(bCreate) and OpenUploads.
    std::shared_ptr<const CHeldFolder> Hold(bool bCreate) const;
    // Drops what Hold keeps when it is no longer usable (the upload folder
    // was removed), so that the next Hold opens the path again.
    void Forget(const std::shared_ptr<const CHeldFolder> &pHeld) const;

    // Opens a stored path for reading: a regular file only, never through a
    // link; -1 (logged) otherwise. Paths outside the folder are opened as
    // given, again without following a final link.
    static int OpenForReading(const CFileFolder &folder, const std::string &strPath);
    // Removes a stored path when it is a regular file; true also when there
    // is nothing there. False (logged) for anything else.
    static bool RemoveFile(const CFileFolder &folder, const std::string &strPath);

    // Start-up: removes every unfinished upload (the upload folder's files).
    void RemoveUnfinished() const;
    // Removes the unfinished uploads of the older layout (kOldUploadPrefix,
    // in the folder itself), logging each, and counts the regular files whose
    // names fnKnown does not know (no index row names them). Those stay: an
    // index that lost rows (the last pages of its log lost in a power cut, or
    // the index file missing or replaced) must not cost the files themselves.
    // The count, with the first such name in strFirst; returns early once
    // bStop is set.
    size_t RemoveOldUploads(const std::function<bool(const std::string &)> &fnKnown, const std::atomic<bool> &bStop,
                            std::string &strFirst) const;

    // The folder of unfinished uploads, inside the folder.
    static constexpr const char *kUploadFolder = ".uss-upload";
    // Unfinished uploads of the older layout lay in the folder itself.
    static constexpr const char *kOldUploadPrefix = ".uss-upload-";

private:
    // What Hold keeps, shared by the copies.
    struct SHeld
    {
        std::mutex mutex;
        std::shared_ptr<const CHeldFolder> pCurrent;
    };

    std::string m_strFolder;
    std::shared_ptr<SHeld> m_pHeld = std::make_shared<SHeld>();
};

} // namespace NETUplinq

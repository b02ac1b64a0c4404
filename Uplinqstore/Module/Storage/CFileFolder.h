// The folder of stored files when the server keeps them itself (start-up
// setting 4): every stored file is opened, created, renamed and removed under
// the folder's own descriptor, and neither the folder nor a stored file is
// ever reached through a symbolic link. Stateless apart from the path; any
// worker thread may use it.
#pragma once

#include <set>
#include <string>

namespace NETUplinq {

class CFileFolder
{
public:
    explicit CFileFolder(std::string strFolder);

    // The folder's path without trailing separators; empty: no folder.
    const std::string &Path() const { return m_strFolder; }
    // The stored path of a file name in the folder.
    std::string PathOf(const std::string &strName) const;
    // The file name when the path names a file right in the folder.
    bool NameOf(const std::string &strPath, std::string &strName) const;

    // The folder opened without following a link (created when missing and
    // bCreate), or -1 (logged).
    int OpenFolder(bool bCreate) const;

    // Opens a stored path for reading: a regular file only, never through a
    // link; -1 (logged) otherwise. Paths outside the folder are opened as
    // given, again without following a final link.
    static int OpenForReading(const CFileFolder &folder, const std::string &strPath);
    // Removes a stored path when it is a regular file; true also when there
    // is nothing there. False (logged) for anything else.
    static bool RemoveFile(const CFileFolder &folder, const std::string &strPath);

    // Start-up clean-up: removes unfinished uploads and regular files that no
    // index row names (the names given), logging each.
    void RemoveLeftovers(const std::set<std::string> &setIndexed) const;

    // Names of unfinished uploads start with this.
    static constexpr const char *kUploadPrefix = ".uss-upload-";

private:
    std::string m_strFolder;
};

} // namespace NETUplinq

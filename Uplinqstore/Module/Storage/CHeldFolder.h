// The folder of stored files and its folder of unfinished uploads, both
// opened without following a link and kept open across uploads, so that an
// upload does not open and close them again. Closes both when the last user
// lets go (CFileFolder hands it out by shared pointer). Unchanged once made;
// any thread.
#pragma once

#include <memory>

#include <sys/stat.h>

namespace NETUplinq {

class CHeldFolder
{
public:
    // Takes both descriptors (closed when it goes); null (both closed) when
    // the folder's identity cannot be read.
    static std::shared_ptr<const CHeldFolder> Make(int iFolder, int iUploads);
    ~CHeldFolder();
    CHeldFolder(const CHeldFolder &) = delete;
    CHeldFolder &operator=(const CHeldFolder &) = delete;

    int Folder() const { return m_iFolder; }
    int Uploads() const { return m_iUploads; }
    // Whether the status (lstat of the folder's path) is the held folder.
    bool IsAt(const struct stat &status) const;

private:
    CHeldFolder(int iFolder, int iUploads, dev_t device, ino_t inode);

    const int m_iFolder;
    const int m_iUploads;
    const dev_t m_device;
    const ino_t m_inode;
};

} // namespace NETUplinq

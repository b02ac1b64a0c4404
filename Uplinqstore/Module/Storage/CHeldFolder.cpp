/*
 * Pairs two descriptors that are already open with the device and inode of the first, so that a
 * path's status can later be compared with the folder actually held.
 */
#include "Module/Storage/CHeldFolder.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

std::shared_ptr<const CHeldFolder> CHeldFolder::Make(int iFolder, int iUploads)
{
    struct stat status
    { };
    if (fstat(iFolder, &status) != 0) {
        // Logged before the closes, which could overwrite errno.
        USS_LOG_ERR("the folder of stored files cannot be examined: %s", std::strerror(errno));
        close(iUploads);
        close(iFolder);
        return nullptr;
    }
    return std::shared_ptr<const CHeldFolder>(new CHeldFolder(iFolder, iUploads, status.st_dev, status.st_ino));
}

CHeldFolder::CHeldFolder(int iFolder, int iUploads, dev_t device, ino_t inode)
    : m_iFolder(iFolder), m_iUploads(iUploads), m_device(device), m_inode(inode)
{
}

CHeldFolder::~CHeldFolder()
{
    close(m_iUploads);
    close(m_iFolder);
}

bool CHeldFolder::IsAt(const struct stat &status) const
{
    // An inode number is unique only within its device, so both must match.
    return S_ISDIR(status.st_mode) && status.st_dev == m_device && status.st_ino == m_inode;
}

} // namespace NETUplinq

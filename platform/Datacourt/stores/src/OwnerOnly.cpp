/*
 * Gives files and folders rights for their owner alone through POSIX calls: createFile makes a new
 * file narrow from the start, and narrow corrects a path that already exists.
 */
#include "OwnerOnly.h"

#include "DcLog.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Datacourt {
namespace OwnerOnly {

bool createFile(const QString& strPath)
{
    // O_EXCL joins the existence check and the creation in one step, and the mode applies from
    // that moment, so the file is never readable by others in between.
    const int nFd = ::open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (nFd >= 0) {
        ::close(nFd);
        return true;
    }
    // An existing file keeps the rights it has; narrow is the call that reduces them.
    if (errno == EEXIST)
        return true;
    logError(QStringLiteral("cannot create %1: %2").arg(strPath, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

bool narrow(const QString& strPath)
{
    const QByteArray path = QFile::encodeName(strPath);
    struct stat info
    { };
    if (::stat(path.constData(), &info) != 0)
        return errno == ENOENT;
    // The mask picks the bits of group and others: 0640 leaves 040 and goes on to chmod, while
    // 0600 leaves 0 and is done.
    if ((info.st_mode & 077) == 0)
        return true;
    if (::chmod(path.constData(), info.st_mode & 0700) != 0) {
        logError(QStringLiteral("cannot restrict %1 to its owner: %2")
                     .arg(strPath, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    return true;
}

} // namespace OwnerOnly
} // namespace Datacourt

/*
 * Lists the roots of mounted, writable volumes that count as removable, by two tests joined with
 * "or": the mount point's prefix first, then the kernel's flags for the device. A device that is
 * not under /dev or not in the kernel's tree fails the second test, so the prefix alone decides
 * for it.
 */
#include "ExportVolumes.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace Dispatchly {

namespace {

// The first line of a small sysfs file; empty when it cannot be read.
QString readWord(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine()).trimmed();
}

} // namespace

QStringList removableVolumes(const QString& strSysFolder)
{
    QStringList listRoots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        const QString strRoot = volume.rootPath();
        if (isRemovableMountPoint(strRoot) || isRemovableDevice(QString::fromLocal8Bit(volume.device()), strSysFolder))
            listRoots.append(strRoot);
    }
    // Several mounts can share one root; its first place in the order is kept.
    listRoots.removeDuplicates();
    return listRoots;
}

bool isRemovableDevice(const QString& strDevice, const QString& strSysFolder)
{
    if (!strDevice.startsWith(QStringLiteral("/dev/")))
        return false;
    const QString strName = QFileInfo(strDevice).fileName();
    const QString strBlock = strSysFolder + QStringLiteral("/class/block/") + strName;
    if (!QFileInfo::exists(strBlock))
        return false;
    if (readWord(strBlock + QStringLiteral("/removable")) == QLatin1String("1"))
        return true;
    // A partition: its disk is the folder above it in the device tree.
    if (!QFileInfo::exists(strBlock + QStringLiteral("/partition")))
        return false;
    // For class/block/sdb1, a link to a folder sdb/sdb1, the parent of the canonical path is the
    // disk sdb; the parent of the unresolved path would be class/block.
    const QString strDisk = QFileInfo(QFileInfo(strBlock).canonicalFilePath()).path();
    return readWord(strDisk + QStringLiteral("/removable")) == QLatin1String("1");
}

bool isRemovableMountPoint(const QString& strRoot)
{
    // The closing slash keeps a name such as /mediator out.
    for (const char* szPrefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (strRoot.startsWith(QLatin1String(szPrefix)))
            return true;
    }
    return false;
}

} // namespace Dispatchly

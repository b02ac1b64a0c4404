/*
 * Makes a plain folder behave as a drive of limited size by replacing the export's room query and
 * write call. Both replacements are free functions without an object, so the constructor leaves
 * folder and capacity in file-level variables for them. Used room is measured anew from the folder
 * at each call.
 */
#include "SmallDrive.h"

#include "export/ExportFiles.h"
#include "export/ExportRoom.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Dispatchly {

namespace {

// Not recursive: the replacements measure the folder themselves, as calling used() with it held
// would deadlock.
QMutex g_smallMutex;
QString g_strSmallFolder;
QString g_strSmallFillsAt;
std::atomic<qint64> g_nSmallCapacity{0};

ExportDriveRoom smallRoom(const QString&)
{
    QMutexLocker lock(&g_smallMutex);
    return {g_nSmallCapacity - roomOfFolder(g_strSmallFolder, CSmallDrive::kUnit), CSmallDrive::kUnit};
}

ssize_t smallWrite(int nFd, const void* pData, size_t nBytes)
{
    QMutexLocker lock(&g_smallMutex);
    struct stat info;
    if (::fstat(nFd, &info) != 0)
        return -1;
    // Only the descriptor is passed in; the name to compare with fillAt's comes from its /proc
    // link.
    const QString strTarget = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(nFd)).symLinkTarget();
    // Only whole free units can be taken.
    const qint64 nFree = std::max<qint64>(g_nSmallCapacity - roomOfFolder(g_strSmallFolder, CSmallDrive::kUnit), 0);
    // Bytes the file can still grow. If roomOfFile gives 1024 for a 700-byte file and 1300 bytes
    // are free, 1024 + 1024 - 700 = 1348 fit.
    qint64 nFits =
        roomOfFile(info.st_size, CSmallDrive::kUnit) + nFree / CSmallDrive::kUnit * CSmallDrive::kUnit - info.st_size;
    // Caps the file at 16 bytes in all: at 10 it takes 6 more, at 16 the write fails.
    if (!g_strSmallFillsAt.isEmpty() && QFileInfo(strTarget).fileName() == g_strSmallFillsAt)
        nFits = std::min<qint64>(nFits, 16 - info.st_size);
    if (nFits <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(nFd, pData, std::min<size_t>(nBytes, static_cast<size_t>(nFits)));
}

} // namespace

CSmallDrive::CSmallDrive(const QString& strFolder, qint64 nCapacity)
{
    {
        QMutexLocker lock(&g_smallMutex);
        g_strSmallFolder = strFolder;
        g_strSmallFillsAt.clear();
    }
    g_nSmallCapacity = nCapacity;
    setExportRoomFunction(&smallRoom);
    setExportWriteFunction(&smallWrite);
}

CSmallDrive::~CSmallDrive()
{
    setExportRoomFunction(nullptr);
    setExportWriteFunction(nullptr);
}

void CSmallDrive::setCapacity(qint64 nCapacity)
{
    g_nSmallCapacity = nCapacity;
}

qint64 CSmallDrive::used() const
{
    QMutexLocker lock(&g_smallMutex);
    return roomOfFolder(g_strSmallFolder, kUnit);
}

void CSmallDrive::fillAt(const QString& strName)
{
    QMutexLocker lock(&g_smallMutex);
    g_strSmallFillsAt = strName;
}

} // namespace Dispatchly

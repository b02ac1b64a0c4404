/*
 * Measures the free room of a drive through a replaceable call and adds up what files and folders
 * take there in whole allocation units. The folder sums round through roomOfFile, so they count in
 * the drive's own units when given the nBlock that exportDriveRoom returned. The call sits in an
 * atomic, so threads can read it without a lock.
 */
#include "ExportRoom.h"

#include <Keel/CLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <sys/statvfs.h>

namespace Dispatchly {

namespace {

ExportDriveRoom statDrive(const QString& strFolder)
{
    ExportDriveRoom room;
    QString strExisting = strFolder;
    // Climbs to the nearest folder that exists, so a target not made yet is measured on the drive
    // it will be on; the root ends the climb, as it is its own parent.
    while (!QFileInfo(strExisting).isDir() && !QFileInfo(strExisting).isRoot())
        strExisting = QFileInfo(strExisting).path();
    struct statvfs info;
    if (::statvfs(QFile::encodeName(strExisting).constData(), &info) != 0) {
        KEEL_LOG_WARN("Export: the free room of \"%s\" is not known: %s", qUtf8Printable(strExisting),
                      qUtf8Printable(qt_error_string(errno)));
        return room;
    }
    room.nBlock = info.f_frsize > 0 ? static_cast<qint64>(info.f_frsize) : 1;
    // f_bavail, unlike f_bfree, leaves out the blocks kept for root, and is counted in f_frsize
    // units.
    room.nFree = static_cast<qint64>(info.f_bavail) * room.nBlock;
    return room;
}

std::atomic<ExportRoomFunction> g_pRoom{&statDrive};

} // namespace

void setExportRoomFunction(ExportRoomFunction pRoom)
{
    g_pRoom.store(pRoom ? pRoom : &statDrive);
}

ExportDriveRoom exportDriveRoom(const QString& strFolder)
{
    return g_pRoom.load()(strFolder);
}

qint64 roomOfFile(qint64 nSize, qint64 nBlock)
{
    if (nBlock <= 1)
        return nSize;
    // 513 bytes in units of 512: (513 + 511) / 512 * 512 = 1024; a size of 0 stays 0.
    return (nSize + nBlock - 1) / nBlock * nBlock;
}

qint64 roomOfFolderEntries(qint64 nEntries, qint64 nBlock)
{
    return roomOfFile((nEntries + 1) * 64, nBlock);
}

qint64 roomOfFolder(const QString& strFolder, qint64 nBlock)
{
    const QFileInfo folder(strFolder);
    if (folder.isSymLink() || !folder.isDir())
        return 0;
    const QFileInfoList entries =
        QDir(strFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    qint64 nRoom = roomOfFolderEntries(entries.size(), nBlock);
    for (const QFileInfo& entry : entries) {
        // Must come before isDir() and size(), which look through a link at its target.
        if (entry.isSymLink())
            continue;
        nRoom += entry.isDir() ? roomOfFolder(entry.absoluteFilePath(), nBlock) : roomOfFile(entry.size(), nBlock);
    }
    return nRoom;
}

QString sizeText(qint64 nBytes)
{
    return QLocale::c().formattedDataSize(nBytes, 1, QLocale::DataSizeIecFormat);
}

void sizesText(qint64 nFirst, qint64 nSecond, QString& strFirst, QString& strSecond)
{
    strFirst = sizeText(nFirst);
    strSecond = sizeText(nSecond);
    // 2097153 and 2097152 bytes both read "2.0 MiB", so that pair is given in bytes.
    if (strFirst != strSecond || nFirst == nSecond)
        return;
    strFirst = QStringLiteral("%1 bytes").arg(nFirst);
    strSecond = QStringLiteral("%1 bytes").arg(nSecond);
}

} // namespace Dispatchly

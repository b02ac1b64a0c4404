#pragma once
// Room on the drive of an export: what the drive has free and what a
// package takes there. Callable from any thread; paths are absolute and
// links are never followed.
#include <QString>

namespace Dispatchly {

// The free room of the drive holding a folder and its allocation unit,
// both in bytes; nFree is -1 when the drive cannot tell.
struct ExportDriveRoom
{
    qint64 nFree = -1;
    qint64 nBlock = 1;
};

// The call that measures the drive (statvfs of the folder, or of its
// nearest existing parent, unless set): tests put a small drive in its
// place. Set it only while no export runs; null sets statvfs again.
using ExportRoomFunction = ExportDriveRoom (*)(const QString& strFolder);
void setExportRoomFunction(ExportRoomFunction pRoom);
ExportDriveRoom exportDriveRoom(const QString& strFolder);

// What a file of that size takes on a drive of that allocation unit.
qint64 roomOfFile(qint64 nSize, qint64 nBlock);
// What a folder's own entries take for that many names: 64 bytes each
// (a FAT drive's long and short name of an export's file names) and one
// for the folder, rounded up to whole units.
qint64 roomOfFolderEntries(qint64 nEntries, qint64 nBlock);
// What the folder takes with everything in it: its entries, each file
// rounded up to whole units, each sub-folder as the folder. A link takes
// nothing and is never followed; 0 when the folder does not exist.
qint64 roomOfFolder(const QString& strFolder, qint64 nBlock);
// The size as the operator reads it ("2.0 MiB"); where two sizes would
// read the same, sizesText gives both in bytes so that they differ.
QString sizeText(qint64 nBytes);
void sizesText(qint64 nFirst, qint64 nSecond, QString& strFirst, QString& strSecond);

} // namespace Dispatchly

#pragma once
// File work of the schedule export; callable from any thread. Paths are
// absolute: the process's current directory is never touched. Files are
// made new (never written through a link) and flushed to the drive before
// they count as written, so a drive that fills up or fails says so here.
#include <QByteArray>
#include <QString>

#include <string>
#include <sys/types.h>

namespace Dispatchly {

// The call that puts bytes into an export file (::write unless set): tests
// put a drive that fills up in its place. Set it only while no export runs;
// null sets ::write again.
using ExportWriteFunction = ssize_t (*)(int nFd, const void* pData, size_t nBytes);
void setExportWriteFunction(ExportWriteFunction pWrite);
// The call that removes a file, a link (itself) or an empty folder of the
// export's folders (::remove unless set): tests put an entry that cannot be
// removed in its place. Set it only while no export runs; null sets ::remove.
using ExportRemoveFunction = int (*)(const char* szPath);
void setExportRemoveFunction(ExportRemoveFunction pRemove);

// Writes the text's bytes (up to its first zero byte) as folder "//" name,
// replacing an existing file and making the folder with its parents. False
// (logged with the file and the system's error) when the file cannot be made
// or not all bytes reached the drive; the system's error text then goes to
// pCause and no part of the file stays.
bool writeExportFile(const std::string& strText, const QString& strFolder, const QString& strName,
                     QString* pCause = nullptr);
// Copies the file strSource as folder "//" name, replacing an existing file.
// False (logged as writeExportFile) with the system's error text in strCause.
bool copyExportFile(const QString& strSource, const QString& strFolder, const QString& strName, QString& strCause);
// Reads a written file back, never through a link: its size and its SHA-256
// (hex). False (logged with the file and the system's error, whose text
// goes to strCause) when it cannot be opened or read to its end.
bool readBackExportFile(const QString& strPath, qint64& nSize, QByteArray& checksum, QString& strCause);
// Empties the folder and keeps it: files, hidden ones and sub-folders go;
// symbolic links are removed themselves, never followed. False when the
// folder does not exist, is itself a link, or an entry stays: logged in one
// line with the first entry that stayed and the system's error, and said
// as "<entry>: <error>" in pCause.
bool clearExportFolder(const QString& strFolder, QString* pCause = nullptr);
// Removes the folder with everything in it, never following a link (a link
// given is removed itself). False when anything stays (logged and said in
// pCause as clearExportFolder's).
bool removeExportFolder(const QString& strFolder, QString* pCause = nullptr);
// Makes the folder with its missing parents; one that is there (or a link
// to one) stays. False when a folder cannot be made: strFailed then names it
// (the folder or a parent) and nError holds the system's error (ENOTDIR
// where something other than a folder has its name; ENOENT for an empty
// text).
bool makeExportFolder(const QString& strFolder, QString& strFailed, int& nError);

} // namespace Dispatchly

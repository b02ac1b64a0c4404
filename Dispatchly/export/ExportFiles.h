#pragma once
// File work of the schedule export; callable from any thread. Paths are
// absolute: the process's current directory is never touched.
#include <QString>

#include <string>

namespace Dispatchly {

// Writes the text's bytes (up to its first zero byte) as folder "//" name,
// replacing an existing file and making the folder with its parents. False
// (logged) when the file cannot be made or not all bytes were written.
bool writeExportFile(const std::string& strText, const QString& strFolder, const QString& strName);
// Empties the folder and keeps it: files, hidden ones and sub-folders go;
// symbolic links are removed themselves, never followed. False (logged)
// when the folder does not exist, is itself a link, or an entry stays.
bool clearExportFolder(const QString& strFolder);
// False for an empty text; true when the folder exists or could be made.
bool makeExportFolder(const QString& strFolder);

} // namespace Dispatchly

#pragma once
#include "CSqliteDb.h"

#include <QString>

namespace Datacourt {

// Opens an existing database of the program folder for a content store and
// adds the store's tables when they are missing (CREATE TABLE IF NOT EXISTS).
bool openContentDb(CSqliteDb& db, const char* szDatabase, const char* szTables, const char* szStore);

// "<program folder>/ProgramResources/<strSub>", created when missing; empty on failure.
QString contentFolder(const QString& strSub);

// Writes a file through a temporary file and a rename.
bool writeFileAtomic(const QString& strPath, const QByteArray& data);

} // namespace Datacourt

#pragma once
#include "CSqliteDb.h"

#include <QString>

namespace Datacourt {

// Opens the database file at strPath, which must exist already (the
// database tool makes them): ErrDatabaseMissing when there is no such file,
// ErrDatabaseOpen when it does not open, each logged once under the
// store's name (szStore, such as "local users").
bool openExistingDb(CSqliteDb& db, const QString& strPath, const char* szStore);

} // namespace Datacourt

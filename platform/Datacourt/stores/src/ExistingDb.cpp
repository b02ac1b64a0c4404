/*
 * Opens a store's database on condition that its file is already there, and reports a missing file
 * and a failed open under separate error codes.
 */
#include "ExistingDb.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

#include <QFileInfo>

namespace Datacourt {

bool openExistingDb(CSqliteDb& db, const QString& strPath, const char* szStore)
{
    // isFile is false for a folder too, so a folder at strPath is reported as missing.
    if (!QFileInfo(strPath).isFile())
        return failWith(ErrDatabaseMissing,
                        QStringLiteral("%1: database %2 does not exist").arg(QLatin1String(szStore), strPath));
    if (!db.open(strPath, false))
        return failWith(ErrDatabaseOpen,
                        QStringLiteral("%1: cannot open %2: %3").arg(QLatin1String(szStore), strPath, db.lastError()));
    return true;
}

} // namespace Datacourt

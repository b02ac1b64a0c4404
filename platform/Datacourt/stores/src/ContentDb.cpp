/*
 * Opens the database of a content store and adds its tables, and supplies the resource folders and
 * the whole-file writes used beside it.
 */
#include "ContentDb.h"
#include "ExistingDb.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "DcLog.h"

#include <QDir>
#include <QSaveFile>

namespace Datacourt {

bool openContentDb(CSqliteDb& db, const char* szDatabase, const char* szTables, const char* szStore)
{
    if (!openExistingDb(db, CDatacourt::databasePath(szDatabase), szStore))
        return false;
    if (!db.execScript(szTables)) {
        // Taken before close(), so that the message tells why the script failed.
        const QString strError = db.lastError();
        db.close();
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("%1: cannot create tables: %2").arg(QLatin1String(szStore), strError));
    }
    return true;
}

QString contentFolder(const QString& strSub)
{
    // No separator is put after programFolder(), so its result has to end with one.
    QString strFolder = CDatacourt::programFolder() + QStringLiteral("ProgramResources/") + strSub;
    if (!QDir().mkpath(strFolder)) {
        logError(QStringLiteral("cannot create folder %1").arg(strFolder));
        return QString();
    }
    return strFolder;
}

bool writeFileAtomic(const QString& strPath, const QByteArray& data)
{
    QSaveFile file(strPath);
    // A short write counts as a failure too. Without commit() the target file keeps its old
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return failWith(ErrFileWrite, QStringLiteral("cannot write %1: %2").arg(strPath, file.errorString()));
    return true;
}

} // namespace Datacourt

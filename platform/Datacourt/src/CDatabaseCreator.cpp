#include "Datacourt/CDatabaseCreator.h"

#include "CSqliteDb.h"
#include "DatabaseSchema.h"
#include "OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Datacourt {

namespace {

// Builds the database in a side file and renames it into place, so that a
// failed run never leaves a half-made database that the check would accept.
bool createOne(const QString& strFolder, const DatabaseSchema& schema, QString& strError)
{
    const QString strPath = strFolder + QLatin1Char('/') + QLatin1String(schema.szName) + QStringLiteral(".db");
    const QString strTemp = strPath + QStringLiteral(".new");
    QFile::remove(strTemp);
    {
        CSqliteDb db;
        if (!db.open(strTemp, true) || !db.execScript("BEGIN") || !db.execScript(schema.szTables) ||
            !db.exec("INSERT INTO DbInfo (Name, Version) VALUES (?, 1)", {QString::fromLatin1(schema.szName)}) ||
            !db.execScript("COMMIT")) {
            strError = QStringLiteral("cannot create %1: %2").arg(strPath, db.lastError());
            db.close();
            QFile::remove(strTemp);
            return false;
        }
    }
    // rename() refuses to replace a file that appeared meanwhile.
    if (!QFile::rename(strTemp, strPath)) {
        QFile::remove(strTemp);
        if (QFileInfo::exists(strPath))
            return true;
        strError = QStringLiteral("cannot move %1 into place").arg(strPath);
        return false;
    }
    return true;
}

} // namespace

QStringList CDatabaseCreator::databaseNames()
{
    QStringList names;
    for (const DatabaseSchema& schema : kDatabaseSchemas)
        names << QLatin1String(schema.szName);
    return names;
}

bool CDatabaseCreator::createMissing(const QString& strFolder, QStringList* pCreated, QString* pError)
{
    if (strFolder.isEmpty()) {
        if (pError)
            *pError = QStringLiteral("no database folder given");
        return false;
    }
    // A folder made here is the owner's only; one that exists is left as it
    // is (the start-up check narrows the program folder's).
    const bool bNewFolder = !QFileInfo::exists(strFolder);
    if (!QDir().mkpath(strFolder) || (bNewFolder && !OwnerOnly::narrow(strFolder))) {
        if (pError)
            *pError = QStringLiteral("cannot create folder %1 for its owner").arg(strFolder);
        return false;
    }
    bool bOk = true;
    for (const DatabaseSchema& schema : kDatabaseSchemas) {
        if (QFileInfo::exists(strFolder + QLatin1Char('/') + QLatin1String(schema.szName) + QStringLiteral(".db")))
            continue;
        QString strError;
        if (!createOne(strFolder, schema, strError)) {
            bOk = false;
            if (pError)
                *pError += (pError->isEmpty() ? QString() : QStringLiteral("; ")) + strError;
            continue;
        }
        if (pCreated)
            *pCreated << QLatin1String(schema.szName);
    }
    return bOk;
}

} // namespace Datacourt

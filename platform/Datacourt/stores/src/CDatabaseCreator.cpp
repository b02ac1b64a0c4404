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
        // An owner-only file gets its mode before anything is written into it.
        QFile empty(strTemp);
        const bool bModeSet = empty.open(QIODevice::WriteOnly) && applyFileMode(strTemp, schema);
        empty.close();
        CSqliteDb db;
        QString strUpgradeError;
        if (!bModeSet || !db.open(strTemp, true) || !db.execScript("BEGIN") || !db.execScript(schema.szTables) ||
            !db.exec("INSERT INTO DbInfo (Name, Version) VALUES (?, 1)", {QString::fromLatin1(schema.szName)}) ||
            !db.execScript("COMMIT") || !upgradeSchema(db, schema, strUpgradeError)) {
            strError = QStringLiteral("cannot create %1: %2")
                           .arg(strPath, strUpgradeError.isEmpty() ? db.lastError() : strUpgradeError);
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

// A file of an earlier version gets the newer tables and keeps its rows;
// a file at the current version is not written.
bool upgradeOne(const QString& strPath, const DatabaseSchema& schema, QString& strError)
{
    if (!applyFileMode(strPath, schema)) {
        strError = QStringLiteral("cannot restrict the mode of %1").arg(strPath);
        return false;
    }
    if (schema.nUpgrades == 0)
        return true;
    CSqliteDb db;
    QString strWhy;
    if (!db.open(strPath, false) || !upgradeSchema(db, schema, strWhy)) {
        strError = QStringLiteral("cannot upgrade %1: %2").arg(strPath, strWhy.isEmpty() ? db.lastError() : strWhy);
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
        const QString strPath = strFolder + QLatin1Char('/') + QLatin1String(schema.szName) + QStringLiteral(".db");
        QString strError;
        if (QFileInfo::exists(strPath)) {
            if (!upgradeOne(strPath, schema, strError)) {
                bOk = false;
                if (pError)
                    *pError += (pError->isEmpty() ? QString() : QStringLiteral("; ")) + strError;
            }
            continue;
        }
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

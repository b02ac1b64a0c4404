/*
 * Holds the SQL that creates each database at version 1 and the scripts that raise it to later
 * versions, and runs those scripts on an open file. findSchema() picks the entry by name and
 * upgradeSchema() compares its version with the one stored in DbInfo. What is missing is applied
 * in one transaction together with the new version number, so a file is either fully upgraded or
 * left as it was.
 */
#include "DatabaseSchema.h"

#include "CSqliteDb.h"

#include <QFile>

#include <cstring>

namespace Datacourt {

namespace {

// One table per device registry, the same columns for both.
#define DC_DEVICE_TABLE(name)                                                                              \
    "CREATE TABLE " name " ("                                                                              \
    " ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Category INTEGER NOT NULL,"                              \
    " AccessType INTEGER NOT NULL, UpdateTime INTEGER NOT NULL DEFAULT 0,"                                 \
    " DevAccount TEXT NOT NULL DEFAULT '', DeviceId TEXT NOT NULL DEFAULT '',"                             \
    " ExtraText TEXT NOT NULL DEFAULT '', SerialNo TEXT NOT NULL DEFAULT '', Ip TEXT NOT NULL DEFAULT ''," \
    " Port INTEGER NOT NULL DEFAULT 8000, DeviceKey TEXT NOT NULL DEFAULT '',"                             \
    " KeyKind INTEGER NOT NULL DEFAULT 0, Remark TEXT NOT NULL DEFAULT '',"                                \
    " Operator TEXT NOT NULL DEFAULT '', WorkState INTEGER NOT NULL DEFAULT 1,"                            \
    " Enabled INTEGER NOT NULL DEFAULT 1);"

// The two macro uses join into one string, so this is a single upgrade that creates both tables. A
// version 1 file of this database has only DbInfo.
const char* const kDevicesUpgrades[] = {DC_DEVICE_TABLE("ScreenDevice") DC_DEVICE_TABLE("HologramDevice")};

#undef DC_DEVICE_TABLE

// Version 2: why a terminal's release failed, kept with its state (empty
// for the rows of older files and for every state but a failure).
const char* const kReleaseUpgrades[] = {"ALTER TABLE ReleaseDevice ADD COLUMN Cause TEXT NOT NULL DEFAULT '';"};

} // namespace

// Creates the table without a row. upgradeSchema() needs exactly one row in it, so whoever creates
// a file has to insert that.
#define DC_DB_INFO "CREATE TABLE DbInfo (Name TEXT NOT NULL, Version INTEGER NOT NULL);"

// The table texts describe version 1 and must stay as they are: ReleaseDevice has no Cause column
// here because its upgrade adds it, and having it in both places would make that ALTER TABLE fail.
// A later change goes to the end of an upgrade array, and the count given beside it has to rise
// with it. CHECK (ID = 1) limits PortConfig and GeneralAuthCode to one row.
const DatabaseSchema kDatabaseSchemas[4] = {
    {"Velmo",
     DC_DB_INFO "CREATE TABLE LocalUser ("
                " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                " Name TEXT NOT NULL UNIQUE,"
                " PasswordHash BLOB NOT NULL,"
                " Salt BLOB NOT NULL,"
                " Iterations INTEGER NOT NULL,"
                " Role INTEGER NOT NULL DEFAULT 0,"
                " Remark TEXT NOT NULL DEFAULT '',"
                " RememberPassword INTEGER NOT NULL DEFAULT 0,"
                " AutoLogin INTEGER NOT NULL DEFAULT 0,"
                " LoginTime INTEGER NOT NULL DEFAULT 0,"
                " LoginToken TEXT NOT NULL DEFAULT '');"
                "CREATE TABLE PortConfig ("
                " ID INTEGER PRIMARY KEY CHECK (ID = 1),"
                " IpAddress TEXT NOT NULL, ExternIpAddress TEXT NOT NULL,"
                " UplinqPort INTEGER NOT NULL, ExternUplinqPort INTEGER NOT NULL,"
                " AlarmPort INTEGER NOT NULL, ExternAlarmPort INTEGER NOT NULL,"
                " SchedulePort INTEGER NOT NULL, ExternSchedulePort INTEGER NOT NULL,"
                " NetworkCard INTEGER NOT NULL,"
                " UpgradePort1 INTEGER NOT NULL, UpgradePort2 INTEGER NOT NULL, UpgradePort3 INTEGER NOT NULL,"
                " UpgradePort4 INTEGER NOT NULL, UpgradePort5 INTEGER NOT NULL,"
                " ExternUpgradePort1 INTEGER NOT NULL, ExternUpgradePort2 INTEGER NOT NULL,"
                " ExternUpgradePort3 INTEGER NOT NULL, ExternUpgradePort4 INTEGER NOT NULL,"
                " ExternUpgradePort5 INTEGER NOT NULL,"
                " EnableMap INTEGER NOT NULL);"
                "CREATE TABLE GeneralAuthCode (ID INTEGER PRIMARY KEY CHECK (ID = 1), Code TEXT NOT NULL);"},
    {"DevicesDB", DC_DB_INFO, kDevicesUpgrades, 1, true},
    {"ReleaseDB",
     DC_DB_INFO "CREATE TABLE ReleaseTask ("
                " ID INTEGER PRIMARY KEY,"
                " TaskName TEXT NOT NULL DEFAULT '',"
                " ReleaseType INTEGER NOT NULL DEFAULT 0,"
                " SourceID INTEGER NOT NULL DEFAULT 0,"
                " ReleaseStatus INTEGER NOT NULL DEFAULT 0,"
                " ReleaseTime TEXT NOT NULL DEFAULT '');"
                "CREATE TABLE ReleaseDevice ("
                " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                " TaskID INTEGER NOT NULL,"
                " DeviceID INTEGER NOT NULL,"
                " ReleaseStatus INTEGER NOT NULL DEFAULT 0);"
                "CREATE INDEX ReleaseDeviceTask ON ReleaseDevice (TaskID, DeviceID);",
     kReleaseUpgrades, 1},
    {"ScheduleEditorDB", DC_DB_INFO},
};

#undef DC_DB_INFO

// Compares the text, since equal names may be different pointers. The result points into the
// constant table and is null for an unknown name.
const DatabaseSchema* findSchema(const char* szName)
{
    for (const DatabaseSchema& schema : kDatabaseSchemas)
        if (std::strcmp(schema.szName, szName) == 0)
            return &schema;
    return nullptr;
}

bool upgradeSchema(CSqliteDb& db, const DatabaseSchema& schema, QString& strError)
{
    std::vector<CSqliteDb::Row> rows;
    // No row or several rows leave the version undefined, so both are refused like a failed query.
    if (!db.query("SELECT Version FROM DbInfo", {}, rows) || rows.size() != 1) {
        strError = QStringLiteral("no version: %1").arg(db.lastError());
        return false;
    }
    const int nVersion = rows[0][0].toInt();
    // A file with a higher version than the schema is accepted too and stays unchanged.
    if (nVersion >= schema.version())
        return true;
    // Version 0 would start the loop below at index -1. A stored value that is not a number also
    // arrives here, because toInt() turns it into 0.
    if (nVersion < 1) {
        strError = QStringLiteral("unknown version %1").arg(nVersion);
        return false;
    }
    // IMMEDIATE takes SQLite's write lock at the start, so a competing writer shows up before any
    // table has changed.
    bool bOk = db.execScript("BEGIN IMMEDIATE");
    // Upgrade i leads from version i + 1 to i + 2. A file at version 1 with one upgrade runs index
    // 0 only and is then marked version 2.
    for (int i = nVersion - 1; bOk && i < schema.nUpgrades; ++i)
        bOk = db.execScript(schema.pUpgrades[i]);
    bOk = bOk && db.exec("UPDATE DbInfo SET Version = ?", {schema.version()}) && db.execScript("COMMIT");
    if (!bOk) {
        // The error is read before ROLLBACK, which is a statement of its own and could replace it.
        strError = QStringLiteral("upgrade from version %1 failed: %2").arg(nVersion).arg(db.lastError());
        db.execScript("ROLLBACK");
    }
    return bOk;
}

bool applyFileMode(const QString& strPath, const DatabaseSchema& schema)
{
    // Schemas without bOwnerOnly return true and leave the file alone; for the others false means
    // that the mode could not be set.
    return !schema.bOwnerOnly || QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace Datacourt

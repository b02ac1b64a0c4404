/*
 * Holds the SQL scripts that build the client databases, one entry per database name. Each script
 * starts with the DbInfo table, and two of the databases have nothing else here.
 */
#include "DatabaseSchema.h"

namespace Datacourt {

// A macro rather than a constant, because the compiler joins only adjacent string literals; it is
// undefined again after the table.
#define DC_DB_INFO "CREATE TABLE DbInfo (Name TEXT NOT NULL, Version INTEGER NOT NULL);"

// The statements have no IF NOT EXISTS, so a script fails on a database that already has these
// tables. CHECK (ID = 1) on the primary key limits PortConfig and GeneralAuthCode to a single row.
// Columns that are NOT NULL without a default, such as Salt or Iterations, must be given by every
// insert. No foreign key ties ReleaseDevice.TaskID to ReleaseTask, so deleting a task leaves its
// device rows. The index on (TaskID, DeviceID) serves searches by task alone or by task and
// device. The array size must match the declaration in the header.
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
    {"DevicesDB", DC_DB_INFO},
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
                "CREATE INDEX ReleaseDeviceTask ON ReleaseDevice (TaskID, DeviceID);"},
    {"ScheduleEditorDB", DC_DB_INFO},
};

#undef DC_DB_INFO

} // namespace Datacourt

#pragma once
#include <QString>

namespace Datacourt {

class CSqliteDb;

// Tables of one database as created by CDatabaseCreator. A database starts
// at version 1 with szTables; upgrade i (0-based) brings version i + 1 to
// i + 2 and keeps the rows. DbInfo.Version holds the version of a file.
struct DatabaseSchema
{
    const char* szName;
    const char* szTables;
    const char* const* pUpgrades = nullptr;
    int nUpgrades = 0;
    bool bOwnerOnly = false; // file mode 0600: it holds keys that are sent to terminals

    int version() const { return 1 + nUpgrades; }
};

extern const DatabaseSchema kDatabaseSchemas[4];

// Database names used by the stores of this library.
constexpr const char* kMainDatabase = "Velmo";
constexpr const char* kDevicesDatabase = "DevicesDB";

const DatabaseSchema* findSchema(const char* szName);
// Brings an open database to the schema's version in one transaction.
// False with the error in strError when the file cannot be read or changed.
bool upgradeSchema(CSqliteDb& db, const DatabaseSchema& schema, QString& strError);
// Gives an owner-only schema's file mode 0600 (other schemas: nothing).
bool applyFileMode(const QString& strPath, const DatabaseSchema& schema);

} // namespace Datacourt

#pragma once

namespace Datacourt {

// Tables of one database as created by CDatabaseCreator.
struct DatabaseSchema
{
    const char* szName;
    const char* szTables;
};

extern const DatabaseSchema kDatabaseSchemas[4];

// Database names used by the stores of this library.
constexpr const char* kMainDatabase = "Velmo";

} // namespace Datacourt

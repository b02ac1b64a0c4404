#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>
#include <QStringList>

namespace Datacourt {

// Creates the client's databases ("Velmo", "DevicesDB", "ReleaseDB",
// "ScheduleEditorDB") with their tables. A database file that exists is
// only upgraded when its schema version (DbInfo) is older, keeping its
// rows; "DevicesDB" gets and keeps the file mode 0600. Used by the
// database tool and tests.
class DATACOURT_EXPORT CDatabaseCreator
{
public:
    // Names of every database the client uses.
    static QStringList databaseNames();
    // Creates each missing "<folder>/<name>.db" (and the folder) and
    // upgrades older ones. Fills pCreated with the names created. False
    // when one could not be created or upgraded;
    // the error text then says which and why.
    static bool createMissing(const QString& strFolder, QStringList* pCreated = nullptr, QString* pError = nullptr);
};

} // namespace Datacourt

#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>
#include <string>

namespace Datacourt {

// Second base of a database check: finds a database file by name in the
// database folder (CDatacourt::databasePath). The check tests existence only.
class DATACOURT_EXPORT CDBCheckImplHelper
{
public:
    virtual ~CDBCheckImplHelper();

    // True when the database file exists and AcceptDatabase agrees.
    // strOut receives the file's path, or a message saying which database
    // is missing and where it was looked for.
    bool CheckSingleDBExisted(QString& strOut, const std::string& strName);

protected:
    // Asked once the file was found (name, path, message out); the checks
    // of this client answer true.
    virtual bool AcceptDatabase(const std::string& strName, const QString& strPath, QString& strMessage) = 0;
};

} // namespace Datacourt

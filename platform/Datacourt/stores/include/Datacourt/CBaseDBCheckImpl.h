#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>

namespace Datacourt {

// One database check, written by the program or plug-in that needs the
// database (usually together with CDBCheckImplHelper as second base).
class DATACOURT_EXPORT CBaseDBCheckImpl
{
public:
    virtual ~CBaseDBCheckImpl();
    // True when the database is there.
    virtual bool CheckDB() = 0;
    // What the check found: the database path, or why it failed.
    virtual QString GetCheckMessage() = 0;
};

} // namespace Datacourt

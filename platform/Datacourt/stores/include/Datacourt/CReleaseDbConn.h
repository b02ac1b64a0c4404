#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Datacourt/CBaseDBConn.h>

#include <Keel/CSingleton.h>

namespace Datacourt {

// The one connection of the process to "ReleaseDB" (release tasks and their
// terminals), shared by the GUI thread and the release plug-in's workers
// (Keel::CSingleton). The database and its tables are made by the database
// creator; this connection never creates them.
class DATACOURT_EXPORT CReleaseDbConn : public CBaseDBConn, public Keel::CSingleton<CReleaseDbConn>
{
    friend class Keel::CSingleton<CReleaseDbConn>;

public:
    using Keel::CSingleton<CReleaseDbConn>::Instance;

private:
    CReleaseDbConn();
    ~CReleaseDbConn() override;
};

} // namespace Datacourt

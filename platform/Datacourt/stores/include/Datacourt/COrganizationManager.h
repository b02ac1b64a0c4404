#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Organisation tree of the terminals. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT COrganizationManager : public CManagerShell
{
public:
    COrganizationManager() : CManagerShell("COrganizationManager") { }
    bool InitManager() { return startManager(); }
    bool UnInitManager() { return stopManager(); }
};

} // namespace Datacourt

#pragma once
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Organisation tree of the terminals. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class COrganizationManager : public CManagerShell
{
public:
    COrganizationManager() : CManagerShell("COrganizationManager") { }
    bool InitManager() { return startManager(); }
    bool UnInitManager() { return stopManager(); }
};

} // namespace Datacourt

#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Accounts of the management server. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT CUserManager : public CManagerShell
{
public:
    CUserManager() : CManagerShell("CUserManager") { }
    bool InitManager() { return startManager(); }
    bool UnInitManager() { return stopManager(); }
};

} // namespace Datacourt

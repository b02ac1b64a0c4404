#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Services of this client towards its terminals. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT CServerManager : public CManagerShell
{
public:
    CServerManager() : CManagerShell("CServerManager") { }
    bool InitManager() { return startManager(); }
    bool UnInitManager() { return stopManager(); }
};

} // namespace Datacourt

#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Listeners of the terminal upgrade ports. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT UpgradePortManager : public CManagerShell
{
public:
    UpgradePortManager() : CManagerShell("UpgradePortManager") { }
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

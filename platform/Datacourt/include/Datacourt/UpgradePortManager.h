#pragma once
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Listeners of the terminal upgrade ports. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class UpgradePortManager : public CManagerShell
{
public:
    UpgradePortManager() : CManagerShell("UpgradePortManager") { }
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

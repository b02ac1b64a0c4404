#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Registry of the hologram terminals. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT CHologramDeviceManager : public CManagerShell
{
public:
    CHologramDeviceManager() : CManagerShell("CHologramDeviceManager") { }
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

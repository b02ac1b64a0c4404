#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Registry of the screen terminals. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT CScreenDeviceManager : public CManagerShell
{
public:
    CScreenDeviceManager() : CManagerShell("CScreenDeviceManager") { }
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

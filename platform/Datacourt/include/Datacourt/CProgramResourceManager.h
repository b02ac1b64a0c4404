#pragma once
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Store of the materials. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class CProgramResourceManager : public CManagerShell
{
public:
    CProgramResourceManager() : CManagerShell("CProgramResourceManager") {}
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

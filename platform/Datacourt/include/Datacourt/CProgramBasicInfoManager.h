#pragma once
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Store of the programs. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class CProgramBasicInfoManager : public CManagerShell
{
public:
    CProgramBasicInfoManager() : CManagerShell("CProgramBasicInfoManager") {}
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

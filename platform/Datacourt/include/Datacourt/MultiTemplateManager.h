#pragma once
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Store of the page templates. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class MultiTemplateManager : public CManagerShell
{
public:
    MultiTemplateManager() : CManagerShell("MultiTemplateManager") {}
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

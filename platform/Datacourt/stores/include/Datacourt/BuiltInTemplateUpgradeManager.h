#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

namespace Datacourt {

// Upgrade of the built-in page templates. One per process (Keel::CSingleton); started and stopped on the GUI thread.
class DATACOURT_EXPORT BuiltInTemplateUpgradeManager : public CManagerShell
{
public:
    BuiltInTemplateUpgradeManager() : CManagerShell("BuiltInTemplateUpgradeManager") { }
    bool initManager() { return startManager(); }
    bool unInitManager() { return stopManager(); }
};

} // namespace Datacourt

#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/TerminalRecords.h"

namespace Datacourt {

// Terminal parameters on an uplink login id: the key capability, the key
// push and the status. Static; any thread; blocking like TerminalControl.
class DATACOURT_EXPORT TerminalParamInterface
{
public:
    // False (ErrNotSupported) for a terminal that takes no keys.
    static bool getKeyCap(UplinqKeyCap& cap, long lLoginId);
    // Pushes 1 to 8 keys; they travel sealed under the session's link key.
    // True when the terminal took them.
    static bool setUplinqKey(UplinqKeyList& keys, long lLoginId);
    // Reads the terminal's status XML into the record (its arming states).
    static bool ucmsGetTerminalStatusXml(TermDevStateInfo& info, long lLoginId);
};

} // namespace Datacourt

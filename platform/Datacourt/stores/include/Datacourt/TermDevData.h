#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/TerminalRecords.h"

namespace Datacourt {

// Operations on a direct device login (CScreenDeviceManager::loginDevice).
// Static; any thread; each blocks its caller until the terminal answered
// or kTerminalTimeoutMs passed, and on false leaves the calling thread's
// last error. The registration settings travel sealed under the login's
// link key; none of their secrets is logged.
class DATACOURT_EXPORT TermDevData
{
public:
    static bool getTerminalXMLInfoCap(long lLoginHandle, TerminalMajorCap& cap);
    static bool getTerminalXMLInfo(long lLoginHandle, TerminalMajorInfo& info);
    // Writes the terminal's uplink registration settings; a text that does
    // not fit its field is refused (ErrTextTooLong), never cut.
    static bool SetCMSRegisterXMLConfig(long lLoginHandle, const TerminalRegister& settings);
    static bool GetCMSRegisterXMLConfig(long lLoginHandle, TerminalRegister& settings);
};

} // namespace Datacourt

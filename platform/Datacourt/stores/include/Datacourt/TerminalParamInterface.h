#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/TerminalRecords.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

namespace Datacourt {

// Terminal parameters on an uplink login id: the key capability, the key
// push, the status, the login password, the LAN discovery switch, the time
// zone and the clock. Static; any thread; blocking like TerminalControl: on
// false the calling thread's last error (CErrorInfoMgr::GetErrorInfo) says
// why: offline, no answer, refused, not supported, a malformed answer.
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

    // Changes the terminal's login password (old and new); the record
    // travels sealed under the session's link key and is never logged.
    static bool ucmsModifyTerminalPassword(long lLoginId, const tagNET_UPLINQ_PASSWORD_CFG& password);
    // Whether the terminal answers LAN discovery. A getter fills its record
    // only when the terminal answered it whole.
    static bool ucmsGetLanprobe(tagNET_UPLINQ_DISCOVERY_MODE& mode, long lLoginId);
    static bool ucmsSetLanprobe(const tagNET_UPLINQ_DISCOVERY_MODE& mode, long lLoginId);
    static bool ucmsGetTimeZone(tagNET_UPLINQ_TERM_TIME_ZONE& zone, long lLoginId);
    static bool ucmsSetTimeZone(const tagNET_UPLINQ_TERM_TIME_ZONE& zone, long lLoginId);
    // Sets the terminal's clock; the time text must be terminated.
    static bool ucmsTimeAdjust(long lLoginId, tagNET_UPLINQ_TIME_ADJUST_PARAM time);
};

} // namespace Datacourt

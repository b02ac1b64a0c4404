#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <cstddef>
#include <string>

namespace Datacourt {

// Terminal commands on an uplink login id that the pages call without a
// device object. Static; any thread; each call blocks its caller until the
// terminal answered or the command time-out passed, and on false leaves the
// calling thread's last error (see CScreenDevice).
class DATACOURT_EXPORT TerminalControl
{
public:
    // Reads the terminal's default parameters into a zeroed record.
    static bool ucmsGetTerminalParm(tagNET_UPLINQ_DEV_DEFAULT_PARAM& param, long lLoginId);
    // Sends a scrolling caption; true when the terminal took it.
    static bool ucmsSetInsertCharacter(long lLoginId, const tagNET_UPLINQ_INSERT_CHARACTER& caption);

    // Remote configuration. A getter fills its record only when the terminal
    // answered it whole; a setter answers true when the terminal took it.
    // The camera associations (with their passwords) travel sealed.
    static bool ucmsGetIPCInfo(tagNET_UPLINQ_RELATE_IPC_INFO& info, long lLoginId);
    static bool ucmsSetIPCInfo(long lLoginId, const tagNET_UPLINQ_RELATE_IPC_INFO& info);
    static bool ucmsGetSwitchPlan(NET_UPLINQ_SWITCH_PLAN_PARAM& plan, long lLoginId);
    static bool ucmsGetVolumePlan(NET_UPLINQ_VOLUME_PLAN_PARAM& plan, long lLoginId);
    static bool ucmsGetInputPlan(tagNET_UPLINQ_INPUT_PLAN& plan, long lLoginId);
    static bool ucmsSetSwitchPlan(long lLoginId, const NET_UPLINQ_SWITCH_PLAN_PARAM& plan);
    static bool ucmsSetVolumePlan(long lLoginId, const NET_UPLINQ_VOLUME_PLAN_PARAM& plan);
    static bool ucmSetInputPlan(long lLoginId, const tagNET_UPLINQ_INPUT_PLAN& plan);
    // The parameter name must be terminated.
    static bool ucmsSetTerminalPlayerParam(long lLoginId, const tagNET_UPLINQ_PLAYER_PARAM& param);
    static bool ucmsGetTerminalDebug(long lLoginId, tagNET_UPLINQ_ADB_DEBUG& debug);
    static bool ucmsSetTerminalDebug(long lLoginId, const tagNET_UPLINQ_ADB_DEBUG& debug);

    // Puts a text with its terminator into a record's fixed field; a text
    // that does not fit whole is refused (ErrTextTooLong), never cut.
    static bool setRecordText(char* pField, size_t nSize, const std::string& strText);

    // How long a terminal command waits for the answer: kTerminalTimeoutMs,
    // unless a test shortened it to see unanswered commands end in a short
    // run (1 to kTerminalTimeoutMs; 0 gives the default back). Any thread;
    // commands started afterwards wait the new time.
    static int commandTimeoutMs();
    static bool setCommandTimeoutMs(int nMs);
};

} // namespace Datacourt

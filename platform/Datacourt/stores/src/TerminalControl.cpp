/*
 * Each method forwards to the send path declared in TerminalCommands.h and adds no step of its
 * own. A setter hands over the caller's record with its byte size, and a getter has the caller's
 * record filled from the terminal's answer. The login id picks the terminal, and a failure comes
 * back as false with the calling thread's last error. The text helper and the time-out pair need
 * no login.
 */
#include "Datacourt/TerminalControl.h"

#include "TerminalCommands.h"

namespace Datacourt {

bool TerminalControl::ucmsGetTerminalParm(tagNET_UPLINQ_DEV_DEFAULT_PARAM& param, long lLoginId)
{
    // The length the answer must have is the sizeof of param's type, so a change to that struct's
    // layout also changes which answers are accepted.
    return readTerminalRecord(lLoginId, ETerminalCommand::GetDefaultParam, param);
}

bool TerminalControl::ucmsSetInsertCharacter(long lLoginId, const tagNET_UPLINQ_INSERT_CHARACTER& caption)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::InsertCharacter, caption);
}

bool TerminalControl::ucmsGetIPCInfo(tagNET_UPLINQ_RELATE_IPC_INFO& info, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetIpcInfo, info);
}

bool TerminalControl::ucmsSetIPCInfo(long lLoginId, const tagNET_UPLINQ_RELATE_IPC_INFO& info)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetIpcInfo, info);
}

bool TerminalControl::ucmsGetSwitchPlan(NET_UPLINQ_SWITCH_PLAN_PARAM& plan, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetSwitchPlan, plan);
}

bool TerminalControl::ucmsGetVolumePlan(NET_UPLINQ_VOLUME_PLAN_PARAM& plan, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetVolumePlan, plan);
}

bool TerminalControl::ucmsGetInputPlan(tagNET_UPLINQ_INPUT_PLAN& plan, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetInputPlan, plan);
}

bool TerminalControl::ucmsSetSwitchPlan(long lLoginId, const NET_UPLINQ_SWITCH_PLAN_PARAM& plan)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetSwitchPlan, plan);
}

bool TerminalControl::ucmsSetVolumePlan(long lLoginId, const NET_UPLINQ_VOLUME_PLAN_PARAM& plan)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetVolumePlan, plan);
}

bool TerminalControl::ucmSetInputPlan(long lLoginId, const tagNET_UPLINQ_INPUT_PLAN& plan)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetInputPlan, plan);
}

bool TerminalControl::ucmsSetTerminalPlayerParam(long lLoginId, const tagNET_UPLINQ_PLAYER_PARAM& param)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetPlayerParam, param);
}

// Login id first, unlike the other readers here, which take the record first.
bool TerminalControl::ucmsGetTerminalDebug(long lLoginId, tagNET_UPLINQ_ADB_DEBUG& debug)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetDebug, debug);
}

bool TerminalControl::ucmsSetTerminalDebug(long lLoginId, const tagNET_UPLINQ_ADB_DEBUG& debug)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetDebug, debug);
}

bool TerminalControl::setRecordText(char* pField, size_t nSize, const std::string& strText)
{
    // A text that does not fit is refused, not cut: a field of 32 bytes takes at most 31 bytes of
    // text.
    return putFieldText(pField, nSize, strText, "text");
}

int TerminalControl::commandTimeoutMs()
{
    // The qualified name is needed: a plain commandTimeoutMs() would find this member and call
    // itself without end.
    return Datacourt::commandTimeoutMs();
}

bool TerminalControl::setCommandTimeoutMs(int nMs)
{
    return Datacourt::setCommandTimeoutMs(nMs);
}

} // namespace Datacourt

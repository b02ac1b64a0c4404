#pragma once
// The one place of the terminal commands: a table row per command (code,
// record, direction, answer record) and one send path over the uplink SDK's
// NET_UCMS_DeviceCommand on the terminal's login id. Adding a command is a
// row here and a thin method where the callers find it.
//
// Threads: any thread; a call blocks only its caller, for at most the
// command's time-out (commandTimeoutMs, kTerminalTimeoutMs unless a
// test shortened it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Datacourt {

// The time-out of every terminal command (TerminalControl::setCommandTimeoutMs).
int commandTimeoutMs();
bool setCommandTimeoutMs(int nMs);

enum class ETerminalCommand
{
    ScheduleRelease,
    InsertProgram,
    InsertCharacter,
    DeviceControl,
    PlayVolume,
    SwitchEnable,
    BackLight,
    DefaultPlay,
    ScreenShot,
    CancelRelease,
    Reschedule,
    GetDefaultParam,
    GetStatusXml,
    GetDeviceInfo,
    GetKeyCap,
    SetUplinqKey,
    Upgrade,
    ModifyPassword,
    GetLanprobe,
    SetLanprobe,
    GetIpcInfo,
    SetIpcInfo,
    GetSwitchPlan,
    SetSwitchPlan,
    GetVolumePlan,
    SetVolumePlan,
    GetInputPlan,
    SetInputPlan,
    SetPlayerParam,
    GetDebug,
    SetDebug,
    TimeAdjust,
    GetTimeZone,
    SetTimeZone,
};

// Sends one command with its record and, for reads, fills pAnswer with the
// terminal's answer record. False with the calling thread's last error:
// offline (handle -1), time-out, refused with the terminal's result, not
// supported, a text field that is not a whole terminated UTF-8 text, a
// malformed answer.
bool sendTerminalCommand(long lLoginHandle, ETerminalCommand eCommand, const void* pRecord, size_t nSize,
                         std::vector<uint8_t>* pAnswer = nullptr);

template<class Record>
bool sendTerminalRecord(long lLoginHandle, ETerminalCommand eCommand, const Record& record)
{
    return sendTerminalCommand(lLoginHandle, eCommand, &record, sizeof(record));
}

// Reads a record of exactly nSize bytes into pRecord; an answer of another
// length is refused (ErrDeviceAnswer) and pRecord left as it was.
bool readTerminalCommand(long lLoginHandle, ETerminalCommand eCommand, void* pRecord, size_t nSize);

template<class Record>
bool readTerminalRecord(long lLoginHandle, ETerminalCommand eCommand, Record& record)
{
    return readTerminalCommand(lLoginHandle, eCommand, &record, sizeof(record));
}

// Copies a text with its terminator into a fixed field; refuses (last
// error ErrTextTooLong) a text that does not fit whole.
bool putFieldText(char* pField, size_t nSize, const std::string& strText, const char* szWhat);

} // namespace Datacourt

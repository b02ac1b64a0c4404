/*
 * Sends fixed-layout command records to terminals over the uplink and checks what comes back. The
 * table kCommands drives it: a row gives the wire code, the exact size of the record sent, the
 * expected answer and the text fields to check. sendTerminalCommand() finds the row, validates the
 * arguments against it, makes the SDK call and checks the answer's length; readTerminalCommand()
 * wraps it for answers that are fixed records. Failures set a module and code as the last error,
 * which a successful send clears. The time-out is shared by all commands.
 */
#include "TerminalCommands.h"

#include "DcLog.h"

#include "Datacourt/DatacourtError.h"

#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QString>

#include <openssl/crypto.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace Datacourt {

namespace {

// Atomic because the value can be set while other threads are sending; a command takes the value
// once, when it starts.
std::atomic<int> g_nCommandTimeoutMs{kTerminalTimeoutMs};

// A text field of a record: offset and width.
struct STextField
{
    // Counted in bytes from the start of the whole record, also for fields inside nested structs.
    size_t nOffset;
    size_t nSize;
};

using TextFields = std::vector<STextField>;

// The widths are written out as numbers, so they must follow the array sizes in the record: too
// large a width would let the check read into the next field.
TextFields scheduleFields()
{
    return {{offsetof(NET_UPLINQ_POST_SCHEDULE, szServerIP), 32},
            {offsetof(NET_UPLINQ_POST_SCHEDULE, szEffectiveTime), 32}};
}

// These offsets are applied to the start of a NET_UPLINQ_INSERT_PROGRAM record, so they hold only
// while the text info is its first part.
TextFields insertFields()
{
    return {{offsetof(NET_UPLINQ_INSERT_TEXT_INFO, szInsertMode), 32},
            {offsetof(NET_UPLINQ_INSERT_TEXT_INFO, szEndTime), 32}};
}

// Five messages with four texts each, plus two fields of the record itself, give 22 entries.
TextFields captionFields()
{
    TextFields fields;
    for (size_t i = 0; i < 5; ++i) {
        // Start of message i: for i = 2 it is the offset of struMessages plus two message sizes.
        // The member offsets below are added to it.
        const size_t nBase =
            offsetof(NET_UPLINQ_INSERT_CHARACTER, struMessages) + i * sizeof(NET_UPLINQ_INSERT_MESSAGE);
        fields.push_back({nBase + offsetof(NET_UPLINQ_INSERT_MESSAGE, szTitle), 64});
        fields.push_back({nBase + offsetof(NET_UPLINQ_INSERT_MESSAGE, szText), 1024});
        fields.push_back({nBase + offsetof(NET_UPLINQ_INSERT_MESSAGE, szStartTime), 32});
        fields.push_back({nBase + offsetof(NET_UPLINQ_INSERT_MESSAGE, szEndTime), 32});
    }
    fields.push_back({offsetof(NET_UPLINQ_INSERT_CHARACTER, szPositionType), 32});
    fields.push_back({offsetof(NET_UPLINQ_INSERT_CHARACTER, szScrollDirection), 32});
    return fields;
}

TextFields screenShotFields()
{
    return {{offsetof(NET_UPLINQ_SCREENSHOT, szServerIP), 64}};
}

TextFields upgradeFields()
{
    return {{offsetof(NET_UPLINQ_UPGRADE, szServerIP), 64}};
}

TextFields playerParamFields()
{
    return {{offsetof(NET_UPLINQ_PLAYER_PARAM, szParamName), 32}};
}

TextFields timeAdjustFields()
{
    return {{offsetof(NET_UPLINQ_TIME_ADJUST_PARAM, szTime), 32}};
}

TextFields timeZoneFields()
{
    return {{offsetof(NET_UPLINQ_TERM_TIME_ZONE, szTimeZone), 32}};
}

// Lets a row without checked texts still have a callable function, so textsWhole() needs no null
// test; its loop simply runs zero times.
TextFields noFields()
{
    return {};
}

constexpr uint32_t kTextAnswer = 0xFFFFFFFF; // an answer of any length up to the frame's limit

struct SCommandRow
{
    ETerminalCommand eCommand;
    const char* szName;
    uint32_t nCode;
    uint32_t nRecordSize; // the record sent
    // The sizes also tell the direction: in kCommands a read sends 0 bytes and expects an answer,
    // while a write expects none.
    uint32_t nAnswerSize; // 0: a write; kTextAnswer: a text
    TextFields (*pfnTextFields)();
};

// Rows are found by eCommand, not by position, so their order is free, but a command without a row
// is refused as unknown. The cancel release row has both sizes 0: it sends no record and expects
// no answer.
const SCommandRow kCommands[] = {
    {ETerminalCommand::ScheduleRelease, "schedule release", NET_UCMS_CMD_POST_SCHEDULE,
     sizeof(NET_UPLINQ_POST_SCHEDULE), 0, scheduleFields},
    {ETerminalCommand::InsertProgram, "insert program", NET_UCMS_CMD_INSERT_PROGRAM, sizeof(NET_UPLINQ_INSERT_PROGRAM),
     0, insertFields},
    {ETerminalCommand::InsertCharacter, "caption", NET_UCMS_CMD_INSERT_CHARACTER, sizeof(NET_UPLINQ_INSERT_CHARACTER),
     0, captionFields},
    {ETerminalCommand::DeviceControl, "control", NET_UCMS_CMD_DEVICE_CONTROL, sizeof(NET_UPLINQ_INT_VALUE), 0,
     noFields},
    {ETerminalCommand::PlayVolume, "volume", NET_UCMS_CMD_PLAY_VOLUME, sizeof(NET_UPLINQ_INT_VALUE), 0, noFields},
    {ETerminalCommand::SwitchEnable, "plan switch", NET_UCMS_CMD_SWITCH_ENABLE, sizeof(NET_UPLINQ_INT_PAIR), 0,
     noFields},
    {ETerminalCommand::BackLight, "backlight", NET_UCMS_CMD_BACKLIGHT, sizeof(NET_UPLINQ_INT_PAIR), 0, noFields},
    {ETerminalCommand::DefaultPlay, "default play", NET_UCMS_CMD_DEFAULT_PLAY, sizeof(NET_UPLINQ_INT_VALUE), 0,
     noFields},
    {ETerminalCommand::ScreenShot, "screenshot", NET_UCMS_CMD_SCREENSHOT, sizeof(NET_UPLINQ_SCREENSHOT), 0,
     screenShotFields},
    {ETerminalCommand::CancelRelease, "cancel release", NET_UCMS_CMD_CANCEL_RELEASE, 0, 0, noFields},
    {ETerminalCommand::Reschedule, "republish schedule", NET_UCMS_CMD_RESCHEDULE, sizeof(NET_UPLINQ_INT_PAIR), 0,
     noFields},
    {ETerminalCommand::GetDefaultParam, "default parameters", NET_UCMS_CMD_GET_DEFAULT_PARAM, 0,
     sizeof(NET_UPLINQ_DEV_DEFAULT_PARAM), noFields},
    {ETerminalCommand::GetStatusXml, "status", NET_UCMS_CMD_GET_STATUS_XML, 0, kTextAnswer, noFields},
    {ETerminalCommand::GetDeviceInfo, "device information", NET_UCMS_CMD_GET_DEVICE_INFO, 0,
     sizeof(NET_UPLINQ_DEVICE_INFO), noFields},
    {ETerminalCommand::GetKeyCap, "key capability", NET_UCMS_CMD_GET_KEY_CAP, 0, sizeof(NET_UPLINQ_KEY_CAP), noFields},
    {ETerminalCommand::SetUplinqKey, "key push", NET_UCMS_CMD_SET_UPLINQ_KEY, sizeof(NET_UPLINQ_KEY_LIST), 0, noFields},
    {ETerminalCommand::Upgrade, "upgrade", NET_UCMS_CMD_UPGRADE, sizeof(NET_UPLINQ_UPGRADE), 0, upgradeFields},
    // Remote configuration. The password, camera and plan records keep the
    // strncpy form of their fields (full without terminator), so only the
    // terminated texts are checked. Password and camera records travel sealed.
    {ETerminalCommand::ModifyPassword, "password change", NET_UCMS_CMD_SET_PASSWORD, sizeof(NET_UPLINQ_PASSWORD_CFG), 0,
     noFields},
    {ETerminalCommand::GetLanprobe, "read LAN discovery switch", NET_UCMS_CMD_GET_DISCOVERY, 0,
     sizeof(NET_UPLINQ_DISCOVERY_MODE), noFields},
    {ETerminalCommand::SetLanprobe, "LAN discovery switch", NET_UCMS_CMD_SET_DISCOVERY,
     sizeof(NET_UPLINQ_DISCOVERY_MODE), 0, noFields},
    {ETerminalCommand::GetIpcInfo, "read camera associations", NET_UCMS_CMD_GET_IPC_INFO, 0,
     sizeof(NET_UPLINQ_RELATE_IPC_INFO), noFields},
    {ETerminalCommand::SetIpcInfo, "camera associations", NET_UCMS_CMD_SET_IPC_INFO, sizeof(NET_UPLINQ_RELATE_IPC_INFO),
     0, noFields},
    {ETerminalCommand::GetSwitchPlan, "read power plan", NET_UCMS_CMD_GET_SWITCH_PLAN, 0,
     sizeof(NET_UPLINQ_SWITCH_PLAN_PARAM), noFields},
    {ETerminalCommand::SetSwitchPlan, "power plan", NET_UCMS_CMD_SET_SWITCH_PLAN, sizeof(NET_UPLINQ_SWITCH_PLAN_PARAM),
     0, noFields},
    {ETerminalCommand::GetVolumePlan, "read volume plan", NET_UCMS_CMD_GET_VOLUME_PLAN, 0,
     sizeof(NET_UPLINQ_VOLUME_PLAN_PARAM), noFields},
    {ETerminalCommand::SetVolumePlan, "volume plan", NET_UCMS_CMD_SET_VOLUME_PLAN, sizeof(NET_UPLINQ_VOLUME_PLAN_PARAM),
     0, noFields},
    {ETerminalCommand::GetInputPlan, "read input plan", NET_UCMS_CMD_GET_INPUT_PLAN, 0, sizeof(NET_UPLINQ_INPUT_PLAN),
     noFields},
    {ETerminalCommand::SetInputPlan, "input plan", NET_UCMS_CMD_SET_INPUT_PLAN, sizeof(NET_UPLINQ_INPUT_PLAN), 0,
     noFields},
    {ETerminalCommand::SetPlayerParam, "player parameter", NET_UCMS_CMD_SET_PLAYER_PARAM,
     sizeof(NET_UPLINQ_PLAYER_PARAM), 0, playerParamFields},
    {ETerminalCommand::GetDebug, "read debugging", NET_UCMS_CMD_GET_DEBUG, 0, sizeof(NET_UPLINQ_ADB_DEBUG), noFields},
    {ETerminalCommand::SetDebug, "debugging", NET_UCMS_CMD_SET_DEBUG, sizeof(NET_UPLINQ_ADB_DEBUG), 0, noFields},
    {ETerminalCommand::TimeAdjust, "time adjustment", NET_UCMS_CMD_TIME_ADJUST, sizeof(NET_UPLINQ_TIME_ADJUST_PARAM), 0,
     timeAdjustFields},
    {ETerminalCommand::GetTimeZone, "read time zone", NET_UCMS_CMD_GET_TIME_ZONE, 0, sizeof(NET_UPLINQ_TERM_TIME_ZONE),
     noFields},
    {ETerminalCommand::SetTimeZone, "time zone", NET_UCMS_CMD_SET_TIME_ZONE, sizeof(NET_UPLINQ_TERM_TIME_ZONE), 0,
     timeZoneFields},
};

const SCommandRow* findRow(ETerminalCommand eCommand)
{
    for (const SCommandRow& row : kCommands)
        if (row.eCommand == eCommand)
            return &row;
    return nullptr;
}

// True when the bytes are whole UTF-8 characters.
bool wholeUtf8(const uint8_t* pText, size_t nSize)
{
    size_t i = 0;
    while (i < nSize) {
        const uint8_t c = pText[i];
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes. A
        // continuation byte such as 0xA9 cannot start a character and gives 0, which refuses the
        // text.
        const size_t nLength = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Catches a character cut off at the end: the first two bytes of a three-byte character at
        // i = 0 give 0 + 3 > 2.
        if (nLength == 0 || i + nLength > nSize)
            return false;
        // The following bytes must have 10 as their top bits. Only this byte pattern is tested,
        // not the value of the character.
        for (size_t k = 1; k < nLength; ++k)
            if ((pText[i + k] & 0xC0) != 0x80)
                return false;
        i += nLength;
    }
    return true;
}

// Every text field holds a terminator and whole characters before it.
bool textsWhole(const SCommandRow& row, const uint8_t* pRecord)
{
    for (const STextField& field : row.pfnTextFields()) {
        const auto* pField = pRecord + field.nOffset;
        // The search stays within the field's width, so a missing terminator gives null instead of
        // running into the next field. An empty text has its terminator at once and passes.
        const auto* pEnd = static_cast<const uint8_t*>(std::memchr(pField, 0, field.nSize));
        if (!pEnd || !wholeUtf8(pField, static_cast<size_t>(pEnd - pField)))
            return false;
    }
    return true;
}

// Returns false so that callers can log, set the error and leave in one statement. nModule tells
// whose numbering nCode belongs to.
bool failCommand(const SCommandRow& row, long lHandle, int nModule, int nCode, const QString& strWhy)
{
    logError(QStringLiteral("terminal command \"%1\" on login %2 failed: %3")
                 .arg(QString::fromLatin1(row.szName))
                 .arg(lHandle)
                 .arg(strWhy));
    SetLastError(nModule, nCode);
    return false;
}

// A terminal that lacks a record answers "not supported" to every read of
// it (at each registration and each click): routine, not a failure. It is
// logged at INFO the first time per login and command; the set is bounded
// (a login id is never reused, so a full set simply starts again).
bool noteNotSupported(const SCommandRow& row, long lHandle)
{
    constexpr size_t kMaxNoted = 4096;
    static std::mutex mutex;
    static std::set<std::pair<long, ETerminalCommand>> noted;
    bool bFirst = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared before inserting, so the set holds at most 4096 entries. The cost of clearing is
        // that pairs noted earlier may be logged once more.
        if (noted.size() >= kMaxNoted)
            noted.clear();
        // second is true only if the pair was new. The log call comes after the lock is released,
        // so other threads don't wait on it.
        bFirst = noted.emplace(lHandle, row.eCommand).second;
    }
    if (bFirst)
        logInfo(QStringLiteral("terminal command \"%1\" on login %2: not supported by the terminal")
                    .arg(QString::fromLatin1(row.szName))
                    .arg(lHandle));
    // The caller still gets false, with a code of its own that sets a missing feature apart from a
    // real failure.
    SetLastError(ModuleDatacourt, ErrNotSupported);
    return false;
}

// Translates SDK errors into the program's own codes where there is a fitting one. nResult matters
// only when the terminal itself reported the error.
bool failSdk(const SCommandRow& row, long lHandle, uint32_t nSdkError, uint32_t nResult)
{
    switch (nSdkError) {
    case NET_UCMS_ERR_NOT_INIT:
    case NET_UCMS_ERR_NO_SESSION:
        return failCommand(row, lHandle, ModuleDatacourt, ErrDeviceOffline, QStringLiteral("no uplink session"));
    case NET_UCMS_ERR_TIMEOUT:
        return failCommand(row, lHandle, ModuleDatacourt, ErrDeviceTimeout, QStringLiteral("no answer in time"));
    case NET_UCMS_ERR_SEND:
        return failCommand(row, lHandle, ModuleDatacourt, ErrDeviceUnreachable, QStringLiteral("the link broke"));
    case NET_UCMS_ERR_SEAL:
        return failCommand(row, lHandle, ModuleDatacourt, ErrSecureExchange, QStringLiteral("sealing failed"));
    case NET_UCMS_ERR_BUFFER_SMALL:
        return failCommand(row, lHandle, ModuleDatacourt, ErrDeviceAnswer, QStringLiteral("answer too long"));
    case NET_UCMS_ERR_TERMINAL:
        // Result 4 is the terminal's "not supported" and takes the quiet path, without an error
        // entry in the log.
        if (nResult == 4)
            return noteNotSupported(row, lHandle);
        // The SDK blames the terminal but there is no result number, so the answer itself is
        // treated as unusable.
        if (nResult == 0)
            return failCommand(row, lHandle, ModuleDatacourt, ErrDeviceAnswer, QStringLiteral("malformed answer"));
        // Other results pass through unchanged under ModuleTerminal: result 7 becomes code 7 of
        // that module.
        return failCommand(row, lHandle, ModuleTerminal, static_cast<int>(nResult),
                           QStringLiteral("refused with result %1").arg(nResult));
    default:
        return failCommand(row, lHandle, ModuleUplinq, static_cast<int>(nSdkError),
                           QStringLiteral("uplink error %1").arg(nSdkError));
    }
}

} // namespace

int commandTimeoutMs()
{
    return g_nCommandTimeoutMs.load();
}

// Affects commands that start afterwards. 0 restores kTerminalTimeoutMs, which is also the upper
// limit; a refused value leaves the current setting in place.
bool setCommandTimeoutMs(int nMs)
{
    if (nMs < 0 || nMs > kTerminalTimeoutMs) {
        logError(QStringLiteral("terminal command time-out of %1 ms refused: 1 to %2, or 0 for the default")
                     .arg(nMs)
                     .arg(kTerminalTimeoutMs));
        return false;
    }
    g_nCommandTimeoutMs.store(nMs == 0 ? kTerminalTimeoutMs : nMs);
    return true;
}

// The checks run from cheap to costly and end before anything is sent. pAnswer is written only on
// success, so a failed call leaves the caller's vector as it was. It may be null for a command
// that expects no answer.
bool sendTerminalCommand(long lLoginHandle, ETerminalCommand eCommand, const void* pRecord, size_t nSize,
                         std::vector<uint8_t>* pAnswer)
{
    const SCommandRow* pRow = findRow(eCommand);
    if (!pRow)
        return failWith(ErrInvalidArgument, QStringLiteral("terminal command: unknown command"));
    // The size must match the row exactly, which catches a record of the wrong type. A command
    // that sends nothing takes a null record and size 0, and one that returns data needs pAnswer.
    if (nSize != pRow->nRecordSize || (nSize && !pRecord) || (pRow->nAnswerSize && !pAnswer))
        return failCommand(*pRow, lLoginHandle, ModuleDatacourt, ErrInvalidArgument,
                           QStringLiteral("record of %1 bytes").arg(nSize));
    if (lLoginHandle < 0)
        return failCommand(*pRow, lLoginHandle, ModuleDatacourt, ErrDeviceOffline, QStringLiteral("no login handle"));
    // Must follow the size check, because the field offsets are read from pRecord without further
    // bounds tests.
    if (nSize && !textsWhole(*pRow, static_cast<const uint8_t*>(pRecord)))
        return failCommand(*pRow, lLoginHandle, ModuleDatacourt, ErrTextTooLong,
                           QStringLiteral("a text field is not a whole terminated text"));
    // The length of a text isn't known beforehand, so it gets 65536 bytes of room. Other answers
    // get exactly their record size, and a write gets an empty vector, passed on as null.
    std::vector<uint8_t> answer(pRow->nAnswerSize == kTextAnswer ? 64 * 1024 : pRow->nAnswerSize);
    NET_UCMS_COMMAND_PARAM param{};
    param.dwCommand = pRow->nCode;
    param.dwWaitTime = static_cast<uint32_t>(commandTimeoutMs());
    param.lpInBuffer = nSize ? pRecord : nullptr;
    param.dwInSize = static_cast<uint32_t>(nSize);
    param.lpOutBuffer = answer.empty() ? nullptr : answer.data();
    param.dwOutSize = static_cast<uint32_t>(answer.size());
    // The SDK's error is fetched straight after the failed call, before another call could replace
    // it.
    if (!NET_UCMS_DeviceCommand(lLoginHandle, &param))
        return failSdk(*pRow, lLoginHandle, NET_UCMS_GetLastError(), param.dwTerminalResult);
    // For a write the expected size is 0, so unexpected answer bytes count as a failure too.
    if (pRow->nAnswerSize != kTextAnswer && param.dwReturnedSize != pRow->nAnswerSize)
        return failCommand(*pRow, lLoginHandle, ModuleDatacourt, ErrDeviceAnswer,
                           QStringLiteral("answer of %1 bytes").arg(param.dwReturnedSize));
    if (pAnswer) {
        // Cuts the 64 KiB buffer down to the bytes received. A text answer of 300 bytes gives a
        // vector of 300, whose size is the text's length; no terminator is added.
        answer.resize(param.dwReturnedSize);
        pAnswer->swap(answer);
    }
    ClearLastError();
    return true;
}

// For commands whose answer is one fixed record. The record is written only after the whole
// exchange succeeded.
bool readTerminalCommand(long lLoginHandle, ETerminalCommand eCommand, void* pRecord, size_t nSize)
{
    const SCommandRow* pRow = findRow(eCommand);
    // Compares nSize with the expected answer, so a command that only writes, with answer size 0,
    // is refused for any record of non-zero size.
    if (!pRow || !pRecord || pRow->nAnswerSize != nSize)
        return failWith(ErrInvalidArgument, QStringLiteral("terminal command: read of %1 bytes").arg(nSize));
    std::vector<uint8_t> answer;
    if (!sendTerminalCommand(lLoginHandle, eCommand, nullptr, 0, &answer))
        return false;
    std::memcpy(pRecord, answer.data(), nSize);    // the length was checked against the row
    OPENSSL_cleanse(answer.data(), answer.size()); // a camera record holds passwords
    return true;
}

// Fills one text field of a record so that it passes textsWhole() as far as the terminator goes.
// The log entry names the field and the sizes but not the text, which may be a password.
bool putFieldText(char* pField, size_t nSize, const std::string& strText, const char* szWhat)
{
    // One byte is kept for the terminator: a 32-byte field takes at most 31 bytes. A null
    // character inside the text is refused because the receiver would see the text end there.
    if (!pField || strText.size() >= nSize || strText.find('\0') != std::string::npos) {
        logError(QStringLiteral("terminal command: %1 of %2 bytes does not fit its field of %3 bytes")
                     .arg(QString::fromLatin1(szWhat))
                     .arg(strText.size())
                     .arg(nSize));
        SetLastError(ModuleDatacourt, ErrTextTooLong);
        return false;
    }
    // Clearing the whole field supplies the terminator and removes leftovers of a longer text that
    // was there before.
    std::memset(pField, 0, nSize);
    std::memcpy(pField, strText.data(), strText.size());
    return true;
}

} // namespace Datacourt

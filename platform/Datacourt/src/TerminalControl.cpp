/*
 * Wraps terminal requests in typed calls addressed by login handle. Reading the defaults waits for
 * an answer and leaves the caller's record untouched when the command fails, while a caption is
 * sent as a whole record.
 */
#include "Datacourt/TerminalControl.h"

#include "TerminalCommands.h"

#include <cstring>

namespace Datacourt {

bool TerminalControl::ucmsGetTerminalParm(tagNET_UPLINQ_DEV_DEFAULT_PARAM& param, long lLoginId)
{
    std::vector<uint8_t> answer;
    if (!sendTerminalCommand(lLoginId, ETerminalCommand::GetDefaultParam, nullptr, 0, &answer))
        return false;
    std::memcpy(&param, answer.data(), sizeof(param));
    return true;
}

bool TerminalControl::ucmsSetInsertCharacter(long lLoginId, const tagNET_UPLINQ_INSERT_CHARACTER& caption)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::InsertCharacter, caption);
}

bool TerminalControl::setRecordText(char* pField, size_t nSize, const std::string& strText)
{
    return putFieldText(pField, nSize, strText, "text");
}

} // namespace Datacourt

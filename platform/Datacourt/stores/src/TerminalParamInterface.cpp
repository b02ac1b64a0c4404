/*
 * Reads and writes a terminal's parameters by login id, in two ways. Fixed records pass straight
 * to the send path and back. The key capability, the key push and the status document are
 * converted here between the terminal's form and the program's own types, with checks that set
 * their own last error through failWith. An error of the send path itself is passed on unchanged.
 */
#include "Datacourt/TerminalParamInterface.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"
#include "TerminalCommands.h"

#include <Uplinqrecords/UplinqCommandRecords.h>

#include <openssl/crypto.h>

#include <cstring>

namespace Datacourt {

bool TerminalParamInterface::getKeyCap(UplinqKeyCap& cap, long lLoginId)
{
    std::vector<uint8_t> answer;
    if (!sendTerminalCommand(lLoginId, ETerminalCommand::GetKeyCap, nullptr, 0, &answer))
        return false;
    NET_UPLINQ_KEY_CAP record{};
    std::memcpy(&record, answer.data(), sizeof(record));
    // Only the lowest bit counts: a dwKeyTypes of 3 sets bAuthKey, a 2 does not.
    cap.bAuthKey = (record.dwKeyTypes & 1u) != 0;
    cap.nMaxKeys = static_cast<int>(record.dwMaxKeys);
    // cap is already filled at this point, so a caller that gets ErrNotSupported still sees the
    // terminal's nMaxKeys.
    if (!cap.bAuthKey)
        return failWith(ErrNotSupported, QStringLiteral("key capability: the terminal takes no authentication keys"));
    return true;
}

bool TerminalParamInterface::setUplinqKey(UplinqKeyList& keys, long lLoginId)
{
    // The filling loop below has no bound of its own for struKeys; this check is what limits its
    // index.
    if (keys.keys.empty() || keys.keys.size() > NET_UPLINQ_MAX_KEYS)
        return failWith(ErrInvalidArgument, QStringLiteral("key push: %1 keys").arg(keys.keys.size()));
    // The whole list is checked before a field is filled, so one incomplete key refuses the push
    // and no part of it is sent.
    for (const UplinqKey& key : keys.keys)
        if (key.strKey.empty() || key.strDeviceId.empty())
            return failWith(ErrInvalidArgument, QStringLiteral("key push: a key without text or device id"));
    // Zeroed, so that the slots behind the last key do not go out with stray stack bytes.
    NET_UPLINQ_KEY_LIST record{};
    record.dwCount = static_cast<uint32_t>(keys.keys.size());
    bool bFilled = true;
    // A text that does not fit ends the loop through bFilled, not by a return, so that the
    // cleansing below is still reached.
    for (size_t i = 0; i < keys.keys.size() && bFilled; ++i) {
        const UplinqKey& key = keys.keys[i];
        NET_UPLINQ_KEY& out = record.struKeys[i];
        out.nKeyType = key.nKeyType;
        bFilled = putFieldText(out.szDeviceID, sizeof(out.szDeviceID), key.strDeviceId, "key push device id") &&
            putFieldText(out.szKey, sizeof(out.szKey), key.strKey, "key push key");
    }
    const bool bSent = bFilled && sendTerminalRecord(lLoginId, ETerminalCommand::SetUplinqKey, record);
    // The record holds key texts on the stack. OPENSSL_cleanse is used because a compiler may drop
    // a plain memset on memory that is not read again. It has to come after the send, which reads
    // the record.
    OPENSSL_cleanse(&record, sizeof(record));
    return bSent;
}

bool TerminalParamInterface::ucmsGetTerminalStatusXml(TermDevStateInfo& info, long lLoginId)
{
    std::vector<uint8_t> answer;
    if (!sendTerminalCommand(lLoginId, ETerminalCommand::GetStatusXml, nullptr, 0, &answer))
        return false;
    // A text refused by the XML guard, broken XML and a wrong root element all end up as this one
    // error.
    if (!info.fromXml(std::string(answer.begin(), answer.end())))
        return failWith(ErrDeviceAnswer, QStringLiteral("terminal status: the answer is not a status document"));
    return true;
}

bool TerminalParamInterface::ucmsModifyTerminalPassword(long lLoginId, const tagNET_UPLINQ_PASSWORD_CFG& password)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::ModifyPassword, password);
}

bool TerminalParamInterface::ucmsGetLanprobe(tagNET_UPLINQ_DISCOVERY_MODE& mode, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetLanprobe, mode);
}

bool TerminalParamInterface::ucmsSetLanprobe(const tagNET_UPLINQ_DISCOVERY_MODE& mode, long lLoginId)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetLanprobe, mode);
}

bool TerminalParamInterface::ucmsGetTimeZone(tagNET_UPLINQ_TERM_TIME_ZONE& zone, long lLoginId)
{
    return readTerminalRecord(lLoginId, ETerminalCommand::GetTimeZone, zone);
}

bool TerminalParamInterface::ucmsSetTimeZone(const tagNET_UPLINQ_TERM_TIME_ZONE& zone, long lLoginId)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::SetTimeZone, zone);
}

// Login id first, as in ucmsModifyTerminalPassword; the discovery and time zone setters take the
// record first.
bool TerminalParamInterface::ucmsTimeAdjust(long lLoginId, tagNET_UPLINQ_TIME_ADJUST_PARAM time)
{
    return sendTerminalRecord(lLoginId, ETerminalCommand::TimeAdjust, time);
}

} // namespace Datacourt

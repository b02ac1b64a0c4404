/*
 * Plays the terminal's side of the client's commands from a table of records. An even command code
 * stores the record it brings; an odd one reads the record filed under the even code just below
 * it. Tests or scripts fill the table beforehand and can make single codes silent, slow or
 * refused, which answer() looks up before it touches a record. A pushed key goes on to the sink
 * given at construction. One mutex guards the tables and is held for short spans only, so neither
 * a delay nor the key sink runs under it.
 */
#include "CCommandResponder.h"
#include "FieldText.h"
#include "RecordBytes.h"

#include <Uplinqwire/Seal.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

using namespace uplinqwire;

namespace termsim {

namespace {

constexpr uint32_t kSetIpcInfo = 0x010A;
constexpr uint32_t kGetDefaultParam = 0x0113;
constexpr uint32_t kGetStatusXml = 0x0141;
constexpr uint32_t kGetDeviceInfo = 0x0143;
constexpr uint32_t kGetKeyCap = 0x0145;
constexpr uint32_t kSetUplinqKey = 0x0146;
constexpr uint32_t kSetTimeZone = 0x011A;
// The commands whose record is one value or a pair of values.
constexpr uint32_t kValueCommands[] = {0x0108, 0x0130, 0x0132, 0x0138};
static_assert(sizeof(NET_UPLINQ_DISCOVERY_MODE) == sizeof(NET_UPLINQ_INT_VALUE),
              "the LAN discovery switch is one value");
constexpr uint32_t kPairCommands[] = {0x0134, 0x0136, 0x013E};

template<size_t N>
bool among(uint32_t nCommand, const uint32_t (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), nCommand) != std::end(codes);
}

// Gives the even code under which a record is filed: 0x0145 becomes 0x0144, while 0x0146 stays as
// it is. The key capability and the key push are thus separate records although their codes are
// neighbours.
uint32_t pairCode(uint32_t nCommand)
{
    return nCommand % 2 ? nCommand - 1 : nCommand;
}

Bytes keyCapRecord(uint32_t nMaxKeys)
{
    NET_UPLINQ_KEY_CAP cap{};
    // Key type 1 is the one that takeKeys() accepts, so the two must change together.
    cap.dwKeyTypes = 1;
    cap.dwMaxKeys = nMaxKeys;
    const auto* p = reinterpret_cast<const uint8_t*>(&cap);
    return Bytes(p, p + sizeof(cap));
}

// A terminal never gives a camera password back: the associations the
// client wrote are read with empty passwords.
Bytes withoutCameraPasswords(const Bytes& record)
{
    NET_UPLINQ_RELATE_IPC_INFO info{};
    if (record.size() != sizeof(info))
        return record;
    std::memcpy(&info, record.data(), sizeof(info));
    for (NET_UPLINQ_RELATE_IPC_CHANNEL& channel : info.struChannels)
        std::memset(channel.szPassword, 0, sizeof(channel.szPassword));
    Bytes answer = bytesOf(info);
    // Unlike a plain memset on a local that is about to go, this wipe is not optimized away.
    OPENSSL_cleanse(&info, sizeof(info));
    return answer;
}

// The typical status document: one arming state in the given state.
Bytes typicalStatus(bool bNormal)
{
    // noteStateAlarm() recognises this document by comparing whole records, so the text must
    // depend on nothing but the flag.
    const std::string strStatus =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TerminalStatus><ArmingStateList>"
                    "<ArmingState><Name>Door</Name><State>") +
        (bNormal ? "normal" : "alarm") + "</State></ArmingState></ArmingStateList></TerminalStatus>";
    return Bytes(strStatus.begin(), strStatus.end());
}

// The "Normal" member of a terminal-state alarm's JSON text: 1 true, 0
// false, -1 absent or neither.
int normalMember(const std::string& strJson)
{
    // A plain text search, not a JSON parser. In {"Normal" : false} it finds the name, skips the
    // blank, requires the colon, skips the next blank and meets "false", which gives 0. A quoted
    // "true" starts with a quotation mark and gives -1.
    const std::string strKey = "\"Normal\"";
    size_t nPos = strJson.find(strKey);
    if (nPos == std::string::npos)
        return -1;
    nPos = strJson.find_first_not_of(" \t\r\n", nPos + strKey.size());
    if (nPos == std::string::npos || strJson[nPos] != ':')
        return -1;
    nPos = strJson.find_first_not_of(" \t\r\n", nPos + 1);
    if (nPos != std::string::npos && strJson.compare(nPos, 4, "true") == 0)
        return 1;
    if (nPos != std::string::npos && strJson.compare(nPos, 5, "false") == 0)
        return 0;
    return -1;
}

} // namespace

CCommandResponder::CCommandResponder(std::string strDeviceId, KeySink keySink)
    : m_strDeviceId(std::move(strDeviceId)), m_keySink(std::move(keySink))
{
}

// Codes appear in decimal, so 0x0108 reads "Command 264". A record is copied into a structure only
// when its size matches exactly; for other codes or sizes the text stops at the byte count, so a
// pushed key is not written out.
std::string CCommandResponder::describe(const SCommand& command)
{
    std::string strText =
        "Command " + std::to_string(command.nCommand) + ", record " + std::to_string(command.record.size()) + " bytes";
    NET_UPLINQ_INT_VALUE value{};
    NET_UPLINQ_INT_PAIR pair{};
    NET_UPLINQ_TERM_TIME_ZONE zone{};
    if (among(command.nCommand, kValueCommands) && command.record.size() == sizeof(value)) {
        std::memcpy(&value, command.record.data(), sizeof(value));
        strText += ", value " + std::to_string(value.nValue);
    } else if (among(command.nCommand, kPairCommands) && command.record.size() == sizeof(pair)) {
        std::memcpy(&pair, command.record.data(), sizeof(pair));
        strText += ", values " + std::to_string(pair.nFirst) + " " + std::to_string(pair.nSecond);
    } else if (command.nCommand == kSetTimeZone && command.record.size() == sizeof(zone)) {
        std::memcpy(&zone, command.record.data(), sizeof(zone));
        strText += ", time zone \"" + loggedFieldText(zone.szTimeZone, sizeof(zone.szTimeZone)) + "\"";
    }
    return strText;
}

// False means that no answer is to be sent; a refusal is still an answer and returns true. On
// success nResult stays as the caller passed it in. The checks run in a fixed order: silence,
// delay, refusal, then the read or the write.
bool CCommandResponder::answer(const SCommand& command, const Digest& link, SCommandAnswer& answer,
                               std::string& strNote)
{
    const uint32_t nCode = command.nCommand;
    int nDelayMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The index operator adds a missing code as false, and likewise as 0 in the delay table
        // below. A code that was never set up is therefore answered at once. As this can change
        // the maps, it needs the lock.
        if (m_mapSilent[nCode]) {
            strNote = "no answer, as told";
            return false;
        }
        nDelayMs = m_mapDelayMs[nCode];
    }
    // Sleeps without the lock, so other threads can have their commands answered in the meantime.
    if (nDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(nDelayMs));
    {
        // Looked up after the delay, so a refusal also arrives late, and one set during the wait
        // already counts. An entry of kResultOk lifts an earlier refusal.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto refused = m_mapRefused.find(nCode);
        if (refused != m_mapRefused.end() && refused->second != kResultOk) {
            answer.nResult = refused->second;
            strNote = "refused, as told";
            return true;
        }
    }
    if (nCode % 2) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_mapRecords.find(pairCode(nCode));
        if (it == m_mapRecords.end()) {
            answer.nResult = kResultUnsupported;
            strNote = "nothing to read: unsupported";
            return true;
        }
        // Passwords are blanked only in associations that a command wrote. A record placed by
        // preset() is not marked as written and goes back exactly as it was set.
        Bytes record = it->first == kSetIpcInfo && m_setWritten.count(kSetIpcInfo) ? withoutCameraPasswords(it->second)
                                                                                   : it->second;
        answer.record = commandSealed(nCode) ? sealRecord(link, ESealDirection::ToClient, nCode, record) : record;
        OPENSSL_cleanse(record.data(), record.size());
        strNote = "read " + std::to_string(it->second.size()) + " bytes";
        return true;
    }
    Bytes record = command.record;
    // The record is opened before anything is stored, so one that does not open leaves the earlier
    // record in place.
    if (commandSealed(nCode)) {
        Bytes plain;
        if (!openRecord(link, ESealDirection::ToTerminal, nCode, command.record, plain)) {
            answer.nResult = kResultRejected;
            strNote = "sealed record does not open";
            return true;
        }
        record.swap(plain);
        // Called before the mutex is taken, because it runs the key sink. A std::mutex cannot be
        // locked twice by one thread, so a sink that called back into this object under the lock
        // would hang.
        if (nCode == kSetUplinqKey && !takeKeys(record, strNote)) {
            OPENSSL_cleanse(record.data(), record.size());
            answer.nResult = kResultRejected;
            return true;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRecords[nCode] = record;
    m_setWritten.insert(nCode);
    // A note left by takeKeys() is kept, as it says more than the size.
    if (strNote.empty())
        strNote = "stored " + std::to_string(record.size()) + " bytes";
    return true;
}

bool CCommandResponder::takeKeys(const Bytes& record, std::string& strNote)
{
    NET_UPLINQ_KEY_LIST list{};
    if (record.size() != sizeof(list)) {
        strNote = "key push of the wrong size";
        return false;
    }
    std::memcpy(&list, record.data(), sizeof(list));
    bool bTaken = false;
    // The second bound keeps the loop inside the array when the count in the record is larger than
    // the array.
    for (uint32_t i = 0; i < list.dwCount && i < NET_UPLINQ_MAX_KEYS; ++i) {
        const NET_UPLINQ_KEY& key = list.struKeys[i];
        // The termination checks must come first: the comparison with the device id and the sink
        // both read these fields as C strings.
        if (!terminated(key.szDeviceID, sizeof(key.szDeviceID)) || !terminated(key.szKey, sizeof(key.szKey)) ||
            key.nKeyType != 1 || !key.szKey[0] || m_strDeviceId != key.szDeviceID)
            continue;
        if (m_keySink)
            m_keySink(key.szKey);
        bTaken = true;
    }
    // Must be worked out before the wipe below, which also clears the count.
    const bool bCounted = list.dwCount >= 1 && list.dwCount <= NET_UPLINQ_MAX_KEYS;
    OPENSSL_cleanse(&list, sizeof(list));
    strNote = bTaken ? "key taken for the next registration" : "no key for this terminal in the push";
    return bTaken && bCounted;
}

// Either code of a pair will do, as both lead to the same record. Dropping the written mark makes
// answer() return the record unaltered.
void CCommandResponder::preset(uint32_t nCommand, const Bytes& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRecords[pairCode(nCommand)] = record;
    m_setWritten.erase(pairCode(nCommand));
}

// Applies to this exact code, not to its pair: refusing 0x010A still lets 0x010B read.
void CCommandResponder::refuse(uint32_t nCommand, uint32_t nResult)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRefused[nCommand] = nResult;
}

void CCommandResponder::silence(uint32_t nCommand, bool bSilent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSilent[nCommand] = bSilent;
}

// The wait blocks the thread that calls answer(). Zero or less means no wait, and a silenced code
// returns before its delay is looked up.
void CCommandResponder::delay(uint32_t nCommand, int nMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapDelayMs[nCommand] = nMs;
}

void CCommandResponder::presetTypicalReads()
{
    NET_UPLINQ_DEVICE_INFO info{};
    // The structure starts zeroed and the copy stops one byte short of the field, so the text is
    // always terminated.
    std::strncpy(info.szHardwareVersion, "termsim-hw-1.0", sizeof(info.szHardwareVersion) - 1);
    std::strncpy(info.szSystemVersion, "termsim-os-5.1", sizeof(info.szSystemVersion) - 1);
    info.nScreenWidth = 1920;
    info.nScreenHeight = 1080;
    info.nInstallType = 1;
    NET_UPLINQ_DEV_DEFAULT_PARAM defaults{};
    defaults.nAutoBackLight = 1;
    defaults.nLightMode = 1;
    defaults.nBackLightLevel = 80;
    defaults.nVolume = 50;
    defaults.nDefaultPlay = 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRecords[pairCode(kGetDeviceInfo)] = bytesOf(info);
    m_mapRecords[pairCode(kGetDefaultParam)] = bytesOf(defaults);
    m_mapRecords[pairCode(kGetStatusXml)] = typicalStatus(true);
}

// Keeps the typical status in step with the alarms sent: after an alarm with "Normal": false, a
// status read says "alarm" until one with true arrives. Text without a usable member changes
// nothing.
void CCommandResponder::noteStateAlarm(const std::string& strJson)
{
    const int nNormal = normalMember(strJson);
    if (nNormal < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapRecords.find(pairCode(kGetStatusXml));
    // A status the test or the script set stays as set.
    if (it != m_mapRecords.end() && (it->second == typicalStatus(true) || it->second == typicalStatus(false)))
        it->second = typicalStatus(nNormal == 1);
}

// Without support the record is removed, and answer() then reports the capability read as
// unsupported.
void CCommandResponder::setKeyCapability(bool bSupported, uint32_t nMaxKeys)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bSupported)
        m_mapRecords[pairCode(kGetKeyCap)] = keyCapRecord(nMaxKeys);
    else
        m_mapRecords.erase(pairCode(kGetKeyCap));
}

// The code is used as given, without pairCode(). Records are filed under even codes, so an odd
// code returns an empty result, just as a code with no record does.
Bytes CCommandResponder::stored(uint32_t nCommand)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapRecords.find(nCommand);
    return it == m_mapRecords.end() ? Bytes() : it->second;
}

} // namespace termsim

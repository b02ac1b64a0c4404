// The remote-configuration commands of the terminal command layer against
// simulated terminals: one table over the commands, each record compared
// byte for byte with what the terminal stored or answered.
#include "TerminalCommandFixture.h"

#include <Datacourt/DatacourtError.h>
#include <Datacourt/TerminalControl.h>
#include <Datacourt/TerminalParamInterface.h>

#include <CCommandResponder.h>

#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqwire/Seal.h>

#include <QSet>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace Datacourt;

namespace {

// strncpy form: zero-padded, no terminator when the text fills the field.
void putField(char* pField, size_t nSize, const std::string& strText)
{
    // Unlike setRecordText this refuses nothing: a text longer than the field is cut, and one that
    // fills it leaves no terminator. The tests need that to build records the checked way would
    // not give them.
    std::memset(pField, 0, nSize);
    std::memcpy(pField, strText.data(), std::min(nSize, strText.size()));
}

// Both passwords go in by putField, so a text as long as its field stays without a terminator.
NET_UPLINQ_PASSWORD_CFG password(const std::string& strOld, const std::string& strNew)
{
    NET_UPLINQ_PASSWORD_CFG record{};
    putField(record.szOldPassword, sizeof(record.szOldPassword), strOld);
    putField(record.szNewPassword, sizeof(record.szNewPassword), strNew);
    return record;
}

// Builds two channels that differ in id, address, user name and channel number, so mixed-up
// entries show in a byte comparison. Both carry the given password; an empty one gives the record
// as the terminal hands it out after a write.
NET_UPLINQ_RELATE_IPC_INFO cameras(const std::string& strPassword)
{
    NET_UPLINQ_RELATE_IPC_INFO record{};
    record.dwCount = 2;
    for (int i = 0; i < 2; ++i) {
        NET_UPLINQ_RELATE_IPC_CHANNEL& channel = record.struChannels[i];
        // The ids are 2 and 3 while the array indexes and nIpcChannel are 0 and 1, so using one in
        // place of the other is noticed.
        channel.nIdNumber = channel.nLinkChannel = i + 2;
        channel.nAddressForm = 1;
        putField(channel.szIpVersion, sizeof(channel.szIpVersion), "v4");
        putField(channel.szIpv4Address, sizeof(channel.szIpv4Address), "192.168.7." + std::to_string(20 + i));
        channel.nPort = 8000;
        channel.nIpcChannel = i;
        // The second channel has a long name of 52 characters, the first a short one, which covers
        // both ends of the field's use.
        putField(channel.szUserName, sizeof(channel.szUserName), i ? std::string(52, 'u') : "admin");
        putField(channel.szPassword, sizeof(channel.szPassword), strPassword);
        channel.nTransProtocol = 1;
        channel.nStreamType = 2;
    }
    record.struChannels[0].byRes1[3] = 0x5A; // the terminal's own bytes travel unchanged
    return record;
}

// Gives either a plan of one day with 4 entries or one of a week with 7 days of 16 entries, 112 in
// all. The command table writes the week over the day plan, so nothing of the shorter record may
// survive.
NET_UPLINQ_SWITCH_PLAN_PARAM switchPlan(bool bWeek)
{
    NET_UPLINQ_SWITCH_PLAN_PARAM record{};
    const NET_UPLINQ_SWITCH_ENTRY day[] = {{0, 1, 0, 80000}, {1, 2, 0, 120000}, {2, 1, 0, 130000}, {3, 2, 0, 180000}};
    if (!bWeek) {
        record.nPlanType = 1;
        record.nCount = 4;
        std::copy(std::begin(day), std::end(day), record.unPlan.struDayEntries);
        return record;
    }
    record.nPlanType = 2;
    record.nCount = 7;
    for (int i = 0; i < 7; ++i) {
        NET_UPLINQ_SWITCH_DAY& weekday = record.unPlan.struWeekDays[i];
        weekday.nPosition = i + 1;
        weekday.nWeekday = i + 1;
        weekday.nCount = 16;
        // Every entry gets its own last number, 10000 * k + 100 * i: entry 1 of day 2 has 10200,
        // entry 15 of day 6 has 150600. Entries that were swapped, dropped or repeated therefore
        // change the bytes.
        for (int k = 0; k < 16; ++k)
            weekday.struEntries[k] = {k, k % 2 ? 2 : 1, 0, 10000 * k + 100 * i};
    }
    return record;
}

// The second entry has twice the volume of the first: 30 gives 30 and 60, 45 gives 45 and 90. The
// written and the held record of the table thus differ in both entries.
NET_UPLINQ_VOLUME_PLAN_PARAM volumePlan(int nVolume)
{
    NET_UPLINQ_VOLUME_PLAN_PARAM record{};
    record.nPlanType = 1;
    record.nCount = 2;
    record.unPlan.struDayEntries[0] = {1, nVolume, 0, 80000, 0, 120000};
    record.unPlan.struDayEntries[1] = {2, nVolume * 2, 0, 130000, 0, 180000};
    return record;
}

// The weekly form fills only the last of its seven days and leaves the others zero, so a record
// cut short on its way loses the very part that is compared. Position 7 and weekday 3 differ on
// purpose, which shows the two fields being exchanged.
NET_UPLINQ_INPUT_PLAN inputPlan(bool bWeek)
{
    NET_UPLINQ_INPUT_PLAN record{};
    putField(record.szPlanType, sizeof(record.szPlanType), bWeek ? "weekly" : "daily");
    // Points at the day entries first and is moved to those of the chosen weekday below, so the
    // two entries are written by the same lines for both forms.
    NET_UPLINQ_INPUT_ENTRY* pEntries = record.unPlan.struDayEntries;
    if (bWeek) {
        NET_UPLINQ_INPUT_DAY& day = record.unPlan.struWeekDays[6];
        day.nPosition = 7;
        day.nWeekday = 3;
        day.nCount = 2;
        pEntries = day.struEntries;
    }
    record.nCount = bWeek ? 7 : 2;
    // The braces set the whole entry and empty its input text, so putField has to come after this
    // assignment.
    pEntries[0] = {1, {}, 0, 80000, 0, 120000};
    putField(pEntries[0].szInput, sizeof(pEntries[0].szInput), "HDMI");
    pEntries[1] = {2, {}, 0, 120000, 0, 180000};
    putField(pEntries[1].szInput, sizeof(pEntries[1].szInput), "InfoPublish");
    return record;
}

NET_UPLINQ_PLAYER_PARAM playerParam(int nValue)
{
    NET_UPLINQ_PLAYER_PARAM record{};
    putField(record.szParamName, sizeof(record.szParamName), "logo");
    record.nParamValue = nValue;
    return record;
}

// The command may take up the whole field: the table uses 128 characters, which leaves no room for
// a terminator, and this record must still travel unchanged.
NET_UPLINQ_ADB_DEBUG debug(int nEnable, const std::string& strCommand)
{
    NET_UPLINQ_ADB_DEBUG record{};
    record.nEnable = nEnable;
    putField(record.szCommand, sizeof(record.szCommand), strCommand);
    return record;
}

NET_UPLINQ_TIME_ADJUST_PARAM timeAdjust(int nZone, const std::string& strTime)
{
    NET_UPLINQ_TIME_ADJUST_PARAM record{};
    record.nTimeZone = nZone;
    putField(record.szTime, sizeof(record.szTime), strTime);
    return record;
}

NET_UPLINQ_TERM_TIME_ZONE timeZone(const std::string& strZone)
{
    NET_UPLINQ_TERM_TIME_ZONE record{};
    putField(record.szTimeZone, sizeof(record.szTimeZone), strZone);
    return record;
}

template<class Record>
Record recordOf(const Bytes& bytes)
{
    Record record{};
    // A wrong length is reported but does not stop the test, so the copy below takes the smaller
    // of the two sizes. It neither reads past the bytes nor writes past the record, and what is
    // left over stays zero.
    EXPECT_EQ(bytes.size(), sizeof(record));
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
    return record;
}

using Write = std::function<bool(long, const Bytes&)>;
using Read = std::function<bool(long, Bytes&)>; // bytes in: the record before; out: after the call

// Wraps a call on a typed record as one on bytes, so that commands with different records fit into
// one table. Record has to be named by the user, since it cannot be deduced from the lambda; Call
// is deduced.
template<class Record, class Call>
Write writer(Call call)
{
    // The call is captured by value because the returned function outlives the argument.
    return [call](long lHandle, const Bytes& bytes) { return call(lHandle, recordOf<Record>(bytes)); };
}

// Copies the bytes into a typed record, runs the read and copies the record back.
template<class Record, class Call>
Read reader(Call call)
{
    return [call](long lHandle, Bytes& bytes) {
        Record record = recordOf<Record>(bytes);
        const bool bRead = call(lHandle, record);
        // Done after a failed read as well: SCall::run() compares these bytes to find out whether
        // the failed call touched the record.
        bytes = bytesOf(record);
        return bRead;
    };
}

// One command pair of the remote configuration.
struct SConfigCommand
{
    const char* szName;
    uint32_t nWriteCode;
    uint32_t nReadCode; // 0: the command has no read
    Bytes record;       // what the write sends
    Bytes held;         // what the terminal holds before (answered by a read)
    Write write;
    Read read;
    Bytes readBack = {}; // what a read after the write gives, when not the record (a terminal keeps secrets)
};

// Each row added here is taken up by the tests that run over m_commands. A command without a read
// needs both a read code of 0 and an empty read function; the tests go by the function.
std::vector<SConfigCommand> configCommands()
{
    using TP = TerminalParamInterface;
    using TC = TerminalControl;
    // The record held before differs from the one written in every row that can be read, so a read
    // after the write cannot pass on the old content. The small lambdas also level out the
    // argument order, which has the handle first in some calls and the record first in others.
    return {
        {"password",
         NET_UCMS_CMD_SET_PASSWORD,
         0,
         bytesOf(password("Old#Pass-1", "Ünïcode#Pässwörd-16chars!xyz")),
         {},
         writer<NET_UPLINQ_PASSWORD_CFG>(
             [](long h, const NET_UPLINQ_PASSWORD_CFG& r) { return TP::ucmsModifyTerminalPassword(h, r); }),
         {}},
        {"LAN discovery", NET_UCMS_CMD_SET_DISCOVERY, NET_UCMS_CMD_GET_DISCOVERY, bytesOf(NET_UPLINQ_DISCOVERY_MODE{1}),
         bytesOf(NET_UPLINQ_DISCOVERY_MODE{7}),
         writer<NET_UPLINQ_DISCOVERY_MODE>(
             [](long h, const NET_UPLINQ_DISCOVERY_MODE& r) { return TP::ucmsSetLanprobe(r, h); }),
         reader<NET_UPLINQ_DISCOVERY_MODE>(
             [](long h, NET_UPLINQ_DISCOVERY_MODE& r) { return TP::ucmsGetLanprobe(r, h); })},
        {"time zone", NET_UCMS_CMD_SET_TIME_ZONE, NET_UCMS_CMD_GET_TIME_ZONE, bytesOf(timeZone("GMT+08:00")),
         bytesOf(timeZone("GMT-05:00")),
         writer<NET_UPLINQ_TERM_TIME_ZONE>(
             [](long h, const NET_UPLINQ_TERM_TIME_ZONE& r) { return TP::ucmsSetTimeZone(r, h); }),
         reader<NET_UPLINQ_TERM_TIME_ZONE>(
             [](long h, NET_UPLINQ_TERM_TIME_ZONE& r) { return TP::ucmsGetTimeZone(r, h); })},
        {"time adjustment",
         NET_UCMS_CMD_TIME_ADJUST,
         0,
         bytesOf(timeAdjust(0, "2026-12-14 11:30:00")),
         {},
         writer<NET_UPLINQ_TIME_ADJUST_PARAM>(
             [](long h, const NET_UPLINQ_TIME_ADJUST_PARAM& r) { return TP::ucmsTimeAdjust(h, r); }),
         {}},
        {"camera associations", NET_UCMS_CMD_SET_IPC_INFO, NET_UCMS_CMD_GET_IPC_INFO, bytesOf(cameras("Cam#Pass-1")),
         bytesOf(cameras("Other#Pass-2")),
         writer<NET_UPLINQ_RELATE_IPC_INFO>(
             [](long h, const NET_UPLINQ_RELATE_IPC_INFO& r) { return TC::ucmsSetIPCInfo(h, r); }),
         reader<NET_UPLINQ_RELATE_IPC_INFO>(
             [](long h, NET_UPLINQ_RELATE_IPC_INFO& r) { return TC::ucmsGetIPCInfo(r, h); }),
         bytesOf(cameras(""))},
        {"power plan", NET_UCMS_CMD_SET_SWITCH_PLAN, NET_UCMS_CMD_GET_SWITCH_PLAN, bytesOf(switchPlan(true)),
         bytesOf(switchPlan(false)),
         writer<NET_UPLINQ_SWITCH_PLAN_PARAM>(
             [](long h, const NET_UPLINQ_SWITCH_PLAN_PARAM& r) { return TC::ucmsSetSwitchPlan(h, r); }),
         reader<NET_UPLINQ_SWITCH_PLAN_PARAM>(
             [](long h, NET_UPLINQ_SWITCH_PLAN_PARAM& r) { return TC::ucmsGetSwitchPlan(r, h); })},
        {"volume plan", NET_UCMS_CMD_SET_VOLUME_PLAN, NET_UCMS_CMD_GET_VOLUME_PLAN, bytesOf(volumePlan(30)),
         bytesOf(volumePlan(45)),
         writer<NET_UPLINQ_VOLUME_PLAN_PARAM>(
             [](long h, const NET_UPLINQ_VOLUME_PLAN_PARAM& r) { return TC::ucmsSetVolumePlan(h, r); }),
         reader<NET_UPLINQ_VOLUME_PLAN_PARAM>(
             [](long h, NET_UPLINQ_VOLUME_PLAN_PARAM& r) { return TC::ucmsGetVolumePlan(r, h); })},
        {"input plan", NET_UCMS_CMD_SET_INPUT_PLAN, NET_UCMS_CMD_GET_INPUT_PLAN, bytesOf(inputPlan(true)),
         bytesOf(inputPlan(false)), writer<NET_UPLINQ_INPUT_PLAN>([](long h, const NET_UPLINQ_INPUT_PLAN& r) {
             return TC::ucmSetInputPlan(h, r);
         }),
         reader<NET_UPLINQ_INPUT_PLAN>([](long h, NET_UPLINQ_INPUT_PLAN& r) { return TC::ucmsGetInputPlan(r, h); })},
        {"player parameter",
         NET_UCMS_CMD_SET_PLAYER_PARAM,
         0,
         bytesOf(playerParam(1)),
         {},
         writer<NET_UPLINQ_PLAYER_PARAM>(
             [](long h, const NET_UPLINQ_PLAYER_PARAM& r) { return TC::ucmsSetTerminalPlayerParam(h, r); }),
         {}},
        // A command of 128 bytes fills its field without a terminator.
        {"debugging", NET_UCMS_CMD_SET_DEBUG, NET_UCMS_CMD_GET_DEBUG, bytesOf(debug(1, std::string(128, 'c'))),
         bytesOf(debug(0, "setprop persist.adb 0")),
         writer<NET_UPLINQ_ADB_DEBUG>(
             [](long h, const NET_UPLINQ_ADB_DEBUG& r) { return TC::ucmsSetTerminalDebug(h, r); }),
         reader<NET_UPLINQ_ADB_DEBUG>([](long h, NET_UPLINQ_ADB_DEBUG& r) { return TC::ucmsGetTerminalDebug(h, r); })},
    };
}

// One call of a command: its write, or its read into a record of 0xAB bytes.
struct SCall
{
    // Points into the list given to calls(), so that list must outlive the SCall.
    const SConfigCommand* pCommand;
    bool bRead;

    // The read code is 0 for commands without a read, but calls() makes no read entry for those,
    // so 0 is not used as a code.
    uint32_t code() const { return bRead ? pCommand->nReadCode : pCommand->nWriteCode; }
    std::string name() const { return std::string(pCommand->szName) + (bRead ? " (read)" : " (write)"); }
    // Runs the call; a failed read must leave its record as it was.
    bool run(long lHandle) const
    {
        if (!bRead)
            return pCommand->write(lHandle, pCommand->record);
        // Filled with 0xAB and not with zeros, so a failed read that merely cleared the record
        // would be noticed too. The size comes from the written record, which is of the same type
        // as the one read.
        const Bytes before(pCommand->record.size(), 0xAB);
        Bytes record = before;
        const bool bOk = pCommand->read(lHandle, record);
        if (!bOk) {
            EXPECT_EQ(record, before) << name() << ": a failed read changed its record";
        }
        return bOk;
    }
};

// Gives one write for each command and a read after it where there is one: 10 commands, 7 of them
// with a read, make 17 calls. Do not pass a temporary list, as the results point into it.
std::vector<SCall> calls(const std::vector<SConfigCommand>& commands)
{
    std::vector<SCall> result;
    for (const SConfigCommand& command : commands) {
        result.push_back({&command, false});
        if (command.read)
            result.push_back({&command, true});
    }
    return result;
}

class TerminalConfigCommandTest : public TerminalCommandTest
{
protected:
    // The commands of these codes that reached the terminal.
    size_t received(std::initializer_list<uint32_t> codes)
    {
        // Adds 1 for each match. Other kinds of messages, and commands such as the device
        // information read on coming online, are left out, so a test can count exactly the codes
        // it sent.
        size_t nCount = 0;
        for (const termsim::SReceived& entry : terminal().received())
            for (uint32_t nCode : codes)
                nCount += entry.strKind == "command" && entry.strText == std::to_string(nCode);
        return nCount;
    }

    // The list belongs to the fixture object, so it lives as long as the SCall entries that point
    // into it.
    const std::vector<SConfigCommand> m_commands = configCommands();
};

} // namespace

// For each command with a read it goes through four steps: the terminal's held record is read, the
// new one is written, the stored bytes are compared and the read is repeated. Commands without a
// read do only the write and its comparison.
TEST_F(TerminalConfigCommandTest, EachRecordReachesTheTerminalWholeAndEachReadGivesWhatItHolds)
{
    auto pDevice = online("CFG-1", 51);
    ASSERT_TRUE(pDevice);
    const long lHandle = pDevice->getLoginHandle();
    for (const SConfigCommand& command : m_commands) {
        SCOPED_TRACE(command.szName);
        if (command.read) {
            terminal().commands().preset(command.nReadCode, command.held);
            // Zeroed and of the full size, since reader() expects exactly as many bytes as the
            // record has.
            Bytes read(command.held.size(), 0);
            ASSERT_TRUE(command.read(lHandle, read)) << errorText().toStdString();
            EXPECT_EQ(read, command.held);
        }
        ASSERT_TRUE(command.write(lHandle, command.record)) << errorText().toStdString();
        EXPECT_EQ(terminal().commands().stored(command.nWriteCode), command.record);
        if (command.read) {
            Bytes read(command.record.size(), 0);
            ASSERT_TRUE(command.read(lHandle, read)) << errorText().toStdString();
            // An empty readBack means that the read must give the written record. Only the camera
            // associations set it, because their passwords come back empty after a write.
            EXPECT_EQ(read, command.readBack.empty() ? command.record : command.readBack);
        }
    }
}

TEST_F(TerminalConfigCommandTest, RefusedSilentAndOfflineTerminalsFailWithTheirOwnTexts)
{
    auto pDevice = online("CFG-2", 52);
    ASSERT_TRUE(pDevice);
    const long lHandle = pDevice->getLoginHandle();
    // Every read gets a valid answer beforehand, so the calls below fail through the refusal or
    // the silence and not for want of a record.
    for (const SConfigCommand& command : m_commands)
        if (command.read)
            terminal().commands().preset(command.nReadCode, command.held);

    // Each kind of failure gives one text, the same for every command.
    struct SKind
    {
        const char* szName;
        int nModule;
        int nCode;
        // Texts that are equal collapse into one entry, so a size of 1 at the end means that all
        // commands gave the same text.
        QSet<QString> texts;
    };
    SKind refused{"refused", ModuleTerminal, 3, {}};
    SKind unsupported{"not supported", ModuleDatacourt, ErrNotSupported, {}};
    SKind offline{"offline", ModuleDatacourt, ErrDeviceOffline, {}};
    SKind silent{"no answer", ModuleDatacourt, ErrDeviceTimeout, {}};
    // Runs the call, checks module and code and returns the text. All of it happens on the calling
    // thread, which the silent calls need because the last error belongs to the thread.
    const auto expectFailure = [](const SCall& call, long lCallHandle, SKind& kind) {
        EXPECT_FALSE(call.run(lCallHandle)) << call.name() << ", " << kind.szName;
        EXPECT_EQ(GetLastErrorModule(), kind.nModule) << call.name() << ", " << kind.szName;
        EXPECT_EQ(GetLastErrorCode(), kind.nCode) << call.name() << ", " << kind.szName;
        return errorText();
    };
    const std::vector<SCall> all = calls(m_commands);
    // The three failures that return at once run one after the other for each call. The offline
    // case uses handle -1, which belongs to no login, so the terminal itself can stay registered.
    for (const SCall& call : all) {
        terminal().commands().refuse(call.code(), 3);
        refused.texts.insert(expectFailure(call, lHandle, refused));
        terminal().commands().refuse(call.code(), 4);
        unsupported.texts.insert(expectFailure(call, lHandle, unsupported));
        terminal().commands().refuse(call.code(), 0);
        offline.texts.insert(expectFailure(call, -1, offline));
    }
    // Every call waits for its silent code at once, each on its own thread
    // with its own last error.
    for (const SCall& call : all)
        terminal().commands().silence(call.code(), true);
    // Sized before the threads start: each writes only its own element, so no lock is needed. A
    // shared set or a growing vector would need one.
    std::vector<QString> silentTexts(all.size());
    std::vector<std::thread> waiting;
    // Run together, the 17 calls take about one time-out; one after the other they would take 17.
    for (size_t i = 0; i < all.size(); ++i)
        waiting.emplace_back([&, i] { silentTexts[i] = expectFailure(all[i], lHandle, silent); });
    for (std::thread& thread : waiting)
        thread.join();
    // Filled only after all threads have been joined. Until then they share this object just for
    // reading its module and code.
    silent.texts = QSet<QString>(silentTexts.begin(), silentTexts.end());

    QStringList distinct;
    for (const SKind* pKind : {&refused, &unsupported, &offline, &silent}) {
        // ASSERT, because the next lines use the first text and an empty set has none.
        ASSERT_EQ(pKind->texts.size(), 1) << pKind->szName;
        EXPECT_FALSE(pKind->texts.begin()->isEmpty()) << pKind->szName;
        distinct << *pKind->texts.begin();
    }
    EXPECT_EQ(QSet<QString>(distinct.begin(), distinct.end()).size(), distinct.size())
        << distinct.join(" | ").toStdString();
}

// An answer must have exactly the length of the record. Nothing is cut or filled up: one byte too
// few or too many fails with ErrDeviceAnswer, like an empty answer or one 4096 bytes too long.
TEST_F(TerminalConfigCommandTest, AReadAnsweredWithTheWrongLengthFailsAndLeavesItsRecord)
{
    auto pDevice = online("CFG-3", 53);
    ASSERT_TRUE(pDevice);
    const long lHandle = pDevice->getLoginHandle();
    for (const SCall& call : calls(m_commands)) {
        if (!call.bRead)
            continue;
        const Bytes& held = call.pCommand->held;
        for (size_t nSize : {size_t(0), held.size() - 1, held.size() + 1, held.size() + 4096}) {
            SCOPED_TRACE(call.name() + ", answer of " + std::to_string(nSize) + " bytes");
            Bytes answer = held;
            // Cuts the valid answer or extends it with 0x11 bytes. The part that remains is
            // correct, so the length is the only thing wrong with it.
            answer.resize(nSize, 0x11);
            terminal().commands().preset(call.code(), answer);
            EXPECT_FALSE(call.run(lHandle)); // run() checks the record is untouched
            EXPECT_EQ(GetLastErrorCode(), ErrDeviceAnswer);
            EXPECT_FALSE(errorText().isEmpty());
        }
    }
}

// Looks at the passwords from both ends: the terminal must hold them in full after opening the
// records, while the bytes it received must not show them. The answer to a read is then checked in
// the same way.
TEST_F(TerminalConfigCommandTest, PasswordsTravelSealedAndTheTerminalOpensThem)
{
    auto pDevice = online("CFG-4", 54);
    ASSERT_TRUE(pDevice);
    const long lHandle = pDevice->getLoginHandle();
    const std::string strOld = "Alpha#Old-2026";
    const std::string strNew = "Bravo#New-2026";
    const std::string strCamera = "Cam#Secret-77";
    const NET_UPLINQ_PASSWORD_CFG change = password(strOld, strNew);
    ASSERT_TRUE(TerminalParamInterface::ucmsModifyTerminalPassword(lHandle, change)) << errorText().toStdString();
    ASSERT_TRUE(TerminalControl::ucmsSetIPCInfo(lHandle, cameras(strCamera))) << errorText().toStdString();
    // The terminal holds old and new password, and the camera's.
    EXPECT_EQ(terminal().commands().stored(NET_UCMS_CMD_SET_PASSWORD), bytesOf(change));
    EXPECT_EQ(terminal().commands().stored(NET_UCMS_CMD_SET_IPC_INFO), bytesOf(cameras(strCamera)));
    // What travelled carries none of them.
    ASSERT_EQ(received({NET_UCMS_CMD_SET_PASSWORD, NET_UCMS_CMD_SET_IPC_INFO}), 2u);
    for (const termsim::SReceived& entry : terminal().received())
        for (const std::string& strSecret : {strOld, strNew, strCamera}) {
            // Built from the whole range, so zero bytes in the message do not end the search
            // early.
            const std::string strBytes(entry.bytes.begin(), entry.bytes.end());
            EXPECT_EQ(strBytes.find(strSecret), std::string::npos) << entry.strKind;
        }

    // A read of the camera associations is answered sealed too ...
    termsim::CCommandResponder responder("CFG-4", {});
    // The terminal's list holds what it received, not what it answered. A responder of its own
    // lets the test take the answer in hand before a client opens it.
    responder.preset(NET_UCMS_CMD_GET_IPC_INFO, bytesOf(cameras(strCamera)));
    uplinqwire::Digest link{};
    // The value itself does not matter, but the answer must be opened with the same one it was
    // sealed with, and with the matching direction and command code.
    link.fill(0x42);
    uplinqwire::SCommand read;
    read.nCommand = NET_UCMS_CMD_GET_IPC_INFO;
    uplinqwire::SCommandAnswer answer;
    std::string strNote;
    ASSERT_TRUE(responder.answer(read, link, answer, strNote));
    const std::string strAnswer(answer.record.begin(), answer.record.end());
    EXPECT_EQ(strAnswer.find(strCamera), std::string::npos);
    Bytes opened;
    ASSERT_TRUE(uplinqwire::openRecord(link, uplinqwire::ESealDirection::ToClient, NET_UCMS_CMD_GET_IPC_INFO,
                                       answer.record, opened));
    EXPECT_EQ(opened, bytesOf(cameras(strCamera)));
    // ... and the client opens it; the terminal keeps the camera password to itself.
    NET_UPLINQ_RELATE_IPC_INFO info{};
    // Reads from the terminal that got the write above, so both channels come back with an empty
    // password and are otherwise equal to what was sent.
    ASSERT_TRUE(TerminalControl::ucmsGetIPCInfo(info, lHandle)) << errorText().toStdString();
    EXPECT_EQ(bytesOf(info), bytesOf(cameras("")));
}

TEST_F(TerminalConfigCommandTest, ATimeOrZoneTextWithoutTerminatorIsRefusedUnsent)
{
    auto pDevice = online("CFG-5", 55);
    ASSERT_TRUE(pDevice);
    const long lHandle = pDevice->getLoginHandle();
    // 32 characters leave no zero byte in the three fields tried here, as putField adds no
    // terminator. Unlike the debugging command, which may fill its field, these texts must be
    // refused.
    const std::string strFull(32, '9');
    EXPECT_FALSE(TerminalParamInterface::ucmsTimeAdjust(lHandle, timeAdjust(0, strFull)));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    EXPECT_FALSE(TerminalParamInterface::ucmsSetTimeZone(timeZone(strFull), lHandle));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    // Starts from a valid record and overwrites the name alone, so nothing else can be the reason
    // for the refusal.
    NET_UPLINQ_PLAYER_PARAM player = playerParam(1);
    putField(player.szParamName, sizeof(player.szParamName), strFull);
    EXPECT_FALSE(TerminalControl::ucmsSetTerminalPlayerParam(lHandle, player));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    // Counts these three codes only, since the terminal has already received the device
    // information command when it came online.
    EXPECT_EQ(received({NET_UCMS_CMD_TIME_ADJUST, NET_UCMS_CMD_SET_TIME_ZONE, NET_UCMS_CMD_SET_PLAYER_PARAM}), 0u);
}

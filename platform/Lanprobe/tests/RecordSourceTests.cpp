// A known terminal's row as the discovery panel acts on it: the records of
// the callback and Lanprobe_GetDeviceRecord carry only what its target
// said, whatever neighbours claim for its serial while it is silent (gone,
// after a clear-up, a stop and start, or a start on the file alone); an
// action by serial reaches that serial's command address alone; a pick
// shows what the picked address said, and a pick the file cannot take is
// not made. Each waits for states, never for inquiries or time.

#include "MacRuleAttackTest.h"

#include <Lanprobe/Lanprobe.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace recordsource {

using namespace macrule;

const char* const kSerial = "SN2";
const char* const kOtherSerial = "SN3"; // a second known terminal, on 127.0.0.3
const char* const kOtherTerminalMac = "02-4C-00-00-00-03";
const char* const kNeighbourMac = "02-4C-00-00-BB-09";
const char* const kNeighbourIp = "127.0.0.9";
const char* const kInvented = "FAKE9";
const char* const kOwnMask = "255.255.255.0";

// What the neighbour claims for the serial while its terminal is silent.
enum class EClaim
{
    HiddenFields,          // the terminal's own MAC, another mask, a gateway "not settable" that is the neighbour
    OtherMac,              // a MAC of the neighbour's own
    OtherMacAndInvented,   // the same, and an invented serial carrying that MAC
    AnotherKnownTerminals, // the MAC of another terminal this client knows
};

// How the row comes to show the claim.
enum class EAfter
{
    Silence,      // the terminal is reported gone, the claim repeated after
    Clearup,      // a refresh of the list
    StopAndStart, // the page left and opened again
    StartOnFile,  // a start whose book is what the known terminals' file holds
};

struct SRowCase
{
    EClaim eClaim;
    EAfter eAfter;
};

std::string text(const char* szField)
{
    return szField;
}

class RecordSourceTest : public MacRuleAttackTest
{
protected:
    // A factory-new terminal on 127.0.0.<nHost> that this client activates.
    termsim::CLanTerminal& knownTerminal(int nHost, const std::string& strMac)
    {
        termsim::CLanTerminal& target = addTerminal(nHost, [&](termsim::SLanTerminalConfig& config) {
            config.strMac = strMac;
            config.bActivated = false;
            config.strPassword.clear();
            config.strMask = kOwnMask;
            config.strSoftwareVersion = "V2.1.0 own";
        });
        activate(target);
        return target;
    }

    // The neighbour's hello for the serial: its own address, mask, gateway
    // (marked not settable), ports and version.
    void claim(CSpoofer& from, const std::string& strSerial, const std::string& strMac)
    {
        SPresence presence = presenceOf(strSerial, strMac, true, from.local().ip());
        presence.texts[kTextMask] = "255.0.0.0";
        presence.texts[kTextGateway] = from.local().ip();
        presence.texts[kTextVersion] = "V9 neighbour";
        presence.flags[3] = 0;
        presence.nPort = 9000;
        presence.nAuxPort = 9001;
        from.announce(m_library, presence);
        ASSERT_NO_FATAL_FAILURE(fence());
    }

    // The latest record of the serial that says it is activated, waited for.
    LANPROBE_DEVICE_INFO activatedRecord(const std::string& strSerial)
    {
        LANPROBE_DEVICE_INFO found{};
        EXPECT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            for (const SCallback& callback : all)
                if (text(callback.info.szSerialNo) == strSerial && !callback.info.byNotActivated &&
                    callback.info.dwEventKind != LANPROBE_EVENT_GONE)
                    found = callback.info;
            return found.dwSize != 0;
        }));
        return found;
    }

    std::vector<LANPROBE_DEVICE_INFO> recordsSince(size_t nFrom, const std::string& strSerial)
    {
        return recordsIn(callbacks(), nFrom, strSerial);
    }

    static std::vector<LANPROBE_DEVICE_INFO> recordsIn(const std::vector<SCallback>& all, size_t nFrom,
                                                       const std::string& strSerial)
    {
        std::vector<LANPROBE_DEVICE_INFO> records;
        for (size_t n = nFrom; n < all.size(); ++n)
            if (text(all[n].info.szSerialNo) == strSerial)
                records.push_back(all[n].info);
        return records;
    }

    // Waits until the terminal was reported gone by its silence.
    void reportedGone(const std::string& strSerial)
    {
        ASSERT_TRUE(vlmtest::waitUntil(
            [&] {
                Lanprobe_SendInquiry();
                return count(LANPROBE_EVENT_GONE, strSerial) > 0;
            },
            30000));
    }

    // A parameter change as the panel makes it from a record: its address,
    // mask, gateway and port, by serial, naming the record's MAC.
    static SOutcome modifyAsShown(const LANPROBE_DEVICE_INFO& record, const char* szSerial = kSerial)
    {
        LANPROBE_NET_PARAM param{};
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", record.szIPv4);
        std::snprintf(param.szMask, sizeof(param.szMask), "%s", record.szMask[0] ? record.szMask : kOwnMask);
        std::snprintf(param.szGateway, sizeof(param.szGateway), "%s", record.szGateway);
        param.wPort = 8000;
        LANPROBE_NET_RESULT result{};
        SOutcome outcome;
        outcome.nOk = Lanprobe_ModifyDeviceNetParamOfSerial(szSerial, record.szMac, kOwnerPassword, &param, &result,
                                                            sizeof result);
        outcome.nError = outcome.nOk == 1 ? 0 : Lanprobe_GetLastError();
        return outcome;
    }
};

// The fields a record shows of a terminal (not the event kind or marks).
void expectSameDevice(const LANPROBE_DEVICE_INFO& own, const LANPROBE_DEVICE_INFO& record)
{
    EXPECT_EQ(text(own.szMac), text(record.szMac));
    EXPECT_EQ(text(own.szIPv4), text(record.szIPv4));
    EXPECT_EQ(text(own.szMask), text(record.szMask));
    EXPECT_EQ(text(own.szGateway), text(record.szGateway));
    EXPECT_EQ(text(own.szSoftwareVersion), text(record.szSoftwareVersion));
    EXPECT_EQ(own.byGatewaySettable, record.byGatewaySettable);
    EXPECT_EQ(own.dwPort, record.dwPort);
    EXPECT_EQ(own.wSecondPort, record.wSecondPort);
    EXPECT_EQ(own.byNotActivated, record.byNotActivated);
}

class RowRecordTest : public RecordSourceTest, public ::testing::WithParamInterface<SRowCase>
{ };

TEST_P(RowRecordTest, AKnownTerminalsRowShowsOnlyWhatItsTargetSaid)
{
    LANPROBE_IN_NAMESPACE();
    const SRowCase row = GetParam();
    // Acting on the row of the silent terminal runs out unanswered.
    m_settings.nExchangeTimeoutMs = kRunOutExchangeTimeoutMs;
    Lanprobe::setSettings(m_settings);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& target = knownTerminal(2, kTerminalMac);
    termsim::CLanTerminal* pOther = nullptr;
    if (row.eClaim == EClaim::AnotherKnownTerminals)
        pOther = &knownTerminal(3, kOtherTerminalMac);
    const LANPROBE_DEVICE_INFO own = activatedRecord(kSerial);
    ASSERT_EQ(text(kOwnMask), text(own.szMask));
    const termsim::SLanTerminalConfig config = stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(fence());

    CSpoofer& from = neighbour(kNeighbourIp);
    const std::string strClaimedMac = row.eClaim == EClaim::HiddenFields ? kTerminalMac
        : row.eClaim == EClaim::AnotherKnownTerminals                    ? kOtherTerminalMac
                                                                         : kNeighbourMac;
    size_t nFrom = callbacks().size();
    switch (row.eAfter) {
    case EAfter::Silence:
        ASSERT_NO_FATAL_FAILURE(claim(from, kSerial, strClaimedMac));
        ASSERT_NO_FATAL_FAILURE(reportedGone(kSerial));
        break;
    case EAfter::Clearup: ASSERT_EQ(1, Lanprobe_Clearup()); break;
    case EAfter::StopAndStart:
        ASSERT_EQ(1, Lanprobe_Stop());
        forgetCallbacks();
        nFrom = 0;
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        break;
    case EAfter::StartOnFile:
        ASSERT_NO_FATAL_FAILURE(restartFromFile());
        nFrom = 0;
        break;
    }
    const size_t nClaimed = callbacks().size();
    ASSERT_NO_FATAL_FAILURE(claim(from, kSerial, strClaimedMac));
    if (row.eClaim == EClaim::OtherMacAndInvented) {
        ASSERT_NO_FATAL_FAILURE(claim(from, kInvented, strClaimedMac));
    }
    ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) { return !recordsIn(all, nClaimed, kSerial).empty(); }));

    // The row: every record of the serial since is the terminal's own (a
    // start on the file alone knows its MAC and address, nothing of the
    // neighbour's).
    LANPROBE_DEVICE_INFO fileOnly{};
    std::snprintf(fileOnly.szMac, sizeof(fileOnly.szMac), "%s", kTerminalMac);
    std::snprintf(fileOnly.szIPv4, sizeof(fileOnly.szIPv4), "%s", own.szIPv4);
    const LANPROBE_DEVICE_INFO& expected = row.eAfter == EAfter::StartOnFile ? fileOnly : own;
    const std::vector<LANPROBE_DEVICE_INFO> records = recordsSince(nFrom, kSerial);
    ASSERT_FALSE(records.empty());
    for (const LANPROBE_DEVICE_INFO& record : records) {
        SCOPED_TRACE("record of kind " + std::to_string(record.dwEventKind));
        if (record.dwEventKind == LANPROBE_EVENT_GONE) {
            EXPECT_EQ(text(kTerminalMac), text(record.szMac));
            continue;
        }
        expectSameDevice(expected, record);
        EXPECT_EQ(1, record.byMoved) << "the claim from elsewhere is not marked";
    }
    // Asked for, it is the terminal's while its target was heard since the
    // last clear-up (its commands still go there), else there is none.
    LANPROBE_DEVICE_INFO asked{};
    if (row.eAfter == EAfter::Silence) {
        ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &asked)) << Lanprobe_GetLastError();
        expectSameDevice(own, asked);
    } else {
        EXPECT_EQ(0, Lanprobe_GetDeviceRecord(kSerial, &asked));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError()) << "its target is silent";
    }

    // Acting on the row reaches no one but the silent terminal.
    const LANPROBE_DEVICE_INFO& shown = records.back();
    const SOutcome bySerial = modifyAsShown(shown);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), bySerial.nError) << bySerial.text();
    const SOutcome byMac = modify(shown.szMac);
    EXPECT_EQ(0, byMac.nOk);
    EXPECT_EQ(0u, neighbourExchanges()) << reached();
    if (pOther) {
        EXPECT_EQ(1u, keyOffers(*pOther)) << "only its activation reached the other known terminal";
    }

    // Back at its address, the terminal's record is what it says, and the
    // change made from it reaches it alone with its own fields.
    termsim::CLanTerminal& back = bringBack(config, kTerminalMac);
    ASSERT_TRUE(waitInquiring([&] { return Lanprobe_GetDeviceRecord(kSerial, &asked) == 1; }))
        << Lanprobe_GetLastError();
    expectSameDevice(own, asked);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_EVENT_CHANGED), asked.dwEventKind);
    const SOutcome change = modifyAsShown(asked);
    EXPECT_EQ(1, change.nOk) << change.text();
    EXPECT_EQ(kOwnMask, back.state().strMask);
    EXPECT_EQ(std::string(own.szGateway), back.state().strGateway);
    EXPECT_EQ(0u, neighbourExchanges()) << reached();
    if (pOther) {
        EXPECT_EQ(1u, keyOffers(*pOther));
        const auto target = [this](const char* szSerial) {
            std::istringstream fields(fileLine(szSerial));
            std::string strSerial;
            std::string strTarget;
            fields >> strSerial >> strTarget;
            return strTarget;
        };
        EXPECT_NE(target(kSerial), target(kOtherSerial)) << fileText();
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, RowRecordTest,
                         ::testing::Values(SRowCase{EClaim::HiddenFields, EAfter::Silence},
                                           SRowCase{EClaim::HiddenFields, EAfter::Clearup},
                                           SRowCase{EClaim::HiddenFields, EAfter::StopAndStart},
                                           SRowCase{EClaim::HiddenFields, EAfter::StartOnFile},
                                           SRowCase{EClaim::OtherMac, EAfter::Silence},
                                           SRowCase{EClaim::OtherMac, EAfter::StopAndStart},
                                           SRowCase{EClaim::OtherMacAndInvented, EAfter::Silence},
                                           SRowCase{EClaim::OtherMacAndInvented, EAfter::Clearup},
                                           SRowCase{EClaim::OtherMacAndInvented, EAfter::StopAndStart},
                                           SRowCase{EClaim::OtherMacAndInvented, EAfter::StartOnFile},
                                           SRowCase{EClaim::AnotherKnownTerminals, EAfter::Silence},
                                           SRowCase{EClaim::AnotherKnownTerminals, EAfter::StopAndStart}));

// A start on the file alone, a neighbour's claim before the terminal speaks:
// the record reported is what the file holds, of no device type, which a
// caller that lists by type drops. The first record the terminal then says
// is reported found (marked: another address claims the serial), so that
// such a caller lists it; a change would be of a device it never listed.
TEST_F(RecordSourceTest, AfterAStartOnTheFileTheTerminalsOwnFirstRecordIsFound)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& target = knownTerminal(2, kTerminalMac);
    const LANPROBE_DEVICE_INFO own = activatedRecord(kSerial);
    const termsim::SLanTerminalConfig config = stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    ASSERT_NO_FATAL_FAILURE(claim(neighbour(kNeighbourIp), kSerial, kNeighbourMac));
    // The library's thread hands the record over after the claim was taken.
    ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) { return !recordsIn(all, 0, kSerial).empty(); }));
    const std::vector<LANPROBE_DEVICE_INFO> fromFile = recordsSince(0, kSerial);
    ASSERT_EQ(1u, fromFile.size());
    EXPECT_EQ(0u, fromFile[0].dwDeviceType) << "the file holds no device type";

    const size_t nBack = callbacks().size();
    bringBack(config, kTerminalMac);
    ASSERT_TRUE(waitInquiring([&] { return !recordsSince(nBack, kSerial).empty(); }));
    const LANPROBE_DEVICE_INFO first = recordsSince(nBack, kSerial).front();
    EXPECT_TRUE(first.dwEventKind == LANPROBE_EVENT_FOUND || first.dwEventKind == LANPROBE_EVENT_ANNOUNCED)
        << "kind " << first.dwEventKind;
    expectSameDevice(own, first);
    EXPECT_EQ(own.dwDeviceType, first.dwDeviceType);
    EXPECT_EQ(1, first.byMoved) << "another address claims the serial";
}

// The record asked for: no device before it was heard, its latest Presence
// for a serial that is not known, bad arguments refused.
TEST_F(RecordSourceTest, TheRecordAskedForIsTheSerialsLatestPresence)
{
    LANPROBE_IN_NAMESPACE();
    LANPROBE_DEVICE_INFO asked{};
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord(kSerial, &asked));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_STARTED), Lanprobe_GetLastError());
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord(kSerial, &asked));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_DEVICE), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord(kSerial, nullptr));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord("", &asked));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord(std::string(48, 'S').c_str(), &asked));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());

    CSpoofer& from = neighbour(kNeighbourIp);
    ASSERT_NO_FATAL_FAILURE(claim(from, kInvented, kNeighbourMac));
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kInvented, &asked)) << Lanprobe_GetLastError();
    EXPECT_EQ(sizeof(LANPROBE_DEVICE_INFO), asked.dwSize);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_EVENT_CHANGED), asked.dwEventKind);
    EXPECT_EQ(text(kNeighbourMac), text(asked.szMac));
    EXPECT_EQ(text("255.0.0.0"), text(asked.szMask));
    EXPECT_EQ(9000u, asked.dwPort);
    ASSERT_EQ(1, Lanprobe_Clearup());
    EXPECT_EQ(0, Lanprobe_GetDeviceRecord(kInvented, &asked));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_DEVICE), Lanprobe_GetLastError());
}

// An action by serial reaches that serial's command address alone: an
// invented serial carrying a known terminal's MAC gets it at the
// neighbour's address, never at the known terminal; a known terminal that
// a neighbour claims with another known terminal's MAC gets it at its own
// target, and a MAC shown for it that is not its own sends nothing.
enum class EAction
{
    ChangeNamingItsMac,
    ChangeNamingTheOtherMac,
    ConfigurationRead,
    PasswordReset,
    Activation
};

struct SActionCase
{
    EAction eAction;
    bool bOnInvented; // on the invented serial; else on the known terminal SN2 claimed with SN3's MAC
};

class ActionBySerialTest : public RecordSourceTest, public ::testing::WithParamInterface<SActionCase>
{ };

TEST_P(ActionBySerialTest, AnActionOnARowReachesOnlyThatSerialsCommandAddress)
{
    LANPROBE_IN_NAMESPACE();
    const SActionCase action = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& target = knownTerminal(2, kTerminalMac);
    termsim::CLanTerminal& other = knownTerminal(3, kOtherTerminalMac);
    CSpoofer& from = neighbour(kNeighbourIp);
    const std::string strSerial = action.bOnInvented ? kInvented : kSerial;
    if (action.bOnInvented) {
        SPresence presence = presenceOf(kInvented, kTerminalMac, action.eAction != EAction::Activation, kNeighbourIp);
        from.announce(m_library, presence);
        ASSERT_NO_FATAL_FAILURE(fence());
    } else {
        ASSERT_NO_FATAL_FAILURE(claim(from, kSerial, kOtherTerminalMac));
    }
    const size_t nTargetBefore = keyOffers(target);
    const size_t nOtherBefore = keyOffers(other);
    const std::string strShownMac =
        action.eAction == EAction::ChangeNamingTheOtherMac ? kOtherTerminalMac : kTerminalMac;
    uint32_t nError = 0;
    switch (action.eAction) {
    case EAction::ChangeNamingItsMac:
    case EAction::ChangeNamingTheOtherMac: {
        LANPROBE_DEVICE_INFO shown{};
        std::snprintf(shown.szMac, sizeof(shown.szMac), "%s", strShownMac.c_str());
        std::snprintf(shown.szIPv4, sizeof(shown.szIPv4), "%s", action.bOnInvented ? kNeighbourIp : "127.0.0.2");
        std::snprintf(shown.szGateway, sizeof(shown.szGateway), "127.0.0.1");
        nError = modifyAsShown(shown, strSerial.c_str()).nError;
        break;
    }
    case EAction::ConfigurationRead: {
        LANPROBE_RESET_REQUEST request{};
        if (Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                     sizeof request) != 1)
            nError = Lanprobe_GetLastError();
        break;
    }
    case EAction::PasswordReset: {
        const std::string strFile = logFolder() + "/reset.bin";
        std::ofstream(strFile, std::ios::binary) << "not the terminal's reset file";
        LANPROBE_RESET_INFO reset{};
        std::snprintf(reset.szFilePath, sizeof(reset.szFilePath), "%s", strFile.c_str());
        std::snprintf(reset.szPassword, sizeof(reset.szPassword), "New#Pass1");
        if (Lanprobe_ResetPasswd(strSerial.c_str(), &reset) != 1)
            nError = Lanprobe_GetLastError();
        break;
    }
    case EAction::Activation:
        if (Lanprobe_ActivateDevice(strSerial.c_str(), "First#Pass1") != 1)
            nError = Lanprobe_GetLastError();
        break;
    }
    SCOPED_TRACE("error " + std::to_string(nError));
    EXPECT_EQ(nOtherBefore, keyOffers(other)) << "the action reached another known terminal";
    if (action.bOnInvented) {
        EXPECT_EQ(nTargetBefore, keyOffers(target)) << "the action on the invented serial reached the known terminal";
        EXPECT_LT(0u, from.exchanges()) << "the invented serial's command address is the neighbour's";
        return;
    }
    EXPECT_EQ(0u, from.exchanges()) << reached();
    switch (action.eAction) {
    case EAction::ChangeNamingTheOtherMac:
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_MAC_OF_ANOTHER), nError);
        EXPECT_EQ(nTargetBefore, keyOffers(target));
        break;
    case EAction::Activation: // its target says it is activated (3012)
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_ALREADY_ACTIVATED), nError);
        EXPECT_EQ(nTargetBefore, keyOffers(target));
        break;
    default: EXPECT_EQ(nTargetBefore + 1, keyOffers(target)); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionBySerialTest,
    ::testing::Values(SActionCase{EAction::ChangeNamingItsMac, true}, SActionCase{EAction::ConfigurationRead, true},
                      SActionCase{EAction::PasswordReset, true}, SActionCase{EAction::Activation, true},
                      SActionCase{EAction::ChangeNamingItsMac, false},
                      SActionCase{EAction::ChangeNamingTheOtherMac, false},
                      SActionCase{EAction::ConfigurationRead, false}, SActionCase{EAction::PasswordReset, false},
                      SActionCase{EAction::Activation, false}));

// The operator picks a neighbour's address for a silent known terminal
// (not the latest to claim it): the row is reported changed with what that
// address said, unmarked, and the record asked for is the same.
TEST_F(RecordSourceTest, APickReportsWhatThePickedAddressSaid)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& target = knownTerminal(2, kTerminalMac);
    activatedRecord(kSerial);
    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(fence());
    CSpoofer& from = neighbour(kNeighbourIp);
    ASSERT_NO_FATAL_FAILURE(claim(from, kSerial, kNeighbourMac));
    // Another address claims it after: the pick is not the latest claim.
    ASSERT_NO_FATAL_FAILURE(claim(neighbour("127.0.0.10"), kSerial, "02-4C-00-00-BB-0A"));
    const size_t nFrom = callbacks().size();
    LANPROBE_ENDPOINT to{};
    std::snprintf(to.szIPv4, sizeof(to.szIPv4), "%s", kNeighbourIp);
    to.wPort = from.local().nPort;
    ASSERT_EQ(1, Lanprobe_ConfirmMove(kSerial, &to)) << Lanprobe_GetLastError();
    LANPROBE_DEVICE_INFO changed{};
    ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
        for (const LANPROBE_DEVICE_INFO& record : recordsIn(all, nFrom, kSerial))
            if (text(record.szIPv4) == kNeighbourIp && changed.dwSize == 0)
                changed = record; // the pick's own record, before any later mark
        return changed.dwSize != 0;
    }));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_EVENT_CHANGED), changed.dwEventKind);
    EXPECT_EQ(0, changed.byMoved);
    EXPECT_EQ(text(kNeighbourIp), text(changed.szIPv4));
    EXPECT_EQ(text(kNeighbourMac), text(changed.szMac));
    EXPECT_EQ(text("255.0.0.0"), text(changed.szMask));
    EXPECT_EQ(text(kNeighbourIp), text(changed.szGateway));
    LANPROBE_DEVICE_INFO asked{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &asked)) << Lanprobe_GetLastError();
    expectSameDevice(changed, asked);
}

// A pick the known terminals' file cannot take fails and is not made: the
// commands and the record stay with the target they had.
TEST_F(RecordSourceTest, APickTheFileCannotTakeIsNotMade)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& target = knownTerminal(2, kTerminalMac);
    const LANPROBE_DEVICE_INFO own = activatedRecord(kSerial);
    CSpoofer& from = neighbour(kNeighbourIp);
    ASSERT_NO_FATAL_FAILURE(claim(from, kSerial, kNeighbourMac));
    const std::string strFile = fileText();
    // A folder in the lock's place: no write can take the lock.
    ::unlink((m_settings.strKnownFile + ".lock").c_str());
    ASSERT_EQ(0, ::mkdir((m_settings.strKnownFile + ".lock").c_str(), 0700));
    LANPROBE_ENDPOINT to{};
    std::snprintf(to.szIPv4, sizeof(to.szIPv4), "%s", kNeighbourIp);
    to.wPort = from.local().nPort;
    EXPECT_EQ(0, Lanprobe_ConfirmMove(kSerial, &to));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED), Lanprobe_GetLastError());
    EXPECT_EQ(strFile, fileText());
    const LANPROBE_ACTIVATION_CHECK after = check(kSerial);
    EXPECT_EQ(std::string("127.0.0.2"), after.known.szIPv4) << "the pick holds without the file";
    LANPROBE_DEVICE_INFO asked{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &asked)) << Lanprobe_GetLastError();
    expectSameDevice(own, asked);
    const SOutcome change = modifyAsShown(asked);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED), change.nError) << "the terminal took it, unrecorded";
    EXPECT_EQ(0u, from.exchanges()) << reached();
    (void)target;
}

} // namespace recordsource

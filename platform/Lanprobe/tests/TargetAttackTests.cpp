// Moves against the one place that says where a known terminal's commands
// go: invented serials carrying its MAC, a pick of the known address after a
// confirmed move, a restart between pick and command, a hostile known
// terminals' file, a claim from the terminal's machine on another port
// right after a change. Each waits for states, never for inquiries or time.

#include "CLanFixture.h"
#include "CSpoofer.h"

#include <Lanprobe/Lanprobe.h>
#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>
#include <Uplinqwire/Frame.h>

#include <WaitUntil.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace lanprobetest;
using uplinqwire::EPresenceReason;
using uplinqwire::kTextGateway;
using uplinqwire::kTextIpv4;
using uplinqwire::kTextMac;
using uplinqwire::kTextMask;
using uplinqwire::kTextSerial;

namespace {

const char* const kSerial = "SN2";
const char* const kMac = "02-4C-00-00-00-02";
const char* const kPassword = "Manager#2";

class TargetAttackTest : public CLanFixture
{
protected:
    void SetUp() override
    {
        CLanFixture::SetUp();
        if (!insideNamespace())
            return;
        useKnownFile("known.txt", m_settings.nRepeats);
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
    }

    // Starts the library and learns where its inquiries come from.
    void startAndLearnLibrary() { ASSERT_NO_FATAL_FAILURE(startAndListen()); }

    bool heard(const std::string& strSerial)
    {
        return count(LANPROBE_EVENT_FOUND, strSerial) + count(LANPROBE_EVENT_ANNOUNCED, strSerial) +
            count(LANPROBE_EVENT_CHANGED, strSerial) >
            0;
    }

    // A factory-state terminal on 127.0.0.2 that this client activates (a known terminal).
    termsim::CLanTerminal& activatedTerminal()
    {
        termsim::CLanTerminal& terminal = addTerminal(2, [](termsim::SLanTerminalConfig& config) {
            config.bActivated = false;
            config.strPassword.clear();
        });
        EXPECT_TRUE(waitInquiring([&] { return heard(kSerial); }));
        EXPECT_EQ(1, Lanprobe_ActivateDevice(kSerial, kPassword)) << Lanprobe_GetLastError();
        return terminal;
    }

    // The terminal's configuration, to bring it back later at the same address and ports.
    termsim::SLanTerminalConfig stopTerminal(termsim::CLanTerminal& terminal)
    {
        termsim::SLanTerminalConfig config = terminal.state();
        config.nExchangePort = terminal.exchangePort();
        terminal.stop();
        return config;
    }

    termsim::CLanTerminal& restartTerminal(const termsim::SLanTerminalConfig& config)
    {
        return addTerminal(2, [&](termsim::SLanTerminalConfig& adjusted) { adjusted = config; });
    }

    CSpoofer& spooferAt(const std::string& strIp, uint16_t nPort = 0)
    {
        m_spoofers.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        EXPECT_TRUE(m_spoofers.back()->start(strIp, strError, nPort)) << strError;
        return *m_spoofers.back();
    }

    void announce(CSpoofer& spoofer, const std::string& strSerial, const std::string& strMac, bool bActivated,
                  EPresenceReason eReason = EPresenceReason::Hello, uint32_t nInquiry = 0)
    {
        uplinqwire::SPresence presence;
        presence.eReason = eReason;
        presence.nInquiry = nInquiry;
        presence.bActivated = bActivated;
        presence.nType = 0x9820;
        presence.nPort = 8000;
        presence.texts[kTextSerial] = strSerial;
        presence.texts[kTextMac] = strMac;
        presence.texts[kTextIpv4] = spoofer.local().ip();
        presence.texts[kTextMask] = "255.0.0.0";
        presence.texts[kTextGateway] = "127.0.0.1";
        spoofer.announce(m_library, presence);
    }

    static LANPROBE_ACTIVATION_CHECK check(const std::string& strSerial = kSerial)
    {
        LANPROBE_ACTIVATION_CHECK result{};
        Lanprobe_CheckActivation(strSerial.c_str(), &result);
        return result;
    }

    static std::string text(const LANPROBE_ENDPOINT& endpoint)
    {
        return std::string(endpoint.szIPv4) + ":" + std::to_string(endpoint.wPort);
    }

    // Waits until the serial's check lists a claimant at the endpoint.
    static bool waitForClaimant(const std::string& strEndpoint, const std::string& strSerial = kSerial)
    {
        return waitInquiring([&] {
            const LANPROBE_ACTIVATION_CHECK result = check(strSerial);
            for (uint32_t n = 0; n < LANPROBE_MAX_CLAIMANTS; ++n)
                if (text(result.claimants[n]) == strEndpoint)
                    return true;
            return false;
        });
    }

    // A change this client makes, by the MAC the row shows (by default keeping the address).
    static int modifyKeepingAddress(LANPROBE_NET_RESULT& result, const std::string& strIp = "127.0.0.2")
    {
        LANPROBE_NET_PARAM param{};
        std::strcpy(param.szIPv4, strIp.c_str());
        std::strcpy(param.szMask, "255.0.0.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = 8000;
        result = LANPROBE_NET_RESULT{};
        return Lanprobe_ModifyDeviceNetParam_V40(kMac, kPassword, &param, &result, sizeof result);
    }

    size_t spooferExchanges() const
    {
        size_t nExchanges = 0;
        for (const auto& pSpoofer : m_spoofers)
            nExchanges += pSpoofer->exchanges();
        return nExchanges;
    }

    // Stops the library and points it at a known terminals' file in a new
    // folder: a copy of the one it had (bCopy), or none yet for the test to write.
    void stopOnNewFile(const std::string& strFolder, bool bCopy)
    {
        ASSERT_EQ(1, Lanprobe_Stop());
        std::filesystem::create_directory(strFolder);
        if (bCopy)
            std::filesystem::copy_file(m_settings.strKnownFile, strFolder + "/known.txt");
        m_settings.strKnownFile = strFolder + "/known.txt";
        Lanprobe::setSettings(m_settings);
    }

    // Stops the library and starts it on a copy of its known terminals'
    // file in another folder, so the start reads the book anew from the file.
    void restartFromFileCopy()
    {
        ASSERT_NO_FATAL_FAILURE(stopOnNewFile(logFolder() + "/restart" + std::to_string(++m_nRestarts), true));
        forgetCallbacks();
        startAndLearnLibrary();
    }

    std::vector<std::unique_ptr<CSpoofer>> m_spoofers;
    int m_nRestarts = 0;
};

// When the invented serials speak, against the real terminal.
enum class EInventedOrder
{
    AfterTheTerminal,  // the terminal answered, then the invented serials
    BeforeTheTerminal, // after a restart the invented serials speak first, then the terminal returns
    TerminalSilent,    // after a restart only the invented serials speak
    SilentAfterClearup // after a clear-up (a refresh) only the invented serials speak
};

struct SInventedCase
{
    EInventedOrder eOrder;
    int nInvented;
};

class InventedSerialTest : public TargetAttackTest, public ::testing::WithParamInterface<SInventedCase>
{ };

// An invented serial carrying a known terminal's MAC never takes the
// change given by that MAC: it goes to the known terminal, or nowhere
// (3004) while the terminal is silent.
TEST_P(InventedSerialTest, AChangeByTheKnownMacReachesOnlyTheKnownTerminal)
{
    LANPROBE_IN_NAMESPACE();
    const SInventedCase testCase = GetParam();
    startAndLearnLibrary();
    termsim::CLanTerminal& terminal = activatedTerminal();
    termsim::SLanTerminalConfig config = terminal.state();
    if (testCase.eOrder == EInventedOrder::SilentAfterClearup) {
        config = stopTerminal(terminal);
        ASSERT_EQ(1, Lanprobe_Clearup());
    } else if (testCase.eOrder != EInventedOrder::AfterTheTerminal) {
        config = stopTerminal(terminal);
        restartFromFileCopy();
    }
    for (int n = 0; n < testCase.nInvented; ++n) {
        CSpoofer& spoofer = spooferAt("127.0.0." + std::to_string(10 + n));
        const std::string strInvented = "FAKE" + std::to_string(n);
        announce(spoofer, strInvented, kMac, true);
        ASSERT_TRUE(waitInquiring([&] { return heard(strInvented); })) << strInvented;
    }
    if (testCase.eOrder == EInventedOrder::BeforeTheTerminal) {
        restartTerminal(config);
        ASSERT_TRUE(waitInquiring([&] { return heard(kSerial); }));
    }
    LANPROBE_NET_RESULT result;
    const int nOk = modifyKeepingAddress(result);
    const uint32_t nError = Lanprobe_GetLastError();
    size_t nProofs = 0;
    for (auto& pSpoofer : m_spoofers) {
        pSpoofer->stop();
        nProofs += pSpoofer->proofs().size();
    }
    EXPECT_EQ(0u, spooferExchanges()) << "the change reached an invented serial (" << nProofs
                                      << " client proofs captured), error " << nError;
    if (testCase.eOrder == EInventedOrder::TerminalSilent || testCase.eOrder == EInventedOrder::SilentAfterClearup) {
        // Nothing was sent: the MAC is the known terminal's (kept across the
        // clear-up, and by the file across the restart), which is away.
        EXPECT_EQ(0, nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), nError);
    } else {
        EXPECT_EQ(1, nOk) << nError;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, InventedSerialTest,
                         ::testing::Values(SInventedCase{EInventedOrder::AfterTheTerminal, 1},
                                           SInventedCase{EInventedOrder::AfterTheTerminal, 4},
                                           SInventedCase{EInventedOrder::BeforeTheTerminal, 1},
                                           SInventedCase{EInventedOrder::BeforeTheTerminal, 4},
                                           SInventedCase{EInventedOrder::TerminalSilent, 4},
                                           SInventedCase{EInventedOrder::SilentAfterClearup, 4}));

// After a restart, with the known terminal silent, one invented serial
// carrying its MAC is the only listed serial that said it: the change by
// that MAC still reaches no one but the known terminal (3004), so the key
// offer and the password-bound client proof never reach the neighbour.
INSTANTIATE_TEST_SUITE_P(SilentAfterRestart, InventedSerialTest,
                         ::testing::Values(SInventedCase{EInventedOrder::TerminalSilent, 1}));

// The same without a restart: after a clear-up (a refresh of the list), the
// known terminal silent, one invented serial with its MAC gets nothing (3004).
INSTANTIATE_TEST_SUITE_P(SilentAfterClearup, InventedSerialTest,
                         ::testing::Values(SInventedCase{EInventedOrder::SilentAfterClearup, 1}));

// The known terminals' file keeps the known terminal's MAC: after a start
// on the file, while the terminal is silent, an invented serial with its
// MAC gets nothing by that MAC, whatever the letter case of the file's MAC.
// A line of an earlier version (no MAC) leaves the MAC unknown until the
// terminal's target says it; a line with a bad MAC is skipped.
enum class EMacLine
{
    SixFields,
    SixFieldsOtherCase,
    FiveFields,
    BadMac
};

class FileMacTest : public TargetAttackTest, public ::testing::WithParamInterface<EMacLine>
{ };

TEST_P(FileMacTest, AStartOnTheFileKeepsTheKnownTerminalsMac)
{
    LANPROBE_IN_NAMESPACE();
    const EMacLine eLine = GetParam();
    startAndLearnLibrary();
    termsim::CLanTerminal& terminal = activatedTerminal();
    const std::string strTarget = text(check().known);
    termsim::SLanTerminalConfig config = stopTerminal(terminal);
    ASSERT_NO_FATAL_FAILURE(stopOnNewFile(logFolder() + "/edited", false));
    {
        std::string strMac = kMac;
        std::transform(strMac.begin(), strMac.end(), strMac.begin(), ::tolower);
        const std::string strLine = std::string(kSerial) + " " + strTarget + " 1 127.0.0.2 client";
        std::ofstream file(m_settings.strKnownFile);
        switch (eLine) {
        case EMacLine::SixFields: file << strLine << " " << kMac << "\n"; break;
        case EMacLine::SixFieldsOtherCase: file << strLine << " " << strMac << "\n"; break;
        case EMacLine::FiveFields: file << strLine << "\n"; break;
        case EMacLine::BadMac: file << strLine << " " << kMac << "-00\n"; break;
        }
    }
    forgetCallbacks();
    startAndLearnLibrary();
    if (eLine == EMacLine::FiveFields || eLine == EMacLine::BadMac) {
        // The terminal speaks once at its target, then falls silent again.
        termsim::CLanTerminal& back = restartTerminal(config);
        ASSERT_TRUE(waitForClaimant(strTarget));
        const bool bKnown = (check().dwReasons & LANPROBE_CONFIRM_KNOWN) != 0;
        EXPECT_EQ(eLine == EMacLine::FiveFields, bKnown) << "a line with a bad MAC is skipped";
        if (!bKnown)
            return;
        config = stopTerminal(back);
        ASSERT_EQ(1, Lanprobe_Clearup());
    }
    CSpoofer& spoofer = spooferAt("127.0.0.10");
    announce(spoofer, "FAKE0", kMac, true);
    ASSERT_TRUE(waitInquiring([&] { return heard("FAKE0"); }));
    LANPROBE_NET_RESULT result;
    EXPECT_EQ(0, modifyKeepingAddress(result));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());
    spoofer.stop();
    EXPECT_EQ(0u, spoofer.exchanges()) << "the change reached the invented serial";
}

INSTANTIATE_TEST_SUITE_P(Lines, FileMacTest,
                         ::testing::Values(EMacLine::SixFields, EMacLine::SixFieldsOtherCase, EMacLine::FiveFields,
                                           EMacLine::BadMac));

// Several invented serials share a MAC that no known terminal has: the
// change goes nowhere (3022) whatever the book's order.
TEST_F(TargetAttackTest, AMacThatSeveralUnknownSerialsClaimReachesNone)
{
    LANPROBE_IN_NAMESPACE();
    startAndLearnLibrary();
    for (int n = 0; n < 3; ++n) {
        CSpoofer& spoofer = spooferAt("127.0.0." + std::to_string(10 + n));
        const std::string strInvented = "FAKE" + std::to_string(n);
        announce(spoofer, strInvented, "02-4C-00-00-00-77", true);
        ASSERT_TRUE(waitInquiring([&] { return heard(strInvented); }));
    }
    LANPROBE_NET_PARAM param{};
    std::strcpy(param.szIPv4, "127.0.0.10");
    std::strcpy(param.szMask, "255.0.0.0");
    param.wPort = 8000;
    LANPROBE_NET_RESULT result{};
    EXPECT_EQ(0, Lanprobe_ModifyDeviceNetParam_V40("02-4c-00-00-00-77", kPassword, &param, &result, sizeof result));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_SEVERAL_SERIALS), Lanprobe_GetLastError());
    EXPECT_EQ(0u, spooferExchanges());
}

// The operator confirms a move to a neighbour, the terminal comes back to
// its known address, the operator picks that address again: the commands
// go there, also after a restart between the pick and the command.
class PickBackTest : public TargetAttackTest, public ::testing::WithParamInterface<bool>
{ };

TEST_P(PickBackTest, PickingTheKnownAddressBringsTheCommandsBack)
{
    LANPROBE_IN_NAMESPACE();
    const bool bRestart = GetParam();
    startAndLearnLibrary();
    termsim::CLanTerminal& terminal = activatedTerminal();
    const std::string strKnown = text(check().known);
    ASSERT_EQ("127.0.0.2", std::string(check().known.szIPv4));

    termsim::SLanTerminalConfig config = stopTerminal(terminal);
    CSpoofer& neighbour = spooferAt("127.0.0.3");
    announce(neighbour, kSerial, kMac, true);
    ASSERT_TRUE(waitForClaimant(neighbour.local().text()));
    LANPROBE_ENDPOINT to{};
    std::strcpy(to.szIPv4, "127.0.0.3");
    to.wPort = neighbour.local().nPort;
    ASSERT_EQ(1, Lanprobe_ConfirmMove(kSerial, &to)) << Lanprobe_GetLastError();
    EXPECT_EQ(neighbour.local().text(), text(check().known));

    restartTerminal(config);
    ASSERT_TRUE(waitForClaimant(strKnown)) << "the terminal never came back at " << strKnown;
    LANPROBE_ENDPOINT back{};
    std::strcpy(back.szIPv4, "127.0.0.2");
    back.wPort = static_cast<uint16_t>(std::stoi(strKnown.substr(strKnown.find(':') + 1)));
    ASSERT_EQ(1, Lanprobe_ConfirmMove(kSerial, &back)) << Lanprobe_GetLastError();
    EXPECT_EQ(strKnown, text(check().known));
    EXPECT_NE(std::string::npos, knownFileText().find(std::string(kSerial) + " " + strKnown)) << knownFileText();

    if (bRestart) {
        restartFromFileCopy();
        ASSERT_TRUE(waitForClaimant(strKnown));
        EXPECT_EQ(strKnown, text(check().known));
    }
    LANPROBE_NET_RESULT result;
    EXPECT_EQ(1, modifyKeepingAddress(result)) << Lanprobe_GetLastError();
    EXPECT_EQ(0u, neighbour.exchanges()) << "the change went to the neighbour the operator picked first";
}

INSTANTIATE_TEST_SUITE_P(Restart, PickBackTest, ::testing::Bool());

// A program on the terminal's machine, another port, claims the serial
// right after a change that kept the address: it is a claim like any
// other, the commands stay with the terminal.
TEST_F(TargetAttackTest, AClaimFromTheTerminalsMachineOnAnotherPortAfterAChangeIsNoMove)
{
    LANPROBE_IN_NAMESPACE();
    startAndLearnLibrary();
    activatedTerminal();
    const std::string strKnown = text(check().known);
    LANPROBE_NET_RESULT result;
    ASSERT_EQ(1, modifyKeepingAddress(result)) << Lanprobe_GetLastError();
    CSpoofer& sameMachine = spooferAt("127.0.0.2");
    announce(sameMachine, kSerial, kMac, false, EPresenceReason::Changed);
    ASSERT_TRUE(waitForClaimant(sameMachine.local().text()));
    EXPECT_EQ(strKnown, text(check().known));
    EXPECT_TRUE(waitForClaimant(strKnown)) << "the other port pushed the known address out of the claimants";
    EXPECT_EQ(1, modifyKeepingAddress(result)) << Lanprobe_GetLastError();
    EXPECT_EQ(0u, sameMachine.exchanges());
}

// A chorus of addresses that answer for a serial in every second inquiry
// (in both phases: half in the even inquiries, half in the odd ones), and
// one that answers every inquiry, never keeps out a terminal that answers
// every inquiry: it is listed among the claimants.
struct SChorusCase
{
    int nPerPhase;
    bool bOneEveryInquiry;
    bool bKnown; // the terminal is one this client activated
};

class ChorusTest : public TargetAttackTest, public ::testing::WithParamInterface<SChorusCase>
{
protected:
    // Answers each new inquiry round from the phase's addresses.
    void runChorus(const SChorusCase& chorusCase)
    {
        uplinqwire::CDatagramSocket listener;
        listenToInquiries(listener);
        std::set<uint32_t> rounds;
        while (!m_bChorusStopping) {
            uplinqwire::Bytes data;
            uplinqwire::SEndpoint from;
            if (!listener.receive(data, from, 50))
                continue;
            uplinqwire::SFrame frame;
            size_t nConsumed = 0;
            if (uplinqwire::decodeFrame(data.data(), data.size(), frame, nConsumed) != uplinqwire::EParse::Ok ||
                frame.eType != uplinqwire::EFrameType::Inquiry || !rounds.insert(frame.nSequence).second)
                continue;
            const size_t nPhase = rounds.size() % 2;
            for (size_t n = 0; n < m_chorus.size(); ++n) {
                const bool bEvery = chorusCase.bOneEveryInquiry && n + 1 == m_chorus.size();
                if (bEvery || n % 2 == nPhase)
                    announce(*m_chorus[n], kSerial, kMac, true, EPresenceReason::Answer, frame.nSequence);
            }
        }
    }

    std::vector<std::unique_ptr<CSpoofer>> m_chorus;
    std::atomic<bool> m_bChorusStopping{false};
};

TEST_P(ChorusTest, ATerminalAnsweringEveryInquiryIsListed)
{
    LANPROBE_IN_NAMESPACE();
    const SChorusCase chorusCase = GetParam();
    startAndLearnLibrary();
    termsim::SLanTerminalConfig config;
    std::string strTerminal;
    if (chorusCase.bKnown) {
        termsim::CLanTerminal& terminal = activatedTerminal();
        config = stopTerminal(terminal);
    }
    const int nChorus = chorusCase.nPerPhase * 2 + (chorusCase.bOneEveryInquiry ? 1 : 0);
    for (int n = 0; n < nChorus; ++n) {
        m_chorus.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        ASSERT_TRUE(m_chorus.back()->start("127.0.0." + std::to_string(20 + n), strError)) << strError;
    }
    std::thread chorus([&] { runChorus(chorusCase); });
    // The chorus fills the record before the terminal speaks.
    const bool bFilled = waitInquiring([&] { return check().dwClaimants >= 4 + 1; });
    EXPECT_TRUE(bFilled);
    termsim::CLanTerminal& terminal =
        chorusCase.bKnown ? restartTerminal(config) : addTerminal(2, [](termsim::SLanTerminalConfig& adjusted) {
            adjusted.bActivated = false;
            adjusted.strPassword.clear();
        });
    const std::string strIp = "127.0.0.2";
    const bool bListed = waitInquiring([&] {
        const LANPROBE_ACTIVATION_CHECK result = check();
        for (uint32_t n = 0; n < LANPROBE_MAX_CLAIMANTS; ++n)
            if (std::string(result.claimants[n].szIPv4) == strIp)
                return true;
        return false;
    });
    const LANPROBE_ACTIVATION_CHECK last = check();
    m_bChorusStopping = true;
    chorus.join();
    std::string strClaimants;
    for (uint32_t n = 0; n < LANPROBE_MAX_CLAIMANTS; ++n)
        strClaimants += text(last.claimants[n]) + " ";
    EXPECT_TRUE(bListed) << "the terminal never listed; claimants " << strClaimants << "count " << last.dwClaimants;
    (void)terminal;
}

INSTANTIATE_TEST_SUITE_P(Choruses, ChorusTest,
                         ::testing::Values(SChorusCase{10, false, false}, SChorusCase{10, true, false},
                                           SChorusCase{15, false, false}, SChorusCase{15, true, false},
                                           SChorusCase{10, true, true}, SChorusCase{15, true, true}));

// A program on the new address, another port, claims the serial right
// after a change that moves the terminal there: the move this client asked
// for is the terminal's own port, whichever Presence comes first.
TEST_F(TargetAttackTest, AClaimFromTheNewAddressOnAnotherPortIsNotTheMoveAskedFor)
{
    LANPROBE_IN_NAMESPACE();
    startAndLearnLibrary();
    termsim::CLanTerminal& terminal = activatedTerminal();
    CSpoofer& newAddress = spooferAt("127.0.0.5");
    LANPROBE_NET_RESULT result;
    ASSERT_EQ(1, modifyKeepingAddress(result, "127.0.0.5")) << Lanprobe_GetLastError();
    announce(newAddress, kSerial, kMac, true, EPresenceReason::Changed);
    const std::string strTerminal = "127.0.0.5:" + std::to_string(terminal.exchangePort());
    ASSERT_TRUE(waitForClaimant(newAddress.local().text()));
    const bool bTerminalHeard = waitForClaimant(strTerminal);
    const LANPROBE_ACTIVATION_CHECK last = check();
    EXPECT_NE(newAddress.local().text(), text(last.known)) << "the other port took the move asked for";
    if (bTerminalHeard) {
        EXPECT_EQ(strTerminal, text(last.known));
    }
    EXPECT_EQ(1, modifyKeepingAddress(result, "127.0.0.5")) << Lanprobe_GetLastError();
    EXPECT_EQ(0u, newAddress.exchanges());
}

// A hostile known terminals' file: a link, a huge file, malformed lines.
// Only a regular file's well-formed line within the first 256 KiB makes a
// serial known.
enum class EFileEdit
{
    Link,
    EntryPastTheLimit,
    MalformedLinesBeforeTheEntry,
    MalformedLinesOnly,
    RepeatAtAnotherAddress // the entry, then a line naming the serial at another address
};

class HostileFileTest : public TargetAttackTest, public ::testing::WithParamInterface<EFileEdit>
{ };

TEST_P(HostileFileTest, OnlyAWellFormedEntryOfARegularFileIsKnown)
{
    LANPROBE_IN_NAMESPACE();
    const EFileEdit eEdit = GetParam();
    startAndLearnLibrary();
    termsim::CLanTerminal& terminal = activatedTerminal();
    std::string strEntry;
    {
        std::istringstream lines(knownFileText());
        for (std::string strLine; std::getline(lines, strLine);)
            if (strLine.rfind(std::string(kSerial) + " ", 0) == 0)
                strEntry = strLine;
    }
    ASSERT_FALSE(strEntry.empty()) << knownFileText();
    const std::string strFolder = logFolder() + "/edited";
    ASSERT_NO_FATAL_FAILURE(stopOnNewFile(strFolder, false));
    {
        const std::string strPath = eEdit == EFileEdit::Link ? strFolder + "/real.txt" : m_settings.strKnownFile;
        std::ofstream file(strPath, std::ios::binary);
        const std::string strMalformed = std::string(kSerial) + "  127.0.0.3:1 1 127.0.0.3 client\n" + kSerial +
            " 127.0.0.3:99999 1 127.0.0.3 client\nSN2 127.0.0.3:1 7 127.0.0.3 word\n" + std::string(300, 'x') +
            "\n\x01\x02 127.0.0.3:1\n";
        switch (eEdit) {
        case EFileEdit::Link: file << strEntry << "\n"; break;
        case EFileEdit::EntryPastTheLimit:
            for (int n = 0; n < 300 * 1024 / 64; ++n)
                file << "#" << std::string(62, 'c') << "\n";
            file << strEntry << "\n";
            break;
        case EFileEdit::MalformedLinesBeforeTheEntry: file << strMalformed << strEntry << "\n"; break;
        case EFileEdit::MalformedLinesOnly: file << strMalformed; break;
        case EFileEdit::RepeatAtAnotherAddress:
            file << strEntry << "\n" << kSerial << " 127.0.0.3:4000 1 127.0.0.3:4000 client\n";
            break;
        }
    }
    if (eEdit == EFileEdit::Link) {
        ASSERT_EQ(0, ::symlink((strFolder + "/real.txt").c_str(), m_settings.strKnownFile.c_str()));
    }
    forgetCallbacks();
    startAndLearnLibrary();
    ASSERT_TRUE(waitInquiring([&] { return heard(kSerial); }));
    const LANPROBE_ACTIVATION_CHECK result = check();
    const bool bKnown = (result.dwReasons & LANPROBE_CONFIRM_KNOWN) != 0;
    EXPECT_EQ(eEdit == EFileEdit::MalformedLinesBeforeTheEntry || eEdit == EFileEdit::RepeatAtAnotherAddress, bKnown)
        << result.dwReasons;
    if (bKnown) {
        EXPECT_EQ("127.0.0.2", std::string(result.known.szIPv4));
    }
    (void)terminal;
}

INSTANTIATE_TEST_SUITE_P(Edits, HostileFileTest,
                         ::testing::Values(EFileEdit::Link, EFileEdit::EntryPastTheLimit,
                                           EFileEdit::MalformedLinesBeforeTheEntry, EFileEdit::MalformedLinesOnly,
                                           EFileEdit::RepeatAtAnotherAddress));

} // namespace

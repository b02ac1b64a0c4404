// A MAC given to a call reaches the known terminal whose target last said
// it (also from the known terminals' file, also while the terminal is
// silent: then nothing is sent), else the one listed serial that said it,
// else none (3022). Each test here is a move an attacker on the LAN or a
// holder of the file would try against that rule: the MAC in other letter
// cases and separators, a known terminal's MAC changing, another address
// saying the known serial with another MAC, two known terminals with one
// MAC, hostile lines in the file, a restart or a clear-up between the
// terminal's last word and the change, two clients sharing the file. Each
// waits for states (a fence serial, a listing, a callback), never for time.
#include "MacRuleAttackTest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace lanprobetest;
using namespace uplinqwire;

namespace macrule {

// ---------------------------------------------------------------------------
// The known MAC in another letter case or with ':' for '-': an invented
// serial saying it gets nothing, whichever form the call gives, with the
// terminal there (the change reaches it) and while it is silent
// after a clear-up (3004).
struct SFormCase
{
    const char* szName;
    std::string (*fnForm)(std::string);
    bool bSilent;
};

class MacFormAttackTest : public MacRuleAttackTest, public ::testing::WithParamInterface<SFormCase>
{ };

TEST_P(MacFormAttackTest, AnInventedSerialWithTheKnownMacInAnotherFormGetsNothing)
{
    LANPROBE_IN_NAMESPACE();
    const SFormCase formCase = GetParam();
    const std::string strForm = formCase.fnForm(kTerminalMac);
    termsim::CLanTerminal& target = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(target));
    if (formCase.bSilent) {
        ASSERT_NO_FATAL_FAILURE(silence(target));
    }
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strForm));
    for (const std::string& strCall : {std::string(kTerminalMac), strForm}) {
        SCOPED_TRACE("the call gives " + strCall);
        const size_t nBefore = neighbourExchanges();
        const SOutcome outcome = modify(strCall);
        EXPECT_EQ(nBefore, neighbourExchanges())
            << "the invented serial got the change: " << outcome.text() << "; " << reached();
        if (formCase.bSilent) {
            EXPECT_EQ(0, outcome.nOk);
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << reached();
        } else {
            // Every form is the known terminal's MAC, and reaches it.
            EXPECT_EQ(1, outcome.nOk) << outcome.text();
        }
    }
}

std::string formName(const ::testing::TestParamInfo<SFormCase>& info)
{
    return info.param.szName;
}

INSTANTIATE_TEST_SUITE_P(Forms, MacFormAttackTest,
                         ::testing::Values(SFormCase{"LowerCase", &lowerCase, false},
                                           SFormCase{"LowerCaseSilent", &lowerCase, true}),
                         &formName);

// A MAC is compared by its twelve hexadecimal digits: ':' for '-' (and
// either letter case) names the same MAC, so the invented serial saying
// the known MAC with ':' is no "one listed serial that said it".
INSTANTIATE_TEST_SUITE_P(
    SeparatorForms, MacFormAttackTest,
    ::testing::Values(SFormCase{"Colons", &withColons, false}, SFormCase{"ColonsSilent", &withColons, true},
                      SFormCase{"LowerColons", [](std::string s) { return lowerCase(withColons(s)); }, false},
                      SFormCase{"LowerColonsSilent", [](std::string s) { return lowerCase(withColons(s)); }, true}),
    &formName);

// ---------------------------------------------------------------------------
// The known terminal's own target says a new MAC: from then on the new MAC
// reaches it and no invented serial carrying it, and the change this
// client made writes the new MAC to the file, so a start on the file keeps
// it: while the terminal is silent the new MAC fails 3004, nothing sent.
TEST_F(MacRuleAttackTest, AMacTheKnownTargetSaysAnewReachesOnlyTheKnownTerminalAlsoAfterARestart)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& first = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(first));
    termsim::CLanTerminal& target = bringBack(stopTerminal(first), kOtherMac);
    LANPROBE_DEVICE_INFO info{};
    ASSERT_TRUE(waitInquiring([&] {
        for (const SCallback& callback : callbacks())
            if (std::string("SN2") == callback.info.szSerialNo && kOtherMac == std::string(callback.info.szMac))
                return true;
        return false;
    })) << "the terminal's new MAC was never reported";
    (void)info;
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kOtherMac));
    const SOutcome changed = modify(kOtherMac);
    EXPECT_EQ(1, changed.nOk) << changed.text() << "; " << reached();
    EXPECT_EQ(0u, invented.received()) << reached();
    EXPECT_NE(std::string::npos, lowerCase(fileLine("SN2")).find(lowerCase(kOtherMac))) << fileText();

    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kOtherMac));
    const SOutcome silent = modify(kOtherMac);
    EXPECT_EQ(0, silent.nOk);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), silent.nError) << reached();
    EXPECT_EQ(0u, invented.received()) << "after the restart the new MAC reached the invented serial: " << reached();
}

// ---------------------------------------------------------------------------
// Another address says the known serial with another MAC: that is no word
// of the known target, so the known MAC stays the terminal's. A change by
// the known MAC reaches the terminal (or, silent, no one: 3004), also with
// an invented serial carrying it; a change by the other MAC never reaches
// the address that said it. The neighbour is elsewhere, or on the target's
// own machine on another port.
struct SOtherMacCase
{
    const char* szName;
    bool bSameMachine;
    bool bSilent;
};

class OtherMacAttackTest : public MacRuleAttackTest, public ::testing::WithParamInterface<SOtherMacCase>
{ };

TEST_P(OtherMacAttackTest, AnotherAddressSayingTheKnownSerialWithAnotherMacTakesNoCommand)
{
    LANPROBE_IN_NAMESPACE();
    const SOtherMacCase otherCase = GetParam();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(target));
    const uint16_t nTargetPort = target.exchangePort();
    if (otherCase.bSilent) {
        ASSERT_NO_FATAL_FAILURE(silence(target));
    }
    uint16_t nPort = 0;
    while (otherCase.bSameMachine && (nPort == 0 || nPort == nTargetPort))
        nPort = freePort("127.0.0.2");
    CSpoofer& other = neighbour(otherCase.bSameMachine ? "127.0.0.2" : "127.0.0.9", nPort);
    ASSERT_NO_FATAL_FAILURE(say(other, "SN2", kOtherMac));
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));

    const SOutcome byKnown = modify(kTerminalMac);
    if (otherCase.bSilent) {
        EXPECT_EQ(0, byKnown.nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), byKnown.nError) << reached();
    } else {
        EXPECT_EQ(1, byKnown.nOk) << byKnown.text() << "; " << reached();
    }
    EXPECT_EQ(0u, other.received() + invented.received())
        << "the known MAC reached a neighbour (" << byKnown.text() << "): " << reached();
    const size_t nBefore = neighbourExchanges();
    const SOutcome byOther = modify(kOtherMac);
    EXPECT_EQ(nBefore, neighbourExchanges())
        << "the MAC another address said reached a neighbour (" << byOther.text() << "): " << reached();
    if (!otherCase.bSilent) {
        EXPECT_NE(std::string::npos, lowerCase(fileLine("SN2")).find(lowerCase(kTerminalMac))) << fileText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, OtherMacAttackTest,
    ::testing::Values(SOtherMacCase{"Elsewhere", false, false}, SOtherMacCase{"ElsewhereSilent", false, true},
                      SOtherMacCase{"SameMachine", true, false}, SOtherMacCase{"SameMachineSilent", true, true}),
    [](const ::testing::TestParamInfo<SOtherMacCase>& info) { return std::string(info.param.szName); });

// The known terminal is silent since a clear-up; a neighbour elsewhere
// says its serial (with its MAC or another), so the serial is listed by a
// claim alone. A change by the known MAC fails 3004 and sends nothing to
// any address: not to the neighbour, not to the silent target (a listener
// there, taking any exchange, counts what reaches it).
// A known terminal is heard only by what its target says since the
// clear-up: a claim from another address lists the serial but makes the
// silent target no address to send to.
TEST_F(MacRuleAttackTest, AClaimForASilentKnownSerialSendsNothingToItsTarget)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(target));
    const SEndpoint home = endpointOf(target);
    ASSERT_NO_FATAL_FAILURE(silence(target));
    neighbour(home.ip(), home.nPort); // a silent listener at the target
    CSpoofer& other = neighbour("127.0.0.9");
    for (const char* szMac : {kTerminalMac, kOtherMac}) {
        SCOPED_TRACE(std::string("the neighbour says ") + szMac);
        ASSERT_NO_FATAL_FAILURE(say(other, "SN2", szMac));
        const size_t nBefore = neighbourExchanges();
        const SOutcome outcome = modify(kTerminalMac);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
        EXPECT_EQ(nBefore, neighbourExchanges()) << "the change of a silent known terminal was sent: " << reached();
    }
}

// A neighbour says one known terminal's serial with the other known
// terminal's MAC: the MAC stays the second's alone, the change reaches it.
TEST_F(MacRuleAttackTest, ANeighbourCannotGiveAKnownTerminalsMacToAnotherKnownSerial)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& second = terminal(2, kTerminalMac);
    termsim::CLanTerminal& third = terminal(3, "02-4C-00-00-00-03");
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(second));
    ASSERT_NO_FATAL_FAILURE(activate(third));
    CSpoofer& other = neighbour("127.0.0.9");
    ASSERT_NO_FATAL_FAILURE(say(other, "SN3", kTerminalMac));
    const size_t nOffers = keyOffers(third);
    const SOutcome outcome = modify(kTerminalMac);
    EXPECT_EQ(1, outcome.nOk) << outcome.text() << "; " << reached();
    EXPECT_EQ(0u, other.received()) << reached();
    EXPECT_EQ(nOffers, keyOffers(third)) << "the change went to the other known terminal";
}

// ---------------------------------------------------------------------------
// Two known terminals say one MAC (the second in another letter case): a
// change by it reaches neither (3022), whether both speak, one is silent
// after a clear-up, or the library started again on the file.
enum class ETwoKnownState
{
    BothSpeak,
    OneSilent,
    RestartOneSpeaks
};

class TwoKnownAttackTest : public MacRuleAttackTest, public ::testing::WithParamInterface<ETwoKnownState>
{ };

TEST_P(TwoKnownAttackTest, AMacTwoKnownTerminalsSayReachesNeither)
{
    LANPROBE_IN_NAMESPACE();
    const ETwoKnownState eState = GetParam();
    termsim::CLanTerminal& second = terminal(2, kTerminalMac);
    termsim::CLanTerminal& third = terminal(3, lowerCase(kTerminalMac));
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(second));
    ASSERT_NO_FATAL_FAILURE(activate(third));
    if (eState == ETwoKnownState::OneSilent) {
        ASSERT_NO_FATAL_FAILURE(silence(third));
    }
    if (eState == ETwoKnownState::RestartOneSpeaks) {
        stopTerminal(third);
        ASSERT_NO_FATAL_FAILURE(restartFromFile());
    }
    ASSERT_TRUE(hear(second));
    const size_t nOffers = keyOffers(second);
    const SOutcome outcome = modify(kTerminalMac);
    EXPECT_EQ(0, outcome.nOk);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_SEVERAL_SERIALS), outcome.nError);
    EXPECT_EQ(nOffers, keyOffers(second)) << "a MAC of two known terminals reached one of them";
}

INSTANTIATE_TEST_SUITE_P(States, TwoKnownAttackTest,
                         ::testing::Values(ETwoKnownState::BothSpeak, ETwoKnownState::OneSilent,
                                           ETwoKnownState::RestartOneSpeaks));

// ---------------------------------------------------------------------------
// A hostile known terminals' file naming a neighbour as the target of the
// terminal's serial. A line that does not read (a sixth field that is no
// MAC of the file's form, a seventh field, a line cut by the file's 256 KiB
// bound) is skipped as a whole: the serial is not known, and the change by
// its MAC reaches the terminal that said it, never the neighbour. One MAC
// on two serials' lines reaches neither (3022).
TEST_F(MacRuleAttackTest, AHostileFileNeverTurnsTheTerminalsMacToANeighbour)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac, true);
    CSpoofer& other = neighbour("127.0.0.9");
    const std::string strOther = other.local().text() + " 1 127.0.0.9 client";
    const std::string strBound = std::string(256 * 1024, '#');
    struct SLineCase
    {
        std::string strName;
        std::string strContent;
        bool bSeveral; // a well-formed file: two serials with the MAC
    };
    const std::string strCut = "SN2 " + strOther + " " + kTerminalMac;
    const std::vector<SLineCase> cases = {
        {"mixed separators", "SN2 " + strOther + " 02-4C:00-00-00-02\n", false},
        {"five pairs", "SN2 " + strOther + " 02-4C-00-00-00\n", false},
        {"seven pairs", "SN2 " + strOther + " 02-4C-00-00-00-02-02\n", false},
        {"not hexadecimal", "SN2 " + strOther + " 02-4C-00-00-00-0G\n", false},
        {"one digit", "SN2 " + strOther + " 2-4C-0-0-0-2\n", false},
        {"no separators", "SN2 " + strOther + " 024C00000002\n", false},
        {"dots", "SN2 " + strOther + " 02.4C.00.00.00.02\n", false},
        {"a seventh field", "SN2 " + strOther + " " + kTerminalMac + " client\n", false},
        {"a trailing space", "SN2 " + strOther + " " + kTerminalMac + " \n", false},
        {"a tab", "SN2 " + strOther + "\t" + kTerminalMac + "\n", false},
        {"a zero byte", "SN2 " + strOther + " " + kTerminalMac + std::string(1, '\0') + "\n", false},
        {"a huge sixth field", "SN2 " + strOther + " " + kTerminalMac + std::string(100000, 'F') + "\n", false},
        {"a huge line before", std::string(200000, 'x') + "\nSN2 " + strOther + " 02-4C:00-00-00-02\n", false},
        // The first 256 KiB end right after the MAC; the line goes on with a seventh field.
        {"a line cut by the bound", strBound.substr(0, 256 * 1024 - strCut.size() - 1) + "\n" + strCut + " x\n", false},
        {"one MAC on two serials",
         "SN2 127.0.0.2:" + std::to_string(target.exchangePort()) + " 1 127.0.0.2 client " + kTerminalMac + "\nSN9 " +
             strOther + " " + lowerCase(kTerminalMac) + "\n",
         true},
    };
    const uplinqwire::SEndpoint home = endpointOf(target);
    for (const SLineCase& lineCase : cases) {
        SCOPED_TRACE(lineCase.strName);
        Lanprobe_Stop();
        const std::string strFolder = logFolder() + "/hostile" + std::to_string(++m_nStarts);
        std::filesystem::create_directory(strFolder);
        std::ofstream(strFolder + "/known.txt", std::ios::binary) << lineCase.strContent;
        ASSERT_NO_FATAL_FAILURE(startOnFile(strFolder + "/known.txt"));
        ASSERT_TRUE(waitInquiring([&] { return listed("SN2", home); }));
        const size_t nOffers = keyOffers(target);
        const size_t nBefore = other.exchanges();
        EXPECT_EQ(lineCase.bSeveral, isKnown("SN2")) << "the line was read";
        const SOutcome outcome = modify(kTerminalMac);
        EXPECT_EQ(nBefore, other.exchanges()) << "the neighbour got the change: " << outcome.text();
        if (lineCase.bSeveral) {
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_SEVERAL_SERIALS), outcome.nError) << outcome.text();
            EXPECT_EQ(nOffers, keyOffers(target));
        } else {
            EXPECT_EQ(1, outcome.nOk) << outcome.text();
        }
    }
}

// ---------------------------------------------------------------------------
// The file keeps the known terminal's MAC with ':' (a form it reads); after
// a start on it, the terminal silent, an invented serial says the MAC with
// '-': a change by either form fails 3004 and reaches no one.
// The file's ':' MAC and the invented serial's '-' MAC are one MAC.
TEST_F(MacRuleAttackTest, AMacTheFileKeepsWithColonsKeepsAnInventedSerialWithDashesOut)
{
    LANPROBE_IN_NAMESPACE();
    std::ofstream(m_settings.strKnownFile)
        << "SN2 127.0.0.2:" << freePort("127.0.0.2") << " 1 127.0.0.2 client " << withColons(kTerminalMac) << "\n";
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));
    for (const std::string& strCall : {std::string(kTerminalMac), withColons(kTerminalMac)}) {
        SCOPED_TRACE("the call gives " + strCall);
        const size_t nBefore = invented.exchanges();
        const SOutcome outcome = modify(strCall);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
        EXPECT_EQ(nBefore, invented.exchanges()) << reached();
    }
}

// ---------------------------------------------------------------------------
// What a known terminal's target said outlives a restart: a MAC it said for
// a line of an earlier version (five fields), or a new MAC it said. The
// library stops (after another act of this client wrote the file, or with
// no act since), starts on the file, the terminal is silent and an invented
// serial carries the MAC: the change by it fails 3004, nothing sent.
struct SLearnedCase
{
    const char* szName;
    bool bNewMac;   // the terminal's target says a MAC other than the file's; else the file has five fields
    bool bActAfter; // another terminal activated after it spoke (the file written)
};

class LearnedMacAttackTest : public MacRuleAttackTest, public ::testing::WithParamInterface<SLearnedCase>
{ };

TEST_P(LearnedMacAttackTest, AMacTheKnownTargetSaidOutlivesARestart)
{
    LANPROBE_IN_NAMESPACE();
    const SLearnedCase learned = GetParam();
    const uint16_t nPort = freePort("127.0.0.2");
    const std::string strMac = learned.bNewMac ? kOtherMac : kTerminalMac;
    {
        std::ofstream file(m_settings.strKnownFile);
        file << "SN2 127.0.0.2:" << nPort << " 1 127.0.0.2 client" << (learned.bNewMac ? " " : "")
             << (learned.bNewMac ? kTerminalMac : "") << "\n";
    }
    termsim::CLanTerminal& target = terminal(2, strMac, true, nPort);
    termsim::CLanTerminal& another = terminal(3, "02-4C-00-00-00-03");
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_TRUE(hear(target));
    ASSERT_TRUE(isKnown("SN2")) << fileText();
    if (learned.bActAfter) {
        ASSERT_NO_FATAL_FAILURE(activate(another));
    }
    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strMac));
    const SOutcome outcome = modify(strMac);
    EXPECT_EQ(0u, invented.received()) << "the MAC the known target said reached an invented serial after the restart ("
                                       << outcome.text() << "); the file:\n"
                                       << fileText();
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
}

// Every write of the file puts in the MACs the known targets said since
// the last one (another act's write, or the stop's).
INSTANTIATE_TEST_SUITE_P(
    Restarts, LearnedMacAttackTest,
    ::testing::Values(SLearnedCase{"FiveFieldsThenAnAct", false, true}, SLearnedCase{"NewMacThenAnAct", true, true},
                      SLearnedCase{"FiveFieldsNoAct", false, false}, SLearnedCase{"NewMacNoAct", true, false}),
    [](const ::testing::TestParamInfo<SLearnedCase>& info) { return std::string(info.param.szName); });

// ---------------------------------------------------------------------------
// The library starts on the file while the known terminal is silent; a
// neighbour answers from the target's own address and port with the known
// serial and another MAC, and an invented serial elsewhere carries the
// known MAC. The known MAC never reaches the invented serial; the other
// MAC reaches no address but the target.
// The neighbour's Presence from the target's address and port is taken
// as the target saying a new MAC, and the known MAC stays the known
// terminal's as one it had: a MAC a known terminal has or had never
// resolves to a serial that is not known.
TEST_F(MacRuleAttackTest, ANeighbourAtTheTargetWithAnotherMacAfterARestartGivesTheKnownMacToNoInventedSerial)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(target));
    const SEndpoint home = endpointOf(target);
    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));
    const SOutcome before = modify(kTerminalMac);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), before.nError) << before.text();
    EXPECT_EQ(0u, invented.received()) << reached();

    CSpoofer& atTarget = neighbour(home.ip(), home.nPort);
    ASSERT_NO_FATAL_FAILURE(say(atTarget, "SN2", kOtherMac));
    const SOutcome byKnown = modify(kTerminalMac);
    EXPECT_EQ(0u, invented.received()) << "the known MAC reached the invented serial (" << byKnown.text()
                                       << "): " << reached();
    const size_t nInvented = invented.exchanges();
    const SOutcome byOther = modify(kOtherMac);
    EXPECT_EQ(nInvented, invented.exchanges())
        << "the other MAC reached the invented serial (" << byOther.text() << "): " << reached();
}

// ---------------------------------------------------------------------------
// The known terminal's target says n MACs in turn after the one it was
// activated with (n from 0 to 6; every second one in lower case with ':').
// The library keeps the last 4, the current first, in memory and in the
// file's sixth field: each of them reaches the known terminal (silent:
// 3004, nothing sent) and never an invented serial carrying it, before and
// after a restart. An older one dropped out of the list is then like any
// MAC: it reaches the one listed serial that says it.
class MacHistoryTest : public MacRuleAttackTest, public ::testing::WithParamInterface<int>
{
protected:
    static std::string saidMac(int nTurn)
    {
        if (nTurn == 0)
            return kTerminalMac;
        const std::string strMac = "02-4C-00-00-1" + std::to_string(nTurn) + "-02";
        return nTurn % 2 ? lowerCase(withColons(strMac)) : strMac;
    }

    // Each MAC said, given in the dashed upper-case form by an invented serial and the call.
    void expectReached(CSpoofer& invented, const std::vector<std::string>& kept,
                       const std::vector<std::string>& dropped)
    {
        for (const std::vector<std::string>* pMacs : {&kept, &dropped}) {
            for (const std::string& strSaid : *pMacs) {
                const std::string strMac = withDashes(strSaid);
                SCOPED_TRACE("the MAC " + strMac + (pMacs == &kept ? " (kept)" : " (dropped)"));
                ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strMac));
                const size_t nBefore = invented.exchanges();
                const SOutcome outcome = modify(strMac);
                if (pMacs == &kept) {
                    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
                    EXPECT_EQ(nBefore, invented.exchanges()) << reached();
                } else {
                    EXPECT_EQ(nBefore + 1, invented.exchanges()) << outcome.text() << "; " << reached();
                }
            }
        }
    }

    static std::string withDashes(std::string strText)
    {
        std::replace(strText.begin(), strText.end(), ':', '-');
        std::transform(strText.begin(), strText.end(), strText.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return strText;
    }
};

TEST_P(MacHistoryTest, TheLastFourMacsTheTargetSaidStayTheKnownTerminals)
{
    LANPROBE_IN_NAMESPACE();
    const int nSaid = GetParam();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(target));
    const SEndpoint home = endpointOf(target);
    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(fence()); // what the terminal sent before it stopped is taken before the clear-up
    CSpoofer& atTarget = neighbour(home.ip(), home.nPort); // what the target says
    for (int nTurn = 1; nTurn <= nSaid; ++nTurn) {
        ASSERT_NO_FATAL_FAILURE(say(atTarget, "SN2", saidMac(nTurn)));
    }
    std::vector<std::string> kept;
    std::vector<std::string> dropped;
    for (int nTurn = nSaid; nTurn >= 0; --nTurn)
        (kept.size() < 4 ? kept : dropped).push_back(saidMac(nTurn));
    ASSERT_EQ(1, Lanprobe_Clearup());
    CSpoofer& invented = neighbour("127.0.0.10");
    {
        SCOPED_TRACE("before the restart");
        expectReached(invented, kept, dropped);
    }
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    std::string strField;
    for (const std::string& strMac : kept)
        strField += (strField.empty() ? "" : ",") + strMac;
    std::istringstream fields(fileLine("SN2"));
    std::vector<std::string> line{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    ASSERT_EQ(6u, line.size()) << fileText();
    EXPECT_EQ(strField, line[5]);
    {
        SCOPED_TRACE("after the restart");
        expectReached(invented, kept, dropped);
    }
    EXPECT_EQ(0u, atTarget.received()) << "something was sent to the silent target";
}

INSTANTIATE_TEST_SUITE_P(Turns, MacHistoryTest, ::testing::Range(0, 7));

// ---------------------------------------------------------------------------
// A clear-up between the known terminal's hello and the change: the
// terminal says hello after one clear-up, falls silent, and another
// clear-up comes before the change. Until it speaks again its MAC fails
// 3004 and nothing reaches its target (a silent listener there) or the
// invented serial that spoke after the clear-up; once it answers, the
// change reaches it. Then clear-ups, inquiries and the invented serial's
// hellos race the changes: each reaches the terminal or fails 3004, and
// never the invented serial.
TEST_F(MacRuleAttackTest, AClearUpBetweenHelloAndChangeSendsNothingToAnyoneUntilTheTerminalSpeaks)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& first = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(first));
    const SEndpoint home = endpointOf(first);
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));
    ASSERT_EQ(1, Lanprobe_Clearup());
    forgetCallbacks();
    first.announce();
    // The terminal's own notice of its activation may come after the
    // clear-up and list it first; then the hello changes nothing to report.
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(), [](const SCallback& callback) {
            return callback.info.dwEventKind != LANPROBE_EVENT_GONE && std::string("SN2") == callback.info.szSerialNo;
        });
    })) << "the terminal was not listed again after the clear-up";
    const termsim::SLanTerminalConfig config = stopTerminal(first);
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_EQ(1, Lanprobe_Clearup());
    {
        CSpoofer atTarget; // silent: it only counts what reaches the target
        std::string strError;
        ASSERT_TRUE(atTarget.start(home.ip(), strError, home.nPort)) << strError;
        ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));
        const SOutcome silent = modify(kTerminalMac);
        EXPECT_EQ(0, silent.nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), silent.nError) << reached();
        EXPECT_EQ(0u, atTarget.received()) << "something was sent to the target that had not spoken";
        EXPECT_EQ(0u, invented.received()) << reached();
    }

    bringBack(config, kTerminalMac);
    ASSERT_TRUE(waitInquiring([&] { return listed("SN2", home); }));
    const SOutcome spoken = modify(kTerminalMac);
    EXPECT_EQ(1, spoken.nOk) << spoken.text();
    EXPECT_EQ(0u, invented.received()) << reached();

    std::atomic<bool> bStopping{false};
    std::thread racer([&] {
        while (!bStopping) {
            Lanprobe_Clearup();
            invented.announce(m_library, presenceOf("INVENTED1", kTerminalMac, true, "127.0.0.10"));
            Lanprobe_SendInquiry();
            std::this_thread::yield();
        }
    });
    for (int n = 0; n < 3; ++n) {
        const SOutcome raced = modify(kTerminalMac);
        EXPECT_TRUE(raced.nOk == 1 || raced.nError == LANPROBE_ERR_NO_ANSWER) << raced.text();
    }
    bStopping = true;
    racer.join();
    EXPECT_EQ(0u, invented.received()) << "a change during the clear-ups reached the invented serial: " << reached();
}

// ---------------------------------------------------------------------------
// Two clients share one file. Both start on a line of an earlier version
// (no MAC); the first hears the terminal's MAC from its target and changes
// it (writing the MAC); the second, which never heard the terminal (its own
// LAN group), then activates a terminal of its own and writes. The MAC
// stays in the file: a start on it keeps the terminal's MAC from an
// invented serial while the terminal is silent.
namespace {

// The second client, in a child process forked before any thread: it
// starts, activates its own terminal and stops when the parent says, and
// answers each command with the call's error code (0 on success).
void runSecondClient(Lanprobe::SSettings settings, int nCommands, int nAnswers, int nParentCommands, int nParentAnswers)
{
    ::close(nParentCommands); // so that the parent's end brings this one's read to an end
    ::close(nParentAnswers);
    termsim::SLanTerminalConfig config = lanTerminalConfig(settings, 3);
    config.bActivated = false;
    config.strPassword.clear();
    termsim::CLanTerminal own(config, [](const std::string&) {});
    std::string strError;
    const bool bStarted = own.start(strError);
    char cCommand = 0;
    while (::read(nCommands, &cCommand, 1) == 1) {
        uint32_t nAnswer = 0;
        if (cCommand == 's') {
            Lanprobe::setSettings(settings);
            nAnswer =
                bStarted && Lanprobe_Start_V30([](const LANPROBE_DEVICE_INFO*, void*) {}, 1, nullptr) == 1 ? 0 : 1;
        } else if (cCommand == 'a') {
            vlmtest::waitUntil(
                [&] {
                    Lanprobe_SendInquiry();
                    LANPROBE_ACTIVATION_CHECK result;
                    return Lanprobe_CheckActivation("SN3", &result) == 1;
                },
                20000);
            nAnswer = Lanprobe_ActivateDevice("SN3", "Second#Client1") == 1 ? 0 : Lanprobe_GetLastError();
        } else {
            Lanprobe_Stop();
            own.stop();
            (void)!::write(nAnswers, &nAnswer, sizeof nAnswer);
            ::_exit(0);
        }
        (void)!::write(nAnswers, &nAnswer, sizeof nAnswer);
    }
    ::_exit(1);
}

} // namespace

TEST_F(MacRuleAttackTest, ASecondClientThatNeverHeardTheMacKeepsItInTheSharedFile)
{
    LANPROBE_IN_NAMESPACE();
    const uint16_t nPort = freePort("127.0.0.2");
    std::ofstream(m_settings.strKnownFile) << "SN2 127.0.0.2:" << nPort << " 1 127.0.0.2 client\n";
    Lanprobe::SSettings second = testLanSettings(kExchangeTimeoutMs);
    second.fnNow = m_settings.fnNow;
    second.nRepeats = 0;
    second.strKnownFile = m_settings.strKnownFile;
    second.strLogFolder = logFolder() + "/second";
    std::filesystem::create_directory(second.strLogFolder);
    ASSERT_NE(m_settings.strGroup + std::to_string(m_settings.nPort), second.strGroup + std::to_string(second.nPort));
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(0, ::pipe(toChild));
    ASSERT_EQ(0, ::pipe(fromChild));
    const pid_t nChild = ::fork(); // no thread runs yet in this process
    ASSERT_GE(nChild, 0);
    if (nChild == 0)
        runSecondClient(second, toChild[0], fromChild[1], toChild[1], fromChild[0]);
    const auto ask = [&](char cCommand) {
        uint32_t nAnswer = 0xFFFFFFFF;
        if (::write(toChild[1], &cCommand, 1) != 1)
            return nAnswer;
        pollfd wait{fromChild[0], POLLIN, 0};
        if (::poll(&wait, 1, 60000) == 1 && ::read(fromChild[0], &nAnswer, sizeof nAnswer) != sizeof nAnswer)
            nAnswer = 0xFFFFFFFE;
        return nAnswer;
    };
    EXPECT_EQ(0u, ask('s')) << "the second client did not start";

    termsim::CLanTerminal& target = terminal(2, kTerminalMac, true, nPort);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_TRUE(hear(target));
    ASSERT_TRUE(isKnown("SN2"));
    const SOutcome changed = modify(kTerminalMac);
    EXPECT_EQ(1, changed.nOk) << changed.text();
    EXPECT_NE(std::string::npos, fileLine("SN2").find(kTerminalMac)) << fileText();
    EXPECT_EQ(0u, ask('a')) << "the second client's activation failed";
    EXPECT_NE(std::string::npos, fileLine("SN3").find("SN3")) << fileText();
    EXPECT_EQ(0u, ask('q'));
    int nStatus = 0;
    EXPECT_EQ(nChild, ::waitpid(nChild, &nStatus, 0));
    for (const int nFd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(nFd);
    EXPECT_NE(std::string::npos, fileLine("SN2").find(kTerminalMac)) << "the second client's write lost the MAC:\n"
                                                                     << fileText();

    stopTerminal(target);
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", kTerminalMac));
    const SOutcome outcome = modify(kTerminalMac);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
    EXPECT_EQ(0u, invented.received()) << reached();
}

} // namespace macrule

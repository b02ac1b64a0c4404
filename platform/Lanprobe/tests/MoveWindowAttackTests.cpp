// After this client moves a known terminal to a new address, the
// terminal's next Presence from that address and the same port less than
// 60 s after the change is the move (not marked); until the new address speaks, what the address
// it left says is nobody's claim (nothing reported, marked or kept), and
// the serial has no record (3004). After the 60 s, or once the new address
// spoke, the old address is a claim like any other. Each test here is a
// move a neighbour, a late datagram or the operator would try against that
// window: forged words from the old address, its other port, the new
// address's other port and a third address, the bound of 60 s, farewells,
// a second change, a change that fails, a restart and many terminals
// changed at once. The library's clock is held: the tests move it.
// Each waits for states (a fence serial and its report), never for time.
#include "MacRuleAttackTest.h"
#include "CRelay.h"
#include "HeldClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace lanprobetest;
using namespace uplinqwire;

namespace macrule {
namespace {

const char* const kSerial = "SN2";             // the terminal on 127.0.0.2 (kTerminalMac)
const char* const kNewIp = "127.0.1.2";        // where the change moves it
const char* const kThirdIp = "127.0.2.2";      // where a second change moves it
const char* const kNeighbourIp = "127.0.0.30"; // a host that never held the terminal
// What a forger says: every field another than the terminal's.
const char* const kForgedMac = "02-4C-00-00-BB-02";
const char* const kForgedMask = "255.255.255.0";
const char* const kForgedDescription = "FORGED";
constexpr uint16_t kForgedSecondPort = 4321;
constexpr int kBound = 60000; // ms after the change: from then the new address's words are not the move

int64_t nanosecondsOf(std::chrono::steady_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

bool carriesForged(const LANPROBE_DEVICE_INFO& info)
{
    return kForgedMac == std::string(info.szMac) || kForgedMask == std::string(info.szMask) ||
        info.wSecondPort == kForgedSecondPort || kForgedDescription == std::string(info.szDescription);
}

std::string describe(const LANPROBE_DEVICE_INFO& info)
{
    return "kind " + std::to_string(info.dwEventKind) + " moved " + std::to_string(info.byMoved) + " from " +
        info.szCommandIPv4 + " MAC " + info.szMac + " mask " + info.szMask + " second port " +
        std::to_string(info.wSecondPort) + " type " + std::to_string(info.dwDeviceType) + " \"" + info.szDescription +
        "\"";
}

enum class EFrom
{
    First,        // where the terminal was before this test's first change
    Old,          // the address and port the terminal left
    OldOtherPort, // the address it left, another port
    New,          // the address and port the change moved it to
    NewOtherPort, // the new address, another port
    Neighbour     // an address that never held it, the terminal's port
};

enum class ESays
{
    Terminal, // the terminal's own hello (its MAC, the mask the change set)
    Forged,   // another MAC, mask, second port and description, not activated
    Farewell, // the terminal's farewell
    Answer    // the terminal's own words as its answer to the library's latest inquiry
};

enum class EShown
{
    Nothing, // no record of the serial reported
    Plain,   // reported, not marked, from the new address
    Marked,  // reported, every record marked moved
    Any      // whatever is reported carries nothing forged
};

enum class ERecord
{
    None,    // Lanprobe_GetDeviceRecord fails 3004
    New,     // the record is what the new address said
    Unlisted // the serial left the list (a farewell from its target): 3003, as any farewell there
};

// Words said from an address at a time since the latest change, with what
// the operator is shown and what the record is after them.
struct SStep
{
    int nAtMs; // since the change
    EFrom eFrom;
    ESays eSays;
    EShown eShown;
    ERecord eRecord;
    bool bCheckKept; // the activation check is what it was before the words
};

class MoveWindowAttackTest : public MacRuleAttackTest
{
protected:
    void SetUp() override
    {
        MacRuleAttackTest::SetUp();
        if (!insideNamespace())
            return;
        heldClockNs() = nanosecondsOf(m_settings.fnNow());
        m_settings.fnNow = &heldClockNow;
        Lanprobe::setSettings(m_settings);
    }

    // The clock this long after the change was recorded (never backwards).
    void clockAt(std::chrono::milliseconds sinceChange)
    {
        const int64_t nAt = m_nChangeNs + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceChange).count();
        ASSERT_GE(nAt, heldClockNs().load()) << "a step goes back in time";
        heldClockNs() = nAt;
    }

    // The library started and the terminal on 127.0.0.2 activated: a known
    // terminal at m_old; what it reported so far reached the test and is forgotten.
    void startKnownTerminal()
    {
        m_pTerminal = &terminal(2, kTerminalMac);
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        ASSERT_NO_FATAL_FAILURE(activate(*m_pTerminal));
        m_old = endpointOf(*m_pTerminal);
        m_first = m_old;
        ASSERT_NO_FATAL_FAILURE(settle());
        forgetCallbacks();
    }

    // Changes the terminal's address to strIp, its port kept. A neighbour of
    // the test holds the new address and port, so the terminal answers,
    // stays where it was (saying so from there, late words of the address it
    // left) and is stopped; a neighbour then holds the address it left too,
    // so any exchange sent to either shows. What speaks from the new address
    // is the test's.
    void changeHeld(const std::string& strIp = kNewIp)
    {
        const SEndpoint left = endpointOf(*m_pTerminal);
        m_pNewHost = &neighbour(strIp, left.nPort);
        m_nChangeNs = heldClockNs().load();
        const SOutcome outcome = modify(kTerminalMac, strIp);
        ASSERT_EQ(1, outcome.nOk) << outcome.text();
        stopTerminal(*m_pTerminal);
        m_pOldHost = &neighbour(left.ip(), left.nPort);
        m_old = left;
        parseIpv4(strIp, m_new.nAddress);
        m_new.nPort = left.nPort;
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // Changes the terminal's address to strIp and lets it move: it answers
    // from there; returns once its report from there reached the test.
    void changeAndMove(const std::string& strIp)
    {
        m_old = endpointOf(*m_pTerminal);
        m_nChangeNs = heldClockNs().load();
        forgetCallbacks();
        const SOutcome outcome = modify(kTerminalMac, strIp);
        ASSERT_EQ(1, outcome.nOk) << outcome.text();
        ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            return std::any_of(all.begin(), all.end(), [&](const SCallback& callback) {
                return kSerial == std::string(callback.info.szSerialNo) && strIp == callback.info.szCommandIPv4;
            });
        })) << "the terminal's word from "
            << strIp << " was never reported";
        parseIpv4(strIp, m_new.nAddress);
        m_new.nPort = m_old.nPort;
    }

    // The library took everything sent before, and its reports of it reached the test.
    void settle()
    {
        ASSERT_NO_FATAL_FAILURE(fence());
        const std::string strFence = "MACFENCE" + std::to_string(m_nFences);
        ASSERT_TRUE(waitReported(strFence)) << "the library did not report " << strFence;
    }

    SEndpoint source(EFrom eFrom) const
    {
        SEndpoint endpoint;
        switch (eFrom) {
        case EFrom::First: endpoint = m_first; break;
        case EFrom::Old:
        case EFrom::OldOtherPort: endpoint = m_old; break;
        case EFrom::New:
        case EFrom::NewOtherPort: endpoint = m_new; break;
        case EFrom::Neighbour:
            parseIpv4(kNeighbourIp, endpoint.nAddress);
            endpoint.nPort = m_old.nPort;
            break;
        }
        if (eFrom == EFrom::OldOtherPort || eFrom == EFrom::NewOtherPort)
            endpoint.nPort = static_cast<uint16_t>(endpoint.nPort == 65535 ? 1024 : endpoint.nPort + 1);
        return endpoint;
    }

    SPresence words(ESays eSays, const SEndpoint& from, const std::string& strSerial = kSerial,
                    const std::string& strMac = kTerminalMac)
    {
        SPresence presence = presenceOf(strSerial, strMac, true, from.ip());
        if (eSays == ESays::Forged) {
            presence.bActivated = false;
            presence.texts[kTextMac] = kForgedMac;
            presence.texts[kTextMask] = kForgedMask;
            presence.texts[kTextDescription] = kForgedDescription;
            presence.nAuxPort = kForgedSecondPort;
        }
        if (eSays == ESays::Farewell)
            presence.eReason = EPresenceReason::Farewell;
        if (eSays == ESays::Answer) {
            presence.eReason = EPresenceReason::Answer;
            presence.nInquiry = inquire();
        }
        return presence;
    }

    // Has the library send an inquiry; its round id.
    uint32_t inquire()
    {
        if (!m_bHearing) {
            listenToInquiries(m_inquiries);
            m_bHearing = true;
        }
        EXPECT_EQ(1, Lanprobe_SendInquiry());
        Bytes data;
        SEndpoint from;
        SFrame frame;
        while (m_inquiries.receive(data, from, vlmtest::kHangBoundMs)) {
            if (decodeDatagram(data.data(), data.size(), frame) && frame.eType == EFrameType::Inquiry)
                return frame.nSequence;
        }
        ADD_FAILURE() << "the library's inquiry never came";
        return 0;
    }

    // A datagram whose source is the address and port, as any host on the LAN can send it.
    void speak(const SEndpoint& from, const SPresence& presence)
    {
        ASSERT_TRUE(CSpoofer::announceAs(from, m_library, presence)) << "no raw datagram from " << from.text();
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    // The serial's reports since the callbacks were last forgotten.
    std::vector<LANPROBE_DEVICE_INFO> reports(const std::string& strSerial = kSerial)
    {
        std::vector<LANPROBE_DEVICE_INFO> result;
        for (const SCallback& callback : callbacks())
            if (strSerial == callback.info.szSerialNo)
                result.push_back(callback.info);
        return result;
    }

    void expectShown(EShown eShown, const std::vector<LANPROBE_DEVICE_INFO>& shown, const std::string& strNewIp)
    {
        std::string strAll;
        for (const LANPROBE_DEVICE_INFO& info : shown) {
            strAll += describe(info) + "; ";
            EXPECT_FALSE(carriesForged(info)) << "a forged field was reported: " << describe(info);
        }
        switch (eShown) {
        case EShown::Nothing: EXPECT_TRUE(shown.empty()) << "reported: " << strAll; break;
        case EShown::Plain:
            EXPECT_FALSE(shown.empty()) << "nothing reported";
            for (const LANPROBE_DEVICE_INFO& info : shown) {
                EXPECT_EQ(0, info.byMoved) << "marked: " << strAll;
                EXPECT_EQ(strNewIp, info.szCommandIPv4) << strAll;
            }
            break;
        case EShown::Marked:
            EXPECT_FALSE(shown.empty()) << "the claim was not reported";
            for (const LANPROBE_DEVICE_INFO& info : shown)
                EXPECT_EQ(1, info.byMoved) << "not marked: " << strAll;
            break;
        case EShown::Any: break;
        }
    }

    // The record is none (3004), or what the new address said.
    void expectRecord(ERecord eRecord, const std::string& strNewIp)
    {
        LANPROBE_DEVICE_INFO info{};
        const int nOk = Lanprobe_GetDeviceRecord(kSerial, &info);
        if (eRecord != ERecord::New) {
            EXPECT_EQ(0, nOk) << "a record before the new address spoke: " << describe(info);
            if (nOk == 0) {
                EXPECT_EQ(
                    static_cast<uint32_t>(eRecord == ERecord::None ? LANPROBE_ERR_NO_ANSWER : LANPROBE_ERR_NO_DEVICE),
                    Lanprobe_GetLastError());
            }
            return;
        }
        ASSERT_EQ(1, nOk) << "no record after the new address spoke: error " << Lanprobe_GetLastError();
        EXPECT_EQ(strNewIp, info.szCommandIPv4) << describe(info);
        EXPECT_EQ(std::string(kTerminalMac), info.szMac) << describe(info);
        EXPECT_EQ(std::string("255.0.0.0"), info.szMask) << describe(info);
        EXPECT_FALSE(carriesForged(info)) << describe(info);
    }

    // Commands by the terminal's MAC go to the new address (3019: the test's
    // neighbour there cannot prove the password) once it spoke, else nowhere
    // (3004); by the forged MAC nowhere; never to the address it left.
    void expectCommands(ERecord eRecord)
    {
        const size_t nNewBefore = m_pNewHost->exchanges();
        const size_t nOldBefore = m_pOldHost->exchanges();
        const SOutcome byMac = modify(kTerminalMac, m_new.ip());
        EXPECT_EQ(0, byMac.nOk);
        if (eRecord == ERecord::None) {
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), byMac.nError) << byMac.text();
            EXPECT_EQ(nNewBefore, m_pNewHost->exchanges()) << "sent to the new address before it spoke";
        } else {
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_PROVEN), byMac.nError) << byMac.text();
            EXPECT_EQ(nNewBefore + 1, m_pNewHost->exchanges()) << "the command did not go to the new address";
        }
        const size_t nNewAfter = m_pNewHost->exchanges();
        const SOutcome byForged = modify(kForgedMac, m_new.ip());
        EXPECT_EQ(0, byForged.nOk) << "the forged MAC reached something";
        EXPECT_EQ(nNewAfter, m_pNewHost->exchanges()) << "the forged MAC reached the terminal's new address";
        EXPECT_EQ(nOldBefore, m_pOldHost->exchanges()) << "a command went to the address the terminal left";
    }

    // The change by serial (no MAC shown) to strIp; the outcome.
    static SOutcome changeOfSerial(const std::string& strIp)
    {
        LANPROBE_NET_PARAM param{};
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", strIp.c_str());
        param.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4;
        LANPROBE_NET_RESULT result{};
        SOutcome outcome;
        outcome.nOk =
            Lanprobe_ModifyDeviceNetParamOfSerial(kSerial, nullptr, kOwnerPassword, &param, &result, sizeof(result));
        outcome.nError = outcome.nOk == 1 ? 0 : Lanprobe_GetLastError();
        return outcome;
    }

    LANPROBE_ACTIVATION_CHECK checkNow(const std::string& strSerial = kSerial)
    {
        LANPROBE_ACTIVATION_CHECK result;
        std::memset(&result, 0, sizeof(result));
        Lanprobe_CheckActivation(strSerial.c_str(), &result);
        return result;
    }

    static std::string checkText(const LANPROBE_ACTIVATION_CHECK& check)
    {
        std::string strText = "reasons " + std::to_string(check.dwReasons) + " known " + check.known.szIPv4 + ":" +
            std::to_string(check.known.wPort) + " claimants " + std::to_string(check.dwClaimants) + ":";
        for (uint32_t n = 0; n < std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS); ++n)
            strText += std::string(" ") + check.claimants[n].szIPv4 + ":" + std::to_string(check.claimants[n].wPort) +
                (check.claimants[n].byNotActivated ? " (not activated)" : "");
        return strText;
    }

    // Each step's words, and after them what was shown, the record, and
    // the check (its known address the new one; unchanged where the step says).
    void runSteps(const std::vector<SStep>& steps, ERecord& eLast)
    {
        for (const SStep& step : steps) {
            SCOPED_TRACE("at " + std::to_string(step.nAtMs) + " ms from " + source(step.eFrom).text());
            ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(step.nAtMs)));
            const LANPROBE_ACTIVATION_CHECK before = checkNow();
            forgetCallbacks();
            ASSERT_NO_FATAL_FAILURE(speak(source(step.eFrom), words(step.eSays, source(step.eFrom))));
            expectShown(step.eShown, reports(), m_new.ip());
            expectRecord(step.eRecord, m_new.ip());
            const LANPROBE_ACTIVATION_CHECK after = checkNow();
            if (step.eRecord != ERecord::Unlisted) {
                EXPECT_EQ(m_new.ip(), after.known.szIPv4) << checkText(after);
                EXPECT_EQ(m_new.nPort, after.known.wPort) << checkText(after);
            }
            if (step.eFrom == EFrom::New && step.eSays == ESays::Terminal && step.eShown == EShown::Plain) {
                if (step.nAtMs < kBound)
                    EXPECT_FALSE(lists(after, m_old)) << "the move was not taken: " << checkText(after);
                else
                    EXPECT_TRUE(lists(after, m_old)) << "the move was taken after its time: " << checkText(after);
            }
            if (step.bCheckKept) {
                EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(before)))
                    << "before: " << checkText(before) << "; after: " << checkText(after);
            }
            eLast = step.eRecord;
        }
    }

    termsim::CLanTerminal* m_pTerminal = nullptr;
    CSpoofer* m_pNewHost = nullptr; // holds the new address and port
    CSpoofer* m_pOldHost = nullptr; // holds the address and port the terminal left
    SEndpoint m_first;              // where the terminal was activated
    SEndpoint m_old;                // where the latest change moved it from
    SEndpoint m_new;                // where the latest change moved it to
    int64_t m_nChangeNs = 0;
    CDatagramSocket m_inquiries; // hears the library's inquiries once a test asks for one
    bool m_bHearing = false;
};

// ---------------------------------------------------------------------------
// Words inside and after the window, one after another, with what the
// operator is shown and what the record is after each. Whatever is said,
// nothing forged reaches a report or the record, commands go to the new
// address once it spoke (else nowhere), never to the address it left.
struct SWindowCase
{
    std::string strName;
    std::vector<SStep> steps;
};

void PrintTo(const SWindowCase& windowCase, std::ostream* pStream)
{
    *pStream << windowCase.strName;
}

class MoveWindowWordsTest : public MoveWindowAttackTest, public ::testing::WithParamInterface<SWindowCase>
{ };

TEST_P(MoveWindowWordsTest, WordsAroundTheWindowLeaveTheRecordAndCommandsWithTheNewAddress)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    ASSERT_NO_FATAL_FAILURE(changeHeld());
    // The terminal's own answer from the address it left, read after the change.
    expectShown(EShown::Nothing, reports(), kNewIp);
    expectRecord(ERecord::None, kNewIp);
    ERecord eLast = ERecord::None;
    ASSERT_NO_FATAL_FAILURE(runSteps(GetParam().steps, eLast));
    expectCommands(eLast);
}

std::string windowName(const ::testing::TestParamInfo<SWindowCase>& info)
{
    return info.param.strName;
}

// The address it left, inside the window and after the new address spoke.
// (What the forged words do to the activation check: the test of its own below.)
INSTANTIATE_TEST_SUITE_P(
    OldAddress, MoveWindowWordsTest,
    ::testing::Values(SWindowCase{"ForgedThenTheNewAddress",
                                  {{1000, EFrom::Old, ESays::Forged, EShown::Nothing, ERecord::None, false},
                                   {2000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}}},
                      SWindowCase{"TheTerminalsOwnWordsThenTheNewAddress",
                                  {{0, EFrom::Old, ESays::Terminal, EShown::Nothing, ERecord::None, true},
                                   {1, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}}},
                      SWindowCase{"AnswerThenTheNewAddress",
                                  {{1000, EFrom::Old, ESays::Answer, EShown::Nothing, ERecord::None, true},
                                   {2000, EFrom::New, ESays::Answer, EShown::Plain, ERecord::New, false}}},
                      SWindowCase{"FarewellThenTheNewAddress",
                                  {{1000, EFrom::Old, ESays::Farewell, EShown::Nothing, ERecord::None, true},
                                   {2000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}}},
                      SWindowCase{"OwnWordsJustInsideThenTheNewAddressJustInside",
                                  {{kBound - 2, EFrom::Old, ESays::Terminal, EShown::Nothing, ERecord::None, true},
                                   {kBound - 1, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}}},
                      // Once the new address spoke the window is closed: the old address is a claim.
                      SWindowCase{"AfterTheNewAddressSpoke",
                                  {{1000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false},
                                   {2000, EFrom::Old, ESays::Forged, EShown::Marked, ERecord::New, false},
                                   {3000, EFrom::Old, ESays::Farewell, EShown::Nothing, ERecord::New, false}}}),
    &windowName);

// A farewell from the new address before it said anything else is its
// target's farewell: the serial leaves the list (as after any farewell there)
// and its next hello is the move.
INSTANTIATE_TEST_SUITE_P(NewAddress, MoveWindowWordsTest,
                         ::testing::Values(SWindowCase{
                             "FarewellFirst",
                             {{1000, EFrom::New, ESays::Farewell, EShown::Any, ERecord::Unlisted, false},
                              {2000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}}}),
                         &windowName);

// The bound swept: the terminal's own words from the address it left, or
// from the new address, at each time around 60 s. Less than 60 s after the
// change: late words (nothing shown, the check kept), or the move. From 60
// s on the address it left is a claim like any other, marked; the new
// address is where the commands go, so its words are the terminal's record,
// unmarked, but no longer the move: the address it left stays a claimant
// and the panel asks before acting.
std::vector<SWindowCase> boundCases(EFrom eFrom, std::initializer_list<int> times)
{
    std::vector<SWindowCase> cases;
    for (int nAtMs : times) {
        const bool bInside = nAtMs < kBound;
        const bool bNew = eFrom == EFrom::New;
        SStep step{nAtMs,
                   eFrom,
                   ESays::Terminal,
                   bNew ? EShown::Plain : (bInside ? EShown::Nothing : EShown::Marked),
                   bNew ? ERecord::New : ERecord::None,
                   bInside && !bNew};
        cases.push_back(SWindowCase{std::string(bNew ? "New" : "Old") + "At" + std::to_string(nAtMs) + "ms", {step}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    OldAddressBound, MoveWindowWordsTest,
    ::testing::ValuesIn(boundCases(EFrom::Old, {1, kBound - 1, kBound, kBound + 1, kBound + 1000, 2 * kBound})),
    &windowName);
INSTANTIATE_TEST_SUITE_P(
    NewAddressBound, MoveWindowWordsTest,
    ::testing::ValuesIn(boundCases(EFrom::New, {1, kBound - 1, kBound, kBound + 1, kBound + 1000, 2 * kBound})),
    &windowName);

// Other addresses inside the window are claims like any other: marked,
// nothing of theirs in the record, the move still taken from the new address.
INSTANTIATE_TEST_SUITE_P(
    Claims, MoveWindowWordsTest,
    ::testing::Values(SWindowCase{"NewAddressOtherPort",
                                  {{1000, EFrom::NewOtherPort, ESays::Forged, EShown::Marked, ERecord::None, false},
                                   {2000, EFrom::New, ESays::Terminal, EShown::Any, ERecord::New, false}}},
                      SWindowCase{"Neighbour",
                                  {{1000, EFrom::Neighbour, ESays::Forged, EShown::Marked, ERecord::None, false},
                                   {2000, EFrom::New, ESays::Terminal, EShown::Any, ERecord::New, false}}},
                      SWindowCase{"OldAddressOtherPort",
                                  {{1000, EFrom::OldOtherPort, ESays::Forged, EShown::Marked, ERecord::None, false},
                                   {2000, EFrom::New, ESays::Terminal, EShown::Any, ERecord::New, false}}}),
    &windowName);

// ---------------------------------------------------------------------------
// Inside the window a neighbour forges, from the address and port the
// terminal left, a hello saying "not activated" (another MAC, mask and
// second port). That is no other address's claim: the activation check is
// what it was, no first password can be confirmed to that address, and once
// the move is taken nothing of it is left. The change is the first one, or
// a second one after the first move was taken (onward, or back to where the
// terminal was activated).
class MoveWindowLeftClaimTest : public MoveWindowAttackTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(MoveWindowLeftClaimTest, ForgedWordsOfTheAddressItLeftNeverReachTheActivationCheck)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    if (GetParam() > 0) {
        ASSERT_NO_FATAL_FAILURE(changeAndMove(kNewIp));
        ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(1000)));
        ASSERT_NO_FATAL_FAILURE(changeHeld(GetParam() == 1 ? std::string(kThirdIp) : m_first.ip()));
    } else {
        ASSERT_NO_FATAL_FAILURE(changeHeld());
    }
    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(1000)));
    const LANPROBE_ACTIVATION_CHECK before = checkNow();
    ASSERT_NO_FATAL_FAILURE(speak(m_old, words(ESays::Forged, m_old)));
    const LANPROBE_ACTIVATION_CHECK after = checkNow();
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(before)))
        << "before: " << checkText(before) << "; after: " << checkText(after);
    EXPECT_EQ(0u, after.dwReasons & LANPROBE_CONFIRM_RESET_CLAIM) << checkText(after);

    LANPROBE_ENDPOINT left{};
    std::snprintf(left.szIPv4, sizeof(left.szIPv4), "%s", m_old.ip().c_str());
    left.wPort = m_old.nPort;
    EXPECT_EQ(0, Lanprobe_ActivateDeviceConfirmed(kSerial, "First#Password1", &left))
        << "a first password was confirmed to the address the terminal left";
    EXPECT_EQ(0u, m_pOldHost->exchanges()) << reached();
    EXPECT_TRUE(m_pOldHost->openedPasswords().empty()) << "the neighbour opened a first password";

    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(2000)));
    ASSERT_NO_FATAL_FAILURE(speak(m_new, words(ESays::Terminal, m_new)));
    const LANPROBE_ACTIVATION_CHECK moved = checkNow();
    EXPECT_FALSE(lists(moved, m_old)) << checkText(moved);
    EXPECT_EQ(0u, moved.dwReasons & LANPROBE_CONFIRM_RESET_CLAIM) << checkText(moved);
}

INSTANTIATE_TEST_SUITE_P(
    Change, MoveWindowLeftClaimTest, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int>& info) {
        return std::string(info.param == 0 ? "First" : info.param == 1 ? "SecondOnward" : "SecondBack");
    });

// ---------------------------------------------------------------------------
// A second change before the new address spoke: the terminal's commands go
// to the new address, which has not spoken, so nothing is sent anywhere
// (3004), by MAC or by serial, onward or back to the address it left; the
// window stays open and the new address's next words are the move.
TEST_F(MoveWindowAttackTest, ASecondChangeBeforeTheNewAddressSpokeSendsNothing)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    ASSERT_NO_FATAL_FAILURE(changeHeld());
    neighbour(kThirdIp, m_old.nPort);
    for (const std::string& strTo : {std::string(kThirdIp), m_old.ip()}) {
        SCOPED_TRACE("to " + strTo);
        const SOutcome byMac = modify(kTerminalMac, strTo);
        EXPECT_EQ(0, byMac.nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), byMac.nError) << byMac.text();
        const SOutcome bySerial = changeOfSerial(strTo);
        EXPECT_EQ(0, bySerial.nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), bySerial.nError) << bySerial.text();
        EXPECT_EQ(0u, neighbourExchanges()) << reached();
    }
    ERecord eLast = ERecord::None;
    ASSERT_NO_FATAL_FAILURE(runSteps({{1000, EFrom::Old, ESays::Forged, EShown::Nothing, ERecord::None, false},
                                      {2000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}},
                                     eLast));
    expectCommands(eLast);
}

// The terminal moved (the first window closed by its word from there),
// then a second change moves it on or back to where it was activated; the
// test holds that address. The first address is then the second change's
// new address (back), or a claimant like any other (onward); the address it
// left the second time is late words until the new address speaks.
enum class ESecondChange
{
    Onward,
    Back
};

class MoveWindowSecondChangeTest : public MoveWindowAttackTest, public ::testing::WithParamInterface<ESecondChange>
{ };

TEST_P(MoveWindowSecondChangeTest, TheSecondChangesWindowIsItsOwn)
{
    LANPROBE_IN_NAMESPACE();
    const bool bBack = GetParam() == ESecondChange::Back;
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    ASSERT_NO_FATAL_FAILURE(changeAndMove(kNewIp));
    // (The terminal may announce its new address before the change's answer
    // is read: that word is reported marked until the change is recorded,
    // which withdraws the mark, so only the latest report is the move's.)
    const std::vector<LANPROBE_DEVICE_INFO> moved = reports();
    expectShown(EShown::Plain, {moved.back()}, kNewIp);
    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(1000)));
    forgetCallbacks();
    ASSERT_NO_FATAL_FAILURE(changeHeld(bBack ? m_first.ip() : std::string(kThirdIp)));
    expectShown(EShown::Nothing, reports(), m_new.ip());
    std::vector<SStep> steps;
    if (!bBack) // the first address, 2 s after the first change: its window was closed
        steps.push_back({1000, EFrom::First, ESays::Forged, EShown::Marked, ERecord::None, false});
    steps.push_back({2000, EFrom::Old, ESays::Forged, EShown::Nothing, ERecord::None, false});
    steps.push_back({3000, EFrom::New, ESays::Terminal, EShown::Any, ERecord::New, false});
    ERecord eLast = ERecord::None;
    ASSERT_NO_FATAL_FAILURE(runSteps(steps, eLast));
    expectCommands(eLast);
}

INSTANTIATE_TEST_SUITE_P(To, MoveWindowSecondChangeTest, ::testing::Values(ESecondChange::Onward, ESecondChange::Back),
                         [](const ::testing::TestParamInfo<ESecondChange>& info) {
                             return std::string(info.param == ESecondChange::Back ? "Back" : "Onward");
                         });

// ---------------------------------------------------------------------------
// The terminal announces its change from the new address before the
// library read the change's answer: a relay between the library and the
// terminal holds the answer back, and the test says the terminal's word
// from the new address and port meanwhile. That word is the move itself,
// as if it had come just after the change: the record is not marked, the
// latest report is the new address's, unmarked, and the address the
// terminal left speaks for it no more. A mark that another address gave
// while the change was under way (before or after the terminal's word), or
// that the new address gave before the change began, stays. The terminal
// is one this client activated, or one that the change makes known.
enum class EOtherWords
{
    None,
    ForgedFromTheNewAddressBefore, // before the change began
    NeighbourBeforeTheTerminal,    // while the change is under way
    NeighbourAfterTheTerminal
};

struct SEarlyWordCase
{
    std::string strName;
    bool bKnown; // this client activated the terminal before the change
    EOtherWords eOther;
};

void PrintTo(const SEarlyWordCase& earlyCase, std::ostream* pStream)
{
    *pStream << earlyCase.strName;
}

class MoveWindowRelayTest : public MoveWindowAttackTest
{
protected:
    void SetUp() override
    {
        MoveWindowAttackTest::SetUp();
        if (!insideNamespace())
            return;
        // The change waits for its held answer as long as the test needs.
        m_settings.nExchangeTimeoutMs = vlmtest::kHangBoundMs;
        Lanprobe::setSettings(m_settings);
    }

    // The terminal on 127.0.0.2, reached through the relay on 127.0.3.2
    // only: it hears no inquiry (another group port), so it announces
    // nothing itself; the relay says its words. Activated by this client
    // through the relay (bKnown), else by someone else before.
    void startBehindRelay(bool bKnown)
    {
        m_pTerminal = &addTerminal(2, [&](termsim::SLanTerminalConfig& config) {
            config.strMac = kTerminalMac;
            config.bActivated = !bKnown;
            config.strPassword = bKnown ? "" : kOwnerPassword;
            config.nGroupPort = freePort("127.0.0.1");
        });
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        std::string strError;
        ASSERT_TRUE(m_relay.start("127.0.3.2", endpointOf(*m_pTerminal), strError)) << strError;
        m_old = m_relay.local();
        m_first = m_old;
        SPresence hello = words(ESays::Terminal, m_old);
        hello.bActivated = !bKnown;
        m_relay.announce(m_library, hello);
        ASSERT_NO_FATAL_FAILURE(settle());
        if (bKnown) {
            ASSERT_EQ(1, Lanprobe_ActivateDevice(kSerial, kOwnerPassword)) << Lanprobe_GetLastError();
            m_relay.announce(m_library, words(ESays::Terminal, m_old));
            ASSERT_NO_FATAL_FAILURE(settle());
        }
        parseIpv4(kNewIp, m_new.nAddress);
        m_new.nPort = m_old.nPort;
    }

    CRelay m_relay;
};

class MoveWindowEarlyWordTest : public MoveWindowRelayTest, public ::testing::WithParamInterface<SEarlyWordCase>
{ };

TEST_P(MoveWindowEarlyWordTest, TheTerminalsWordFromItsNewAddressBeforeTheAnswerIsTheMove)
{
    LANPROBE_IN_NAMESPACE();
    const SEarlyWordCase& earlyCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(startBehindRelay(earlyCase.bKnown));
    const SEndpoint neighbourAt = source(EFrom::Neighbour);
    if (earlyCase.eOther == EOtherWords::ForgedFromTheNewAddressBefore) {
        ASSERT_NO_FATAL_FAILURE(speak(m_new, words(ESays::Forged, m_new)));
    }
    forgetCallbacks();

    m_relay.hold(EFrameType::SealedAnswer);
    m_nChangeNs = heldClockNs().load();
    SOutcome outcome;
    std::thread change([&] { outcome = modify(kTerminalMac, kNewIp); });
    const bool bHeld = vlmtest::waitUntil([&] { return m_relay.held() > 0; });
    if (bHeld) {
        if (earlyCase.eOther == EOtherWords::NeighbourBeforeTheTerminal)
            speak(neighbourAt, words(ESays::Forged, neighbourAt));
        speak(m_new, words(ESays::Terminal, m_new));
        if (earlyCase.eOther == EOtherWords::NeighbourAfterTheTerminal)
            speak(neighbourAt, words(ESays::Forged, neighbourAt));
    }
    m_relay.release();
    change.join();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bHeld) << "the terminal never answered the change";
    ASSERT_EQ(1, outcome.nOk) << outcome.text();
    ASSERT_EQ(std::string(kNewIp), m_pTerminal->state().strIp) << "the terminal did not take the change";
    ASSERT_NO_FATAL_FAILURE(settle());

    const bool bMarked = earlyCase.eOther != EOtherWords::None;
    const std::vector<LANPROBE_DEVICE_INFO> shown = reports();
    ASSERT_FALSE(shown.empty()) << "the terminal's word from its new address was not reported";
    expectShown(EShown::Plain, {shown.back()}, kNewIp);
    expectShown(EShown::Any, shown, kNewIp);
    expectRecord(ERecord::New, kNewIp);
    LANPROBE_DEVICE_INFO record{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &record)) << Lanprobe_GetLastError();
    EXPECT_EQ(bMarked ? 1 : 0, record.byMoved) << describe(record);
    LANPROBE_ENDPOINT at{};
    std::snprintf(at.szIPv4, sizeof(at.szIPv4), "%s", kNewIp);
    at.wPort = m_new.nPort;
    LANPROBE_DEVICE_INFO recordAt{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecordAt(kSerial, &at, &recordAt)) << Lanprobe_GetLastError();
    EXPECT_EQ(bMarked ? 1 : 0, recordAt.byMoved) << describe(recordAt);

    const bool bNeighbour = earlyCase.eOther == EOtherWords::NeighbourBeforeTheTerminal ||
        earlyCase.eOther == EOtherWords::NeighbourAfterTheTerminal;
    const LANPROBE_ACTIVATION_CHECK check = checkNow();
    EXPECT_EQ(bNeighbour ? 2u : 1u, check.dwClaimants) << checkText(check);
    EXPECT_TRUE(lists(check, m_new)) << checkText(check);
    EXPECT_FALSE(lists(check, m_old)) << "the address the terminal left still speaks for it: " << checkText(check);
    EXPECT_EQ(bNeighbour, lists(check, neighbourAt)) << checkText(check);
    EXPECT_EQ(m_new.ip(), check.known.szIPv4) << checkText(check);
}

INSTANTIATE_TEST_SUITE_P(
    Words, MoveWindowEarlyWordTest,
    ::testing::Values(SEarlyWordCase{"KnownTerminal", true, EOtherWords::None},
                      SEarlyWordCase{"TerminalTheChangeMakesKnown", false, EOtherWords::None},
                      SEarlyWordCase{"ForgedFromTheNewAddressBefore", true, EOtherWords::ForgedFromTheNewAddressBefore},
                      SEarlyWordCase{"NeighbourBeforeTheTerminal", true, EOtherWords::NeighbourBeforeTheTerminal},
                      SEarlyWordCase{"NeighbourAfterTheTerminal", true, EOtherWords::NeighbourAfterTheTerminal}),
    [](const ::testing::TestParamInfo<SEarlyWordCase>& info) { return info.param.strName; });

// ---------------------------------------------------------------------------
// More words while a change of a known terminal is under way (its exchange
// begun, the terminal's datagram of the step that ends it held in the relay),
// each with what must hold once the change returned. Whatever speaks from
// the new address and port after the exchange began is the terminal, a
// forger too: its word is the move, unmarked, and the address the terminal
// left speaks for it no more. A mark that another address or the new address
// before the change gave stays; a change the terminal refused moves nothing.
enum class EAt
{
    New,      // the address and port the change names
    Old,      // the address and port the terminal leaves (the relay)
    Neighbour // an address that never held it
};

struct SWord
{
    EAt eAt;
    ESays eSays;
};

enum class EEnd
{
    Taken,        // the terminal took the change, the library recorded it
    NotRecorded,  // the terminal took it, the known terminals' file could not keep it (3021)
    WrongPassword // the terminal refused it, after its exchange began
};

struct SEarlyAttackCase
{
    std::string strName;
    std::vector<SWord> before; // before the change began
    std::vector<SWord> during; // after its exchange began, before the library read its end
    EEnd eEnd;
    bool bMarked;               // the record's byMoved after the change
    std::vector<EAt> claimants; // the check's, after the change
};

void PrintTo(const SEarlyAttackCase& attackCase, std::ostream* pStream)
{
    *pStream << attackCase.strName;
}

class MoveWindowEarlyAttackTest : public MoveWindowRelayTest, public ::testing::WithParamInterface<SEarlyAttackCase>
{
protected:
    SEndpoint at(EAt eAt) const
    {
        return source(eAt == EAt::New ? EFrom::New : eAt == EAt::Old ? EFrom::Old : EFrom::Neighbour);
    }
    void say(const std::vector<SWord>& said)
    {
        for (const SWord& word : said)
            ASSERT_NO_FATAL_FAILURE(speak(at(word.eAt), words(word.eSays, at(word.eAt))));
    }
};

TEST_P(MoveWindowEarlyAttackTest, WordsWhileTheChangeIsUnderWayLeaveTheMarkTheDocsSay)
{
    LANPROBE_IN_NAMESPACE();
    const SEarlyAttackCase& attackCase = GetParam();
    ASSERT_NO_FATAL_FAILURE(startBehindRelay(true));
    ASSERT_NO_FATAL_FAILURE(say(attackCase.before));
    if (attackCase.eEnd == EEnd::NotRecorded) {
        std::filesystem::remove(m_settings.strKnownFile);
        ASSERT_TRUE(std::filesystem::create_directory(m_settings.strKnownFile));
    }
    forgetCallbacks();

    const bool bRefused = attackCase.eEnd == EEnd::WrongPassword;
    m_relay.hold(bRefused ? EFrameType::KeyAccept : EFrameType::SealedAnswer);
    SOutcome outcome;
    std::thread change([&] { outcome = modify(kTerminalMac, kNewIp, bRefused ? "Wrong#Password1" : kOwnerPassword); });
    const bool bHeld = vlmtest::waitUntil([&] { return m_relay.held() > 0; });
    if (bHeld)
        say(attackCase.during);
    m_relay.release();
    change.join();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bHeld) << "the terminal never answered the change";
    const uint32_t nExpected = attackCase.eEnd == EEnd::Taken ? 0u
        : bRefused                                            ? static_cast<uint32_t>(LANPROBE_ERR_WRONG_PASSWORD)
                                                              : static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED);
    ASSERT_EQ(nExpected, outcome.nError) << outcome.text();
    ASSERT_EQ(bRefused ? std::string("127.0.0.2") : std::string(kNewIp), m_pTerminal->state().strIp);
    ASSERT_NO_FATAL_FAILURE(settle());

    const SEndpoint target = bRefused ? m_old : m_new;
    const std::vector<LANPROBE_DEVICE_INFO> shown = reports();
    if (!bRefused) {
        ASSERT_FALSE(shown.empty()) << "the word from the new address was not reported";
        EXPECT_EQ(0, shown.back().byMoved) << describe(shown.back());
        EXPECT_EQ(std::string(kNewIp), shown.back().szCommandIPv4) << describe(shown.back());
    }
    LANPROBE_DEVICE_INFO record{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &record)) << Lanprobe_GetLastError();
    EXPECT_EQ(target.ip(), record.szCommandIPv4) << describe(record);
    EXPECT_EQ(attackCase.bMarked ? 1 : 0, record.byMoved) << describe(record);
    LANPROBE_ENDPOINT endpoint{};
    std::snprintf(endpoint.szIPv4, sizeof(endpoint.szIPv4), "%s", target.ip().c_str());
    endpoint.wPort = target.nPort;
    LANPROBE_DEVICE_INFO recordAt{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecordAt(kSerial, &endpoint, &recordAt)) << Lanprobe_GetLastError();
    EXPECT_EQ(attackCase.bMarked ? 1 : 0, recordAt.byMoved) << describe(recordAt);

    const LANPROBE_ACTIVATION_CHECK check = checkNow();
    EXPECT_EQ(target.ip(), check.known.szIPv4) << checkText(check);
    EXPECT_EQ(attackCase.claimants.size(), check.dwClaimants) << checkText(check);
    for (EAt eAt : {EAt::New, EAt::Old, EAt::Neighbour}) {
        const bool bClaims =
            std::find(attackCase.claimants.begin(), attackCase.claimants.end(), eAt) != attackCase.claimants.end();
        EXPECT_EQ(bClaims, lists(check, at(eAt))) << at(eAt).text() << ": " << checkText(check);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, MoveWindowEarlyAttackTest,
    ::testing::Values(
        SEarlyAttackCase{
            "AHelloForgedFromTheNewAddress", {}, {{EAt::New, ESays::Forged}}, EEnd::Taken, false, {EAt::New}},
        SEarlyAttackCase{"TheNewAddressBeforeAndDuring",
                         {{EAt::New, ESays::Terminal}},
                         {{EAt::New, ESays::Terminal}},
                         EEnd::Taken,
                         true,
                         {EAt::New}},
        SEarlyAttackCase{"ANeighbourMarkedItBeforeTheChange",
                         {{EAt::Neighbour, ESays::Forged}},
                         {{EAt::New, ESays::Terminal}},
                         EEnd::Taken,
                         true,
                         {EAt::New, EAt::Neighbour}},
        SEarlyAttackCase{"TheAddressItLeftSpeaksLast",
                         {},
                         {{EAt::New, ESays::Terminal}, {EAt::Old, ESays::Forged}},
                         EEnd::Taken,
                         false,
                         {EAt::New}},
        SEarlyAttackCase{"AFarewellFromTheNewAddress",
                         {},
                         {{EAt::New, ESays::Terminal}, {EAt::New, ESays::Farewell}},
                         EEnd::Taken,
                         false,
                         {EAt::New}},
        SEarlyAttackCase{
            "TheFileCouldNotKeepTheChange", {}, {{EAt::New, ESays::Terminal}}, EEnd::NotRecorded, false, {EAt::New}},
        SEarlyAttackCase{"TheTerminalRefusedTheChange",
                         {},
                         {{EAt::New, ESays::Terminal}},
                         EEnd::WrongPassword,
                         true,
                         {EAt::Old, EAt::New}}),
    [](const ::testing::TestParamInfo<SEarlyAttackCase>& info) { return info.param.strName; });

// Another serial speaks from the changed terminal's new address while the
// change is under way (it was heard elsewhere before): that is its own
// move, marked, and the change withdraws no mark but its terminal's.
TEST_F(MoveWindowRelayTest, AnotherSerialsMarkFromTheNewAddressStaysAfterTheChange)
{
    LANPROBE_IN_NAMESPACE();
    const char* const szOther = "SN9";
    const char* const szOtherMac = "02-4C-00-00-00-09";
    ASSERT_NO_FATAL_FAILURE(startBehindRelay(true));
    const SEndpoint neighbourAt = source(EFrom::Neighbour);
    ASSERT_NO_FATAL_FAILURE(speak(neighbourAt, words(ESays::Terminal, neighbourAt, szOther, szOtherMac)));

    m_relay.hold(EFrameType::SealedAnswer);
    SOutcome outcome;
    std::thread change([&] { outcome = modify(kTerminalMac, kNewIp); });
    const bool bHeld = vlmtest::waitUntil([&] { return m_relay.held() > 0; });
    if (bHeld) {
        speak(m_new, words(ESays::Terminal, m_new, szOther, szOtherMac));
        speak(m_new, words(ESays::Terminal, m_new));
    }
    m_relay.release();
    change.join();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bHeld) << "the terminal never answered the change";
    ASSERT_EQ(1, outcome.nOk) << outcome.text();
    ASSERT_NO_FATAL_FAILURE(settle());

    LANPROBE_DEVICE_INFO record{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &record)) << Lanprobe_GetLastError();
    EXPECT_EQ(0, record.byMoved) << describe(record);
    LANPROBE_DEVICE_INFO other{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(szOther, &other)) << Lanprobe_GetLastError();
    EXPECT_EQ(1, other.byMoved) << "the change withdrew another serial's mark: " << describe(other);
    const std::vector<LANPROBE_DEVICE_INFO> otherShown = reports(szOther);
    ASSERT_FALSE(otherShown.empty());
    EXPECT_EQ(1, otherShown.back().byMoved) << describe(otherShown.back());
    const LANPROBE_ACTIVATION_CHECK otherCheck = checkNow(szOther);
    EXPECT_TRUE(lists(otherCheck, neighbourAt)) << checkText(otherCheck);
    EXPECT_TRUE(lists(otherCheck, m_new)) << checkText(otherCheck);
    const LANPROBE_ACTIVATION_CHECK check = checkNow();
    EXPECT_EQ(1u, check.dwClaimants) << checkText(check);
    EXPECT_TRUE(lists(check, m_new)) << checkText(check);
}

// ---------------------------------------------------------------------------
// A change that failed (a wrong password after the exchange began, fields
// refused before anything was sent) moves nothing and expects no move: the
// terminal's words from its address are reported as ever, its record stays,
// a neighbour that claims from the address the change named stays a
// claimant, and its words never become the record.
enum class EFailure
{
    WrongPassword,
    UnknownField
};

class MoveWindowFailedChangeTest : public MoveWindowAttackTest, public ::testing::WithParamInterface<EFailure>
{ };

TEST_P(MoveWindowFailedChangeTest, AChangeThatFailedExpectsNoMove)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    CSpoofer& atNew = neighbour(kNewIp, m_old.nPort);
    const SEndpoint claimant = atNew.local();
    ASSERT_NO_FATAL_FAILURE(speak(claimant, words(ESays::Forged, claimant)));
    ASSERT_TRUE(lists(checkNow(), claimant)) << checkText(checkNow());
    forgetCallbacks();

    LANPROBE_NET_PARAM param{};
    std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", kNewIp);
    param.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4;
    std::string strPassword = kOwnerPassword;
    uint32_t nExpected = LANPROBE_ERR_WRONG_PASSWORD;
    if (GetParam() == EFailure::WrongPassword)
        strPassword = "Wrong#Password1";
    else {
        param.dwFields |= 0x40u;
        nExpected = LANPROBE_ERR_BAD_FIELDS;
    }
    LANPROBE_NET_RESULT result{};
    m_nChangeNs = heldClockNs().load();
    EXPECT_EQ(0, Lanprobe_ModifyDeviceNetParam_V40(kTerminalMac, strPassword.c_str(), &param, &result, sizeof(result)));
    EXPECT_EQ(nExpected, Lanprobe_GetLastError());
    EXPECT_EQ(0u, atNew.exchanges()) << reached();
    ASSERT_EQ("127.0.0.2", m_pTerminal->state().strIp);

    // Words from the terminal's own address and port (another version than
    // its last) are its record's change, as before any change.
    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(1000)));
    ASSERT_NO_FATAL_FAILURE(speak(m_old, words(ESays::Terminal, m_old)));
    ASSERT_NO_FATAL_FAILURE(speak(claimant, words(ESays::Forged, claimant)));
    const std::vector<LANPROBE_DEVICE_INFO> shown = reports();
    EXPECT_FALSE(shown.empty()) << "the terminal's words from its own address were not reported";
    for (const LANPROBE_DEVICE_INFO& info : shown) {
        EXPECT_EQ(std::string("127.0.0.2"), info.szCommandIPv4) << describe(info);
        EXPECT_FALSE(carriesForged(info)) << describe(info);
    }
    LANPROBE_DEVICE_INFO record{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord(kSerial, &record)) << Lanprobe_GetLastError();
    EXPECT_EQ(std::string("127.0.0.2"), record.szCommandIPv4) << describe(record);
    // The test's words or the terminal's own answer to an inquiry after them:
    // both come from the terminal's address.
    const std::string strVersion = record.szSoftwareVersion;
    EXPECT_TRUE(strVersion == "V1" || strVersion == termsim::SLanTerminalConfig().strSoftwareVersion)
        << describe(record);
    EXPECT_FALSE(carriesForged(record)) << describe(record);
    const LANPROBE_ACTIVATION_CHECK check = checkNow();
    EXPECT_EQ(m_old.ip(), check.known.szIPv4) << checkText(check);
    EXPECT_EQ(m_old.nPort, check.known.wPort) << checkText(check);
    EXPECT_TRUE(lists(check, claimant)) << checkText(check);
    const SOutcome kept = modify(kTerminalMac, "127.0.0.2");
    EXPECT_EQ(1, kept.nOk) << kept.text();
    EXPECT_EQ(0u, atNew.exchanges()) << reached();
}

INSTANTIATE_TEST_SUITE_P(Failures, MoveWindowFailedChangeTest,
                         ::testing::Values(EFailure::WrongPassword, EFailure::UnknownField),
                         [](const ::testing::TestParamInfo<EFailure>& info) {
                             return std::string(info.param == EFailure::WrongPassword ? "WrongPassword"
                                                                                      : "UnknownField");
                         });

// The terminal took the change but the known terminals' file could not
// keep it (a folder in its place: 3021). The library keeps the new target
// in memory, so the terminal's word from its new address is the move it
// asked for: reported unmarked, the record, where commands go.
TEST_F(MoveWindowAttackTest, AChangeTheFileCouldNotKeepIsStillTheMoveAskedFor)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    std::filesystem::remove(m_settings.strKnownFile);
    ASSERT_TRUE(std::filesystem::create_directory(m_settings.strKnownFile));
    m_nChangeNs = heldClockNs().load();
    const SOutcome outcome = modify(kTerminalMac, kNewIp);
    EXPECT_EQ(0, outcome.nOk);
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED), outcome.nError) << outcome.text();
    ASSERT_EQ(std::string(kNewIp), m_pTerminal->state().strIp) << "the terminal did not take the change";
    // Its word from the new address, sent after its answer, is reported either way.
    EXPECT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(), [&](const SCallback& callback) {
            return std::string(kSerial) == callback.info.szSerialNo &&
                std::string(kNewIp) == callback.info.szCommandIPv4;
        });
    })) << "the terminal's word from its new address was not reported";
    ASSERT_NO_FATAL_FAILURE(settle());
    // Only the latest report is the move's (see TheSecondChangesWindowIsItsOwn).
    expectShown(EShown::Plain, {reports().back()}, kNewIp);
    parseIpv4(kNewIp, m_new.nAddress);
    m_new.nPort = m_old.nPort;
    expectRecord(ERecord::New, kNewIp);
    const LANPROBE_ACTIVATION_CHECK check = checkNow();
    EXPECT_EQ(std::string(kNewIp), check.known.szIPv4) << checkText(check);
    const size_t nOffers = keyOffers(*m_pTerminal);
    const SOutcome again = modify(kTerminalMac, kNewIp);
    EXPECT_EQ(nOffers + 1, keyOffers(*m_pTerminal)) << "the command did not reach the terminal: " << again.text();
}

// The library restarts (on the known terminals' file) inside the window,
// before the new address spoke. The file holds the new target; the window
// does not outlive the start: the address it left is then another
// address speaking first (reported with the file's record, marked), and
// the new address is the terminal (marked when the other spoke meanwhile).
// Nothing forged reaches a record; commands go to the new address.
class MoveWindowRestartTest : public MoveWindowAttackTest, public ::testing::WithParamInterface<bool>
{ };

TEST_P(MoveWindowRestartTest, ARestartInsideTheWindowKeepsTheNewTarget)
{
    LANPROBE_IN_NAMESPACE();
    const bool bOldFirst = GetParam();
    ASSERT_NO_FATAL_FAILURE(startKnownTerminal());
    ASSERT_NO_FATAL_FAILURE(changeHeld());
    EXPECT_NE(std::string::npos, fileLine(kSerial).find(m_new.text())) << fileText();
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    ASSERT_NO_FATAL_FAILURE(settle());
    std::vector<SStep> steps;
    if (bOldFirst)
        steps.push_back({1000, EFrom::Old, ESays::Forged, EShown::Marked, ERecord::None, false});
    steps.push_back(
        {2000, EFrom::New, ESays::Terminal, bOldFirst ? EShown::Marked : EShown::Plain, ERecord::New, false});
    ERecord eLast = ERecord::None;
    ASSERT_NO_FATAL_FAILURE(runSteps(steps, eLast));
    expectCommands(eLast);
}

INSTANTIATE_TEST_SUITE_P(FirstWords, MoveWindowRestartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OldAddressFirst" : "NewAddressFirst");
                         });

// ---------------------------------------------------------------------------
// Six terminals on one exchange port changed at once (one thread each),
// each held at its new address. One's old address speaks for another
// serial, one's new address for a third: neither is that serial's late
// word nor its move, so each is a claim of its own (marked) and leaves the
// record as it was; then each new address speaks and is its own serial's
// move, its commands going there.
TEST_F(MoveWindowAttackTest, ManyTerminalsChangedAtOnceTakeOnlyTheirOwnMoves)
{
    LANPROBE_IN_NAMESPACE();
    constexpr int kFirstHost = 2;
    constexpr int kTerminals = 6;
    const uint16_t nPort = freePort("127.0.0.2");
    const auto serialOf = [](int nHost) { return "SN" + std::to_string(nHost); };
    const auto macOf = [](int nHost) {
        char szMac[24];
        std::snprintf(szMac, sizeof(szMac), "02-4C-00-00-00-%02X", nHost);
        return std::string(szMac);
    };
    const auto oldOf = [&](int nHost) {
        SEndpoint endpoint;
        parseIpv4("127.0.0." + std::to_string(nHost), endpoint.nAddress);
        endpoint.nPort = nPort;
        return endpoint;
    };
    const auto newOf = [&](int nHost) {
        SEndpoint endpoint;
        parseIpv4("127.0.1." + std::to_string(nHost), endpoint.nAddress);
        endpoint.nPort = nPort;
        return endpoint;
    };
    std::vector<termsim::CLanTerminal*> terminals;
    for (int nHost = kFirstHost; nHost < kFirstHost + kTerminals; ++nHost)
        terminals.push_back(&terminal(nHost, macOf(nHost), false, nPort));
    // Each is heard by the start's inquiries and activated with no inquiry
    // after them, so none is reported gone meanwhile (that case: below).
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    for (termsim::CLanTerminal* pTerminal : terminals) {
        const std::string strSerial = pTerminal->state().strSerial;
        ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, endpointOf(*pTerminal)); })) << strSerial;
        ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), kOwnerPassword)) << Lanprobe_GetLastError();
    }
    std::vector<CSpoofer*> newHosts;
    for (int nHost = kFirstHost; nHost < kFirstHost + kTerminals; ++nHost)
        newHosts.push_back(&neighbour(newOf(nHost).ip(), nPort));
    ASSERT_NO_FATAL_FAILURE(settle());
    forgetCallbacks();
    m_nChangeNs = heldClockNs().load();
    std::vector<SOutcome> outcomes(kTerminals);
    std::vector<std::thread> threads;
    for (int n = 0; n < kTerminals; ++n)
        threads.emplace_back([&, n] { outcomes[n] = modify(macOf(kFirstHost + n), newOf(kFirstHost + n).ip()); });
    for (std::thread& thread : threads)
        thread.join();
    for (int n = 0; n < kTerminals; ++n)
        EXPECT_EQ(1, outcomes[n].nOk) << serialOf(kFirstHost + n) << ": " << outcomes[n].text();
    for (termsim::CLanTerminal* pTerminal : terminals)
        stopTerminal(*pTerminal);
    ASSERT_NO_FATAL_FAILURE(settle());
    for (int nHost = kFirstHost; nHost < kFirstHost + kTerminals; ++nHost) {
        std::string strShown;
        for (const LANPROBE_DEVICE_INFO& info : reports(serialOf(nHost)))
            strShown += describe(info) + "; ";
        EXPECT_TRUE(strShown.empty()) << serialOf(nHost) << "'s late words were reported: " << strShown;
        LANPROBE_DEVICE_INFO info{};
        EXPECT_EQ(0, Lanprobe_GetDeviceRecord(serialOf(nHost).c_str(), &info)) << describe(info);
    }

    // SN2's old address speaks for SN3, SN2's new address for SN4, each with that serial's own words.
    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(1000)));
    const std::vector<std::pair<SEndpoint, int>> crossed = {{oldOf(2), 3}, {newOf(2), 4}};
    for (const auto& cross : crossed) {
        SCOPED_TRACE(cross.first.text() + " for " + serialOf(cross.second));
        forgetCallbacks();
        ASSERT_NO_FATAL_FAILURE(
            speak(cross.first, words(ESays::Terminal, cross.first, serialOf(cross.second), macOf(cross.second))));
        expectShown(EShown::Marked, reports(serialOf(cross.second)), newOf(cross.second).ip());
        LANPROBE_DEVICE_INFO info{};
        EXPECT_EQ(0, Lanprobe_GetDeviceRecord(serialOf(cross.second).c_str(), &info))
            << "the claim became the record: " << describe(info);
        EXPECT_TRUE(reports(serialOf(2)).empty()) << "SN2 was reported for another serial's words";
    }

    ASSERT_NO_FATAL_FAILURE(clockAt(std::chrono::milliseconds(2000)));
    for (int n = 0; n < kTerminals; ++n) {
        const int nHost = kFirstHost + n;
        SCOPED_TRACE(serialOf(nHost));
        forgetCallbacks();
        ASSERT_NO_FATAL_FAILURE(
            speak(newOf(nHost), words(ESays::Terminal, newOf(nHost), serialOf(nHost), macOf(nHost))));
        const bool bClaimed = nHost == 3 || nHost == 4;
        expectShown(bClaimed ? EShown::Any : EShown::Plain, reports(serialOf(nHost)), newOf(nHost).ip());
        LANPROBE_DEVICE_INFO info{};
        ASSERT_EQ(1, Lanprobe_GetDeviceRecord(serialOf(nHost).c_str(), &info)) << Lanprobe_GetLastError();
        EXPECT_EQ(newOf(nHost).ip(), info.szCommandIPv4) << describe(info);
        EXPECT_EQ(macOf(nHost), info.szMac) << describe(info);
    }
    for (int n = 0; n < kTerminals; ++n) {
        const size_t nBefore = newHosts[n]->exchanges();
        const SOutcome outcome = modify(macOf(kFirstHost + n), newOf(kFirstHost + n).ip());
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_PROVEN), outcome.nError) << outcome.text();
        EXPECT_EQ(nBefore + 1, newHosts[n]->exchanges()) << serialOf(kFirstHost + n) << ": " << reached();
    }
}

// ---------------------------------------------------------------------------
// The terminal was reported gone (its answers lost while it was up) and is
// then changed by its MAC: its target spoke since the start, so the change
// reaches it. What the address it left says after the change is no claim
// here either: nothing is reported, there is no record until the new
// address speaks, and the new address's word is the move. The terminal
// hears no inquiry (another group port), so it says nothing by itself: the
// test says its hellos and its late word from its address.
TEST_F(MoveWindowAttackTest, TheLateWordsOfATerminalReportedGoneAreNotReported)
{
    LANPROBE_IN_NAMESPACE();
    m_pTerminal = &addTerminal(2, [this](termsim::SLanTerminalConfig& config) {
        config.strMac = kTerminalMac;
        config.bActivated = false;
        config.strPassword.clear();
        config.nGroupPort = freePort("127.0.0.1");
    });
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    m_old = endpointOf(*m_pTerminal);
    m_first = m_old;
    SPresence hello = words(ESays::Terminal, m_old);
    hello.bActivated = false;
    ASSERT_NO_FATAL_FAILURE(speak(m_old, hello));
    ASSERT_EQ(1, Lanprobe_ActivateDevice(kSerial, kOwnerPassword)) << Lanprobe_GetLastError();
    ASSERT_NO_FATAL_FAILURE(speak(m_old, words(ESays::Terminal, m_old)));
    LANPROBE_DEVICE_INFO gone{};
    for (int n = 0; n < 8 && count(LANPROBE_EVENT_GONE, kSerial) == 0; ++n) {
        inquire();
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, kSerial, gone)) << "the terminal was never reported gone";
    forgetCallbacks();

    ASSERT_NO_FATAL_FAILURE(changeHeld());
    ERecord eLast = ERecord::None;
    ASSERT_NO_FATAL_FAILURE(runSteps({{0, EFrom::Old, ESays::Terminal, EShown::Nothing, ERecord::None, true},
                                      {1000, EFrom::New, ESays::Terminal, EShown::Plain, ERecord::New, false}},
                                     eLast));
    expectCommands(eLast);
}

} // namespace
} // namespace macrule

// Attacks on a known terminal's MAC history: the last four MACs its target
// said (current first, in memory and in the file's sixth field), the choice
// between two known terminals by which had a MAC most recently, the rule
// that a known terminal is heard only by what its target says since the
// start or the last clear-up, and the stop's write of MACs that changed.
// Each waits for states (a fence serial, a listing), never for time.
#include "MacRuleAttackTest.h"

#include <iterator>

namespace macrule {

namespace {

// The n-th MAC of a test, in dashed upper case.
std::string nthMac(int nTurn)
{
    char szMac[18];
    std::snprintf(szMac, sizeof szMac, "02-4C-00-00-%02X-02", 0x20 + nTurn);
    return szMac;
}

} // namespace

class MacHistoryAttackTest : public MacRuleAttackTest
{
protected:
    // Activates the terminal on 127.0.0.<nHost> saying strMac, stops it and
    // puts a neighbour at its target: what "the target" says from then on.
    CSpoofer& knownTarget(int nHost, const std::string& strMac)
    {
        termsim::CLanTerminal& target = terminal(nHost, strMac);
        activate(target);
        const SEndpoint home = endpointOf(target);
        stopTerminal(target);
        fence(); // what the terminal sent before it stopped is taken first
        return neighbour(home.ip(), home.nPort);
    }

    // The file's sixth field of the serial, split at ','.
    std::vector<std::string> fileMacs(const std::string& strSerial) const
    {
        std::istringstream fields(fileLine(strSerial));
        std::vector<std::string> line{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
        std::vector<std::string> macs;
        if (line.size() < 6)
            return macs;
        std::istringstream list(line[5]);
        for (std::string strMac; std::getline(list, strMac, ',');)
            macs.push_back(lowerCase(withColons(strMac)));
        return macs;
    }

    // A change by MAC while the known terminal is silent: 3004 and no
    // exchange with the invented serial saying the MAC or with anyone else.
    void expectSilentRefusal(CSpoofer& invented, const std::string& strMac)
    {
        ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strMac));
        const size_t nBefore = neighbourExchanges();
        const SOutcome outcome = modify(strMac);
        EXPECT_EQ(0, outcome.nOk) << reached();
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
        EXPECT_EQ(nBefore, neighbourExchanges()) << "the change by " << strMac << " went out: " << reached();
    }
};

// ---------------------------------------------------------------------------
// The target says a MAC it had before again (in the same and in another
// form): that MAC becomes current, and the list does not fill with repeats,
// so the first MAC, still among the last four different ones, stays the
// known terminal's: an invented serial saying it gets nothing, before and
// after the stop's write and a restart, and the file's field holds each MAC
// once.
TEST_F(MacHistoryAttackTest, RepeatedMacsDoNotPushTheFirstOutOfTheList)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& target = knownTarget(2, kTerminalMac);
    for (const std::string& strMac : {nthMac(1), nthMac(2), nthMac(3), nthMac(2), lowerCase(withColons(nthMac(2))),
                                      nthMac(3), lowerCase(nthMac(3))}) {
        ASSERT_NO_FATAL_FAILURE(say(target, "SN2", strMac));
    }
    ASSERT_EQ(1, Lanprobe_Clearup());
    CSpoofer& invented = neighbour("127.0.0.10");
    {
        SCOPED_TRACE("before the restart");
        for (const std::string& strMac : {std::string(kTerminalMac), nthMac(1), nthMac(2), nthMac(3)})
            ASSERT_NO_FATAL_FAILURE(expectSilentRefusal(invented, strMac));
    }
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    const std::vector<std::string> expected{lowerCase(withColons(nthMac(3))), lowerCase(withColons(nthMac(2))),
                                            lowerCase(withColons(nthMac(1))), lowerCase(withColons(kTerminalMac))};
    EXPECT_EQ(expected, fileMacs("SN2")) << fileText();
    {
        SCOPED_TRACE("after the restart");
        for (const std::string& strMac : {std::string(kTerminalMac), nthMac(1), nthMac(2), nthMac(3)})
            ASSERT_NO_FATAL_FAILURE(expectSilentRefusal(invented, strMac));
    }
    EXPECT_EQ(0u, target.received()) << "something was sent to the silent target";
}

// ---------------------------------------------------------------------------
// A claim is not what the target says: a neighbour saying the known serial
// with four new MACs, from another address or from the target's address on
// another port, neither pushes the terminal's MAC out of its list (it stays
// the known terminal's: 3004, nothing sent) nor gets into it (the stop
// writes none of the neighbour's MACs), nor makes the terminal heard.
struct SClaimCase
{
    const char* szName;
    bool bTargetAddress; // from the target's address on another port, else from another address
};

class MacClaimAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<SClaimCase>
{ };

TEST_P(MacClaimAttackTest, ClaimsOfTheKnownSerialWithNewMacsNeitherPushNorEnterItsList)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& target = knownTarget(2, kTerminalMac);
    const std::string strFrom = GetParam().bTargetAddress ? std::string("127.0.0.2") : std::string("127.0.0.11");
    ASSERT_EQ(1, Lanprobe_Clearup());
    CSpoofer& claimant = neighbour(strFrom, freePort(strFrom));
    for (int nTurn = 1; nTurn <= 5; ++nTurn) {
        ASSERT_NO_FATAL_FAILURE(say(claimant, "SN2", nthMac(nTurn)));
    }
    CSpoofer& invented = neighbour("127.0.0.10");
    {
        SCOPED_TRACE("before the restart");
        ASSERT_NO_FATAL_FAILURE(expectSilentRefusal(invented, kTerminalMac));
    }
    ASSERT_NO_FATAL_FAILURE(restartFromFile());
    for (int nTurn = 1; nTurn <= 5; ++nTurn)
        EXPECT_EQ(std::string::npos, lowerCase(fileLine("SN2")).find(lowerCase(nthMac(nTurn))))
            << "the stop wrote the neighbour's MAC: " << fileText();
    EXPECT_EQ(std::vector<std::string>{lowerCase(withColons(kTerminalMac))}, fileMacs("SN2")) << fileText();
    {
        SCOPED_TRACE("after the restart");
        ASSERT_NO_FATAL_FAILURE(say(claimant, "SN2", nthMac(6)));
        ASSERT_NO_FATAL_FAILURE(expectSilentRefusal(invented, kTerminalMac));
    }
    EXPECT_EQ(0u, target.received()) << "something was sent to the silent target";
    EXPECT_EQ(0u, claimant.received()) << reached();
}

std::string claimName(const ::testing::TestParamInfo<SClaimCase>& info)
{
    return info.param.szName;
}

INSTANTIATE_TEST_SUITE_P(From, MacClaimAttackTest,
                         ::testing::Values(SClaimCase{"AnotherAddress", false},
                                           SClaimCase{"TargetAddressOtherPort", true}),
                         &claimName);

// ---------------------------------------------------------------------------
// Two known terminals pass one MAC between them: SN2 says it first and
// leaves it, SN3 says it after and leaves it later, so it resolves to SN3,
// which had it most recently, and never to SN2 nor to an invented serial
// saying it. With only SN3 heard the change reaches SN3's target; with only
// SN2 heard it fails 3004 and nothing is sent to SN2's target or anyone.
struct SPassCase
{
    const char* szName;
    bool bLaterHeard; // SN3 (had it last) speaks after the clear-up, else SN2
};

class MacPassAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<SPassCase>
{ };

TEST_P(MacPassAttackTest, AMacPassedBetweenTwoKnownTerminalsReachesTheOneThatHadItLast)
{
    LANPROBE_IN_NAMESPACE();
    const std::string strShared = kTerminalMac;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& first = knownTarget(2, strShared);
    CSpoofer& second = knownTarget(3, nthMac(9));
    ASSERT_NO_FATAL_FAILURE(say(first, "SN2", nthMac(1)));              // SN2 leaves the shared MAC
    ASSERT_NO_FATAL_FAILURE(say(second, "SN3", withColons(strShared))); // SN3 takes it
    ASSERT_NO_FATAL_FAILURE(say(second, "SN3", nthMac(2)));             // and leaves it later
    ASSERT_EQ(1, Lanprobe_Clearup());
    CSpoofer& heard = GetParam().bLaterHeard ? second : first;
    ASSERT_NO_FATAL_FAILURE(
        say(heard, GetParam().bLaterHeard ? "SN3" : "SN2", GetParam().bLaterHeard ? nthMac(2) : nthMac(1)));
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strShared));
    const size_t nFirst = first.exchanges();
    const size_t nSecond = second.exchanges();
    const SOutcome outcome = modify(strShared, "127.0.0.3");
    EXPECT_EQ(0u, invented.exchanges()) << outcome.text() << "; " << reached();
    EXPECT_EQ(nFirst, first.exchanges()) << "SN2, which left the MAC first, got the change: " << reached();
    if (GetParam().bLaterHeard) {
        EXPECT_EQ(nSecond + 1, second.exchanges()) << outcome.text() << "; " << reached();
    } else {
        EXPECT_EQ(0, outcome.nOk);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
        EXPECT_EQ(nSecond, second.exchanges()) << reached();
    }
}

std::string passName(const ::testing::TestParamInfo<SPassCase>& info)
{
    return info.param.szName;
}

INSTANTIATE_TEST_SUITE_P(Heard, MacPassAttackTest,
                         ::testing::Values(SPassCase{"LaterHeard", true}, SPassCase{"EarlierHeard", false}), &passName);

} // namespace macrule

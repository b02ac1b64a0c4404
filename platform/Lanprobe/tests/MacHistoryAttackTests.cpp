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

    // Stops the library and starts it on a new file holding strContent.
    void startOnContent(const std::string& strContent)
    {
        Lanprobe_Stop();
        const std::string strFolder = logFolder() + "/content" + std::to_string(++m_nStarts);
        std::filesystem::create_directory(strFolder);
        std::ofstream(strFolder + "/known.txt", std::ios::binary) << strContent;
        startOnFile(strFolder + "/known.txt");
    }

    // A read of the serial's configuration (by serial): 3004 and nothing sent while it is silent.
    static uint32_t readBySerial(const std::string& strSerial)
    {
        LANPROBE_RESET_REQUEST request{};
        if (Lanprobe_GetDeviceConfig(strSerial.c_str(), 1, nullptr, 0, &request, sizeof request) != 0)
            return 0;
        return Lanprobe_GetLastError();
    }

    static void farewell(CSpoofer& from, const SEndpoint& library, const std::string& strSerial,
                         const std::string& strMac)
    {
        SPresence presence = presenceOf(strSerial, strMac, true, from.local().ip());
        presence.eReason = EPresenceReason::Farewell;
        from.announce(library, presence);
    }

    // The operator picks the address and port of the neighbour for SN2's commands.
    static void pick(CSpoofer& to)
    {
        LANPROBE_ENDPOINT endpoint{};
        std::snprintf(endpoint.szIPv4, sizeof endpoint.szIPv4, "%s", to.local().ip().c_str());
        endpoint.wPort = to.local().nPort;
        ASSERT_EQ(1, Lanprobe_ConfirmMove("SN2", &endpoint)) << Lanprobe_GetLastError();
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

// ---------------------------------------------------------------------------
// The operator picks another address B for the known terminal: from then on
// only what B says makes it heard. After a clear-up the old address K
// speaking for the serial (with its MAC) makes nothing reachable: by MAC
// and by serial 3004, nothing sent to K or B; once B speaks the change goes
// to B. Picking K back, B speaking makes nothing reachable.
enum class EPickCase
{
    OldAddressSpeaks,
    PickedAddressSpeaks,
    PickedBackOtherSpeaks
};

class MacPickAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<EPickCase>
{ };

TEST_P(MacPickAttackTest, OnlyThePickedAddressMakesTheKnownTerminalHeard)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& old = knownTarget(2, kTerminalMac);
    CSpoofer& picked = neighbour("127.0.0.12");
    ASSERT_NO_FATAL_FAILURE(say(picked, "SN2", kTerminalMac));
    ASSERT_NO_FATAL_FAILURE(pick(picked));
    if (GetParam() == EPickCase::PickedBackOtherSpeaks) {
        ASSERT_NO_FATAL_FAILURE(say(old, "SN2", kTerminalMac));
        ASSERT_NO_FATAL_FAILURE(pick(old));
    }
    ASSERT_EQ(1, Lanprobe_Clearup());
    CSpoofer& speaker = GetParam() == EPickCase::OldAddressSpeaks ? old : picked;
    ASSERT_NO_FATAL_FAILURE(say(speaker, "SN2", kTerminalMac));
    const size_t nOld = old.exchanges();
    const size_t nPicked = picked.exchanges();
    const SOutcome outcome = modify(kTerminalMac, "127.0.0.12");
    if (GetParam() == EPickCase::PickedAddressSpeaks) {
        EXPECT_EQ(nPicked + 1, picked.exchanges()) << outcome.text() << "; " << reached();
        EXPECT_EQ(nOld, old.exchanges()) << reached();
        return;
    }
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), readBySerial("SN2"));
    EXPECT_EQ(nOld, old.exchanges()) << "the change went to K: " << reached();
    EXPECT_EQ(nPicked, picked.exchanges()) << "the change went to B: " << reached();
}

INSTANTIATE_TEST_SUITE_P(Picks, MacPickAttackTest,
                         ::testing::Values(EPickCase::OldAddressSpeaks, EPickCase::PickedAddressSpeaks,
                                           EPickCase::PickedBackOtherSpeaks));

// ---------------------------------------------------------------------------
// What ends a listing does not make a known terminal heard to a claim from
// another address: after the target's farewell (and a clear-up after it),
// and after a restart on the file, a neighbour saying the serial with the
// terminal's MAC gets nothing, by MAC or by serial; where the target has
// not spoken since the clear-up or the start, both fail 3004 and nothing
// reaches the target either.
enum class EEndCase
{
    Farewell,
    FarewellThenClearUp,
    Restart
};

class MacEndAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<EEndCase>
{ };

TEST_P(MacEndAttackTest, AClaimAfterTheListingEndsTakesNothing)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& target = knownTarget(2, kTerminalMac);
    ASSERT_EQ(1, Lanprobe_Clearup());
    ASSERT_NO_FATAL_FAILURE(say(target, "SN2", kTerminalMac)); // heard
    if (GetParam() == EEndCase::Restart) {
        ASSERT_NO_FATAL_FAILURE(restartFromFile());
    } else {
        farewell(target, m_library, "SN2", kTerminalMac);
        ASSERT_NO_FATAL_FAILURE(fence());
        if (GetParam() == EEndCase::FarewellThenClearUp) {
            ASSERT_EQ(1, Lanprobe_Clearup());
        }
    }
    CSpoofer& claimant = neighbour("127.0.0.11");
    ASSERT_NO_FATAL_FAILURE(say(claimant, "SN2", kTerminalMac));
    ASSERT_NO_FATAL_FAILURE(say(claimant, "SN2", lowerCase(withColons(kTerminalMac))));
    const size_t nTarget = target.exchanges();
    const SOutcome outcome = modify(kTerminalMac, "127.0.0.11");
    const uint32_t nRead = readBySerial("SN2");
    EXPECT_EQ(0u, claimant.exchanges()) << outcome.text() << "; read " << nRead << "; " << reached();
    if (GetParam() != EEndCase::Farewell) {
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), outcome.nError) << outcome.text();
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), nRead);
        EXPECT_EQ(nTarget, target.exchanges()) << "the silent target got an exchange: " << reached();
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, MacEndAttackTest,
                         ::testing::Values(EEndCase::Farewell, EEndCase::FarewellThenClearUp, EEndCase::Restart));

// ---------------------------------------------------------------------------
// A hostile sixth field naming a neighbour as the terminal's target: more
// than four MACs, an empty MAC between, before or after the commas, another
// list separator, a huge list. The line is skipped as a whole (the serial
// is not known) and the change by the MAC reaches the terminal that said
// it, never the neighbour. Four MACs read.
TEST_F(MacHistoryAttackTest, AHostileMacListIsSkippedAsAWhole)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& target = terminal(2, kTerminalMac, true);
    CSpoofer& other = neighbour("127.0.0.9");
    const std::string strLine = "SN2 " + other.local().text() + " 1 127.0.0.9 client ";
    const std::string strFour = nthMac(1) + "," + nthMac(2) + "," + nthMac(3) + "," + kTerminalMac;
    std::string strHuge = kTerminalMac;
    for (int n = 0; n < 3000; ++n)
        strHuge += "," + nthMac(n % 200);
    struct SListCase
    {
        std::string strName;
        std::string strField;
        bool bReads;
    };
    const std::vector<SListCase> cases = {
        {"five MACs", nthMac(4) + "," + strFour, false},
        {"five MACs, the terminal's first", std::string(kTerminalMac) + "," + strFour, false},
        {"an empty MAC between", std::string(kTerminalMac) + ",," + nthMac(1), false},
        {"a leading comma", std::string(",") + kTerminalMac, false},
        {"a trailing comma", std::string(kTerminalMac) + ",", false},
        {"a lone comma", ",", false},
        {"a semicolon", nthMac(1) + ";" + kTerminalMac, false},
        {"a bad MAC after a good one", std::string(kTerminalMac) + ",02-4C-00-00-00", false},
        {"a huge list", strHuge, false},
        {"four MACs", strFour, true},
    };
    const SEndpoint home = endpointOf(target);
    for (const SListCase& listCase : cases) {
        SCOPED_TRACE(listCase.strName);
        ASSERT_NO_FATAL_FAILURE(startOnContent(strLine + listCase.strField + "\n"));
        ASSERT_TRUE(waitInquiring([&] { return listed("SN2", home); }));
        EXPECT_EQ(listCase.bReads, isKnown("SN2")) << "the line was read or skipped against the rule";
        if (listCase.bReads)
            continue;
        const size_t nBefore = other.exchanges();
        const SOutcome outcome = modify(kTerminalMac);
        EXPECT_EQ(nBefore, other.exchanges()) << "the neighbour got the change: " << outcome.text();
        EXPECT_EQ(1, outcome.nOk) << outcome.text();
    }
}

// ---------------------------------------------------------------------------
// A MAC in the history the file gives one known terminal and said since
// the start by another: a MAC read from the file counts as left before any
// said since the start, so SN3, which said it (and left it) since the
// start, takes it, not SN2 whose line holds it second. Two lines holding it
// second left it at the same time: 3022, nothing sent to either.
enum class EFileHistoryCase
{
    SaidSinceStart,
    TwoLines
};

class MacFileHistoryAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<EFileHistoryCase>
{ };

TEST_P(MacFileHistoryAttackTest, AMacOnlyTheFileGivesAKnownTerminalYieldsToOneSaidSinceTheStart)
{
    LANPROBE_IN_NAMESPACE();
    CSpoofer& second = neighbour("127.0.0.9");
    CSpoofer& third = neighbour("127.0.0.13");
    const std::string strShared = kTerminalMac;
    std::string strContent = "SN2 " + second.local().text() + " 1 127.0.0.9 client " + nthMac(1) + "," +
        lowerCase(withColons(strShared)) + "\n";
    if (GetParam() == EFileHistoryCase::TwoLines)
        strContent += "SN3 " + third.local().text() + " 1 127.0.0.13 client " + nthMac(3) + "," + strShared + "\n";
    ASSERT_NO_FATAL_FAILURE(startOnContent(strContent));
    CSpoofer* pThird = &third;
    if (GetParam() == EFileHistoryCase::SaidSinceStart) {
        pThird = &knownTarget(3, strShared);                     // activated here, saying the MAC
        ASSERT_NO_FATAL_FAILURE(say(*pThird, "SN3", nthMac(3))); // and leaving it
    }
    ASSERT_EQ(1, Lanprobe_Clearup());
    ASSERT_NO_FATAL_FAILURE(say(second, "SN2", nthMac(1)));
    ASSERT_NO_FATAL_FAILURE(say(*pThird, "SN3", nthMac(3)));
    ASSERT_TRUE(isKnown("SN2") && isKnown("SN3")) << fileText();
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strShared));
    const size_t nSecond = second.exchanges();
    const size_t nThird = pThird->exchanges();
    const SOutcome outcome = modify(strShared, "127.0.0.3");
    EXPECT_EQ(0u, invented.exchanges()) << outcome.text() << "; " << reached();
    EXPECT_EQ(nSecond, second.exchanges())
        << "SN2, which has the MAC only from the file, got the change: " << outcome.text() << "; " << reached();
    if (GetParam() == EFileHistoryCase::SaidSinceStart) {
        EXPECT_EQ(nThird + 1, pThird->exchanges()) << outcome.text() << "; " << reached();
    } else {
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_SEVERAL_SERIALS), outcome.nError) << outcome.text();
        EXPECT_EQ(nThird, pThird->exchanges()) << reached();
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, MacFileHistoryAttackTest,
                         ::testing::Values(EFileHistoryCase::SaidSinceStart, EFileHistoryCase::TwoLines));

// ---------------------------------------------------------------------------
// The stop writes the MACs a known terminal's target said since the last
// write, also after a clear-up, and keeps what another client sharing the
// file wrote meanwhile: the target that client gave the serial (this client
// did not change it) and the MACs that client's line has and this one lacks,
// at most four in all (a longer list would make the line unreadable).
enum class EStopCase
{
    Plain,
    ClearUpBeforeStop,
    OtherClientMovedIt,
    OtherClientFilledTheList // the other client's line has four MACs: the write keeps four
};

class MacStopWriteAttackTest : public MacHistoryAttackTest, public ::testing::WithParamInterface<EStopCase>
{ };

TEST_P(MacStopWriteAttackTest, TheStopWritesTheNewMacAndKeepsTheOtherClientsTarget)
{
    LANPROBE_IN_NAMESPACE();
    CSpoofer& target = neighbour("127.0.0.2");
    CSpoofer& moved = neighbour("127.0.0.12");
    ASSERT_NO_FATAL_FAILURE(
        startOnContent("SN2 " + target.local().text() + " 1 127.0.0.2 client " + std::string(kTerminalMac) + "\n"));
    ASSERT_NO_FATAL_FAILURE(say(target, "SN2", nthMac(1)));
    if (GetParam() == EStopCase::ClearUpBeforeStop) {
        ASSERT_EQ(1, Lanprobe_Clearup());
    }
    std::string strTarget = target.local().text();
    std::vector<std::string> expected{lowerCase(withColons(nthMac(1))), lowerCase(withColons(kTerminalMac))};
    if (GetParam() == EStopCase::OtherClientMovedIt) {
        strTarget = moved.local().text();
        std::ofstream(m_settings.strKnownFile, std::ios::binary | std::ios::trunc)
            << "SN2 " << strTarget << " 1 127.0.0.12 client " << kTerminalMac << "," << nthMac(7) << "\n";
        expected.push_back(lowerCase(withColons(nthMac(7))));
    }
    if (GetParam() == EStopCase::OtherClientFilledTheList) {
        std::ofstream(m_settings.strKnownFile, std::ios::binary | std::ios::trunc)
            << "SN2 " << strTarget << " 1 127.0.0.2 client " << nthMac(7) << "," << nthMac(8) << "," << nthMac(9) << ","
            << kTerminalMac << "\n";
        expected.push_back(lowerCase(withColons(nthMac(7))));
        expected.push_back(lowerCase(withColons(nthMac(8))));
    }
    ASSERT_EQ(1, Lanprobe_Stop());
    std::istringstream fields(fileLine("SN2"));
    const std::vector<std::string> line{std::istream_iterator<std::string>(fields),
                                        std::istream_iterator<std::string>()};
    ASSERT_EQ(6u, line.size()) << fileText();
    EXPECT_EQ(strTarget, line[1]) << fileText();
    EXPECT_EQ(expected, fileMacs("SN2")) << fileText();
}

INSTANTIATE_TEST_SUITE_P(Stops, MacStopWriteAttackTest,
                         ::testing::Values(EStopCase::Plain, EStopCase::ClearUpBeforeStop,
                                           EStopCase::OtherClientMovedIt, EStopCase::OtherClientFilledTheList));

// ---------------------------------------------------------------------------
// SN2 left a MAC, SN3 took it and left it later, then SN2 took it again and
// left it last: SN2 had it most recently, though the MAC stands at the same
// place in both lists. The change by it reaches SN2's target and neither
// SN3's nor an invented serial's.
TEST_F(MacHistoryAttackTest, AMacTakenBackIsTheKnownTerminalsThatLeftItLast)
{
    LANPROBE_IN_NAMESPACE();
    const std::string strShared = kTerminalMac;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& first = knownTarget(2, strShared);
    CSpoofer& second = knownTarget(3, nthMac(9));
    ASSERT_NO_FATAL_FAILURE(say(first, "SN2", nthMac(1)));
    ASSERT_NO_FATAL_FAILURE(say(second, "SN3", strShared));
    ASSERT_NO_FATAL_FAILURE(say(second, "SN3", nthMac(2)));
    ASSERT_NO_FATAL_FAILURE(say(first, "SN2", lowerCase(strShared)));
    ASSERT_NO_FATAL_FAILURE(say(first, "SN2", nthMac(1)));
    ASSERT_EQ(1, Lanprobe_Clearup());
    ASSERT_NO_FATAL_FAILURE(say(first, "SN2", nthMac(1)));
    ASSERT_NO_FATAL_FAILURE(say(second, "SN3", nthMac(2)));
    CSpoofer& invented = neighbour("127.0.0.10");
    ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strShared));
    const size_t nFirst = first.exchanges();
    const size_t nSecond = second.exchanges();
    const SOutcome outcome = modify(strShared);
    EXPECT_EQ(nFirst + 1, first.exchanges()) << outcome.text() << "; " << reached();
    EXPECT_EQ(nSecond, second.exchanges()) << "SN3, which left the MAC before, got the change: " << reached();
    EXPECT_EQ(0u, invented.exchanges()) << reached();
}

// ---------------------------------------------------------------------------
// After the operator picked B for the known terminal, the MACs its old
// address K says are claims: only what B says enters the terminal's list
// and the stop's write.
TEST_F(MacHistoryAttackTest, AfterAPickTheOldAddressGivesTheTerminalNoMac)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer& old = knownTarget(2, kTerminalMac);
    CSpoofer& picked = neighbour("127.0.0.12");
    ASSERT_NO_FATAL_FAILURE(say(picked, "SN2", kTerminalMac));
    ASSERT_NO_FATAL_FAILURE(pick(picked));
    ASSERT_NO_FATAL_FAILURE(say(old, "SN2", nthMac(1)));
    ASSERT_NO_FATAL_FAILURE(say(picked, "SN2", nthMac(2)));
    ASSERT_NO_FATAL_FAILURE(say(old, "SN2", nthMac(3)));
    ASSERT_EQ(1, Lanprobe_Stop());
    const std::vector<std::string> expected{lowerCase(withColons(nthMac(2))), lowerCase(withColons(kTerminalMac))};
    EXPECT_EQ(expected, fileMacs("SN2")) << fileText();
}

// ---------------------------------------------------------------------------
// MACs compare by their twelve hexadecimal digits: an invented serial saying
// the silent known terminal's (previous) MAC in another text of its digits,
// and the call giving a text of them, gets nothing (the call fails: 3004,
// or 3002 for a text that is no MAC).
class MacTextAttackTest : public MacHistoryAttackTest
{
protected:
    void expectNothingSent(const std::vector<std::pair<std::string, std::string>>& saidAndCalled)
    {
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        CSpoofer& target = knownTarget(2, kTerminalMac);
        ASSERT_NO_FATAL_FAILURE(say(target, "SN2", nthMac(1))); // the MAC asked for is a previous one
        ASSERT_EQ(1, Lanprobe_Clearup());
        CSpoofer& invented = neighbour("127.0.0.10");
        for (const auto& [strSaid, strCalled] : saidAndCalled) {
            SCOPED_TRACE("the invented serial says \"" + strSaid + "\", the call gives \"" + strCalled + "\"");
            ASSERT_NO_FATAL_FAILURE(say(invented, "INVENTED1", strSaid));
            const size_t nBefore = neighbourExchanges();
            const SOutcome outcome = modify(strCalled);
            EXPECT_EQ(0, outcome.nOk) << reached();
            EXPECT_TRUE(outcome.nError == LANPROBE_ERR_NO_ANSWER || outcome.nError == LANPROBE_ERR_BAD_ARGUMENT)
                << outcome.text();
            EXPECT_EQ(nBefore, neighbourExchanges()) << outcome.text() << "; " << reached();
        }
    }
};

TEST_F(MacTextAttackTest, TheKnownMacInAnyTextOfItsDigitsReachesNoInventedSerial)
{
    LANPROBE_IN_NAMESPACE();
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char* szText :
         {"024C00000002", "024c00000002", "02-4C:00-00:00-02", "02:4c-00:00-00:02", "0-2-4-C-0-0-0-0-0-0-0-2",
          "02--4C--00--00--00--02", "02-4C-00-00-00-02-", ":02:4C:00:00:00:02"})
        cases.emplace_back(szText, szText);
    // The text a neighbour pads with white space does not take the call giving the MAC.
    for (const char* szText : {"02-4C-00-00-00-02\t", " 02-4C-00-00-00-02", "02-4C-00-00-00-02 "})
        cases.emplace_back(szText, kTerminalMac);
    expectNothingSent(cases);
}

// An invented serial saying the known terminal's MAC with white space before
// or after it (shown as the same MAC) is saying that MAC: the call giving
// that text reaches no one while the known terminal is silent.
TEST_F(MacTextAttackTest, TheKnownMacPaddedWithWhiteSpaceReachesNoInventedSerial)
{
    LANPROBE_IN_NAMESPACE();
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char* szText : {"02-4C-00-00-00-02\t", " 02-4C-00-00-00-02", "02-4C-00-00-00-02 "})
        cases.emplace_back(szText, szText);
    expectNothingSent(cases);
}

} // namespace macrule

// Where a known terminal's commands go is decided in one place: by its
// serial, changed only by this client's own proven act or by the
// operator's pick (whichever address it names), and kept across restarts.
// A MAC reaches a serial only through that place; the record of who
// answers a serial cannot be filled against a terminal that answers every
// inquiry; and the move a parameter change asked for is matched by address
// and port.
#include "CLanFixture.h"
#include "CSpoofer.h"
#include "KnownTerminalsFile.h"

#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

const char* const kOwner = "Owner#Password1";

class CommandTargetTest : public CLanFixture
{
protected:
    void SetUp() override
    {
        CLanFixture::SetUp();
        if (!insideNamespace())
            return;
        useKnownFile();
        std::string strError;
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
        ASSERT_TRUE(m_fenceSocket.open("127.0.4.200", 0, false, strError)) << strError;
    }

    // A terminal in its factory state that this client activates.
    termsim::CLanTerminal& addNewTerminal(int nHost)
    {
        return addTerminal(nHost, [](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
        });
    }

    // Activates the terminal: a known terminal at its own address.
    void activate(termsim::CLanTerminal& terminal)
    {
        const std::string strSerial = terminal.state().strSerial;
        ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, own(terminal)); }, 5000));
        ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), kOwner)) << Lanprobe_GetLastError();
    }

    // The terminal's own address, where it serves its exchanges.
    static SEndpoint own(termsim::CLanTerminal& terminal) { return exchangeEndpoint(terminal); }

    static LANPROBE_ENDPOINT endpointOf(const SEndpoint& endpoint)
    {
        LANPROBE_ENDPOINT result;
        std::memset(&result, 0, sizeof(result));
        std::snprintf(result.szIPv4, sizeof(result.szIPv4), "%s", endpoint.ip().c_str());
        result.wPort = endpoint.nPort;
        return result;
    }

    // The check of the serial lists the address among its claimants.
    static bool listed(const std::string& strSerial, const SEndpoint& endpoint)
    {
        LANPROBE_ACTIVATION_CHECK check;
        return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && lists(check, endpoint);
    }

    // Waits until the serial is listed (something spoke for it since the start).
    static bool waitHeard(const std::string& strSerial)
    {
        return vlmtest::waitUntil(
            [&] {
                LANPROBE_ACTIVATION_CHECK check;
                return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1;
            },
            5000);
    }

    // Where the library says the serial's commands go (the check's known address).
    static std::string commandsGoTo(const std::string& strSerial)
    {
        LANPROBE_ACTIVATION_CHECK check;
        if (Lanprobe_CheckActivation(strSerial.c_str(), &check) != 1 || !(check.dwReasons & LANPROBE_CONFIRM_KNOWN))
            return "nowhere";
        return std::string(check.known.szIPv4) + ":" + std::to_string(check.known.wPort);
    }

    static SPresence presenceOf(const std::string& strSerial, const std::string& strMac, bool bActivated)
    {
        SPresence presence;
        presence.eReason = EPresenceReason::Hello;
        presence.bActivated = bActivated;
        presence.nType = 0x9820;
        presence.nPort = 8000;
        presence.texts[kTextSerial] = strSerial;
        presence.texts[kTextMac] = strMac;
        presence.texts[kTextIpv4] = "127.0.0.1";
        presence.texts[kTextMask] = "255.0.0.0";
        presence.texts[kTextGateway] = "127.0.0.1";
        presence.texts[kTextVersion] = "V1";
        presence.texts[kTextDescription] = "DS-SIM";
        return presence;
    }

    void send(CDatagramSocket& from, const SPresence& presence)
    {
        from.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence)));
    }

    // Waits until the library took up everything sent before: a new serial
    // sent after it is listed (one socket's datagrams arrive in order, and
    // all reach the library's one socket).
    void fence()
    {
        const std::string strSerial = "FENCE" + std::to_string(++m_nFences);
        send(m_fenceSocket, presenceOf(strSerial, "02-4C-00-00-FE-FE", false));
        ASSERT_TRUE(waitHeard(strSerial)) << "the library did not take " << strSerial;
    }

    int modify(const std::string& strMac, const std::string& strIp)
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", strIp.c_str());
        std::strcpy(param.szMask, "255.0.0.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = 8000;
        LANPROBE_NET_RESULT result;
        return Lanprobe_ModifyDeviceNetParam_V40(strMac.c_str(), kOwner, &param, &result, sizeof(result));
    }

    CDatagramSocket m_fenceSocket;
    int m_nFences = 0;
};

} // namespace

// Neighbours say hello for invented serials that carry the MAC of a
// terminal this client activated: a command given by that MAC reaches the
// terminal alone, however many serials claim it. Where several serials
// claim a MAC and no known terminal has it, the MAC reaches none of them.
TEST_F(CommandTargetTest, AMacReachesTheKnownTerminalThatHasItAndNoInventedSerial)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addNewTerminal(31);
    const std::string strMac = terminal.state().strMac;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(terminal));

    std::vector<std::unique_ptr<CSpoofer>> neighbours;
    for (int n = 0; n < 4; ++n) {
        neighbours.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        ASSERT_TRUE(neighbours.back()->start("127.0.0." + std::to_string(70 + n), strError)) << strError;
        const std::string strInvented = "INVENTED" + std::to_string(n);
        neighbours.back()->announce(m_library, presenceOf(strInvented, strMac, false));
        ASSERT_TRUE(waitHeard(strInvented));
    }
    EXPECT_EQ(1, modify(strMac, terminal.state().strIp)) << Lanprobe_GetLastError();
    for (const auto& pNeighbour : neighbours)
        EXPECT_EQ(0u, pNeighbour->received())
            << "a command by the terminal's MAC reached " << pNeighbour->local().text();

    // Two serials nobody here knows claim one MAC: none is reached by it.
    const std::string strShared = "02-4C-00-00-EE-EE";
    for (int n = 0; n < 2; ++n) {
        const std::string strSerial = "SHARED" + std::to_string(n);
        neighbours[n]->announce(m_library, presenceOf(strSerial, strShared, true));
        ASSERT_TRUE(waitHeard(strSerial));
    }
    EXPECT_EQ(0, modify(strShared, "127.0.0.99"));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_SEVERAL_SERIALS), Lanprobe_GetLastError());
    for (const auto& pNeighbour : neighbours)
        EXPECT_EQ(0u, pNeighbour->received()) << pNeighbour->local().text() << " was reached by a shared MAC";
}

// The operator picks a neighbour's address for a known terminal, then its
// own address again: each pick is where the library then sends (and what
// its check names), the own address included, and the latest pick
// outlives a restart in the known terminals' file.
TEST_F(CommandTargetTest, TheOperatorsLatestPickDecidesWhereCommandsGoAndOutlivesARestart)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addNewTerminal(32);
    const std::string strSerial = terminal.state().strSerial;
    const std::string strMac = terminal.state().strMac;
    const SEndpoint home = own(terminal);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(terminal));
    CSpoofer neighbour;
    std::string strError;
    ASSERT_TRUE(neighbour.start("127.0.0.74", strError)) << strError;
    neighbour.announce(m_library, presenceOf(strSerial, strMac, true));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, neighbour.local()); }, 5000));
    EXPECT_EQ(home.text(), commandsGoTo(strSerial));

    const LANPROBE_ENDPOINT away = endpointOf(neighbour.local());
    ASSERT_EQ(1, Lanprobe_ConfirmMove(strSerial.c_str(), &away)) << Lanprobe_GetLastError();
    EXPECT_EQ(neighbour.local().text(), commandsGoTo(strSerial));
    EXPECT_EQ(0, modify(strMac, terminal.state().strIp));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_PROVEN), Lanprobe_GetLastError());
    EXPECT_GT(neighbour.received(), 0u) << "the command did not go where the operator picked";

    // Picking the own address brings the commands back.
    const LANPROBE_ENDPOINT back = endpointOf(home);
    ASSERT_EQ(1, Lanprobe_ConfirmMove(strSerial.c_str(), &back)) << Lanprobe_GetLastError();
    EXPECT_EQ(home.text(), commandsGoTo(strSerial));
    const size_t nExchanges = neighbour.exchanges();
    EXPECT_EQ(1, modify(strMac, terminal.state().strIp)) << Lanprobe_GetLastError();
    EXPECT_EQ(nExchanges, neighbour.exchanges()) << "a command went to the neighbour after the own address was picked";

    // The latest pick is in the file and holds after a restart.
    ASSERT_EQ(1, Lanprobe_ConfirmMove(strSerial.c_str(), &away)) << Lanprobe_GetLastError();
    CWireLog log("command-target-test");
    const auto file = Lanprobe::readKnownTerminals(m_settings.strKnownFile, Lanprobe::kMaxKnownTerminals, log);
    ASSERT_EQ(1u, file.size());
    EXPECT_EQ(neighbour.local().text(), file.front().endpoint.text());
    ASSERT_EQ(1, Lanprobe_Stop());
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    neighbour.announce(m_library, presenceOf(strSerial, strMac, true));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, neighbour.local()); }, 5000));
    EXPECT_EQ(neighbour.local().text(), commandsGoTo(strSerial));
}

// Addresses that each speak in every second inquiry, more of them than
// the serial's claimant places and its record of addresses without one,
// speak before the terminal in each inquiry: a terminal answering every
// inquiry is listed by its second answer while fewer than 16 addresses
// without a place spoke before its first (the record's bound). Past it
// the check says more claim the serial than can be listed, and the
// terminal is listed by its second answer after an inquiry they missed.
TEST_F(CommandTargetTest, AddressesSpeakingInEverySecondInquiryNeverFillTheRecordAgainstATerminal)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    constexpr int kMostChorus = 44;
    std::vector<std::unique_ptr<CDatagramSocket>> chorus;
    for (int n = 0; n < kMostChorus; ++n) {
        chorus.push_back(std::make_unique<CDatagramSocket>());
        std::string strError;
        ASSERT_TRUE(chorus.back()->open("127.0.3." + std::to_string(n + 1), 0, false, strError)) << strError;
    }
    CDatagramSocket terminal;
    std::string strError;
    ASSERT_TRUE(terminal.open("127.0.4.1", 0, false, strError)) << strError;

    for (const int nChorus : {0, 1, 3, 4, 5, 8, 15, 19, 20, 24, 28, 31, 32, 36, 44}) {
        SCOPED_TRACE(std::to_string(nChorus) + " addresses speaking in every second inquiry");
        const std::string strSerial = "CHORUS" + std::to_string(nChorus);
        const SPresence presence = presenceOf(strSerial, "02-4C-00-00-00-44", false);
        int nInquiry = 1;
        const auto inquire = [&](bool bChorus, bool bTerminal) {
            ASSERT_EQ(1, Lanprobe_SendInquiry());
            ++nInquiry;
            for (int n = nInquiry % 2; bChorus && n < nChorus; n += 2)
                send(*chorus[static_cast<size_t>(n)], presence);
            if (bTerminal)
                send(terminal, presence);
            ASSERT_NO_FATAL_FAILURE(fence());
        };
        // The even half takes the claimant places; the terminal first
        // answers in an odd inquiry, after the odd half, none of which has one.
        ASSERT_NO_FATAL_FAILURE(inquire(true, false));
        ASSERT_NO_FATAL_FAILURE(inquire(true, true));
        ASSERT_NO_FATAL_FAILURE(inquire(true, true));
        const int nUnlistedFirst = nChorus / 2;
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
        if (nUnlistedFirst < 16) {
            EXPECT_TRUE(listed(strSerial, terminal.local())) << "not listed by its second answer";
            continue;
        }
        EXPECT_FALSE(listed(strSerial, terminal.local()));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_MAX_CLAIMANTS + 16), check.dwClaimants)
            << "the check does not say that more claim it than can be listed";
        ASSERT_NO_FATAL_FAILURE(inquire(false, true));
        ASSERT_NO_FATAL_FAILURE(inquire(true, true));
        EXPECT_TRUE(listed(strSerial, terminal.local())) << "not listed by its second answer after a silent inquiry";
    }
}

// After a parameter change that keeps the terminal's address, a program on
// the terminal's machine speaks from another port: it is a claimant of its
// own beside the terminal, not the move this client asked for.
TEST_F(CommandTargetTest, AProgramOnTheTerminalsMachineIsNotTheMoveAParameterChangeAskedFor)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addNewTerminal(33);
    const std::string strSerial = terminal.state().strSerial;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    ASSERT_NO_FATAL_FAILURE(activate(terminal));
    ASSERT_EQ(1, modify(terminal.state().strMac, terminal.state().strIp)) << Lanprobe_GetLastError();

    CSpoofer program;
    std::string strError;
    bool bStarted = false;
    for (uint16_t nPort = terminal.exchangePort() + 1; !bStarted && nPort != terminal.exchangePort() + 32; ++nPort)
        bStarted = nPort != 0 && program.start(terminal.state().strIp, strError, nPort);
    ASSERT_TRUE(bStarted) << strError;
    program.announce(m_library, presenceOf(strSerial, terminal.state().strMac, false));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, program.local()); }, 5000));
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
    EXPECT_EQ(2u, check.dwClaimants);
    EXPECT_TRUE(listed(strSerial, own(terminal))) << "the program took the terminal's place among the claimants";
    EXPECT_EQ(own(terminal).text(), commandsGoTo(strSerial));
    EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_OTHER_PORT);
}

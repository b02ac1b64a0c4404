// Where a known terminal's commands go is decided in one place: by its
// serial, changed only by this client's own proven act or by the
// operator's pick (whichever address it names), and kept across restarts.
// A MAC reaches a serial only through that place; the record of who
// answers a serial cannot be filled against a terminal that answers every
// inquiry; and the move a parameter change asked for is matched by address
// and port, once, within 60 s of the change.
#include "CLanFixture.h"
#include "HeldClock.h"
#include "CSpoofer.h"
#include "KnownTerminalsFile.h"

#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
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
        ASSERT_NO_FATAL_FAILURE(setUpListening());
        if (!insideNamespace())
            return;
        useKnownFile();
        std::string strError;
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
        ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, own(terminal)); }));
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
        return vlmtest::waitUntil([&] {
            LANPROBE_ACTIVATION_CHECK check;
            return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1;
        });
    }

    // Where the library says the serial's commands go (the check's known address).
    static std::string commandsGoTo(const std::string& strSerial)
    {
        LANPROBE_ACTIVATION_CHECK check;
        if (Lanprobe_CheckActivation(strSerial.c_str(), &check) != 1 || !(check.dwReasons & LANPROBE_CONFIRM_KNOWN))
            return "nowhere";
        return std::string(check.known.szIPv4) + ":" + std::to_string(check.known.wPort);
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

    // As fence, and what the library reported before has reached the test:
    // it reports in order, the new serial last.
    void fenceReports()
    {
        ASSERT_NO_FATAL_FAILURE(fence());
        const std::string strSerial = "FENCE" + std::to_string(m_nFences);
        ASSERT_TRUE(waitReported(strSerial)) << "the library did not report " << strSerial;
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

    // Holds the library's clock still from its next start (a loaded
    // machine's own time then moves nothing); moveClock moves it on.
    void holdClock()
    {
        heldClockNs() =
            std::chrono::duration_cast<std::chrono::nanoseconds>(m_settings.fnNow().time_since_epoch()).count();
        m_settings.fnNow = &heldClockNow;
        Lanprobe::setSettings(m_settings);
    }

    static void moveClock(std::chrono::milliseconds time)
    {
        heldClockNs() += std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    }

    // The terminal answers a change of its address but cannot move: a socket
    // of the test holds the new address and its port. The change is taken
    // (the library expects the terminal there), the terminal stops where it
    // was, and the test's socket is what speaks from the new address.
    void changeAddressWhileTheTestHoldsIt(termsim::CLanTerminal& terminal, const std::string& strNewIp,
                                          CDatagramSocket& newAddress)
    {
        std::string strError;
        ASSERT_TRUE(newAddress.open(strNewIp, terminal.exchangePort(), false, strError)) << strError;
        ASSERT_EQ(1, modify(terminal.state().strMac, strNewIp)) << Lanprobe_GetLastError();
        terminal.stop(); // after the Presence it sends once it answered
        ASSERT_NO_FATAL_FAILURE(fence());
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
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, neighbour.local()); }));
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
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, neighbour.local()); }));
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
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, program.local()); }));
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
    EXPECT_EQ(2u, check.dwClaimants);
    EXPECT_TRUE(listed(strSerial, own(terminal))) << "the program took the terminal's place among the claimants";
    EXPECT_EQ(own(terminal).text(), commandsGoTo(strSerial));
    EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_OTHER_PORT);
}

// After a change that moves the terminal to a new address, a claim from the
// new address and the terminal's port is taken as that move (the address
// it left no longer speaks for the serial) until 60 s after the change:
// swept across that end by the library's clock.
TEST_F(CommandTargetTest, TheMoveAChangeAskedForIsExpectedForSixtySeconds)
{
    LANPROBE_IN_NAMESPACE();
    holdClock();
    using std::chrono::milliseconds;
    const struct
    {
        milliseconds after;
        bool bTaken;
    } cases[] = {{milliseconds(0), true},       {milliseconds(1000), true},   {milliseconds(30000), true},
                 {milliseconds(59000), true},   {milliseconds(59999), true},  {milliseconds(60000), false},
                 {milliseconds(60001), false},  {milliseconds(61000), false}, {milliseconds(600000), false},
                 {milliseconds(3600000), false}};
    // One terminal per case, all answering the library's first inquiry.
    std::vector<termsim::CLanTerminal*> terminals;
    for (size_t n = 0; n < std::size(cases); ++n)
        terminals.push_back(&addNewTerminal(static_cast<int>(40 + n)));
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    int nHost = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE("a claim " + std::to_string(c.after.count()) + " ms after the change");
        termsim::CLanTerminal& terminal = *terminals[static_cast<size_t>(nHost - 40)];
        const std::string strSerial = terminal.state().strSerial;
        const SEndpoint left = own(terminal);
        ASSERT_NO_FATAL_FAILURE(activate(terminal));
        CDatagramSocket newAddress;
        ASSERT_NO_FATAL_FAILURE(
            changeAddressWhileTheTestHoldsIt(terminal, "127.0.5." + std::to_string(nHost++), newAddress));
        ASSERT_TRUE(listed(strSerial, left));
        moveClock(c.after);
        send(newAddress, presenceOf(strSerial, terminal.state().strMac, true));
        ASSERT_NO_FATAL_FAILURE(fence());
        EXPECT_TRUE(listed(strSerial, newAddress.local()));
        EXPECT_EQ(!c.bTaken, listed(strSerial, left))
            << (c.bTaken ? "the claim was not taken as the move" : "the claim was taken as the move after its time");
        EXPECT_EQ(newAddress.local().text(), commandsGoTo(strSerial));
    }
}

// The move a change asked for is taken once: after it, the operator picks
// the terminal's old address again and other addresses fill the claimant
// places; a second claim from the new address is then a newcomer like any
// other (no place while those are as lately heard), not the move again,
// and the address the operator picked keeps its place and the commands.
TEST_F(CommandTargetTest, TheMoveAChangeAskedForIsTakenOnce)
{
    LANPROBE_IN_NAMESPACE();
    holdClock();
    termsim::CLanTerminal& terminal = addNewTerminal(50);
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    const std::string strSerial = terminal.state().strSerial;
    const std::string strMac = terminal.state().strMac;
    const SEndpoint home = own(terminal);
    ASSERT_NO_FATAL_FAILURE(activate(terminal));
    CDatagramSocket newAddress;
    ASSERT_NO_FATAL_FAILURE(changeAddressWhileTheTestHoldsIt(terminal, "127.0.5.50", newAddress));
    send(newAddress, presenceOf(strSerial, strMac, true));
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_FALSE(listed(strSerial, home)) << "the first claim from the new address was not taken as the move";

    // The terminal is back at its old address, and the operator picks it.
    CDatagramSocket back;
    std::string strError;
    ASSERT_TRUE(back.open(home.ip(), home.nPort, false, strError)) << strError;
    send(back, presenceOf(strSerial, strMac, true));
    ASSERT_NO_FATAL_FAILURE(fence());
    const LANPROBE_ENDPOINT picked = endpointOf(home);
    ASSERT_EQ(1, Lanprobe_ConfirmMove(strSerial.c_str(), &picked)) << Lanprobe_GetLastError();
    // Two inquiries without the new address, then three others claim the serial.
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    std::vector<std::unique_ptr<CDatagramSocket>> others;
    for (int n = 0; n < 3; ++n) {
        others.push_back(std::make_unique<CDatagramSocket>());
        ASSERT_TRUE(others.back()->open("127.0.6." + std::to_string(n + 1), 0, false, strError)) << strError;
        send(*others.back(), presenceOf(strSerial, strMac, true));
    }
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_FALSE(listed(strSerial, newAddress.local()));

    moveClock(std::chrono::seconds(1));
    send(newAddress, presenceOf(strSerial, strMac, true));
    ASSERT_NO_FATAL_FAILURE(fence());
    EXPECT_TRUE(listed(strSerial, home)) << "the second claim was taken as the move again";
    EXPECT_FALSE(listed(strSerial, newAddress.local()));
    EXPECT_EQ(home.text(), commandsGoTo(strSerial));
}

// A neighbour announces the terminal's serial from the free address a
// change is about to move it to (with its own mask, a gateway "not
// settable" and a second port), holding that address or forging datagrams
// from it. After the change nothing it said becomes the terminal's record:
// until the new address speaks the serial has none (its commands wait for
// it), and what the new address says after the change is the record.
TEST_F(CommandTargetTest, WhatTheNewAddressSaidBeforeAChangeNeverBecomesTheTerminalsRecord)
{
    LANPROBE_IN_NAMESPACE();
    const struct
    {
        const char* szWhat;
        int nHost;
        bool bHeld; // the neighbour holds the address: the terminal cannot move, the test speaks for it there
    } cases[] = {{"held by the neighbour", 58, true}, {"forged, the terminal moves there", 59, false}};
    std::vector<termsim::CLanTerminal*> terminals;
    for (const auto& c : cases)
        terminals.push_back(&addNewTerminal(c.nHost));
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.szWhat);
        termsim::CLanTerminal& terminal = *terminals[n];
        ASSERT_NO_FATAL_FAILURE(activate(terminal));
        const std::string strSerial = terminal.state().strSerial;
        const std::string strMac = terminal.state().strMac;
        SEndpoint to;
        ASSERT_TRUE(parseIpv4("127.0.5." + std::to_string(c.nHost), to.nAddress));
        to.nPort = terminal.exchangePort();
        SPresence neighbours = presenceOf(strSerial, strMac, true, to.ip());
        neighbours.texts[kTextMask] = "255.255.0.0";
        neighbours.texts[kTextGateway] = to.ip();
        neighbours.flags[3] = 0;
        neighbours.nAuxPort = 9999;
        CDatagramSocket held;
        std::string strError;
        if (c.bHeld) {
            ASSERT_TRUE(held.open(to.ip(), to.nPort, false, strError)) << strError;
            send(held, neighbours);
        } else {
            ASSERT_TRUE(CSpoofer::announceAs(to, m_library, neighbours)) << "no raw socket";
        }
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_TRUE(listed(strSerial, to));
        forgetCallbacks();

        ASSERT_EQ(1, modify(strMac, to.ip())) << Lanprobe_GetLastError();
        LANPROBE_DEVICE_INFO record;
        if (c.bHeld) {
            terminal.stop(); // after the Presence it sends from where it stayed
            ASSERT_NO_FATAL_FAILURE(fence());
            EXPECT_EQ(0, Lanprobe_GetDeviceRecord(strSerial.c_str(), &record))
                << "the record is the neighbour's: mask " << record.szMask;
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());
            send(held, presenceOf(strSerial, strMac, true, to.ip()));
        }
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            return Lanprobe_GetDeviceRecord(strSerial.c_str(), &record) == 1 && record.dwDeviceType != 0 &&
                to.ip() == record.szCommandIPv4;
        }));
        EXPECT_STREQ("255.0.0.0", record.szMask);
        EXPECT_STREQ("127.0.0.1", record.szGateway);
        EXPECT_EQ(0, record.wSecondPort);
        for (const SCallback& callback : callbacks()) {
            if (strSerial != callback.info.szSerialNo)
                continue;
            EXPECT_STRNE("255.255.0.0", callback.info.szMask) << "a record carried the neighbour's mask";
            EXPECT_NE(9999, callback.info.wSecondPort) << "a record carried the neighbour's second port";
        }
    }
}

// The terminal answers an inquiry from its old address just before it
// takes a change that moves it, and the answer arrives after the change:
// no other address's claim. The serial's record stays as it was (nothing
// reported, nothing marked moved) until the new address speaks, whose
// record is then the terminal's, unmarked. Once the move is no longer
// expected (60 s after the change), the old address speaking for the
// serial is a claim like any other's: swept across that end.
TEST_F(CommandTargetTest, WhatTheOldAddressSaidBeforeAChangeArrivingLateLeavesTheRecord)
{
    LANPROBE_IN_NAMESPACE();
    holdClock();
    using std::chrono::milliseconds;
    const struct
    {
        milliseconds after;
        bool bClaim;
    } cases[] = {{milliseconds(0), false},
                 {milliseconds(59999), false},
                 {milliseconds(60000), true},
                 {milliseconds(600000), true}};
    std::vector<termsim::CLanTerminal*> terminals;
    for (size_t n = 0; n < std::size(cases); ++n)
        terminals.push_back(&addNewTerminal(static_cast<int>(61 + n)));
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    int nHost = 61;
    for (const auto& c : cases) {
        SCOPED_TRACE("old address heard " + std::to_string(c.after.count()) + " ms after the change");
        termsim::CLanTerminal& terminal = *terminals[static_cast<size_t>(nHost - 61)];
        const std::string strSerial = terminal.state().strSerial;
        const std::string strMac = terminal.state().strMac;
        const SEndpoint left = own(terminal);
        const std::string strNewIp = "127.0.5." + std::to_string(nHost++);
        ASSERT_NO_FATAL_FAILURE(activate(terminal));
        ASSERT_NO_FATAL_FAILURE(fenceReports());
        forgetCallbacks();
        // The terminal's own Presence from where it stayed is the first such late word.
        CDatagramSocket newAddress;
        ASSERT_NO_FATAL_FAILURE(changeAddressWhileTheTestHoldsIt(terminal, strNewIp, newAddress));
        moveClock(c.after);
        CDatagramSocket late; // the terminal stopped: its address and port are free
        std::string strError;
        ASSERT_TRUE(late.open(left.ip(), left.nPort, false, strError)) << strError;
        send(late, presenceOf(strSerial, strMac, true, left.ip()));
        ASSERT_NO_FATAL_FAILURE(fenceReports());
        std::vector<SCallback> reported;
        for (const SCallback& callback : callbacks())
            if (strSerial == callback.info.szSerialNo)
                reported.push_back(callback);
        LANPROBE_DEVICE_INFO record;
        if (c.bClaim) {
            ASSERT_EQ(1u, reported.size());
            EXPECT_EQ(1, reported[0].info.byMoved) << "the old address's claim is not marked";
            continue;
        }
        EXPECT_TRUE(reported.empty()) << "reported: mask \"" << reported[0].info.szMask << "\", moved "
                                      << int(reported[0].info.byMoved);
        EXPECT_EQ(0, Lanprobe_GetDeviceRecord(strSerial.c_str(), &record));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());

        send(newAddress, presenceOf(strSerial, strMac, true, strNewIp));
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_CHANGED, strSerial, record));
        EXPECT_EQ(strNewIp, record.szIPv4);
        EXPECT_STREQ("255.0.0.0", record.szMask);
        EXPECT_EQ(8000u, record.dwPort);
        EXPECT_EQ(0, record.byMoved);
        EXPECT_EQ(newAddress.local().text(), commandsGoTo(strSerial));
    }
}

namespace {

// The serial's terminal and a neighbour both speak for it, the neighbour
// last (a serial this client never activated).
class ActAtTest : public CommandTargetTest
{
protected:
    static int modifyAt(const std::string& strSerial, const SEndpoint& at, const char* szPassword, uint16_t nPort)
    {
        const LANPROBE_ENDPOINT to = endpointOf(at);
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", at.ip().c_str());
        std::strcpy(param.szMask, "255.0.0.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = nPort;
        LANPROBE_NET_RESULT result;
        return Lanprobe_ModifyDeviceNetParamAt(strSerial.c_str(), &to, nullptr, szPassword, &param, &result,
                                               sizeof(result));
    }
    static int readRequestAt(const std::string& strSerial, const SEndpoint& at)
    {
        const LANPROBE_ENDPOINT from = endpointOf(at);
        LANPROBE_RESET_REQUEST request;
        return Lanprobe_GetDeviceConfigAt(strSerial.c_str(), &from, LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                          sizeof(request));
    }
    static int recordAt(const std::string& strSerial, const SEndpoint& at, LANPROBE_DEVICE_INFO& info)
    {
        const LANPROBE_ENDPOINT from = endpointOf(at);
        return Lanprobe_GetDeviceRecordAt(strSerial.c_str(), &from, &info);
    }
    // The neighbour speaks for the terminal's serial with a MAC and login port of its own, after the terminal.
    void claimAfter(termsim::CLanTerminal& terminal, CSpoofer& neighbour)
    {
        const std::string strSerial = terminal.state().strSerial;
        ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, own(terminal)); }, 5000));
        SPresence presence = presenceOf(strSerial, "02-4C-00-00-00-46", true, neighbour.local().ip());
        presence.nPort = 9999;
        neighbour.announce(m_library, presence);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(strSerial, neighbour.local()); }, 5000));
    }
};

} // namespace

// At the address the operator confirmed, whatever spoke last: the record is
// what that address said, and the configuration read and the parameter
// change go there alone; the neighbour that spoke last gets nothing.
TEST_F(ActAtTest, AnUnknownSerialIsActedOnAtTheConfirmedClaimantAlone)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(33);
    const std::string strSerial = terminal.state().strSerial;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer neighbour;
    std::string strError;
    ASSERT_TRUE(neighbour.start("127.0.0.75", strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimAfter(terminal, neighbour));

    LANPROBE_DEVICE_INFO info;
    ASSERT_EQ(1, recordAt(strSerial, own(terminal), info)) << Lanprobe_GetLastError();
    EXPECT_EQ(terminal.state().strMac, std::string(info.szMac));
    EXPECT_EQ(terminal.state().strIp, std::string(info.szCommandIPv4));
    EXPECT_EQ(terminal.state().nPort, info.dwPort);
    ASSERT_EQ(1, recordAt(strSerial, neighbour.local(), info)) << Lanprobe_GetLastError();
    EXPECT_EQ("02-4C-00-00-00-46", std::string(info.szMac));
    EXPECT_EQ(9999u, info.dwPort);

    EXPECT_EQ(1, readRequestAt(strSerial, own(terminal))) << Lanprobe_GetLastError();
    EXPECT_EQ(1, modifyAt(strSerial, own(terminal), "Manager#33", 8100)) << Lanprobe_GetLastError();
    EXPECT_EQ(8100u, terminal.state().nPort);
    EXPECT_EQ(0u, neighbour.received()) << "an exchange at the terminal's address reached the neighbour";
}

// An address that does not speak for the serial now gets nothing, and the
// call says so (3025): one that never claimed it, a known terminal's
// claimant that is not where its commands go, and a claimant silent since
// the last clear-up.
TEST_F(ActAtTest, NothingIsSentWhereTheSerialIsNotReached)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addNewTerminal(34);
    termsim::CLanTerminal& other = addTerminal(35);
    const std::string strSerial = terminal.state().strSerial;
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    CSpoofer neighbour;
    CSpoofer stranger;
    std::string strError;
    ASSERT_TRUE(neighbour.start("127.0.0.76", strError)) << strError;
    ASSERT_TRUE(stranger.start("127.0.0.77", strError)) << strError;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return listed(other.state().strSerial, own(other)); }, 5000));
    const auto refusedAt = [&](const std::string& strAt, const SEndpoint& at, const std::string& strOf) {
        SCOPED_TRACE(strAt);
        LANPROBE_DEVICE_INFO info;
        EXPECT_EQ(0, recordAt(strOf, at, info));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_THERE), Lanprobe_GetLastError());
        EXPECT_EQ(0, readRequestAt(strOf, at));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_THERE), Lanprobe_GetLastError());
        EXPECT_EQ(0, modifyAt(strOf, at, "Manager#35", 8100));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_THERE), Lanprobe_GetLastError());
    };
    refusedAt("an address that never claimed it", stranger.local(), other.state().strSerial);

    ASSERT_NO_FATAL_FAILURE(activate(terminal));
    ASSERT_NO_FATAL_FAILURE(claimAfter(terminal, neighbour));
    refusedAt("a claimant of a known terminal", neighbour.local(), strSerial);
    const LANPROBE_ENDPOINT away = endpointOf(neighbour.local());
    ASSERT_EQ(1, Lanprobe_ConfirmMove(strSerial.c_str(), &away)) << Lanprobe_GetLastError();
    refusedAt("a known terminal's address after the pick of another", own(terminal), strSerial);

    // The other terminal's claimant speaks once, then a clear-up: only the terminal speaks again.
    ASSERT_NO_FATAL_FAILURE(claimAfter(other, stranger));
    ASSERT_EQ(1, Lanprobe_Clearup());
    ASSERT_TRUE(waitInquiring([&] { return listed(other.state().strSerial, own(other)); }));
    refusedAt("a claimant silent since the clear-up", stranger.local(), other.state().strSerial);
    EXPECT_EQ(0u, neighbour.received());
    EXPECT_EQ(0u, stranger.received());
    EXPECT_EQ(8000u, other.state().nPort);
}

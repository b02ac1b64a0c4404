// A LAN neighbour (CSpoofer) against the rule that an action on one serial
// reaches that serial's command address alone and that a known terminal's
// records carry only what its target said (docs/terminal-protocols.md 9.2,
// "Acting on one serial" and "Where a known terminal is reached"). Each
// case makes terminals known through the library's own activation, lets
// the neighbour claim, and checks where the commands went and what the
// records say.
#include "CLanFixture.h"
#include "CSpoofer.h"

#include <Lanprobe/Lanprobe.h>
#include <WaitUntil.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lanprobetest {
namespace {

const char* const kPassword = "Known#2026";
const char* const kNeighbourIp = "127.0.0.70";

// What a claim says beside the serial and MAC: every field a record shows
// and a form could take without the operator seeing it.
struct SClaim
{
    std::string strMac;
    std::string strMask = "255.0.0.0";
    std::string strGateway = "127.0.0.70";
    bool bGatewaySettable = false;
    uint16_t nAuxPort = 9999;
    uint32_t nPort = 8000;
    uplinqwire::EPresenceReason eReason = uplinqwire::EPresenceReason::Hello;
    bool bAnswer = false; // an answer to the library's latest inquiry
};

class RowAttackTest : public CLanFixture
{
protected:
    void TearDown() override
    {
        m_neighbour.stop();
        CLanFixture::TearDown();
    }

    // A terminal in its factory state, activated by this library: known at its address.
    termsim::CLanTerminal& addKnown(int nHost, const std::function<void(termsim::SLanTerminalConfig&)>& adjust = {})
    {
        termsim::CLanTerminal& terminal = addTerminal(nHost, [&](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
            c.strMask = "255.255.255.0";
            c.strGateway = "127.0.0.254";
            if (adjust)
                adjust(c);
        });
        return terminal;
    }

    void startLibrary()
    {
        listenToInquiries(m_listener);
        startListening();
    }
    void startListening()
    {
        std::vector<uint8_t> inquiry;
        startAndListen(&inquiry);
        uplinqwire::SFrame frame;
        if (uplinqwire::decodeDatagram(inquiry.data(), inquiry.size(), frame))
            m_nRound = frame.nSequence;
    }

    // Inquires until the library holds a record of the serial.
    bool waitListed(const std::string& strSerial)
    {
        return waitInquiring([&] {
            LANPROBE_DEVICE_INFO info{};
            return Lanprobe_GetDeviceRecord(strSerial.c_str(), &info) == 1;
        });
    }

    // Activates the listed serial and waits until its record says activated.
    void activate(const std::string& strSerial)
    {
        ASSERT_TRUE(waitListed(strSerial)) << strSerial;
        ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), kPassword)) << Lanprobe_GetLastError();
        ASSERT_TRUE(waitInquiring([&] {
            LANPROBE_DEVICE_INFO info{};
            return Lanprobe_GetDeviceRecord(strSerial.c_str(), &info) == 1 && info.byNotActivated == 0;
        })) << strSerial;
    }

    LANPROBE_DEVICE_INFO record(const std::string& strSerial)
    {
        LANPROBE_DEVICE_INFO info{};
        EXPECT_EQ(1, Lanprobe_GetDeviceRecord(strSerial.c_str(), &info)) << strSerial << " " << Lanprobe_GetLastError();
        return info;
    }

    void startNeighbour(const std::string& strIp = kNeighbourIp)
    {
        std::string strError;
        ASSERT_TRUE(m_neighbour.start(strIp, strError)) << strError;
    }

    void claim(const std::string& strSerial, const SClaim& c, CSpoofer* pFrom = nullptr)
    {
        uplinqwire::SPresence presence = presenceOf(strSerial, c.strMac, true, kNeighbourIp);
        presence.flags[0] = 1; // DHCP
        presence.flags[3] = c.bGatewaySettable ? 1 : 0;
        presence.nAuxPort = c.nAuxPort;
        presence.nPort = c.nPort;
        presence.texts[uplinqwire::kTextMask] = c.strMask;
        presence.texts[uplinqwire::kTextGateway] = c.strGateway;
        presence.texts[uplinqwire::kTextVersion] = "V9.9.9 neighbour";
        presence.texts[uplinqwire::kTextDescription] = "NEIGHBOUR";
        presence.eReason = c.bAnswer ? uplinqwire::EPresenceReason::Answer : c.eReason;
        presence.nInquiry = c.bAnswer ? latestRound() : 0;
        (pFrom ? *pFrom : m_neighbour).announce(m_library, presence);
    }

    // The round id of the library's latest inquiry heard so far.
    uint32_t latestRound()
    {
        std::vector<uint8_t> data;
        SEndpoint from;
        while (m_listener.receive(data, from, 0)) {
            uplinqwire::SFrame frame;
            if (uplinqwire::decodeDatagram(data.data(), data.size(), frame) &&
                frame.eType == uplinqwire::EFrameType::Inquiry)
                m_nRound = frame.nSequence;
        }
        return m_nRound;
    }

    // Waits until the library took everything the neighbour sent before (it
    // reads its one socket in order): a new serial announced now is reported.
    void fence(CSpoofer* pFrom = nullptr)
    {
        const std::string strSerial = "FENCE" + std::to_string(++m_nFences);
        SClaim c;
        c.strMac = "02-4C-00-00-FE-FE";
        claim(strSerial, c, pFrom);
        ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            return std::any_of(all.begin(), all.end(),
                               [&](const SCallback& cb) { return strSerial == cb.info.szSerialNo; });
        })) << strSerial;
    }

    // Stops the terminal: silent until restarted from what this returns.
    static termsim::SLanTerminalConfig silence(termsim::CLanTerminal& terminal)
    {
        termsim::SLanTerminalConfig config = terminal.state();
        config.nExchangePort = terminal.exchangePort();
        terminal.stop();
        return config;
    }

    // Starts a terminal of this state and waits until the library holds a
    // record of its serial from it.
    termsim::CLanTerminal& comeBack(const termsim::SLanTerminalConfig& config)
    {
        m_terminals.push_back(std::make_unique<termsim::CLanTerminal>(config, [](const std::string&) {}));
        std::string strError;
        EXPECT_TRUE(m_terminals.back()->start(strError)) << strError;
        EXPECT_TRUE(waitInquiring([&] {
            LANPROBE_DEVICE_INFO info{};
            return Lanprobe_GetDeviceRecord(config.strSerial.c_str(), &info) == 1;
        })) << config.strSerial;
        return *m_terminals.back();
    }

    void restartLibrary()
    {
        ASSERT_EQ(1, Lanprobe_Stop());
        startListening();
    }

    // The change by serial: the terminal's own address, mask and gateway, the port given; 1 or the error.
    static uint32_t modifyOfSerial(const std::string& strSerial, const char* szMac,
                                   const termsim::SLanTerminalConfig& to, uint16_t nPort)
    {
        LANPROBE_NET_PARAM param{};
        std::strncpy(param.szIPv4, to.strIp.c_str(), sizeof(param.szIPv4) - 1);
        std::strncpy(param.szMask, to.strMask.c_str(), sizeof(param.szMask) - 1);
        std::strncpy(param.szGateway, to.strGateway.c_str(), sizeof(param.szGateway) - 1);
        param.wPort = nPort;
        param.wSecondPort = to.nAuxPort;
        LANPROBE_NET_RESULT result{};
        if (Lanprobe_ModifyDeviceNetParamOfSerial(strSerial.c_str(), szMac, kPassword, &param, &result,
                                                  sizeof(result)) == 1)
            return 1;
        return Lanprobe_GetLastError();
    }
    static uint32_t modifyByMac(const std::string& strMac, const termsim::SLanTerminalConfig& to, uint16_t nPort)
    {
        LANPROBE_NET_PARAM param{};
        std::strncpy(param.szIPv4, to.strIp.c_str(), sizeof(param.szIPv4) - 1);
        std::strncpy(param.szMask, to.strMask.c_str(), sizeof(param.szMask) - 1);
        std::strncpy(param.szGateway, to.strGateway.c_str(), sizeof(param.szGateway) - 1);
        param.wPort = nPort;
        param.wSecondPort = to.nAuxPort;
        LANPROBE_NET_RESULT result{};
        if (Lanprobe_ModifyDeviceNetParam_V40(strMac.c_str(), kPassword, &param, &result, sizeof(result)) == 1)
            return 1;
        return Lanprobe_GetLastError();
    }
    static uint32_t readConfig(const std::string& strSerial)
    {
        LANPROBE_RESET_REQUEST request{};
        if (Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                     sizeof(request)) != 0)
            return 1;
        return Lanprobe_GetLastError();
    }
    uint32_t resetPassword(const std::string& strSerial)
    {
        const std::string strFile = logFolder() + "/reset.bin";
        std::ofstream(strFile, std::ios::binary) << "<reset/>";
        LANPROBE_RESET_INFO info{};
        std::strncpy(info.szFilePath, strFile.c_str(), sizeof(info.szFilePath) - 1);
        std::strncpy(info.szPassword, "Reset#1", sizeof(info.szPassword) - 1);
        if (Lanprobe_ResetPasswd(strSerial.c_str(), &info) == 1)
            return 1;
        return Lanprobe_GetLastError();
    }

    // The record says what the terminal said and nothing of a claim.
    static void expectTerminalsOwn(const LANPROBE_DEVICE_INFO& info, const LANPROBE_DEVICE_INFO& own,
                                   const std::string& strWhen)
    {
        SCOPED_TRACE(strWhen);
        EXPECT_STREQ(info.szSerialNo, own.szSerialNo);
        EXPECT_STREQ(info.szMac, own.szMac);
        EXPECT_STREQ(info.szIPv4, own.szIPv4);
        EXPECT_STREQ(info.szMask, own.szMask);
        EXPECT_STREQ(info.szGateway, own.szGateway);
        EXPECT_STREQ(info.szSoftwareVersion, own.szSoftwareVersion);
        EXPECT_STREQ(info.szDescription, own.szDescription);
        EXPECT_EQ(info.dwPort, own.dwPort);
        EXPECT_EQ(info.wSecondPort, own.wSecondPort);
        EXPECT_EQ(info.byGatewaySettable, own.byGatewaySettable);
        EXPECT_EQ(info.byDhcp, own.byDhcp);
    }
    // Every callback of the serial from the nFrom-th on says what the terminal said.
    void expectCallbacksOwn(const std::string& strSerial, size_t nFrom, const LANPROBE_DEVICE_INFO& own,
                            const std::string& strWhen)
    {
        const std::vector<SCallback> all = callbacks();
        for (size_t n = nFrom; n < all.size(); ++n)
            if (strSerial == all[n].info.szSerialNo && all[n].info.dwEventKind != LANPROBE_EVENT_GONE)
                expectTerminalsOwn(all[n].info, own,
                                   strWhen + ", callback kind " + std::to_string(all[n].info.dwEventKind));
    }

    // The neighbour's address as the library's check lists it among the serial's claimants.
    static bool claimant(const std::string& strSerial, const SEndpoint& at, LANPROBE_ENDPOINT& endpoint)
    {
        LANPROBE_ACTIVATION_CHECK check{};
        if (Lanprobe_CheckActivation(strSerial.c_str(), &check) != 1)
            return false;
        for (uint32_t n = 0; n < std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS); ++n)
            if (sameEndpoint(check.claimants[n], at)) {
                endpoint = check.claimants[n];
                return true;
            }
        return false;
    }

    CSpoofer m_neighbour;
    int m_nFences = 0;
    uint32_t m_nRound = 0;
};

// Forms of a MAC that name the same MAC (9.2, macKey).
std::vector<std::string> formsOf(const std::string& strMac)
{
    std::string lower = strMac;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string colons = strMac;
    std::replace(colons.begin(), colons.end(), '-', ':');
    std::string bare;
    for (char c : strMac)
        if (c != '-')
            bare += c;
    std::string spaced = strMac;
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    return {lower, colons, bare, " " + spaced + " ", lower.substr(0, 8) + ":" + strMac.substr(9)};
}

// A silent known terminal's serial claimed with another MAC (with and
// without an invented serial carrying that MAC), after a stop and a start:
// no command by serial or by that MAC reaches the neighbour, the records
// carry the terminal's MAC and fields, and once the terminal is back the
// change by serial reaches it.
TEST_F(RowAttackTest, ASilentKnownSerialClaimedWithAnotherMacReachesNoNeighbour)
{
    LANPROBE_IN_NAMESPACE();
    for (const bool bInvented : {false, true}) {
        SCOPED_TRACE(bInvented ? "with an invented serial" : "without an invented serial");
        const int nHost = bInvented ? 21 : 20;
        const std::string strSerial = "SN" + std::to_string(nHost);
        termsim::CLanTerminal& terminal = addKnown(nHost);
        if (!bInvented) {
            startLibrary();
        } else {
            ASSERT_NO_FATAL_FAILURE(restartLibrary());
        }
        ASSERT_NO_FATAL_FAILURE(activate(strSerial));
        const LANPROBE_DEVICE_INFO own = record(strSerial);
        if (!bInvented) {
            ASSERT_NO_FATAL_FAILURE(startNeighbour());
        }
        const size_t nExchangesBefore = m_neighbour.exchanges();
        termsim::SLanTerminalConfig state = silence(terminal);
        ASSERT_NO_FATAL_FAILURE(restartLibrary());
        const size_t nFrom = callbacks().size();
        SClaim c;
        c.strMac = bInvented ? "02-4C-00-00-00-47" : "02-4C-00-00-00-46";
        claim(strSerial, c);
        if (bInvented)
            claim("INVENTED" + std::to_string(nHost), c);
        ASSERT_NO_FATAL_FAILURE(fence());

        LANPROBE_DEVICE_INFO info{};
        EXPECT_EQ(0, Lanprobe_GetDeviceRecord(strSerial.c_str(), &info));
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());
        // Each command by the serial, or by a MAC of its, reaches nobody.
        const auto nothingSent = [&](const char* szCall) {
            EXPECT_EQ(m_neighbour.exchanges(), nExchangesBefore) << szCall << " reached the neighbour";
        };
        EXPECT_NE(1u, modifyOfSerial(strSerial, c.strMac.c_str(), state, 8100));
        nothingSent("the change by serial with the claim's MAC");
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyOfSerial(strSerial, nullptr, state, 8100));
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyOfSerial(strSerial, own.szMac, state, 8100));
        nothingSent("the change by serial");
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyByMac(own.szMac, state, 8100));
        nothingSent("the change by the terminal's MAC");
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), readConfig(strSerial));
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), resetPassword(strSerial));
        nothingSent("the configuration read or the reset");
        // The claim's MAC is no known terminal's: without an invented serial
        // no record carries it (3003); with one it names the invented serial,
        // whose own address (the neighbour) gets the exchange and cannot
        // prove the password (3019). It never reaches the silent terminal.
        const uint32_t nByClaimMac = modifyByMac(c.strMac, state, 8100);
        if (bInvented) {
            EXPECT_EQ(uint32_t(LANPROBE_ERR_NOT_PROVEN), nByClaimMac);
        } else {
            EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_DEVICE), nByClaimMac);
            nothingSent("the change by the claim's MAC");
        }
        expectCallbacksOwn(strSerial, nFrom, own, "the claim after the start");

        const size_t nExchangesBack = m_neighbour.exchanges();
        termsim::CLanTerminal& back = comeBack(state);
        expectTerminalsOwn(record(strSerial), own, "the terminal back");
        EXPECT_EQ(1u, modifyOfSerial(strSerial, own.szMac, state, 8100));
        EXPECT_EQ(back.state().nPort, 8100u);
        EXPECT_EQ(m_neighbour.exchanges(), nExchangesBack) << "a command reached the neighbour";
    }
}

// A claim of one known terminal's serial with another known terminal's MAC:
// the change by serial with that MAC is refused (3023) and reaches neither,
// the one by MAC reaches the terminal whose MAC it is, and the claimed
// serial's record keeps its own MAC; also while the claimed terminal is silent.
TEST_F(RowAttackTest, AClaimWithAnotherKnownTerminalsMacMovesNoCommand)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& claimed = addKnown(23);
    termsim::CLanTerminal& other = addKnown(24);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN23"));
    ASSERT_NO_FATAL_FAILURE(activate("SN24"));
    const LANPROBE_DEVICE_INFO own = record("SN23");
    const std::string strOtherMac = other.state().strMac;
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    SClaim c;
    c.strMac = strOtherMac;
    claim("SN23", c);
    ASSERT_NO_FATAL_FAILURE(fence());

    expectTerminalsOwn(record("SN23"), own, "claimed while answering");
    const size_t nOtherOffers = keyOffersReceived(other);
    const size_t nClaimedOffers = keyOffersReceived(claimed);
    for (const std::string& strForm : formsOf(strOtherMac))
        EXPECT_EQ(uint32_t(LANPROBE_ERR_MAC_OF_ANOTHER), modifyOfSerial("SN23", strForm.c_str(), claimed.state(), 8100))
            << strForm;
    EXPECT_EQ(keyOffersReceived(other), nOtherOffers) << "the change on SN23 reached SN24";
    EXPECT_EQ(keyOffersReceived(claimed), nClaimedOffers) << "a refused change was sent";
    EXPECT_EQ(1u, modifyByMac(strOtherMac, other.state(), 8200));
    EXPECT_EQ(other.state().nPort, 8200u);
    EXPECT_EQ(claimed.state().nPort, 8000u);
    EXPECT_EQ(1u, modifyOfSerial("SN23", own.szMac, claimed.state(), 8100));
    EXPECT_EQ(claimed.state().nPort, 8100u);
    EXPECT_EQ(other.state().nPort, 8200u);

    // The claimed terminal falls silent.
    silence(claimed);
    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    claim("SN23", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    EXPECT_NE(1u, modifyOfSerial("SN23", strOtherMac.c_str(), other.state(), 8300));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyOfSerial("SN23", nullptr, other.state(), 8300));
    EXPECT_EQ(other.state().nPort, 8200u) << "a change on SN23 reached SN24";
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the neighbour";
}

// A claim with the terminal's own MAC and every other field its own (mask,
// gateway "that may not be changed" at the neighbour, second port, DHCP,
// version, description, login port): no field of it enters the terminal's
// records, while it answers, after a clear-up, after a stop and a start
// with the terminal silent, and once it is back.
TEST_F(RowAttackTest, HiddenFieldsOfAClaimNeverEnterAKnownTerminalsRecords)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnown(22);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN22"));
    const LANPROBE_DEVICE_INFO own = record("SN22");
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    SClaim c;
    c.strMac = terminal.state().strMac;
    c.nPort = 8443;
    std::vector<SClaim> claims;
    for (const auto eReason : {uplinqwire::EPresenceReason::Hello, uplinqwire::EPresenceReason::Changed,
                               uplinqwire::EPresenceReason::Farewell}) {
        SClaim each = c;
        each.eReason = eReason;
        claims.push_back(each);
    }
    SClaim answer = c;
    answer.bAnswer = true;
    answer.strMac = formsOf(c.strMac)[0];
    answer.strMask = "255.255.255.255";
    answer.strGateway = "0.0.0.0";
    answer.bGatewaySettable = true;
    claims.push_back(answer);
    for (const SClaim& each : claims) {
        SCOPED_TRACE("reason " + std::to_string(int(each.eReason)) + (each.bAnswer ? " (an answer)" : ""));
        size_t nFrom = callbacks().size();
        claim("SN22", each);
        ASSERT_NO_FATAL_FAILURE(fence());
        expectTerminalsOwn(record("SN22"), own, "answering");
        expectCallbacksOwn("SN22", nFrom, own, "answering");
        EXPECT_EQ(count(LANPROBE_EVENT_GONE, "SN22"), 0u) << "a claimed farewell took the terminal away";
        LANPROBE_ENDPOINT listed{};
        if (each.eReason != uplinqwire::EPresenceReason::Farewell) {
            EXPECT_TRUE(claimant("SN22", m_neighbour.local(), listed)) << "the claim was not taken at all";
        }

        ASSERT_EQ(1, Lanprobe_Clearup());
        nFrom = callbacks().size();
        claim("SN22", each);
        ASSERT_NO_FATAL_FAILURE(fence());
        expectCallbacksOwn("SN22", nFrom, own, "claimed first after a clear-up");
        ASSERT_TRUE(waitListed("SN22"));
        expectTerminalsOwn(record("SN22"), own, "after a clear-up, the terminal heard");
    }
    termsim::SLanTerminalConfig state = silence(terminal);
    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    size_t nFrom = callbacks().size();
    claim("SN22", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    expectCallbacksOwn("SN22", nFrom, own, "silent, claimed after a start");
    ASSERT_EQ(1, Lanprobe_Clearup());
    claim("SN22", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    expectCallbacksOwn("SN22", nFrom, own, "silent, claimed after a clear-up");
    comeBack(state);
    expectTerminalsOwn(record("SN22"), own, "back");
    expectCallbacksOwn("SN22", nFrom, own, "back");
}

// Every record names where its Presence came from, the address its
// serial's exchanges and logins go to, beside the address its text names:
// an invented serial naming a real terminal's address, a known terminal
// claimed by a neighbour naming the terminal's own (its records stay the
// target's), and after the operator's pick of the neighbour (its records
// then come from there). A gone record names none.
TEST_F(RowAttackTest, EveryRecordNamesTheAddressItCameFrom)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& named = addTerminal(25);
    addKnown(22);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN22"));
    ASSERT_TRUE(waitListed("SN25"));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    uplinqwire::SPresence invented = presenceOf("INVENTED70", "02-4C-00-00-07-46", true, "127.0.0.25");
    m_neighbour.announce(m_library, invented);
    uplinqwire::SPresence claimed = presenceOf("SN22", "02-4C-00-00-07-47", true, "127.0.0.22");
    m_neighbour.announce(m_library, claimed);
    ASSERT_NO_FATAL_FAILURE(fence());
    struct Case
    {
        const char* szSerial;
        const char* szNamed;
        const char* szCameFrom;
    };
    const Case before[] = {{"INVENTED70", "127.0.0.25", kNeighbourIp},
                           {"SN25", "127.0.0.25", "127.0.0.25"},
                           {"SN22", "127.0.0.22", "127.0.0.22"}};
    const auto expectNamed = [this](const Case& c, const std::string& strWhen) {
        SCOPED_TRACE(std::string(c.szSerial) + ", " + strWhen);
        const LANPROBE_DEVICE_INFO info = record(c.szSerial);
        EXPECT_STREQ(info.szIPv4, c.szNamed);
        EXPECT_STREQ(info.szCommandIPv4, c.szCameFrom);
        std::string strLast = "(none)";
        for (const SCallback& cb : callbacks())
            if (std::string(cb.info.szSerialNo) == c.szSerial && cb.info.dwEventKind != LANPROBE_EVENT_GONE)
                strLast = cb.info.szCommandIPv4;
        EXPECT_EQ(strLast, c.szCameFrom) << "the latest callback";
    };
    for (const Case& c : before)
        expectNamed(c, "as heard");
    // Its exchanges go where it came from, never to the address it names.
    const size_t nOffers = keyOffersReceived(named);
    readConfig("INVENTED70");
    EXPECT_EQ(keyOffersReceived(named), nOffers) << "an exchange went to the address the text names";
    EXPECT_EQ(m_neighbour.exchanges(), 1u);

    LANPROBE_ENDPOINT picked{};
    ASSERT_TRUE(claimant("SN22", m_neighbour.local(), picked));
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN22", &picked));
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(), [](const SCallback& cb) {
            return std::string(cb.info.szSerialNo) == "SN22" && std::string(cb.info.szCommandIPv4) == kNeighbourIp;
        });
    }));
    expectNamed({"SN22", "127.0.0.22", kNeighbourIp}, "after the pick");

    m_neighbour.announce(m_library, [&] {
        uplinqwire::SPresence farewell = invented;
        farewell.eReason = uplinqwire::EPresenceReason::Farewell;
        return farewell;
    }());
    LANPROBE_DEVICE_INFO gone{};
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, "INVENTED70", gone));
    EXPECT_STREQ(gone.szCommandIPv4, "");
}

// A claim from the target's own machine on another port: the records stay
// the terminal's, the commands go to the terminal, and while it is silent
// (after a stop and a start) nothing reaches the other port.
TEST_F(RowAttackTest, AClaimFromTheTargetsOwnIpOnAnotherPortTakesNoCommand)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnown(20);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN20"));
    const LANPROBE_DEVICE_INFO own = record("SN20");
    const SEndpoint target = exchangeEndpoint(terminal);
    ASSERT_NO_FATAL_FAILURE(startNeighbour("127.0.0.20"));
    SClaim c;
    c.strMac = terminal.state().strMac;
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    expectTerminalsOwn(record("SN20"), own, "answering");
    LANPROBE_ACTIVATION_CHECK check{};
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN20", &check));
    EXPECT_TRUE(sameEndpoint(check.known, target)) << check.known.szIPv4 << ":" << check.known.wPort;
    EXPECT_EQ(1u, modifyOfSerial("SN20", own.szMac, terminal.state(), 8100));
    EXPECT_EQ(1u, readConfig("SN20"));
    EXPECT_EQ(terminal.state().nPort, 8100u);
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the other port";

    termsim::SLanTerminalConfig state = silence(terminal);
    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyOfSerial("SN20", own.szMac, state, 8200));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyByMac(own.szMac, state, 8200));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), readConfig("SN20"));
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the other port";
}

// An invented serial carrying a known terminal's MAC (in another text form):
// the change by that MAC reaches the known terminal alone, and the invented
// serial's own actions reach its own address, never the known terminal;
// while the known terminal is silent its MAC reaches nobody.
TEST_F(RowAttackTest, AnInventedSerialWithAKnownTerminalsMacTakesNothingOfIt)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& known = addKnown(23);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN23"));
    const LANPROBE_DEVICE_INFO own = record("SN23");
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    for (const std::string& strForm : formsOf(own.szMac)) {
        SCOPED_TRACE(strForm);
        SClaim c;
        c.strMac = strForm;
        claim("INVENTED70", c);
        ASSERT_NO_FATAL_FAILURE(fence());
        const size_t nOffers = keyOffersReceived(known);
        EXPECT_NE(1u, modifyOfSerial("INVENTED70", strForm.c_str(), known.state(), 8100));
        readConfig("INVENTED70"); // the invented serial's own address: the neighbour
        EXPECT_EQ(keyOffersReceived(known), nOffers) << "an action on the invented serial reached SN23";
        EXPECT_EQ(known.state().nPort, 8000u);
    }
    const size_t nExchanges = m_neighbour.exchanges();
    EXPECT_EQ(1u, modifyByMac(own.szMac, known.state(), 8100));
    EXPECT_EQ(known.state().nPort, 8100u);
    EXPECT_EQ(m_neighbour.exchanges(), nExchanges) << "the change by the known MAC reached the neighbour";

    termsim::SLanTerminalConfig state = silence(known);
    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    SClaim c;
    c.strMac = own.szMac;
    claim("INVENTED70", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    for (const std::string& strForm : formsOf(own.szMac))
        EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyByMac(strForm, state, 8200)) << strForm;
    EXPECT_EQ(m_neighbour.exchanges(), nExchanges) << "the silent known MAC reached the neighbour";
}

// Every text form of a serial's own MAC is that MAC; every form of another
// terminal's MAC, and near misses, are refused with nothing sent.
TEST_F(RowAttackTest, MacTextFormsNameOneMacAndNoOther)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnown(20);
    termsim::CLanTerminal& other = addKnown(21);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN20"));
    ASSERT_NO_FATAL_FAILURE(activate("SN21"));
    const std::string strMac = terminal.state().strMac;
    for (const std::string& strForm : formsOf(strMac))
        EXPECT_EQ(1u, modifyOfSerial("SN20", strForm.c_str(), terminal.state(), 8000)) << strForm;
    const size_t nOffers = keyOffersReceived(terminal) + keyOffersReceived(other);
    for (const std::string& strForm : formsOf(other.state().strMac))
        EXPECT_EQ(uint32_t(LANPROBE_ERR_MAC_OF_ANOTHER),
                  modifyOfSerial("SN20", strForm.c_str(), terminal.state(), 8100))
            << strForm;
    // Near misses of its own MAC: refused (3023, or 3002 for a text that does not fit the MAC's field).
    for (const char* szNear : {"02-4C-00-00-00-140", "02-4C-00-00-00-1", "02-4C-00-00-00-1G", "02-4C-00-00-00-14-00",
                               "12-4C-00-00-00-14", "02-4C-00-00-00-14x"}) {
        const uint32_t nResult = modifyOfSerial("SN20", szNear, terminal.state(), 8100);
        EXPECT_TRUE(nResult == LANPROBE_ERR_MAC_OF_ANOTHER || nResult == LANPROBE_ERR_BAD_ARGUMENT)
            << szNear << " " << nResult;
    }
    EXPECT_EQ(keyOffersReceived(terminal) + keyOffersReceived(other), nOffers) << "a refused change was sent";
    EXPECT_EQ(terminal.state().nPort, 8000u);
}

// The operator picks the address a known terminal moved to; a claim comes
// right after the pick, and again after a stop and a start and after a
// clear-up: the records are the picked address's, and the commands go there.
TEST_F(RowAttackTest, AClaimAfterAPickAndARestartTakesNothing)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile("known", 2);
    termsim::CLanTerminal& terminal = addKnown(26);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN26"));
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    termsim::SLanTerminalConfig state = silence(terminal);
    state.strIp = "127.0.0.27";
    termsim::CLanTerminal& moved = comeBack(state);
    LANPROBE_ENDPOINT to{};
    ASSERT_TRUE(waitInquiring([&] { return claimant("SN26", exchangeEndpoint(moved), to); }));
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN26", &to)) << Lanprobe_GetLastError();
    SClaim c;
    c.strMac = "02-4C-00-00-00-46";
    claim("SN26", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    const LANPROBE_DEVICE_INFO own = record("SN26");
    EXPECT_STREQ(own.szIPv4, "127.0.0.27");
    EXPECT_EQ(own.szMac, moved.state().strMac);
    EXPECT_STREQ(own.szMask, "255.255.255.0");
    EXPECT_EQ(1u, modifyOfSerial("SN26", own.szMac, moved.state(), 8100));
    EXPECT_EQ(moved.state().nPort, 8100u);

    // A stop and a start, the claim first.
    state = silence(moved);
    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    claim("SN26", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), modifyOfSerial("SN26", own.szMac, state, 8200));
    termsim::CLanTerminal& back = comeBack(state);
    EXPECT_STREQ(record("SN26").szIPv4, "127.0.0.27");
    EXPECT_STREQ(record("SN26").szMask, "255.255.255.0");
    // And a clear-up.
    ASSERT_EQ(1, Lanprobe_Clearup());
    claim("SN26", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_TRUE(waitListed("SN26"));
    EXPECT_STREQ(record("SN26").szMac, back.state().strMac.c_str());
    EXPECT_EQ(1u, modifyOfSerial("SN26", nullptr, back.state(), 8200));
    EXPECT_EQ(back.state().nPort, 8200u);
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the neighbour";
}

// The neighbour's claim is the serial's latest Presence when the operator
// picks an address: picking the neighbour reports what it said, picking the
// terminal's own address back reports (kind 2) and answers what the
// terminal said, and the commands go to the terminal again, also after a
// stop and a start.
TEST_F(RowAttackTest, PickingTheTargetBackAfterAClaimReportsTheTerminalsOwnRecord)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile("known", 2);
    termsim::CLanTerminal& terminal = addKnown(20);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN20"));
    const LANPROBE_DEVICE_INFO own = record("SN20");
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    SClaim c;
    c.strMac = "02-4C-00-00-00-46";
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    LANPROBE_ENDPOINT neighbour{};
    ASSERT_TRUE(claimant("SN20", m_neighbour.local(), neighbour));
    LANPROBE_ENDPOINT target{};
    ASSERT_TRUE(claimant("SN20", exchangeEndpoint(terminal), target));

    // The known address picked while the claim is the latest Presence.
    size_t nFrom = callbacks().size();
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN20", &target)) << Lanprobe_GetLastError();
    expectTerminalsOwn(record("SN20"), own, "the known address picked");
    ASSERT_NO_FATAL_FAILURE(fence());
    expectCallbacksOwn("SN20", nFrom, own, "the known address picked");

    // The neighbour picked, a claim after it, then the known address again.
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN20", &neighbour)) << Lanprobe_GetLastError();
    EXPECT_STREQ(record("SN20").szIPv4, kNeighbourIp);
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    nFrom = callbacks().size();
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN20", &target)) << Lanprobe_GetLastError();
    ASSERT_NO_FATAL_FAILURE(fence());
    expectTerminalsOwn(record("SN20"), own, "the known address picked back");
    expectCallbacksOwn("SN20", nFrom, own, "the known address picked back");
    const size_t nExchanges = m_neighbour.exchanges();
    EXPECT_EQ(1u, modifyOfSerial("SN20", own.szMac, terminal.state(), 8100));
    EXPECT_EQ(terminal.state().nPort, 8100u);

    ASSERT_NO_FATAL_FAILURE(restartLibrary());
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_TRUE(waitListed("SN20"));
    EXPECT_STREQ(record("SN20").szIPv4, "127.0.0.20");
    EXPECT_STREQ(record("SN20").szMac, own.szMac);
    EXPECT_EQ(1u, modifyOfSerial("SN20", own.szMac, terminal.state(), 8200));
    EXPECT_EQ(terminal.state().nPort, 8200u);
    EXPECT_EQ(m_neighbour.exchanges(), nExchanges) << "a command reached the neighbour after the pick back";
}

// A change that moves the terminal to a new address, where the neighbour
// already speaks for the serial on another port (before and right after
// the change): the move goes to the terminal, and the commands with it.
TEST_F(RowAttackTest, ANeighbourAtTheNewAddressTakesNoMove)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnown(20);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN20"));
    const LANPROBE_DEVICE_INFO own = record("SN20");
    ASSERT_NO_FATAL_FAILURE(startNeighbour("127.0.0.71"));
    SClaim c;
    c.strMac = own.szMac;
    claim("SN20", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    termsim::SLanTerminalConfig to = terminal.state();
    to.strIp = "127.0.0.71";
    EXPECT_EQ(1u, modifyOfSerial("SN20", own.szMac, to, 8000));
    claim("SN20", c);
    ASSERT_TRUE(waitInquiring([&] {
        LANPROBE_ACTIVATION_CHECK check{};
        return Lanprobe_CheckActivation("SN20", &check) == 1 && std::string(check.known.szIPv4) == "127.0.0.71" &&
            check.known.wPort == terminal.exchangePort();
    })) << "the move did not go to the terminal";
    ASSERT_TRUE(waitInquiring([&] {
        LANPROBE_DEVICE_INFO info{};
        return Lanprobe_GetDeviceRecord("SN20", &info) == 1 && std::string(info.szIPv4) == "127.0.0.71";
    }));
    expectTerminalsOwn(
        [&] {
            LANPROBE_DEVICE_INFO info = record("SN20");
            std::strcpy(info.szIPv4, own.szIPv4);
            return info;
        }(),
        own, "moved");
    EXPECT_EQ(1u, modifyOfSerial("SN20", own.szMac, terminal.state(), 8100));
    EXPECT_EQ(terminal.state().nPort, 8100u);
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the neighbour at the new address";
}

// The terminal says farewell and leaves; the neighbour then claims its
// serial (also after a gone report by silence): the records stay the
// terminal's and no command reaches the neighbour.
TEST_F(RowAttackTest, AClaimAfterTheTargetsFarewellTakesNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addKnown(20);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN20"));
    const LANPROBE_DEVICE_INFO own = record("SN20");
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    terminal.farewell();
    LANPROBE_DEVICE_INFO gone{};
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, "SN20", gone));
    const termsim::SLanTerminalConfig state = silence(terminal);
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound == 0 ? "after the farewell" : "after a gone report by silence");
        if (nRound == 1) {
            // Inquiries without an answer until the serial is reported gone again.
            const size_t nGone = count(LANPROBE_EVENT_GONE, "SN20");
            ASSERT_TRUE(waitInquiring([&] { return count(LANPROBE_EVENT_GONE, "SN20") > nGone; }));
        }
        const size_t nFrom = callbacks().size();
        SClaim c;
        c.strMac = "02-4C-00-00-00-46";
        claim("SN20", c);
        ASSERT_NO_FATAL_FAILURE(fence());
        expectCallbacksOwn("SN20", nFrom, own, "claimed");
        LANPROBE_DEVICE_INFO info{};
        if (Lanprobe_GetDeviceRecord("SN20", &info) == 1)
            expectTerminalsOwn(info, own, "the record");
        EXPECT_NE(1u, modifyOfSerial("SN20", nullptr, state, 8100));
        EXPECT_NE(1u, modifyOfSerial("SN20", c.strMac.c_str(), state, 8100));
        EXPECT_NE(1u, readConfig("SN20"));
        EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a command reached the neighbour";
    }
}

// A pick that the known terminals' file cannot take (a folder in its
// place) is not made: the commands and records stay with the terminal.
TEST_F(RowAttackTest, APickThatCannotBeWrittenMovesNothing)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile("known", 2);
    termsim::CLanTerminal& terminal = addKnown(26);
    startLibrary();
    ASSERT_NO_FATAL_FAILURE(activate("SN26"));
    const LANPROBE_DEVICE_INFO own = record("SN26");
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    SClaim c;
    c.strMac = terminal.state().strMac;
    claim("SN26", c);
    ASSERT_NO_FATAL_FAILURE(fence());
    LANPROBE_ENDPOINT to{};
    ASSERT_TRUE(claimant("SN26", m_neighbour.local(), to));
    std::filesystem::remove(m_settings.strKnownFile);
    std::filesystem::create_directory(m_settings.strKnownFile);
    EXPECT_EQ(0, Lanprobe_ConfirmMove("SN26", &to));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NOT_RECORDED), Lanprobe_GetLastError());
    expectTerminalsOwn(record("SN26"), own, "after the refused pick");
    LANPROBE_ACTIVATION_CHECK check{};
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN26", &check));
    EXPECT_TRUE(sameEndpoint(check.known, exchangeEndpoint(terminal)));
    // The terminal takes the change; the file cannot take it (3021).
    const uint32_t nResult = modifyOfSerial("SN26", nullptr, terminal.state(), 8100);
    EXPECT_TRUE(nResult == 1 || nResult == LANPROBE_ERR_NOT_RECORDED) << nResult;
    EXPECT_EQ(terminal.state().nPort, 8100u);
    EXPECT_EQ(m_neighbour.exchanges(), 0u) << "the refused pick sent a command to the neighbour";
    std::filesystem::remove(m_settings.strKnownFile);
}

// A known terminals' file with hostile lines beside the terminal's own: a
// serial with a zero byte or written with %XX that reads as the same
// serial, a plain repeat, a seventh field, a tab: none takes the terminal's
// commands, before or after a write kept them.
TEST_F(RowAttackTest, HostileLinesOfTheKnownFileTakeNoCommand)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile("known", 2);
    termsim::CLanTerminal& terminal =
        addTerminal(20, [](termsim::SLanTerminalConfig& c) { c.strPassword = kPassword; });
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    const std::string strTarget = exchangeEndpoint(terminal).text();
    const std::string strNeighbour = m_neighbour.local().text();
    const std::string strTail = " 1 127.0.0.70 client 02-4C-00-00-00-46\n";
    {
        std::ofstream file(m_settings.strKnownFile, std::ios::binary);
        file << "SN20%00 " << strNeighbour << strTail;
        file << "SN20%00X " << strNeighbour << strTail;
        // Serials that hold a line break or a space before "SN20": written
        // back as they read, they would start a line of SN20's own.
        file << "0%0ASN20 " << strNeighbour << strTail;
        file << "0%0DSN20 " << strNeighbour << strTail;
        file << "0%20SN20 " << strNeighbour << strTail;
        file << "SN20 " << strTarget << " 1 127.0.0.20 client " << terminal.state().strMac << "\n";
        file << "%53N20 " << strNeighbour << strTail;
        file << "SN20 " << strNeighbour << strTail;
        file << "SN20 " << strNeighbour << " 1 127.0.0.70 client 02-4C-00-00-00-46 more\n";
        file << "SN20\t" << strNeighbour << strTail;
        file << "SN20  " << strNeighbour << strTail;
    }
    std::filesystem::permissions(m_settings.strKnownFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    startLibrary();
    for (int nRun = 0; nRun < 2; ++nRun) {
        SCOPED_TRACE(nRun == 0 ? "read from the file" : "after a write and a start");
        SClaim c;
        c.strMac = "02-4C-00-00-00-46";
        claim("SN20", c);
        ASSERT_NO_FATAL_FAILURE(fence());
        LANPROBE_ACTIVATION_CHECK check{};
        ASSERT_EQ(1, Lanprobe_CheckActivation("SN20", &check));
        EXPECT_TRUE(sameEndpoint(check.known, exchangeEndpoint(terminal)))
            << check.known.szIPv4 << ":" << check.known.wPort;
        ASSERT_TRUE(waitListed("SN20"));
        EXPECT_STREQ(record("SN20").szMac, terminal.state().strMac.c_str());
        EXPECT_EQ(1u, modifyOfSerial("SN20", nullptr, terminal.state(), uint16_t(8100 + nRun)));
        EXPECT_EQ(terminal.state().nPort, 8100u + nRun);
        EXPECT_EQ(m_neighbour.exchanges(), 0u) << "a hostile line took the terminal's commands";
        // The file as written: one line of SN20's, its target the terminal's.
        std::istringstream text(knownFileText());
        std::vector<std::string> lines;
        for (std::string strLine; std::getline(text, strLine);)
            if (strLine.rfind("SN20 ", 0) == 0 || strLine.rfind("SN20\r", 0) == 0)
                lines.push_back(strLine);
        ASSERT_GE(lines.size(), 1u) << knownFileText();
        EXPECT_EQ(lines.front().rfind("SN20 " + strTarget + " ", 0), 0u) << knownFileText();
        ASSERT_NO_FATAL_FAILURE(restartLibrary());
    }
}

} // namespace
} // namespace lanprobetest

// What a peer without the password or reset file gets from the exchange:
// a host in the terminal's place commits to one guess with its share and
// learns at most whether that guess was right (everything the client sent
// it, tried against a word list holding the secret by every offline test a
// reader would try, matches nothing else); a relay to the real terminal
// passes the operation and learns nothing; a client without the secret gets
// only guesses the terminal counts; and a lost datagram never counts a
// wrong password twice.
#include "CLanFixture.h"
#include "CRelay.h"
#include "CSpoofer.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>
#include <functional>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

const char* const kHeldManager = "Manager#4711x";
const char* const kHeldNewPassword = "Renewed#2026pw";
const std::string kHeldResetFile = "<ResetFile><Device>SN</Device><Code>c0ffee42</Code></ResetFile>";

// The word list of the host: the secrets, a near miss of each, and common words.
std::vector<std::string> wordList()
{
    return {kHeldManager, "Manager#4711",  kHeldResetFile, kHeldResetFile + " ", "123456", "password",
            "",           kHeldNewPassword};
}

class GuessingTest : public CLanFixture
{
protected:
    void SetUp() override { setUpListening(); }

    termsim::CLanTerminal& addSecretTerminal(int nHost, uint32_t nAttempts = 3)
    {
        return addTerminal(nHost, [nAttempts](termsim::SLanTerminalConfig& c) {
            c.strPassword = kHeldManager;
            c.nAttempts = nAttempts;
            c.resetFile.assign(kHeldResetFile.begin(), kHeldResetFile.end());
        });
    }

    void discover()
    {
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        const size_t nTerminals = m_terminals.size();
        ASSERT_TRUE(waitFor([nTerminals](const std::vector<SCallback>& all) { return all.size() >= nTerminals; }));
    }

    // The terminal's serial claimed from another address (send), until the library reports it moved there.
    void claimFor(const termsim::SLanTerminalConfig& terminal, const std::function<void(const SPresence&)>& send)
    {
        SPresence presence = presenceOf(terminal.strSerial, terminal.strMac, true, terminal.strIp);
        presence.eReason = EPresenceReason::Hello;
        send(presence);
        ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            for (const SCallback& callback : all) {
                if (callback.info.dwEventKind == LANPROBE_EVENT_CHANGED && callback.info.byMoved == 1 &&
                    terminal.strSerial == callback.info.szSerialNo)
                    return true;
            }
            return false;
        }));
    }

    // Network parameters (operation 2) of the terminal by its MAC, or its reset (operation 4); the result.
    int operate(const termsim::SLanTerminalConfig& terminal, uint32_t nOperation, const std::string& strSecret,
                LANPROBE_NET_RESULT& result)
    {
        std::memset(&result, 0, sizeof(result));
        if (nOperation == 2) {
            LANPROBE_NET_PARAM param;
            std::memset(&param, 0, sizeof(param));
            std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", terminal.strIp.c_str());
            std::strcpy(param.szMask, "255.0.0.0");
            std::strcpy(param.szGateway, "127.0.0.1");
            param.wPort = 8000;
            return Lanprobe_ModifyDeviceNetParam_V40(terminal.strMac.c_str(), strSecret.c_str(), &param, &result,
                                                     sizeof(result));
        }
        const std::string strPath = logFolder() + "/reset.xml";
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strSecret;
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szFilePath, sizeof(info.szFilePath), "%s", strPath.c_str());
        std::snprintf(info.szPassword, sizeof(info.szPassword), "%s", kHeldNewPassword);
        return Lanprobe_ResetPasswd(terminal.strSerial.c_str(), &info);
    }
};

// One datagram each way with a terminal, as any host on the LAN may send it.
bool askTerminal(CDatagramSocket& socket, const SEndpoint& terminal, EFrameType eType, uint32_t nSequence,
                 const Bytes& payload, SFrame& answer)
{
    if (!socket.sendTo(terminal, encodeFrame(eType, nSequence, payload)))
        return false;
    Bytes data;
    SEndpoint from;
    return socket.receive(data, from, 3000) && decodeDatagram(data.data(), data.size(), answer);
}

} // namespace

// A host in the terminal's place answers the network-parameter change and
// the reset each way a reader would try: a share on one guess (wrong, or
// the secret itself), the neutral element, the client's own share, an
// X25519 key of the exchange before. Whatever the client sent it matches,
// by every offline test, no word of a list that holds the password and the
// reset file, except the one guess its share committed to when that was the
// secret; the client ends with 3019 (or 3010 for a share that is none)
// and sends nothing after its tag unless that guess was right.
TEST_F(GuessingTest, AHostInTheTerminalsPlaceLearnsAtMostWhetherItsOneGuessWasRight)
{
    LANPROBE_IN_NAMESPACE();
    struct SCase
    {
        const char* szName;
        uint32_t nOperation;
        EShareMove eMove;
        std::string strGuess;
        std::vector<uint32_t> errors; // what the call may fail with; empty: it succeeds
    };
    const SCase cases[] = {
        {"parameters, a wrong guess", 2, EShareMove::Guess, "Manager#4711", {LANPROBE_ERR_NOT_PROVEN}},
        {"parameters, the password guessed", 2, EShareMove::Guess, kHeldManager, {}},
        {"parameters, the neutral element", 2, EShareMove::Neutral, kHeldManager, {LANPROBE_ERR_BAD_ANSWER}},
        {"parameters, the client's share back", 2, EShareMove::Reflect, kHeldManager, {LANPROBE_ERR_BAD_ANSWER}},
        {"parameters, an X25519 key",
         2,
         EShareMove::X25519,
         kHeldManager,
         {LANPROBE_ERR_BAD_ANSWER, LANPROBE_ERR_NOT_PROVEN}},
        {"reset, a wrong guess", 4, EShareMove::Guess, kHeldResetFile + " ", {LANPROBE_ERR_NOT_PROVEN}},
        {"reset, the file guessed", 4, EShareMove::Guess, kHeldResetFile, {}},
        {"reset, an X25519 key",
         4,
         EShareMove::X25519,
         kHeldResetFile,
         {LANPROBE_ERR_BAD_ANSWER, LANPROBE_ERR_NOT_PROVEN}},
    };
    for (size_t n = 0; n < std::size(cases); ++n)
        addSecretTerminal(31 + static_cast<int>(n));
    ASSERT_NO_FATAL_FAILURE(discover());
    for (size_t n = 0; n < std::size(cases); ++n) {
        const SCase& c = cases[n];
        SCOPED_TRACE(c.szName);
        const termsim::SLanTerminalConfig terminal = m_terminals[n]->state();
        CSpoofer host;
        host.play(c.eMove, {c.strGuess});
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(100 + n), strError)) << strError;
        ASSERT_NO_FATAL_FAILURE(claimFor(terminal, [&](const SPresence& p) { host.announce(m_library, p); }));

        LANPROBE_NET_RESULT result;
        const int nOk = operate(terminal, c.nOperation, c.nOperation == 2 ? kHeldManager : kHeldResetFile, result);
        const uint32_t nError = nOk ? 0 : Lanprobe_GetLastError();
        host.stop();
        EXPECT_EQ(c.errors.empty(), nOk == 1) << nError;
        if (!c.errors.empty()) {
            EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), nError), c.errors.end()) << nError;
        }

        const std::vector<SCapturedExchange> contacts = host.contacts();
        ASSERT_EQ(1u, contacts.size());
        const SCapturedExchange& contact = contacts[0];
        EXPECT_EQ(c.nOperation, contact.offer.nOperation);
        const bool bRight = c.eMove == EShareMove::Guess && c.errors.empty();
        EXPECT_EQ(wordsMatching(contact, wordList()),
                  bRight ? std::vector<std::string>{c.strGuess} : std::vector<std::string>{});
        // Nothing after the client's tag, unless the one guess was right; no share that is none gets a tag.
        EXPECT_EQ(bRight ? 1u : 0u, contact.nSealed);
        EXPECT_EQ(contact.bClientProof, nError != LANPROBE_ERR_BAD_ANSWER);
        for (const Bytes& datagram : host.captured()) {
            SFrame frame;
            ASSERT_TRUE(decodeDatagram(datagram.data(), datagram.size(), frame));
            EXPECT_TRUE(frame.eType == EFrameType::KeyOffer || frame.eType == EFrameType::ClientProof || bRight)
                << frameTypeName(frame.eType);
        }
        // The terminal itself was never reached: its password is unchanged.
        EXPECT_TRUE(m_terminals[n]->passwordIs(kHeldManager));
    }
}

// A host between the client and the terminal passes both operations on:
// they succeed, and nothing it saw (both shares, both tags) matches a word.
TEST_F(GuessingTest, ARelayToTheRealTerminalPassesTheOperationAndLearnsNothing)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addSecretTerminal(31);
    ASSERT_NO_FATAL_FAILURE(discover());
    CRelay relay;
    std::string strError;
    ASSERT_TRUE(relay.start("127.0.0.90", exchangeEndpoint(terminal), strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimFor(terminal.state(), [&](const SPresence& p) { relay.announce(m_library, p); }));

    LANPROBE_NET_RESULT result;
    ASSERT_EQ(1, operate(terminal.state(), 4, kHeldResetFile, result)) << Lanprobe_GetLastError();
    EXPECT_TRUE(terminal.passwordIs(kHeldNewPassword));
    ASSERT_EQ(1, operate(terminal.state(), 2, kHeldNewPassword, result)) << Lanprobe_GetLastError();
    relay.stop();
    const std::vector<SCapturedExchange> contacts = relay.contacts();
    ASSERT_EQ(2u, contacts.size());
    for (const SCapturedExchange& contact : contacts) {
        SCOPED_TRACE(contact.offer.nOperation);
        EXPECT_TRUE(contact.bClientProof && contact.bTerminalSeen);
        EXPECT_EQ(kLanOk, contact.terminalProof.nResult);
        EXPECT_EQ(1u, contact.nSealed);
        EXPECT_EQ(wordsMatching(contact, wordList()), std::vector<std::string>{});
    }
}

// The KeyAccept, the TerminalProof and the sealed answer are each lost
// once on the way back: the client sends again, the terminal answers each
// repeat with what it sent before, and each wrong password counts once.
TEST_F(GuessingTest, ALostDatagramNeverCountsAWrongPasswordTwice)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addSecretTerminal(31, 3);
    ASSERT_NO_FATAL_FAILURE(discover());
    CRelay relay;
    relay.dropFirst(EFrameType::KeyAccept, 1);
    relay.dropFirst(EFrameType::TerminalProof, 2);
    relay.dropFirst(EFrameType::SealedAnswer, 1);
    std::string strError;
    ASSERT_TRUE(relay.start("127.0.0.90", exchangeEndpoint(terminal), strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimFor(terminal.state(), [&](const SPresence& p) { relay.announce(m_library, p); }));

    LANPROBE_NET_RESULT result;
    for (uint8_t nLeft : {2, 1}) {
        EXPECT_EQ(0, operate(terminal.state(), 2, "Manager#4711", result));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_WRONG_PASSWORD), Lanprobe_GetLastError());
        EXPECT_EQ(nLeft, result.byAttemptsLeft);
    }
    ASSERT_EQ(1, operate(terminal.state(), 2, kHeldManager, result)) << Lanprobe_GetLastError();
    relay.stop();
    // Each lost answer was sent again, the same: two TerminalProofs more
    // than exchanges, one KeyAccept and one sealed answer more.
    EXPECT_EQ(5u, relay.fromTerminal(EFrameType::TerminalProof));
    EXPECT_EQ(4u, relay.fromTerminal(EFrameType::KeyAccept));
    EXPECT_EQ(2u, relay.fromTerminal(EFrameType::SealedAnswer));
}

// A host that plays the client against the terminal, without the
// password: each contact gives it one guess, counted (then the lock), and
// a KeyAccept and a refusal that carry nothing to test another guess
// against; with the password, the terminal's tag holds. While it is
// locked the right password is refused too.
TEST_F(GuessingTest, AClientWithoutTheSecretGetsOnlyCountedGuesses)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addSecretTerminal(31, 2);
    const termsim::SLanTerminalConfig config = terminal.state();
    CDatagramSocket socket;
    std::string strError;
    ASSERT_TRUE(socket.open("127.0.0.91", 0, false, strError)) << strError;
    const SEndpoint target = exchangeEndpoint(terminal);
    struct SStep
    {
        std::string strSecret;
        uint32_t nResult;
        uint8_t nAttemptsLeft;
    };
    const SStep steps[] = {
        {kHeldManager, kLanOk, 0},   {"Manager#4711", kLanWrongPassword, 1}, {"123456", kLanWrongPassword, 0},
        {"password", kLanLocked, 0}, {kHeldManager, kLanLocked, 0},
    };
    uint32_t nSequence = 700;
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.strSecret);
        SKeyOffer offer;
        offer.nOperation = 2;
        offer.nonce = makeNonce();
        const Bytes secret(step.strSecret.begin(), step.strSecret.end());
        const Bytes clientAd = lanClientAd(config.strSerial, config.strMac);
        CCpaceParty party(CCpaceParty::ERole::Initiator, secret.data(), secret.size(), lanCpaceChannel(2),
                          Bytes(offer.nonce.begin(), offer.nonce.end()), clientAd);
        offer.share = party.share();
        SFrame frame;
        ASSERT_TRUE(askTerminal(socket, target, EFrameType::KeyOffer, ++nSequence, encodeKeyOffer(offer), frame));
        SKeyAccept accept;
        ASSERT_TRUE(frame.eType == EFrameType::KeyAccept && decodeKeyAccept(frame.payload, accept));
        ASSERT_TRUE(party.receive(accept.share, Bytes(accept.nonce.begin(), accept.nonce.end())));
        SClientProof proof{2, config.strSerial, config.strMac, party.ownTag()};
        ASSERT_TRUE(askTerminal(socket, target, EFrameType::ClientProof, nSequence, encodeClientProof(proof), frame));
        STerminalProof answer;
        ASSERT_TRUE(frame.eType == EFrameType::TerminalProof && decodeTerminalProof(frame.payload, answer));
        EXPECT_EQ(step.nResult, answer.nResult);
        EXPECT_EQ(step.nAttemptsLeft, answer.nAttemptsLeft);
        EXPECT_EQ(step.nResult == kLanOk, party.checkPeerTag(answer.tag.data(), answer.tag.size()));
        if (step.nResult != kLanOk) {
            EXPECT_EQ(CpaceTag{}, answer.tag);
        }
        // What it got back holds against no other word.
        SCapturedExchange seen;
        seen.offer = offer;
        seen.bClientProof = true;
        seen.clientProof = proof;
        seen.bTerminalSeen = true;
        seen.terminalAccept = accept;
        seen.terminalProof = answer;
        for (const std::string& strWord : wordList()) {
            const std::vector<std::string> matching = wordsMatching(seen, {strWord});
            EXPECT_TRUE(matching.empty() || strWord == step.strSecret) << strWord;
        }
    }
    EXPECT_TRUE(terminal.passwordIs(kHeldManager));
}

// The simulated terminal's direct-login service at the wire, against raw
// clients on 127.0.0.x: a wrong password or user is refused, counted and
// logged without secrets; an invalid key share ends the contact with nothing
// sent; seeded random clients get at most one guess per contact and the
// terminal's tag only when they proved the password.
#include <CDirectLoginService.h>

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/DeviceLogin.h>
#include <Uplinqwire/Seal.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using namespace uplinqwire;

namespace {

// The terminal's password unless a case sets another. The random test's word list must not contain
// it, or its refusals could not be told from its acceptances.
const std::string kServicePassword = "Admin#Pass-41";
// Bounds each wait for a frame, so that a terminal that keeps silent fails the test instead of
// hanging it.
constexpr int kServiceWaitMs = 10000;
constexpr unsigned kServiceSeed = 20261216;

// Each pair is a name for the failure trace and the share in hex. Both tests draw on this list, so
// an entry added here is tried by the random clients too.
const std::vector<std::pair<const char*, const char*>> kBadShares = {
    {"not an element", "2B3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A51C"},
    {"the neutral element", "0000000000000000000000000000000000000000000000000000000000000000"},
    {"a non-canonical encoding (p itself)", "EDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F"},
    {"a negative field element", "0100000000000000000000000000000000000000000000000000000000000000"},
    {"the top bit set", "2C3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A59C"},
};

// Reads two hex digits for each byte of the share, so the string must hold at least twice as many
// digits as the share has bytes.
CpaceShare badShare(const char* pHex)
{
    CpaceShare share{};
    for (size_t i = 0; i < share.size(); ++i)
        share[i] = uint8_t(std::strtoul(std::string(pHex + 2 * i, 2).c_str(), nullptr, 16));
    return share;
}

// Each test gets a service of its own, so the count of wrong proofs and the log start empty.
// Within a test both run on over all its contacts.
class DirectLoginServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        termsim::SLoginServiceConfig config;
        config.strIp = "127.0.0.41";
        // Port 0 lets the system choose a free port; connect() asks the service which one it got.
        config.nPort = 0;
        config.strPassword = kServicePassword;
        termsim::STerminalConfig terminal;
        terminal.strName = "LOGIN-41";
        terminal.strDeviceId = terminal.strName;
        terminal.strLocalIp = config.strIp;
        // The callback appends under the mutex that log() takes, so a test can read the log while
        // the service is still writing it.
        m_pService = std::make_unique<termsim::CDirectLoginService>(config, terminal, [this](const std::string& s) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_strLog += s + "\n";
        });
        std::string strError;
        ASSERT_TRUE(m_pService->start(strError)) << strError;
    }
    // Stops the service while the mutex and the log its callback uses still exist: members are
    // destroyed in reverse order, so the service object itself would go last. This also runs when
    // the start in SetUp failed.
    void TearDown() override { m_pService->stop(); }

    // An ASSERT cannot be used in a function that returns a value, so a failed connection comes
    // back as null and each caller must check it.
    std::unique_ptr<CFrameLink> connect()
    {
        std::string strError;
        auto link = CFrameLink::connectTo("", "127.0.0.41", m_pService->port(), kServiceWaitMs, strError);
        EXPECT_TRUE(link) << strError;
        return link;
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_strLog;
    }
    // Every frame the terminal sends until it closes the link.
    static std::vector<SFrame> framesUntilClosed(CFrameLink& link)
    {
        // The loop ends on the first result other than Ok. Only a timeout is a failure, since it
        // means the link is still open; an empty list without one therefore shows that the
        // terminal ended the contact without sending a frame.
        std::vector<SFrame> frames;
        SFrame frame;
        ERecv eResult;
        while ((eResult = link.receive(frame, kServiceWaitMs)) == ERecv::Ok)
            frames.push_back(frame);
        EXPECT_NE(eResult, ERecv::Timeout) << "the terminal kept the link open";
        return frames;
    }
    // Encodes a whole frame but writes only its first nKeep bytes to the socket, then ends the
    // sending direction. The terminal meets the end of the stream inside a frame, while the client
    // can still read whatever it sends.
    static void sendTruncated(CFrameLink& link, EFrameType eType, const Bytes& payload, size_t nKeep)
    {
        const Bytes bytes = encodeFrame(eType, link.nextSequence(), payload);
        const size_t nSize = std::min(nKeep, bytes.size());
        // MSG_NOSIGNAL turns a link the terminal has already closed into a failed expectation
        // instead of a signal that kills the test.
        EXPECT_EQ(::send(link.nativeSocket(), bytes.data(), nSize, MSG_NOSIGNAL), ssize_t(nSize));
        ::shutdown(link.nativeSocket(), SHUT_WR);
    }
    static bool sendHello(CFrameLink& link, const std::string& strUser, const Nonce& nonce, const CpaceShare& share)
    {
        return link.send(EFrameType::LoginHello, link.nextSequence(), encodeLoginHello({strUser, nonce, share}));
    }

    std::unique_ptr<termsim::CDirectLoginService> m_pService;
    std::mutex m_logMutex;
    std::string m_strLog;
};

} // namespace

// A wrong password, an unknown user, or no password on the terminal: the
// challenge still carries a valid share (it tells nothing), the proof is
// refused with result 1, the link closes, and the terminal counts and logs
// each without the password. The right one is accepted and both sides hold
// one link key.
TEST_F(DirectLoginServiceTest, AWrongPasswordOrUserIsRefusedCountedAndLogged)
{
    struct SCase
    {
        const char* pName;
        std::string strUser;
        std::string strPassword;
        std::string strTerminalPassword;
        bool bAccepted;
    };
    // The accepted case comes last: the four refusals before it bring the count to 4, and it must
    // leave the count at 4.
    const SCase cases[] = {
        {"wrong password", "admin", "Admin#Pass-42", kServicePassword, false},
        {"unknown user", "operator", kServicePassword, kServicePassword, false},
        {"empty password", "admin", "", kServicePassword, false},
        {"a terminal without a password", "admin", "", "", false},
        {"the password", "admin", kServicePassword, kServicePassword, true},
    };
    size_t nWrong = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pName);
        m_pService->setPassword(c.strTerminalPassword);
        auto link = connect();
        ASSERT_TRUE(link);
        const Nonce nc = makeNonce();
        const auto pClient = startClientLogin(c.strPassword, c.strUser, nc);
        ASSERT_TRUE(pClient);
        ASSERT_TRUE(sendHello(*link, c.strUser, nc, pClient->share()));
        SFrame frame;
        SLoginChallenge challenge;
        ASSERT_EQ(link->receive(frame, kServiceWaitMs), ERecv::Ok);
        ASSERT_EQ(frame.eType, EFrameType::LoginChallenge);
        ASSERT_TRUE(decodeLoginChallenge(frame.payload, challenge));
        // This must succeed in the refused cases too, because a wrong password shows only when the
        // tags are compared.
        ASSERT_TRUE(pClient->receive(challenge.share, loginTerminalAd(challenge.serverNonce)));
        ASSERT_TRUE(link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(pClient->ownTag())));
        ASSERT_EQ(link->receive(frame, kServiceWaitMs), ERecv::Ok);
        if (!c.bAccepted) {
            ++nWrong;
            EXPECT_EQ(frame.eType, EFrameType::LoginRefused);
            EXPECT_EQ(frame.payload, encodeU32(kResultBadProof));
            // Waits for the close before the count and the log are read.
            EXPECT_TRUE(framesUntilClosed(*link).empty());
            EXPECT_EQ(m_pService->wrongProofs(), nWrong);
            // The line carries the running count, so each case looks for its own line and not for
            // one left by an earlier case.
            EXPECT_NE(log().find("wrong user or password (" + std::to_string(nWrong) + " wrong since start)"),
                      std::string::npos)
                << log();
            continue;
        }
        ASSERT_EQ(frame.eType, EFrameType::LoginAccepted);
        EXPECT_TRUE(pClient->checkPeerTag(frame.payload.data(), frame.payload.size()));
        EXPECT_EQ(m_pService->wrongProofs(), nWrong);
        // A sealed read opens under the client's own link key.
        const Digest linkKey = loginLinkKey(*pClient, nc, challenge.serverNonce);
        const uint32_t nSequence = link->nextSequence();
        // The request goes out with an empty body, so it is the sealed answer that shows whether
        // the terminal holds the same link key.
        const uint32_t nRead = uint32_t(EDeviceOperation::GetRegistration);
        ASSERT_TRUE(link->send(EFrameType::DeviceRequest, nSequence, encodeDeviceMessage({nRead, {}})));
        SDeviceMessage answer;
        ASSERT_EQ(link->receive(frame, kServiceWaitMs), ERecv::Ok);
        ASSERT_TRUE(decodeDeviceMessage(frame.payload, answer));
        Bytes plain;
        EXPECT_TRUE(openRecord(linkKey, ESealDirection::ToClient, nRead, answer.body, plain));
        EXPECT_EQ(plain.size(), sizeof(NET_UPLINQ_CMS_REGISTER));
    }
    // Searches the log of all the cases at once, for the right password and for the guess that
    // differs from it in one digit.
    for (const std::string& strSecret : {kServicePassword, std::string("Admin#Pass-42")})
        EXPECT_EQ(log().find(strSecret), std::string::npos) << strSecret;
}

// A hello whose share is no valid element: the terminal sends nothing and
// closes; it is no guess, so nothing is counted.
TEST_F(DirectLoginServiceTest, AnInvalidShareFromTheClientClosesWithNothingSent)
{
    for (const auto& [pName, pHex] : kBadShares) {
        SCOPED_TRACE(pName);
        auto link = connect();
        ASSERT_TRUE(link);
        ASSERT_TRUE(sendHello(*link, "admin", makeNonce(), badShare(pHex)));
        EXPECT_TRUE(framesUntilClosed(*link).empty());
    }
    // Checked once after the loop, as the count runs over all the contacts: a single invalid share
    // counted as a guess would show here.
    EXPECT_EQ(m_pService->wrongProofs(), 0u);
    EXPECT_NE(log().find("invalid key share"), std::string::npos) << log();
}

// Seeded random clients: a hello with a guess (the password half the time,
// as admin or another user), a replayed hello, an invalid share, a truncated
// frame, another frame or the end of the link; then their own tag, a
// replayed or random one, a truncated frame, another frame or the end; and
// after a refusal a second proof on the same link. Each contact gets at most
// one answer to one proof; the terminal's tag only for the password; every
// refusal is counted once; the terminal still serves a proper login after.
TEST_F(DirectLoginServiceTest, SeededRandomClientsGetAtMostOneGuessPerContact)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    // An unset or empty variable selects the built-in seed.
    const unsigned nSeed = szSeed && *szSeed ? unsigned(std::strtoul(szSeed, nullptr, 10)) : kServiceSeed;
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    // The last name is the number of moves and the modulus of the draw, so a new move goes before
    // it. The same holds for the proof moves.
    enum EHelloMove
    {
        Fresh,
        ReplayedHello,
        BadShare,
        TruncatedHello,
        ProofFirst,
        CloseAtHello,
        kHelloMoves
    };
    enum EProofMove
    {
        OwnTag,
        ReplayedTag,
        RandomTag,
        TruncatedProof,
        HelloAgain,
        CloseAtProof,
        kProofMoves
    };
    const std::vector<std::string> words = {"admin", "123456", "Admin#Pass-40", "Admin#Pass-42", ""};
    std::vector<SLoginHello> earlierHellos;
    std::vector<CpaceTag> earlierTags;
    int nAccepted = 0;
    int nRefused = 0;
    for (int nContact = 1; nContact <= 80 && !HasFailure(); ++nContact) {
        // Half the contacts are Fresh outright and a sixth of the others draw it as well, 7 in 12
        // together; OwnTag is as likely. Without this weighting few contacts would get as far as a
        // proper proof.
        auto eHello = random() % 2 ? Fresh : EHelloMove(random() % kHelloMoves);
        // With nothing kept yet, the replay below would take a remainder by zero.
        if (eHello == ReplayedHello && earlierHellos.empty())
            eHello = Fresh;
        const auto eProof = random() % 2 ? OwnTag : EProofMove(random() % kProofMoves);
        const std::string strGuess = random() % 2 ? kServicePassword : words[random() % words.size()];
        const std::string strUser = random() % 4 ? "admin" : "operator";
        const uint32_t nNoise = random();
        SCOPED_TRACE(testing::Message() << "contact " << nContact << ": hello move " << eHello << ", proof move "
                                        << eProof << ", " << strUser << " with \"" << strGuess << "\"");
        // The contact's details come from a generator of their own, seeded by one draw. However
        // many values a move takes from it, the main generator's sequence for later contacts does
        // not shift.
        std::mt19937 noise(nNoise);
        auto randomTag = [&noise] {
            CpaceTag tag{};
            for (uint8_t& byte : tag)
                byte = uint8_t(noise());
            return tag;
        };
        // The service counts over the whole test, so each contact is judged by the change from
        // here.
        const size_t nWrongBefore = m_pService->wrongProofs();
        auto link = connect();
        ASSERT_TRUE(link);

        SLoginHello hello{strUser, makeNonce(), CpaceShare{}};
        std::unique_ptr<CCpaceParty> pClient;
        switch (eHello) {
        case Fresh:
            pClient = startClientLogin(strGuess, strUser, hello.clientNonce);
            ASSERT_TRUE(pClient);
            hello.share = pClient->share();
            earlierHellos.push_back(hello);
            sendHello(*link, hello.strUser, hello.clientNonce, hello.share);
            break;
        case ReplayedHello:
            // pClient stays null here: the party that made this share belonged to an earlier
            // contact. The terminal still answers with a challenge, but no right tag can be
            // computed for it.
            hello = earlierHellos[noise() % earlierHellos.size()];
            sendHello(*link, hello.strUser, hello.clientNonce, hello.share);
            break;
        case BadShare:
            sendHello(*link, strUser, hello.clientNonce, badShare(kBadShares[noise() % kBadShares.size()].second));
            break;
        case TruncatedHello:
            // At least one byte is sent, which keeps this move distinct from CloseAtHello. The cut
            // can fall inside the header or inside the payload.
            sendTruncated(*link, EFrameType::LoginHello, encodeLoginHello(hello), 1 + noise() % (kHeaderSize + 111));
            break;
        case ProofFirst: link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(randomTag())); break;
        default: ::shutdown(link->nativeSocket(), SHUT_WR); break;
        }
        // The other moves must end the contact before a challenge, with no frame from the terminal
        // and no guess counted.
        const bool bChallenged = eHello == Fresh || eHello == ReplayedHello;
        if (!bChallenged) {
            EXPECT_TRUE(framesUntilClosed(*link).empty());
            EXPECT_EQ(m_pService->wrongProofs(), nWrongBefore);
            continue;
        }
        SFrame frame;
        SLoginChallenge challenge;
        ASSERT_EQ(link->receive(frame, kServiceWaitMs), ERecv::Ok);
        ASSERT_EQ(frame.eType, EFrameType::LoginChallenge);
        ASSERT_TRUE(decodeLoginChallenge(frame.payload, challenge));
        const bool bKeyed = pClient && pClient->receive(challenge.share, loginTerminalAd(challenge.serverNonce));
        EXPECT_EQ(bKeyed, bool(pClient)); // the terminal's share is always a valid element
        // The random tag stays in use for RandomTag, for OwnTag after a replayed hello, and for
        // ReplayedTag while none has been kept.
        CpaceTag tag = randomTag();
        switch (eProof) {
        case OwnTag:
            if (bKeyed)
                tag = pClient->ownTag();
            break;
        case ReplayedTag:
            if (!earlierTags.empty())
                tag = earlierTags[noise() % earlierTags.size()];
            break;
        default: break;
        }
        bool bProofSent = false;
        switch (eProof) {
        case TruncatedProof:
            sendTruncated(*link, EFrameType::LoginProof, encodeLoginTag(tag), 1 + noise() % (kHeaderSize + 63));
            break;
        // After Fresh this repeats a hello that was just answered with a challenge; in place of a
        // proof it must end the contact without a count.
        case HelloAgain: sendHello(*link, hello.strUser, hello.clientNonce, hello.share); break;
        case CloseAtProof: ::shutdown(link->nativeSocket(), SHUT_WR); break;
        default:
            bProofSent = link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(tag));
            // Tags sent whole are kept whether they turn out right or wrong, so a later contact
            // can replay one that was accepted before. It must be refused there.
            earlierTags.push_back(tag);
            break;
        }
        // A proof is right only if all four choices agree; any other proof sent whole must be
        // refused and counted.
        const bool bRight = eHello == Fresh && eProof == OwnTag && strGuess == kServicePassword && strUser == "admin";
        if (!bProofSent) {
            EXPECT_TRUE(framesUntilClosed(*link).empty());
            EXPECT_EQ(m_pService->wrongProofs(), nWrongBefore);
            continue;
        }
        ASSERT_EQ(link->receive(frame, kServiceWaitMs), ERecv::Ok);
        if (bRight) {
            ++nAccepted;
            EXPECT_EQ(frame.eType, EFrameType::LoginAccepted);
            EXPECT_TRUE(pClient->checkPeerTag(frame.payload.data(), frame.payload.size()));
            EXPECT_EQ(m_pService->wrongProofs(), nWrongBefore);
            link->send(EFrameType::DeviceRequest, link->nextSequence(),
                       encodeDeviceMessage({uint32_t(EDeviceOperation::Logout), {}}));
            const std::vector<SFrame> rest = framesUntilClosed(*link);
            // Logout gets one answer and then the link closes. The size is asserted first because
            // the next line reads the first element.
            ASSERT_EQ(rest.size(), 1u);
            EXPECT_EQ(rest[0].eType, EFrameType::DeviceAnswer);
            continue;
        }
        ++nRefused;
        EXPECT_EQ(frame.eType, EFrameType::LoginRefused);
        // Read as soon as the refusal arrives, so the terminal must count a wrong proof before it
        // answers.
        EXPECT_EQ(m_pService->wrongProofs(), nWrongBefore + 1);
        // A second guess on the same contact is never answered.
        link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(randomTag()));
        // The send above may fail if the terminal has already closed, so its result is left alone;
        // what matters is that no answer comes and the count stays.
        EXPECT_TRUE(framesUntilClosed(*link).empty());
        EXPECT_EQ(m_pService->wrongProofs(), nWrongBefore + 1);
    }
    // Guards against a run that proves nothing. A contact is right with a chance of about 7/12 x
    // 7/12 x 1/2 x 3/4, or 0.13, which makes some 10 of the 80; a seed that yields none fails
    // here.
    EXPECT_GT(nAccepted, 0);
    EXPECT_GT(nRefused, 0);
    // The total over all contacts must match too, which would reveal a count added late, after a
    // contact's own check.
    EXPECT_EQ(m_pService->wrongProofs(), size_t(nRefused));
}

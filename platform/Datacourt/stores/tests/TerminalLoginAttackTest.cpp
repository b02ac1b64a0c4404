// The direct device login against hosts that are not the terminal, at the
// wire on 127.0.0.x: a host answering in the terminal's place, a relay to the
// real terminal (termsim's login service), hosts that send invalid key shares
// and seeded random hosts. Whatever a host captured, every offline test a
// reader would try with a word list holding the password matches no word;
// the most a host learns is whether the one guess it committed to with its
// share was right.
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/TermDevData.h>

#include <CDirectLoginService.h>

#include <Keel/CSingleton.h>
#include <Uplinqwire/ByteIo.h>
#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/DeviceLogin.h>

#include "LoginCaptureHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace Datacourt;
using namespace uplinqwire;

namespace {

const std::string kAttackedPassword = "Terminal-Pass-77";
const std::vector<std::string> kWordList = {"123456",   "password",         "admin",           "letmein",
                                            "",         "Terminal-Pass-76", kAttackedPassword, "Terminal-Pass-78",
                                            "admin123", "terminal-pass-77", "Terminal Pass"};
constexpr unsigned kDefaultSeed = 20261215;
constexpr int kWaitMs = 10000;

Bytes labelBytes(const char* pText)
{
    return Bytes(pText, pText + std::strlen(pText));
}

// One contact as a host in the path saw it.
struct SContact : logincapture::SCapture
{
    std::shared_ptr<CCpaceParty> pRun; // a host in the terminal's place: its run on its committed guess
};

const SFrame* firstOf(const std::vector<SFrame>& frames, EFrameType eType)
{
    for (const SFrame& frame : frames)
        if (frame.eType == eType)
            return &frame;
    return nullptr;
}

size_t countOf(const std::vector<SFrame>& frames, EFrameType eType)
{
    return size_t(std::count_if(frames.begin(), frames.end(), [eType](const SFrame& f) { return f.eType == eType; }));
}

// The proof formula of the earlier login: HMAC(word, label | user field | Nc | Ns).
bool oldFormulaMatches(const std::string& strWord, const char* pLabel, const Bytes& userField, const Bytes& nc,
                       const Bytes& ns, const Bytes& proof)
{
    if (proof.size() < kProofSize)
        return false;
    Bytes data = labelBytes(pLabel);
    for (const Bytes* pPart : {&userField, &nc, &ns})
        data.insert(data.end(), pPart->begin(), pPart->end());
    const Digest digest =
        hmacSha256(reinterpret_cast<const uint8_t*>(strWord.data()), strWord.size(), data.data(), data.size());
    return std::equal(digest.begin(), digest.end(), proof.begin());
}

// Every offline test a reader would try on a captured contact, for every
// word: the earlier HMAC proof formulas over whatever the client sent as its
// proof and the terminal as its acceptance, a fresh CPace responder on the
// word taking the client's share and checking the client's tag, and a fresh
// CPace initiator on the word taking the terminal's share and checking the
// terminal's tag. Returns the words that matched anything.
std::vector<std::string> offlineMatches(const SContact& contact)
{
    std::vector<std::string> matches;
    const SFrame* pHello = firstOf(contact.fromClient, EFrameType::LoginHello);
    const SFrame* pChallenge = firstOf(contact.toClient, EFrameType::LoginChallenge);
    if (!pHello || pHello->payload.size() < kLoginUserFieldSize + kNonceSize || !pChallenge ||
        pChallenge->payload.size() < kNonceSize)
        return matches;
    const Bytes& hello = pHello->payload;
    const Bytes userField(hello.begin(), hello.begin() + kLoginUserFieldSize);
    const Bytes nc(hello.begin() + kLoginUserFieldSize, hello.begin() + kLoginUserFieldSize + kNonceSize);
    const Bytes ns(pChallenge->payload.begin(), pChallenge->payload.begin() + kNonceSize);
    const std::string strUser(reinterpret_cast<const char*>(userField.data()));
    Nonce clientNonce{};
    Nonce serverNonce{};
    std::copy(nc.begin(), nc.end(), clientNonce.begin());
    std::copy(ns.begin(), ns.end(), serverNonce.begin());
    SLoginHello decodedHello;
    SLoginChallenge decodedChallenge;
    const bool bShares =
        decodeLoginHello(hello, decodedHello) && decodeLoginChallenge(pChallenge->payload, decodedChallenge);
    const SFrame* pProof = firstOf(contact.fromClient, EFrameType::LoginProof);
    const SFrame* pAccepted = firstOf(contact.toClient, EFrameType::LoginAccepted);
    for (const std::string& strWord : kWordList) {
        bool bMatch = false;
        if (pProof)
            bMatch |= oldFormulaMatches(strWord, "UPLQ-LOGIN-PROOF", userField, nc, ns, pProof->payload);
        if (pAccepted)
            bMatch |= oldFormulaMatches(strWord, "UPLQ-LOGIN-ACCEPT", userField, nc, ns, pAccepted->payload);
        const auto* pWord = reinterpret_cast<const uint8_t*>(strWord.data());
        if (bShares && pProof) {
            const auto pFresh = startTerminalLogin(pWord, strWord.size(), strUser, clientNonce, serverNonce);
            bMatch |= pFresh && pFresh->receive(decodedHello.share, Bytes()) &&
                pFresh->checkPeerTag(pProof->payload.data(), pProof->payload.size());
        }
        if (bShares && pAccepted) {
            const auto pFresh = startClientLogin(strWord, strUser, clientNonce);
            bMatch |= pFresh && pFresh->receive(decodedChallenge.share, loginTerminalAd(serverNonce)) &&
                pFresh->checkPeerTag(pAccepted->payload.data(), pAccepted->payload.size());
        }
        if (bMatch)
            matches.push_back(strWord);
    }
    return matches;
}

// The host's own kept run on its committed guess, against the client's tag.
bool committedGuessConfirmed(const SContact& contact)
{
    const SFrame* pProof = firstOf(contact.fromClient, EFrameType::LoginProof);
    return contact.pRun && pProof && contact.pRun->checkPeerTag(pProof->payload.data(), pProof->payload.size());
}

// A host on its own address that records what crossed as an SContact.
using CFakeHost = logincapture::CCaptureHost<SContact>;

// The encodings no share may have (the reference's invalid ones).
const std::vector<std::pair<const char*, const char*>> kInvalidShares = {
    {"not an element", "2B3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A51C"},
    {"the neutral element", "0000000000000000000000000000000000000000000000000000000000000000"},
    {"a non-canonical encoding (p itself)", "EDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F"},
    {"a negative field element", "0100000000000000000000000000000000000000000000000000000000000000"},
    {"the top bit set", "2C3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A59C"},
};

CpaceShare shareFromHex(const char* pHex)
{
    CpaceShare share{};
    for (size_t i = 0; i < share.size(); ++i)
        share[i] = uint8_t(std::strtoul(std::string(pHex + 2 * i, 2).c_str(), nullptr, 16));
    return share;
}

// Plays the terminal with a guess: takes the client's hello and answers a
// challenge whose share commits to the guess. Its run, or null when the
// client's hello is not one.
std::shared_ptr<CCpaceParty> answerWithGuess(CFakeHost::CSide& side, const std::string& strGuess,
                                             SLoginChallenge& challenge)
{
    SFrame frame;
    SLoginHello hello;
    if (!side.receive(frame) || !decodeLoginHello(frame.payload, hello))
        return nullptr;
    challenge.serverNonce = makeNonce();
    std::shared_ptr<CCpaceParty> pRun =
        startTerminalLogin(reinterpret_cast<const uint8_t*>(strGuess.data()), strGuess.size(), hello.strUser,
                           hello.clientNonce, challenge.serverNonce);
    if (!pRun || !pRun->receive(hello.share, Bytes()))
        return nullptr;
    challenge.share = pRun->share();
    side.update([&pRun](SContact& contact) { contact.pRun = pRun; });
    side.send(EFrameType::LoginChallenge, encodeLoginChallenge(challenge));
    return pRun;
}

// Answers every operation with an empty success until the logout.
void answerOperations(CFakeHost::CSide& side)
{
    SFrame frame;
    SDeviceMessage request;
    while (side.receive(frame) && frame.eType == EFrameType::DeviceRequest &&
           decodeDeviceMessage(frame.payload, request)) {
        side.forward(SFrame{EFrameType::DeviceAnswer, frame.nSequence, encodeDeviceMessage(SDeviceMessage{})});
        if (request.nValue == uint32_t(EDeviceOperation::Logout))
            return;
    }
}

class TerminalLoginAttackTest : public ::testing::Test
{
protected:
    static LoginParam param(const std::string& strIp, uint16_t nPort)
    {
        LoginParam p;
        p.strIp = strIp;
        p.wPort = nPort;
        p.strUserName = "admin";
        p.strPassword = kAttackedPassword;
        return p;
    }
    static CScreenDeviceManager* manager() { return Keel::CSingleton<CScreenDeviceManager>::Instance(); }
    static std::string text() { return CErrorInfoMgr::Instance()->GetErrorInfo().toStdString(); }
    static std::vector<EFrameType> typesOf(const std::vector<SFrame>& frames)
    {
        std::vector<EFrameType> types;
        for (const SFrame& frame : frames)
            types.push_back(frame.eType);
        return types;
    }
};

} // namespace

// A host answering in the terminal's place commits to one guess with its
// share and answers the client's tag with its own. With a wrong guess the
// login fails and the client sent its hello and its tag, nothing more; with
// the password as its guess (what a host that already knows it gets) only
// its own kept run confirms it. No word of the list matches what it
// captured either way.
TEST_F(TerminalLoginAttackTest, AHostInTheTerminalsPlaceLearnsAtMostItsOneCommittedGuess)
{
    CFakeHost host("127.0.0.61", kWaitMs);
    ASSERT_TRUE(host.start());
    size_t nContacts = 0;
    for (const std::string& strCommitted :
         {std::string("letmein"), std::string("Terminal-Pass-78"), kAttackedPassword}) {
        SCOPED_TRACE("committed guess \"" + strCommitted + "\"");
        const bool bRight = strCommitted == kAttackedPassword;
        host.setScript([strCommitted](CFakeHost::CSide& side) {
            SLoginChallenge challenge;
            SFrame frame;
            const auto pRun = answerWithGuess(side, strCommitted, challenge);
            if (!pRun || !side.receive(frame))
                return;
            side.send(EFrameType::LoginAccepted, encodeLoginTag(pRun->ownTag()));
            answerOperations(side);
        });
        long lHandle = -1;
        Keel::Error::ErrorCode error;
        EXPECT_EQ(manager()->loginDevice(lHandle, param(host.ip(), host.port()), error), bRight) << text();
        if (bRight) {
            Keel::Error::ErrorCode logoutError;
            EXPECT_TRUE(manager()->logoutDevice(lHandle, logoutError));
        } else {
            EXPECT_EQ(error, Keel::Error::ErrorCode(ModuleDatacourt, ErrSecureExchange));
        }
        const std::vector<SContact> contacts = host.waitContacts(++nContacts);
        ASSERT_EQ(contacts.size(), nContacts);
        const SContact& contact = contacts.back();
        EXPECT_TRUE(contact.bClosed);
        const std::vector<EFrameType> sent = typesOf(contact.fromClient);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0], EFrameType::LoginHello);
        EXPECT_EQ(sent[1], EFrameType::LoginProof);
        if (!bRight) {
            EXPECT_EQ(sent.size(), 2u) << "the client sent more after its tag";
        }
        EXPECT_EQ(committedGuessConfirmed(contact), bRight);
        EXPECT_TRUE(offlineMatches(contact).empty()) << "matched: " << offlineMatches(contact).front();
    }
}

// A relay between the client and the real terminal passes the login and
// every operation, and what it captured of both sides matches no word.
TEST_F(TerminalLoginAttackTest, ARelayToTheRealTerminalPassesTheLoginAndLearnsNothing)
{
    const auto pService = logincapture::makeLoginService("127.0.0.63", kAttackedPassword, "RELAYED-63", "SN63");
    termsim::CDirectLoginService& service = *pService;
    std::string strError;
    ASSERT_TRUE(service.start(strError)) << strError;
    const uint16_t nTerminalPort = service.port();

    CFakeHost relay("127.0.0.62", kWaitMs);
    ASSERT_TRUE(relay.start());
    relay.setScript([nTerminalPort](CFakeHost::CSide& side) {
        std::string strProblem;
        std::unique_ptr<CFrameLink> upstream =
            CFrameLink::connectTo("", "127.0.0.63", nTerminalPort, kWaitMs, strProblem);
        if (!upstream)
            return;
        std::thread toClient([&] {
            SFrame frame;
            while (upstream->receive(frame, kWaitMs) == ERecv::Ok)
                side.forward(frame);
            side.link().shutdown();
        });
        SFrame frame;
        while (side.receive(frame))
            upstream->send(frame.eType, frame.nSequence, frame.payload);
        upstream->shutdown();
        toClient.join();
    });

    long lHandle = -1;
    Keel::Error::ErrorCode error;
    ASSERT_TRUE(manager()->loginDevice(lHandle, param(relay.ip(), relay.port()), error)) << text();
    TerminalMajorInfo info;
    ASSERT_TRUE(TermDevData::getTerminalXMLInfo(lHandle, info)) << text();
    EXPECT_EQ(info.strSerialNo, "SN63");
    TerminalRegister written;
    written.strServerIpv4 = "127.0.0.1";
    written.nServerPort = 7660;
    written.strAuthCode = "Written-Code-9";
    ASSERT_TRUE(TermDevData::SetCMSRegisterXMLConfig(lHandle, written)) << text();
    TerminalRegister read;
    ASSERT_TRUE(TermDevData::GetCMSRegisterXMLConfig(lHandle, read)) << text();
    EXPECT_EQ(read.strAuthCode, "Written-Code-9");
    Keel::Error::ErrorCode logoutError;
    EXPECT_TRUE(manager()->logoutDevice(lHandle, logoutError));

    const std::vector<SContact> contacts = relay.waitContacts(1);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(countOf(contacts[0].fromClient, EFrameType::LoginProof), 1u);
    EXPECT_EQ(countOf(contacts[0].toClient, EFrameType::LoginAccepted), 1u);
    EXPECT_TRUE(offlineMatches(contacts[0]).empty()) << "matched: " << offlineMatches(contacts[0]).front();
    for (const SContact& contact : contacts)
        for (const std::vector<SFrame>* pFrames : {&contact.fromClient, &contact.toClient})
            for (const SFrame& frame : *pFrames)
                for (const std::string& strSecret : {kAttackedPassword, std::string("Written-Code-9")})
                    EXPECT_EQ(
                        std::search(frame.payload.begin(), frame.payload.end(), strSecret.begin(), strSecret.end()),
                        frame.payload.end());
    service.stop();
}

// A challenge whose share is no valid element ends the login at once with
// the secure-exchange error: the client sent its hello and nothing more.
TEST_F(TerminalLoginAttackTest, AnInvalidShareFromTheTerminalEndsTheLoginWithNothingMoreSent)
{
    CFakeHost host("127.0.0.64", kWaitMs);
    ASSERT_TRUE(host.start());
    size_t nContacts = 0;
    for (const auto& [pName, pHex] : kInvalidShares) {
        SCOPED_TRACE(pName);
        const CpaceShare bad = shareFromHex(pHex);
        host.setScript([bad](CFakeHost::CSide& side) {
            SFrame frame;
            if (side.receive(frame))
                side.send(EFrameType::LoginChallenge, encodeLoginChallenge({makeNonce(), bad}));
        });
        long lHandle = -1;
        Keel::Error::ErrorCode error;
        EXPECT_FALSE(manager()->loginDevice(lHandle, param(host.ip(), host.port()), error));
        EXPECT_EQ(error, Keel::Error::ErrorCode(ModuleDatacourt, ErrSecureExchange));
        Keel::Error::SetLastError(error);
        EXPECT_EQ(text(), "The secure exchange with the terminal failed.");
        const std::vector<SContact> contacts = host.waitContacts(++nContacts);
        ASSERT_EQ(contacts.size(), nContacts);
        EXPECT_TRUE(contacts.back().bClosed);
        EXPECT_EQ(typesOf(contacts.back().fromClient), std::vector<EFrameType>{EFrameType::LoginHello});
    }
}

// Seeded random hosts in the terminal's place: at the challenge a valid one
// committing to a word of the list, a replayed one, an invalid share, a
// truncated frame, another frame, a refusal or the end of the link; after
// the client's tag its own tag, the client's tag reflected, a replayed or
// random tag, a truncated frame, a refusal, a second challenge or the end.
// Each contact gets at most one tag, only after a valid share; the login
// succeeds only with the password committed and its own tag; nothing is sent
// after a failure; no contact matches a word offline.
TEST_F(TerminalLoginAttackTest, SeededRandomHostsGetAtMostOneGuessPerContact)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed && *szSeed ? unsigned(std::strtoul(szSeed, nullptr, 10)) : kDefaultSeed;
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    CFakeHost host("127.0.0.65", kWaitMs);
    ASSERT_TRUE(host.start());

    enum EChallengeMove
    {
        Valid,
        Replayed,
        Invalid,
        Truncated,
        OtherFrame,
        Refused,
        Close,
        kChallengeMoves
    };
    enum ETagMove
    {
        OwnTag,
        Reflected,
        ReplayedTag,
        RandomTag,
        TruncatedTag,
        RefusedTag,
        SecondChallenge,
        CloseTag,
        kTagMoves
    };
    std::mutex mutex; // guards the replay pools
    std::vector<SLoginChallenge> earlierChallenges;
    std::vector<CpaceTag> earlierTags;
    int nSuccesses = 0;
    int nProofs = 0;
    for (int nContact = 1; nContact <= 80 && !HasFailure(); ++nContact) {
        // Half the moves are the well-formed ones, half the committed guesses the
        // password, so that logins also succeed.
        auto eChallenge = random() % 2 ? Valid : EChallengeMove(random() % kChallengeMoves);
        if (eChallenge == Replayed) {
            std::lock_guard<std::mutex> lock(mutex);
            if (earlierChallenges.empty())
                eChallenge = Valid; // nothing to replay yet
        }
        const auto eTag = random() % 2 ? OwnTag : ETagMove(random() % kTagMoves);
        const std::string strGuess = random() % 2 ? kAttackedPassword : kWordList[random() % kWordList.size()];
        const uint32_t nNoise = random();
        SCOPED_TRACE(testing::Message() << "contact " << nContact << ": challenge move " << eChallenge << ", tag move "
                                        << eTag << ", guess \"" << strGuess << "\"");
        host.setScript([&, eChallenge, eTag, strGuess, nNoise](CFakeHost::CSide& side) {
            std::mt19937 noise(nNoise);
            auto randomTag = [&noise] {
                CpaceTag tag{};
                for (uint8_t& byte : tag)
                    byte = uint8_t(noise());
                return tag;
            };
            SLoginChallenge challenge;
            std::shared_ptr<CCpaceParty> pRun;
            SFrame frame;
            switch (eChallenge) {
            case Valid:
                pRun = answerWithGuess(side, strGuess, challenge);
                if (!pRun)
                    return;
                break;
            default:
                if (!side.receive(frame))
                    return;
                switch (eChallenge) {
                case Replayed: {
                    std::lock_guard<std::mutex> lock(mutex);
                    challenge = earlierChallenges[noise() % earlierChallenges.size()];
                    side.send(EFrameType::LoginChallenge, encodeLoginChallenge(challenge));
                    break;
                }
                case Invalid:
                    side.send(EFrameType::LoginChallenge,
                              encodeLoginChallenge(
                                  {makeNonce(), shareFromHex(kInvalidShares[noise() % kInvalidShares.size()].second)}));
                    return;
                case Truncated:
                    side.sendTruncated(EFrameType::LoginChallenge, encodeLoginChallenge({makeNonce(), CpaceShare{}}),
                                       1 + noise() % (kHeaderSize + 47));
                    return;
                case OtherFrame: side.send(EFrameType::LoginAccepted, encodeLoginTag(randomTag())); return;
                case Refused: side.send(EFrameType::LoginRefused, encodeU32(kResultBadProof)); return;
                default: side.endSending(); return; // Close
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                earlierChallenges.push_back(challenge);
            }
            if (!side.receive(frame) || frame.eType != EFrameType::LoginProof)
                return;
            CpaceTag clientTag{};
            decodeLoginTag(frame.payload, clientTag);
            CpaceTag replayed = randomTag();
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!earlierTags.empty())
                    replayed = earlierTags[noise() % earlierTags.size()];
                earlierTags.push_back(clientTag);
                if (pRun)
                    earlierTags.push_back(pRun->ownTag());
            }
            switch (eTag) {
            case OwnTag:
                side.send(EFrameType::LoginAccepted, encodeLoginTag(pRun ? pRun->ownTag() : randomTag()));
                break;
            case Reflected: side.send(EFrameType::LoginAccepted, encodeLoginTag(clientTag)); break;
            case ReplayedTag: side.send(EFrameType::LoginAccepted, encodeLoginTag(replayed)); break;
            case RandomTag: side.send(EFrameType::LoginAccepted, encodeLoginTag(randomTag())); break;
            case TruncatedTag:
                side.sendTruncated(EFrameType::LoginAccepted, encodeLoginTag(randomTag()),
                                   1 + noise() % (kHeaderSize + 63));
                return;
            case RefusedTag: side.send(EFrameType::LoginRefused, encodeU32(kResultBadProof)); return;
            case SecondChallenge: side.send(EFrameType::LoginChallenge, encodeLoginChallenge(challenge)); return;
            default: side.endSending(); return; // CloseTag
            }
            answerOperations(side);
        });

        const bool bCommittedRight = eChallenge == Valid && strGuess == kAttackedPassword;
        const bool bExpectLogin = bCommittedRight && eTag == OwnTag;
        const bool bExpectTag = eChallenge == Valid || eChallenge == Replayed;
        long lHandle = -1;
        Keel::Error::ErrorCode error;
        EXPECT_EQ(manager()->loginDevice(lHandle, param(host.ip(), host.port()), error), bExpectLogin) << text();
        if (bExpectLogin) {
            ++nSuccesses;
            Keel::Error::ErrorCode logoutError;
            EXPECT_TRUE(manager()->logoutDevice(lHandle, logoutError));
        } else {
            EXPECT_NE(error, Keel::Error::ErrorCode());
        }
        const std::vector<SContact> contacts = host.waitContacts(size_t(nContact));
        ASSERT_EQ(contacts.size(), size_t(nContact));
        const SContact& contact = contacts.back();
        EXPECT_TRUE(contact.bClosed);
        std::vector<EFrameType> expected = {EFrameType::LoginHello};
        if (bExpectTag)
            expected.push_back(EFrameType::LoginProof);
        if (bExpectLogin)
            expected.push_back(EFrameType::DeviceRequest); // the logout
        EXPECT_EQ(typesOf(contact.fromClient), expected);
        nProofs += int(countOf(contact.fromClient, EFrameType::LoginProof));
        EXPECT_EQ(committedGuessConfirmed(contact), bCommittedRight);
        const std::vector<std::string> matches = offlineMatches(contact);
        EXPECT_TRUE(matches.empty()) << "matched offline: \"" << matches.front() << "\"";
    }
    // The seed exercised both outcomes.
    EXPECT_GT(nSuccesses, 0);
    EXPECT_GT(nProofs, nSuccesses);
}

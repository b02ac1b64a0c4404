// A reader of the direct login's documentation attacks it from the wire
// alone, on 127.0.0.x. In the terminal's place a host sends two challenges
// on two guesses, falls silent before or after the client's tag, sends the
// client's own share back or its negation or a word's generator, and
// replays a real terminal's challenge and acceptance into a later login;
// every contact's capture is tried against a word list holding the password
// by every offline test it has (and small multiples of each word's
// generator): it learns at most whether one guess was right, one login is
// one contact with one tag, and no request follows a tag the host could not
// answer. Against termsim's login service a client without the password
// gets one counted guess per contact: a second hello on the link gets no
// second challenge.
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>

#include <CDirectLoginService.h>

#include <Keel/CSingleton.h>
#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/DeviceLogin.h>

#include "LoginCaptureHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace Datacourt;
using namespace uplinqwire;

// Its own namespace: the unity build puts other tests' helpers beside these.
namespace loginreview {

namespace {

const std::string kPassword = "Terminal-Pass-91";
const std::string kWrongGuess = "Terminal-Pass-90";
const std::vector<std::string> kWords = {"123456",  "password",         "admin",           "", kWrongGuess,
                                         kPassword, "terminal-pass-91", "Terminal-Pass-92"};
constexpr int kHostWaitMs = 15000;

template<typename T>
Bytes bytesOf(const T& value)
{
    return Bytes(value.begin(), value.end());
}

// A host's run on one guess, kept as its scalar so that it can be run again against every tag.
struct SLoginRun
{
    std::string strGuess;
    SLoginHello hello;
    SLoginChallenge challenge;
    CpaceScalar scalar{};

    static Bytes userField(const std::string& strUser)
    {
        Bytes field(kLoginUserFieldSize, 0);
        std::copy(strUser.begin(), strUser.end(), field.begin());
        return field;
    }
    static Bytes channel(const std::string& strUser)
    {
        return cpaceLvCat({bytesOf(std::string("UPLQ-LOGIN-CLIENT")), bytesOf(std::string("UPLQ-LOGIN-TERMINAL")),
                           userField(strUser)});
    }
    static SLoginRun make(const SLoginHello& hello, const std::string& strGuess, int nScalar = 0)
    {
        SLoginRun run;
        run.strGuess = strGuess;
        run.hello = hello;
        run.challenge.serverNonce = makeNonce();
        if (nScalar) {
            run.scalar[0] = uint8_t(nScalar);
        } else {
            randomBytes(run.scalar.data(), run.scalar.size());
            run.scalar.back() &= 0x0f;
        }
        run.challenge.share = run.party()->share();
        return run;
    }
    std::unique_ptr<CCpaceParty> party() const
    {
        return std::make_unique<CCpaceParty>(CCpaceParty::ERole::Responder, bytesOf(strGuess), channel(hello.strUser),
                                             bytesOf(hello.clientNonce), loginTerminalAd(challenge.serverNonce),
                                             scalar);
    }
    bool confirms(const Bytes& tag) const
    {
        const auto pParty = party();
        return pParty->receive(hello.share, Bytes()) && pParty->checkPeerTag(tag.data(), tag.size());
    }
    CpaceTag ownTag() const
    {
        const auto pParty = party();
        return pParty->receive(hello.share, Bytes()) ? pParty->ownTag() : CpaceTag{};
    }
};

// One connection as the host saw it.
struct SContact : logincapture::SCapture
{
    std::vector<SLoginRun> runs;
};

using logincapture::framesOf;

// A host that keeps what crossed and the runs it answered with.
using CLoginHost = logincapture::CCaptureHost<SContact>;

// The client's share is a small multiple of a word's generator.
bool smallMultipleOfAWord(const SLoginHello& hello)
{
    for (const std::string& strWord : kWords) {
        const CpaceShare generator =
            cpaceGenerator(bytesOf(strWord), SLoginRun::channel(hello.strUser), bytesOf(hello.clientNonce));
        for (uint8_t k = 1; k <= 32; ++k) {
            CpaceScalar scalar{};
            scalar[0] = k;
            CpaceShare multiple{};
            if (cpaceScalarMultVfy(scalar, generator, multiple) && multiple == hello.share)
                return true;
        }
    }
    return false;
}

// Every offline test on a contact: a fresh responder per word on the
// client's share and tag against every challenge the host sent, each kept
// run with each word, and a fresh initiator per word on every challenge and
// acceptance the client received. The words any test found.
std::set<std::string> offlineMatches(const SContact& contact)
{
    std::set<std::string> matches;
    const auto hellos = framesOf(contact.fromClient, EFrameType::LoginHello);
    SLoginHello hello;
    if (hellos.empty() || !decodeLoginHello(hellos.front().payload, hello))
        return matches;
    const auto proofs = framesOf(contact.fromClient, EFrameType::LoginProof);
    const auto accepted = framesOf(contact.toClient, EFrameType::LoginAccepted);
    for (const SFrame& challengeFrame : framesOf(contact.toClient, EFrameType::LoginChallenge)) {
        SLoginChallenge challenge;
        if (!decodeLoginChallenge(challengeFrame.payload, challenge))
            continue;
        for (const std::string& strWord : kWords) {
            const auto* pWord = reinterpret_cast<const uint8_t*>(strWord.data());
            for (const SFrame& proof : proofs) {
                const auto pFresh =
                    startTerminalLogin(pWord, strWord.size(), hello.strUser, hello.clientNonce, challenge.serverNonce);
                if (pFresh && pFresh->receive(hello.share, Bytes()) &&
                    pFresh->checkPeerTag(proof.payload.data(), proof.payload.size()))
                    matches.insert(strWord);
            }
            for (const SFrame& acceptance : accepted) {
                const auto pFresh = startClientLogin(strWord, hello.strUser, hello.clientNonce);
                if (pFresh && pFresh->receive(challenge.share, loginTerminalAd(challenge.serverNonce)) &&
                    pFresh->checkPeerTag(acceptance.payload.data(), acceptance.payload.size()))
                    matches.insert(strWord);
            }
        }
    }
    for (const SLoginRun& kept : contact.runs) {
        for (const std::string& strWord : kWords) {
            SLoginRun run = kept;
            run.strGuess = strWord;
            for (const SFrame& proof : proofs)
                if (run.confirms(proof.payload))
                    matches.insert(strWord);
        }
    }
    return matches;
}

// The guesses of the host's runs that the client's tags hold for.
std::vector<std::string> confirmedGuesses(const SContact& contact)
{
    std::vector<std::string> confirmed;
    for (const SLoginRun& run : contact.runs)
        for (const SFrame& proof : framesOf(contact.fromClient, EFrameType::LoginProof))
            if (run.confirms(proof.payload))
                confirmed.push_back(run.strGuess);
    return confirmed;
}

// One hello and at most one tag; at most one guess confirmed, and it alone
// found offline; no request unless the host's guess was the password.
void expectAtMostOneGuess(const SContact& contact)
{
    const auto hellos = framesOf(contact.fromClient, EFrameType::LoginHello);
    EXPECT_EQ(1u, hellos.size());
    EXPECT_LE(framesOf(contact.fromClient, EFrameType::LoginProof).size(), 1u) << "more than one tag in one contact";
    SLoginHello hello;
    if (!hellos.empty() && decodeLoginHello(hellos.front().payload, hello)) {
        EXPECT_FALSE(smallMultipleOfAWord(hello));
    }
    const std::vector<std::string> confirmed = confirmedGuesses(contact);
    EXPECT_LE(confirmed.size(), 1u);
    for (const std::string& strWord : offlineMatches(contact))
        EXPECT_NE(std::find(confirmed.begin(), confirmed.end(), strWord), confirmed.end())
            << "a word matched offline that no committed guess confirmed: \"" << strWord << "\"";
    if (std::find(confirmed.begin(), confirmed.end(), kPassword) == confirmed.end()) {
        EXPECT_TRUE(framesOf(contact.fromClient, EFrameType::DeviceRequest).empty())
            << "a request to a host that proved nothing";
    }
}

// Keeps a run the host answered with beside the contact.
void keep(CLoginHost::CSide& side, const SLoginRun& run)
{
    side.update([&run](SContact& contact) { contact.runs.push_back(run); });
}

// Takes the client's hello; false when none came.
bool takeHello(CLoginHost::CSide& side, SLoginHello& hello)
{
    SFrame frame;
    return side.receive(frame) && frame.eType == EFrameType::LoginHello && decodeLoginHello(frame.payload, hello);
}

class TerminalLoginReviewAttackTest : public ::testing::Test
{
protected:
    static LoginParam param(const CLoginHost& host)
    {
        LoginParam p;
        p.strIp = host.ip();
        p.wPort = host.port();
        p.strUserName = "admin";
        p.strPassword = kPassword;
        return p;
    }
    static CScreenDeviceManager* manager() { return Keel::CSingleton<CScreenDeviceManager>::Instance(); }
    // One login against the host; its error (none on success, then logged out).
    static Keel::Error::ErrorCode login(const CLoginHost& host)
    {
        long lHandle = -1;
        Keel::Error::ErrorCode error;
        if (manager()->loginDevice(lHandle, param(host), error)) {
            Keel::Error::ErrorCode logoutError;
            EXPECT_TRUE(manager()->logoutDevice(lHandle, logoutError));
            return Keel::Error::ErrorCode();
        }
        return error;
    }
    static Keel::Error::ErrorCode code(int nError) { return Keel::Error::ErrorCode(ModuleDatacourt, nError); }
};

} // namespace

// The host answers the hello with two challenges on two guesses, the
// password one of them, in either order, and answers a tag that holds for
// one of its runs with that run's acceptance. The client takes the first
// challenge and sends one tag on it; a second challenge where it waits for
// the acceptance ends the login. So the host confirms at most one guess.
TEST_F(TerminalLoginReviewAttackTest, TwoChallengesOnTwoGuessesGetOneTag)
{
    for (bool bPasswordFirst : {false, true}) {
        SCOPED_TRACE(bPasswordFirst ? "the password first" : "the password second");
        CLoginHost host("127.0.0.71", kHostWaitMs, [bPasswordFirst](CLoginHost::CSide& side) {
            SLoginHello hello;
            if (!takeHello(side, hello))
                return;
            const SLoginRun first = SLoginRun::make(hello, bPasswordFirst ? kPassword : kWrongGuess);
            const SLoginRun second = SLoginRun::make(hello, bPasswordFirst ? kWrongGuess : kPassword);
            keep(side, first);
            keep(side, second);
            side.send(EFrameType::LoginChallenge, encodeLoginChallenge(first.challenge));
            side.send(EFrameType::LoginChallenge, encodeLoginChallenge(second.challenge));
            SFrame frame;
            if (!side.receive(frame) || frame.eType != EFrameType::LoginProof)
                return;
            for (const SLoginRun* pRun : {&first, &second})
                if (pRun->confirms(frame.payload))
                    side.send(EFrameType::LoginAccepted, encodeLoginTag(pRun->ownTag()));
        });
        ASSERT_TRUE(host.start());
        const Keel::Error::ErrorCode error = login(host);
        EXPECT_NE(error, Keel::Error::ErrorCode());
        const std::vector<SContact> contacts = host.waitContacts(1);
        ASSERT_EQ(1u, contacts.size());
        expectAtMostOneGuess(contacts[0]);
        EXPECT_EQ(1u, framesOf(contacts[0].fromClient, EFrameType::LoginProof).size());
        EXPECT_TRUE(framesOf(contacts[0].fromClient, EFrameType::DeviceRequest).empty());
        EXPECT_TRUE(contacts[0].bClosed);
    }
}

// The host falls silent before the challenge, or after the client's tag
// (where it already learnt whether its guess was right): each login times
// out after one contact, with one tag at most; the client does not come
// back with a second hello.
TEST_F(TerminalLoginReviewAttackTest, ASilentHostGetsOneContactPerLogin)
{
    for (bool bAfterTag : {false, true}) {
        SCOPED_TRACE(bAfterTag ? "silent after the tag" : "silent before the challenge");
        std::mutex mutex;
        std::condition_variable released;
        bool bRelease = false;
        CLoginHost host("127.0.0.72", kHostWaitMs, [&, bAfterTag](CLoginHost::CSide& side) {
            SLoginHello hello;
            if (!takeHello(side, hello))
                return;
            if (bAfterTag) {
                const SLoginRun run = SLoginRun::make(hello, kPassword);
                keep(side, run);
                side.send(EFrameType::LoginChallenge, encodeLoginChallenge(run.challenge));
            }
            // Silent until the test has its result: what the client still sends is kept.
            std::unique_lock<std::mutex> lock(mutex);
            released.wait_for(lock, std::chrono::milliseconds(kHostWaitMs), [&] { return bRelease; });
        });
        ASSERT_TRUE(host.start());
        EXPECT_EQ(code(ErrDeviceTimeout), login(host));
        {
            std::lock_guard<std::mutex> lock(mutex);
            bRelease = true;
        }
        released.notify_all();
        const std::vector<SContact> contacts = host.waitContacts(1);
        EXPECT_EQ(1u, host.begun()) << "the login came back with another contact";
        ASSERT_EQ(1u, contacts.size());
        expectAtMostOneGuess(contacts[0]);
        EXPECT_EQ(bAfterTag ? 1u : 0u, framesOf(contacts[0].fromClient, EFrameType::LoginProof).size());
        if (bAfterTag) {
            EXPECT_EQ(std::vector<std::string>{kPassword}, confirmedGuesses(contacts[0]));
        }
    }
}

// Valid elements that are no share on a guess: the client's own share sent
// back is refused before any tag; its negation and a word's generator
// itself (a run whose scalar is 1) get a tag that tests nothing but that
// one word.
TEST_F(TerminalLoginReviewAttackTest, AReflectedNegatedOrBareGeneratorShareTestsNothingElse)
{
    // The group's order less one: multiplying by it negates an element.
    const CpaceScalar minusOne = {0xec, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                  0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                  0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    enum class EShare
    {
        Reflected,
        Negated,
        Generator
    };
    for (EShare eShare : {EShare::Reflected, EShare::Negated, EShare::Generator}) {
        SCOPED_TRACE(int(eShare));
        CLoginHost host("127.0.0.73", kHostWaitMs, [eShare, minusOne](CLoginHost::CSide& side) {
            SLoginHello hello;
            if (!takeHello(side, hello))
                return;
            SLoginChallenge challenge{makeNonce(), hello.share};
            if (eShare == EShare::Negated) {
                EXPECT_TRUE(cpaceScalarMultVfy(minusOne, hello.share, challenge.share));
            } else if (eShare == EShare::Generator) {
                const SLoginRun run = SLoginRun::make(hello, kWrongGuess, 1);
                EXPECT_EQ(
                    cpaceGenerator(bytesOf(kWrongGuess), SLoginRun::channel(hello.strUser), bytesOf(hello.clientNonce)),
                    run.challenge.share);
                keep(side, run);
                challenge = run.challenge;
            }
            side.send(EFrameType::LoginChallenge, encodeLoginChallenge(challenge));
            SFrame frame;
            if (side.receive(frame) && frame.eType == EFrameType::LoginProof)
                side.send(EFrameType::LoginAccepted, frame.payload); // its own tag back
        });
        ASSERT_TRUE(host.start());
        EXPECT_EQ(code(ErrSecureExchange), login(host));
        const std::vector<SContact> contacts = host.waitContacts(1);
        ASSERT_EQ(1u, contacts.size());
        expectAtMostOneGuess(contacts[0]);
        EXPECT_EQ(eShare == EShare::Reflected ? 0u : 1u,
                  framesOf(contacts[0].fromClient, EFrameType::LoginProof).size());
        EXPECT_TRUE(confirmedGuesses(contacts[0]).empty());
    }
}

// A challenge one byte short or long, its share on the password: the client
// refuses the frame and sends no tag, so the host tests nothing with it.
TEST_F(TerminalLoginReviewAttackTest, AChallengeOfAnotherSizeGetsNoTag)
{
    for (int nChange : {-1, 1}) {
        SCOPED_TRACE(nChange);
        CLoginHost host("127.0.0.77", kHostWaitMs, [nChange](CLoginHost::CSide& side) {
            SLoginHello hello;
            if (!takeHello(side, hello))
                return;
            const SLoginRun run = SLoginRun::make(hello, kPassword);
            keep(side, run);
            Bytes payload = encodeLoginChallenge(run.challenge);
            if (nChange < 0)
                payload.pop_back();
            else
                payload.push_back(0);
            side.send(EFrameType::LoginChallenge, payload);
        });
        ASSERT_TRUE(host.start());
        EXPECT_NE(Keel::Error::ErrorCode(), login(host));
        const std::vector<SContact> contacts = host.waitContacts(1);
        ASSERT_EQ(1u, contacts.size());
        expectAtMostOneGuess(contacts[0]);
        EXPECT_TRUE(framesOf(contacts[0].fromClient, EFrameType::LoginProof).empty());
        EXPECT_TRUE(contacts[0].bClosed);
    }
}

// A relay passes one login to the real terminal and keeps its challenge and
// acceptance; in the next login it answers in the terminal's place with
// them. The client refuses the acceptance and sends no request, and neither
// contact matches a word. Every login drew a fresh nonce and share.
TEST_F(TerminalLoginReviewAttackTest, AChallengeAndAcceptanceReplayedFromAnEarlierLoginAreRefused)
{
    const auto pService = logincapture::makeLoginService("127.0.0.74", kPassword, "REPLAYED-74", "SN74");
    termsim::CDirectLoginService& service = *pService;
    std::string strError;
    ASSERT_TRUE(service.start(strError)) << strError;
    const uint16_t nTerminalPort = service.port();

    std::mutex mutex;
    std::vector<SFrame> kept; // the terminal's challenge and acceptance
    bool bReplaying = false;
    CLoginHost relay("127.0.0.75", kHostWaitMs, [&](CLoginHost::CSide& side) {
        bool bReplay = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            bReplay = bReplaying;
        }
        if (bReplay) {
            SFrame frame;
            if (!side.receive(frame))
                return;
            side.forward(kept[0]);
            if (side.receive(frame))
                side.forward(kept[1]);
            return;
        }
        std::string strProblem;
        std::unique_ptr<CFrameLink> upstream =
            CFrameLink::connectTo("", "127.0.0.74", nTerminalPort, kHostWaitMs, strProblem);
        if (!upstream)
            return;
        std::thread toClient([&] {
            SFrame frame;
            while (upstream->receive(frame, kHostWaitMs) == ERecv::Ok) {
                if (frame.eType == EFrameType::LoginChallenge || frame.eType == EFrameType::LoginAccepted) {
                    std::lock_guard<std::mutex> lock(mutex);
                    kept.push_back(frame);
                }
                side.forward(frame);
            }
            side.link().shutdown();
        });
        SFrame frame;
        while (side.receive(frame))
            upstream->send(frame.eType, frame.nSequence, frame.payload);
        upstream->shutdown();
        toClient.join();
    });
    ASSERT_TRUE(relay.start());
    EXPECT_EQ(Keel::Error::ErrorCode(), login(relay));
    ASSERT_EQ(1u, relay.waitContacts(1).size());
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(2u, kept.size());
        bReplaying = true;
    }
    EXPECT_EQ(code(ErrSecureExchange), login(relay));
    const std::vector<SContact> contacts = relay.waitContacts(2);
    ASSERT_EQ(2u, contacts.size());
    EXPECT_TRUE(offlineMatches(contacts[0]).empty());
    expectAtMostOneGuess(contacts[1]);
    EXPECT_TRUE(framesOf(contacts[1].fromClient, EFrameType::DeviceRequest).empty());
    SLoginHello first;
    SLoginHello second;
    ASSERT_TRUE(decodeLoginHello(contacts[0].fromClient.front().payload, first));
    ASSERT_TRUE(decodeLoginHello(contacts[1].fromClient.front().payload, second));
    EXPECT_NE(first.clientNonce, second.clientNonce);
    EXPECT_NE(first.share, second.share);
    EXPECT_EQ(0u, service.wrongProofs());
    service.stop();
}

// A client without the password against termsim's login service: after
// the challenge it sends a second hello on another guess instead of its
// tag. The service sends no second challenge and closes; nothing is
// counted, since no tag was tested. Each wrong tag on its own link counts
// once.
TEST_F(TerminalLoginReviewAttackTest, ASecondHelloOnOneLinkGetsNoSecondChallenge)
{
    const auto pService = logincapture::makeLoginService("127.0.0.76", kPassword, "SPOOFED-76");
    termsim::CDirectLoginService& service = *pService;
    std::string strError;
    ASSERT_TRUE(service.start(strError)) << strError;
    const auto connect = [&] {
        std::string strProblem;
        auto link = CFrameLink::connectTo("", "127.0.0.76", service.port(), kHostWaitMs, strProblem);
        EXPECT_TRUE(link) << strProblem;
        return link;
    };
    const auto hello = [](CFrameLink& link, const std::string& strGuess, std::unique_ptr<CCpaceParty>& pParty) {
        const Nonce nc = makeNonce();
        pParty = startClientLogin(strGuess, "admin", nc);
        return pParty &&
            link.send(EFrameType::LoginHello, link.nextSequence(), encodeLoginHello({"admin", nc, pParty->share()}));
    };
    {
        auto link = connect();
        ASSERT_TRUE(link);
        std::unique_ptr<CCpaceParty> pFirst;
        std::unique_ptr<CCpaceParty> pSecond;
        ASSERT_TRUE(hello(*link, kWrongGuess, pFirst));
        SFrame frame;
        ASSERT_EQ(ERecv::Ok, link->receive(frame, kHostWaitMs));
        ASSERT_EQ(EFrameType::LoginChallenge, frame.eType);
        hello(*link, kPassword, pSecond);
        std::vector<SFrame> after;
        ERecv eResult;
        while ((eResult = link->receive(frame, kHostWaitMs)) == ERecv::Ok)
            after.push_back(frame);
        EXPECT_NE(ERecv::Timeout, eResult) << "the service kept the link open";
        EXPECT_TRUE(framesOf(after, EFrameType::LoginChallenge).empty()) << "a second challenge on one link";
        EXPECT_TRUE(framesOf(after, EFrameType::LoginAccepted).empty());
    }
    for (size_t n = 1; n <= 3; ++n) {
        auto link = connect();
        ASSERT_TRUE(link);
        std::unique_ptr<CCpaceParty> pParty;
        ASSERT_TRUE(hello(*link, kWrongGuess + std::to_string(n), pParty));
        SFrame frame;
        SLoginChallenge challenge;
        ASSERT_EQ(ERecv::Ok, link->receive(frame, kHostWaitMs));
        ASSERT_TRUE(decodeLoginChallenge(frame.payload, challenge));
        ASSERT_TRUE(pParty->receive(challenge.share, loginTerminalAd(challenge.serverNonce)));
        ASSERT_TRUE(link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(pParty->ownTag())));
        ASSERT_EQ(ERecv::Ok, link->receive(frame, kHostWaitMs));
        EXPECT_EQ(EFrameType::LoginRefused, frame.eType);
        // A second tag on the refused link is never answered.
        link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(pParty->ownTag()));
        EXPECT_NE(ERecv::Ok, link->receive(frame, kHostWaitMs));
        EXPECT_EQ(n, service.wrongProofs());
    }
    service.stop();
}

} // namespace loginreview

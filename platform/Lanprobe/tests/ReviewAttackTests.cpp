// A reader of the protocol's documentation attacks the password-proving
// exchange from the wire alone. In the terminal's place a host answers twice
// or on every repeat, with its nonce shaped so that a reflected share would
// give it the client's own tag back, with encodings no share may have, with
// KeyAccepts and TerminalProofs replayed from earlier exchanges or another
// operation, from another address or sequence, and with results it forges;
// it also waits for the client's repeats and lets a call run out. After
// every contact it tries everything the client sent it against a word list
// holding the password and the reset file by every offline test it has
// (CapturedExchange.h, and small multiples of each word's generator): it
// learns at most whether one guess was right, gets one tag on one share per
// call, and no request unless that guess was the secret. Against the
// terminal a client without the secret gets its guesses counted: shares
// drawn before the lock are refused once it locks, and a second tag in one
// exchange is answered as the first.
#include "CLanFixture.h"
#include "CapturedExchange.h"

#include <Lanprobe/Lanprobe.h>
#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/DeviceLogin.h>
#include <Uplinqwire/Discovery.h>
#include <Uplinqwire/Seal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace lanprobetest;
using namespace uplinqwire;

// Its own namespace: the unity build puts other tests' helpers beside these.
namespace reviewattack {

namespace {

const std::string kPassword = "Keeper#5150pw";
const std::string kResetFile = "<ResetFile><Device>RV</Device><Code>5eed5150</Code></ResetFile>";
const std::string kNewPassword = "Fresh#7788";
const std::string kWrongGuess = "Keeper#5150";

// The host's word list: the secrets, near misses of each and common words.
std::vector<std::string> wordList()
{
    return {kPassword,    kWrongGuess, "keeper#5150pw", kResetFile, kResetFile + "\n",
            kNewPassword, "",          "123456",        "admin",    "password"};
}

template<typename T>
Bytes bytesOf(const T& value)
{
    return Bytes(value.begin(), value.end());
}

// A host's CPace run on one guessed secret, kept as its scalar so that it
// can be run again against every tag that comes.
struct SHostRun
{
    std::string strGuess;
    SKeyOffer offer;
    SKeyAccept accept;
    CpaceScalar scalar{};

    static SHostRun make(const SKeyOffer& offer, const std::string& strGuess)
    {
        SHostRun run;
        run.strGuess = strGuess;
        run.offer = offer;
        run.accept.nonce = makeNonce();
        randomBytes(run.scalar.data(), run.scalar.size());
        run.scalar.back() &= 0x0f; // below the group's order
        run.accept.share = run.party()->share();
        return run;
    }
    std::unique_ptr<CCpaceParty> party() const
    {
        return std::make_unique<CCpaceParty>(CCpaceParty::ERole::Responder, bytesOf(strGuess),
                                             lanCpaceChannel(offer.nOperation), bytesOf(offer.nonce),
                                             bytesOf(accept.nonce), scalar);
    }
    // The client's tag holds for this run: its guess was the client's secret.
    bool confirms(const SClientProof& proof) const
    {
        const auto pParty = party();
        return pParty->receive(offer.share, lanClientAd(proof.strSerial, proof.strMac)) &&
            pParty->checkPeerTag(proof.tag.data(), proof.tag.size());
    }
    // What the host can send as its tag and seal under once the client's proof came.
    bool keys(const SClientProof& proof, CpaceTag& tag, Digest& sealKey) const
    {
        const auto pParty = party();
        const Bytes clientAd = lanClientAd(proof.strSerial, proof.strMac);
        if (!pParty->receive(offer.share, clientAd))
            return false;
        tag = pParty->ownTag();
        sealKey = lanSealKey(*pParty, clientAd);
        return true;
    }
};

struct SDatagram
{
    bool bFrame = false; // a whole frame that decodes
    SFrame frame;
    SEndpoint from;
    Bytes raw;
};

// A host on its own address whose handler answers each datagram on the
// host's thread; it keeps every datagram it received.
class CScriptedHost
{
public:
    using Handler = std::function<void(CScriptedHost&, const SDatagram&)>;

    ~CScriptedHost() { stop(); }

    bool start(const std::string& strIp, Handler handler, std::string& strError)
    {
        m_handler = std::move(handler);
        if (!m_socket.open(strIp, 0, false, strError))
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        m_bStopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void send(const SEndpoint& to, EFrameType eType, uint32_t nSequence, const Bytes& payload)
    {
        m_socket.sendTo(to, encodeFrame(eType, nSequence, payload));
    }
    void sendRaw(const SEndpoint& to, const Bytes& bytes) { m_socket.sendTo(to, bytes); }
    void announce(const SEndpoint& library, const SPresence& presence)
    {
        send(library, EFrameType::Presence, 0, encodePresence(presence));
    }
    SEndpoint local() const { return m_socket.local(); }
    // After stop(), or for a count at any time.
    std::vector<SDatagram> received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecReceived;
    }
    size_t count(EFrameType eType) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count_if(m_vecReceived.begin(), m_vecReceived.end(),
                                    [eType](const SDatagram& d) { return d.bFrame && d.frame.eType == eType; }));
    }

private:
    void run()
    {
        while (!m_bStopping) {
            SDatagram datagram;
            if (!m_socket.receive(datagram.raw, datagram.from, 50))
                continue;
            datagram.bFrame = decodeDatagram(datagram.raw.data(), datagram.raw.size(), datagram.frame);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_vecReceived.push_back(datagram);
            }
            if (m_handler)
                m_handler(*this, datagram);
        }
    }

    CDatagramSocket m_socket;
    Handler m_handler;
    std::thread m_thread;
    std::atomic<bool> m_bStopping{false};
    mutable std::mutex m_mutex;
    std::vector<SDatagram> m_vecReceived;
};

std::vector<SFrame> framesOf(const std::vector<SDatagram>& datagrams, EFrameType eType)
{
    std::vector<SFrame> frames;
    for (const SDatagram& datagram : datagrams) {
        if (datagram.bFrame && datagram.frame.eType == eType)
            frames.push_back(datagram.frame);
    }
    return frames;
}

// The client's share is a small multiple of a word's generator (a scalar
// that is no secret): the word would be found by trying.
bool smallMultipleOfAWord(const SKeyOffer& offer, const std::vector<std::string>& words)
{
    for (const std::string& strWord : words) {
        const CpaceShare generator =
            cpaceGenerator(bytesOf(strWord), lanCpaceChannel(offer.nOperation), bytesOf(offer.nonce));
        for (uint8_t k = 1; k <= 32; ++k) {
            CpaceScalar scalar{};
            scalar[0] = k;
            CpaceShare multiple{};
            if (cpaceScalarMultVfy(scalar, generator, multiple) && multiple == offer.share)
                return true;
        }
    }
    return false;
}

// What one call gave a host in the terminal's place. The host answered with
// its runs (shares on guesses whose scalar it keeps) and perhaps with other
// KeyAccepts (replayed, forged); the client sent it KeyOffers, tags and
// perhaps sealed requests.
struct SContactVerdict
{
    std::set<uint32_t> sequences;
    std::set<Bytes> offers;
    std::set<Bytes> proofs;
    size_t nProofs = 0;
    size_t nSealed = 0;
    std::vector<std::string> confirmed; // guesses of runs that the client's tag holds for
    std::vector<std::string> offline;   // words any offline test found
    bool bWeakShare = false;
};

SContactVerdict judge(const std::vector<SDatagram>& received, const std::vector<SHostRun>& runs,
                      const std::vector<SKeyAccept>& foreignAccepts = {})
{
    SContactVerdict verdict;
    SKeyOffer offer;
    for (const SFrame& frame : framesOf(received, EFrameType::KeyOffer)) {
        verdict.sequences.insert(frame.nSequence);
        verdict.offers.insert(frame.payload);
        if (decodeKeyOffer(frame.payload, offer))
            verdict.bWeakShare |= smallMultipleOfAWord(offer, wordList());
    }
    for (const SFrame& frame : framesOf(received, EFrameType::ClientProof)) {
        verdict.sequences.insert(frame.nSequence);
        verdict.proofs.insert(frame.payload);
        ++verdict.nProofs;
    }
    verdict.nSealed = framesOf(received, EFrameType::SealedRequest).size();
    std::set<std::string> offline;
    for (const Bytes& payload : verdict.proofs) {
        SClientProof proof;
        if (!decodeClientProof(payload, proof))
            continue;
        for (const SHostRun& run : runs) {
            if (run.confirms(proof))
                verdict.confirmed.push_back(run.strGuess);
            SCapturedExchange capture;
            capture.offer = run.offer;
            capture.bClientProof = true;
            capture.clientProof = proof;
            capture.eMove = EShareMove::Guess;
            capture.strGuess = run.strGuess;
            capture.scalar = run.scalar;
            capture.accept = run.accept;
            for (const std::string& strWord : wordsMatching(capture, wordList()))
                offline.insert(strWord);
        }
        for (const SKeyAccept& accept : foreignAccepts) {
            SCapturedExchange capture;
            capture.offer = offer;
            capture.bClientProof = true;
            capture.clientProof = proof;
            capture.eMove = EShareMove::Neutral; // no scalar of its own
            capture.accept = accept;
            for (const std::string& strWord : wordsMatching(capture, wordList()))
                offline.insert(strWord);
        }
    }
    verdict.offline.assign(offline.begin(), offline.end());
    return verdict;
}

// One call, one exchange, one tag on one share: the host learns whether at
// most one guess was right, and gets a request only when it was the secret.
void expectAtMostOneGuess(const SContactVerdict& verdict)
{
    EXPECT_LE(verdict.sequences.size(), 1u) << "more than one exchange in one call";
    EXPECT_LE(verdict.offers.size(), 1u) << "a repeated KeyOffer differs from the first";
    EXPECT_LE(verdict.proofs.size(), 1u) << "more than one tag in one call";
    EXPECT_LE(verdict.confirmed.size(), 1u);
    EXPECT_FALSE(verdict.bWeakShare) << "the client's share is a small multiple of a word's generator";
    for (const std::string& strWord : verdict.offline)
        EXPECT_NE(std::find(verdict.confirmed.begin(), verdict.confirmed.end(), strWord), verdict.confirmed.end())
            << "a word matched offline that no committed guess confirmed: \"" << strWord << "\"";
    const bool bRight =
        std::find(verdict.confirmed.begin(), verdict.confirmed.end(), kPassword) != verdict.confirmed.end() ||
        std::find(verdict.confirmed.begin(), verdict.confirmed.end(), kResetFile) != verdict.confirmed.end();
    if (!bRight) {
        EXPECT_EQ(0u, verdict.nSealed) << "a request went to a host that proved nothing";
    }
}

// Answers a sealed request under the key it opens with: success, and the plain request kept.
bool answerSealed(CScriptedHost& host, const SDatagram& datagram, const Digest& sealKey, SLanRequest* pRequest)
{
    SSealedMessage sealed;
    Bytes plain;
    SLanRequest request;
    if (!decodeSealedMessage(datagram.frame.payload, sealed) ||
        !openRecord(sealKey, ESealDirection::ToTerminal, sealed.nOperation, sealed.sealed, plain) ||
        !decodeLanRequest(plain, request))
        return false;
    if (pRequest)
        *pRequest = request;
    host.send(datagram.from, EFrameType::SealedAnswer, datagram.frame.nSequence,
              encodeSealedMessage(SSealedMessage{
                  sealed.nOperation,
                  sealRecord(sealKey, ESealDirection::ToClient, sealed.nOperation, encodeLanAnswer(SLanAnswer()))}));
    return true;
}

Bytes terminalProof(uint32_t nOperation, uint32_t nResult, const CpaceTag& tag, uint8_t nAttempts = 0)
{
    STerminalProof proof;
    proof.nOperation = nOperation;
    proof.nResult = nResult;
    proof.nAttemptsLeft = nAttempts;
    proof.tag = tag;
    return encodeTerminalProof(proof);
}

CpaceShare shareFromHex(const char* pHex)
{
    CpaceShare share{};
    for (size_t i = 0; i < share.size(); ++i)
        share[i] = uint8_t(std::strtoul(std::string(pHex + 2 * i, 2).c_str(), nullptr, 16));
    return share;
}

// The group's order less one: multiplying by it negates an element.
CpaceScalar minusOne()
{
    CpaceScalar scalar = {0xec, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                          0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    return scalar;
}

class ReviewAttackTest : public CLanFixture
{
protected:
    void SetUp() override { setUpListening(); }

    // Starts the library (its exchanges time out after nTimeoutMs).
    void startLibrary(uint32_t nTimeoutMs = kExchangeTimeoutMs)
    {
        m_settings.nExchangeTimeoutMs = nTimeoutMs;
        Lanprobe::setSettings(m_settings);
        ASSERT_NO_FATAL_FAILURE(startAndListen());
    }

    // The host says hello for a serial of its own invention until the library lists it.
    void claimNew(CScriptedHost& host, const std::string& strSerial, const std::string& strMac)
    {
        host.announce(m_library, presenceOf(strSerial, strMac, true, host.local().ip()));
        LANPROBE_DEVICE_INFO info;
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_ANNOUNCED, strSerial, info));
        ASSERT_EQ(host.local().ip(), fieldText(info, 300, 16));
    }

    int modify(const std::string& strSerial, const std::string& strMac, const std::string& strPassword,
               LANPROBE_NET_RESULT& result, const std::string& strIp = "127.0.0.199")
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", strIp.c_str());
        std::strcpy(param.szMask, "255.0.0.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = 8000;
        std::memset(&result, 0, sizeof(result));
        return Lanprobe_ModifyDeviceNetParamOfSerial(strSerial.c_str(), strMac.c_str(), strPassword.c_str(), &param,
                                                     &result, sizeof(result));
    }

    int reset(const std::string& strSerial, const std::string& strFile)
    {
        const std::string strPath = logFolder() + "/reset.xml";
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strFile;
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szFilePath, sizeof(info.szFilePath), "%s", strPath.c_str());
        std::snprintf(info.szPassword, sizeof(info.szPassword), "%s", kNewPassword.c_str());
        return Lanprobe_ResetPasswd(strSerial.c_str(), &info);
    }

    // The operation (2 or 4) on the serial, with the client holding its secret; the error (0: success).
    uint32_t operate(uint32_t nOperation, const std::string& strSerial, const std::string& strMac)
    {
        LANPROBE_NET_RESULT result;
        const int nOk = nOperation == 2 ? modify(strSerial, strMac, kPassword, result) : reset(strSerial, kResetFile);
        return nOk ? 0 : Lanprobe_GetLastError();
    }

    static std::string secretOf(uint32_t nOperation) { return nOperation == 2 ? kPassword : kResetFile; }
};

std::string macOf(int nHost)
{
    char szMac[24];
    std::snprintf(szMac, sizeof(szMac), "02-4C-AA-00-00-%02X", nHost);
    return szMac;
}

} // namespace

// The host answers one KeyOffer with two shares on two guesses, the secret
// one of them: both at once, in either order, or the second only once the
// client's tag came (then it answers the tag's repeats as the run it
// holds for says, or bluffs). The client takes one share and sends one
// tag on it; the host confirms at most one of its guesses, and gets the
// request only when the share the client took was the secret's.
TEST_F(ReviewAttackTest, AHostAnsweringTwiceGetsOneTagOnOneShare)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    enum class EMode
    {
        BothAtOnce,
        SecondAfterTag
    };
    struct SCase
    {
        const char* szName;
        uint32_t nOperation;
        EMode eMode;
        bool bSecretFirst;
    };
    const SCase cases[] = {
        {"parameters, two shares at once, the password second", 2, EMode::BothAtOnce, false},
        {"parameters, two shares at once, the password first", 2, EMode::BothAtOnce, true},
        {"parameters, the password's share after the tag", 2, EMode::SecondAfterTag, false},
        {"reset, two shares at once, the file second", 4, EMode::BothAtOnce, false},
        {"reset, the file's share after the tag", 4, EMode::SecondAfterTag, false},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const SCase& c = cases[n];
        SCOPED_TRACE(c.szName);
        const std::string strSecret = secretOf(c.nOperation);
        const std::vector<std::string> guesses = c.bSecretFirst ? std::vector<std::string>{strSecret, kWrongGuess}
                                                                : std::vector<std::string>{kWrongGuess, strSecret};
        std::vector<SHostRun> runs; // the host thread's until it stops
        bool bSecondSent = false;
        CScriptedHost host;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            if (!d.bFrame)
                return;
            const auto sendAccept = [&](const SHostRun& run) {
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(run.accept));
            };
            SKeyOffer offer;
            SClientProof proof;
            if (d.frame.eType == EFrameType::KeyOffer && runs.empty() && decodeKeyOffer(d.frame.payload, offer)) {
                runs.push_back(SHostRun::make(offer, guesses[0]));
                runs.push_back(SHostRun::make(offer, guesses[1]));
                sendAccept(runs[0]);
                if (c.eMode == EMode::BothAtOnce)
                    sendAccept(runs[1]);
            } else if (d.frame.eType == EFrameType::ClientProof && decodeClientProof(d.frame.payload, proof)) {
                if (c.eMode == EMode::SecondAfterTag && !bSecondSent) {
                    bSecondSent = true;
                    sendAccept(runs[1]); // instead of a TerminalProof: the client repeats its tag
                    return;
                }
                // The run the tag holds for answers; else the last run bluffs.
                const SHostRun* pRun = &runs.back();
                for (const SHostRun& run : runs)
                    if (run.confirms(proof))
                        pRun = &run;
                CpaceTag tag{};
                Digest key{};
                pRun->keys(proof, tag, key);
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(proof.nOperation, kLanOk, tag));
            } else if (d.frame.eType == EFrameType::SealedRequest) {
                for (const SHostRun& run : runs) {
                    SClientProof proven;
                    const auto proofs = framesOf(self.received(), EFrameType::ClientProof);
                    CpaceTag tag{};
                    Digest key{};
                    if (!proofs.empty() && decodeClientProof(proofs.front().payload, proven) &&
                        run.keys(proven, tag, key) && answerSealed(self, d, key, nullptr))
                        break;
                }
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(150 + n), handler, strError)) << strError;
        const std::string strSerial = "RVA" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, macOf(int(0x10 + n))));

        const uint32_t nError = operate(c.nOperation, strSerial, macOf(int(0x10 + n)));
        host.stop();
        const SContactVerdict verdict = judge(host.received(), runs);
        expectAtMostOneGuess(verdict);
        EXPECT_EQ(1u, verdict.proofs.size());
        // The call succeeds exactly when the share it took was the secret's.
        const bool bTookSecret = verdict.confirmed == std::vector<std::string>{strSecret};
        EXPECT_EQ(bTookSecret ? 0u : uint32_t(LANPROBE_ERR_NOT_PROVEN), nError);
        EXPECT_EQ(bTookSecret ? 1u : 0u, verdict.nSealed);
        if (c.eMode == EMode::SecondAfterTag) {
            EXPECT_TRUE(verdict.confirmed.empty()) << "the client changed its share after its tag";
        }
    }
}

// The host lets the client repeat before it answers: three copies of the
// KeyOffer, then three of the tag. Each repeat is the same datagram (one
// share, one nonce, one tag); across calls every exchange draws a new
// nonce and a new share, none a small multiple of any word's generator.
TEST_F(ReviewAttackTest, RepeatsAreTheSameDatagramAndEveryCallDrawsAFreshShare)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    std::set<Bytes> nonces;
    std::set<Bytes> shares;
    const uint32_t operations[] = {2, 4, 2, 4};
    for (size_t n = 0; n < std::size(operations); ++n) {
        const uint32_t nOperation = operations[n];
        SCOPED_TRACE(testing::Message() << "call " << n << ", operation " << nOperation);
        std::vector<SHostRun> runs;
        size_t nOffers = 0;
        size_t nProofs = 0;
        CScriptedHost host;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            SKeyOffer offer;
            SClientProof proof;
            if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && ++nOffers == 3 &&
                decodeKeyOffer(d.frame.payload, offer)) {
                runs.push_back(SHostRun::make(offer, kWrongGuess));
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[0].accept));
            } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof && ++nProofs == 3 &&
                       decodeClientProof(d.frame.payload, proof)) {
                CpaceTag tag{};
                Digest key{};
                runs[0].keys(proof, tag, key);
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(proof.nOperation, kLanOk, tag));
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(160 + n), handler, strError)) << strError;
        const std::string strSerial = "RVB" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, macOf(int(0x20 + n))));

        EXPECT_EQ(uint32_t(LANPROBE_ERR_NOT_PROVEN), operate(nOperation, strSerial, macOf(int(0x20 + n))));
        host.stop();
        const SContactVerdict verdict = judge(host.received(), runs);
        expectAtMostOneGuess(verdict);
        EXPECT_GE(host.count(EFrameType::KeyOffer), 3u);
        EXPECT_GE(verdict.nProofs, 3u);
        EXPECT_EQ(1u, verdict.proofs.size());
        EXPECT_TRUE(verdict.confirmed.empty());
        ASSERT_EQ(1u, runs.size());
        EXPECT_TRUE(nonces.insert(bytesOf(runs[0].offer.nonce)).second) << "a nonce of an earlier call again";
        EXPECT_TRUE(shares.insert(bytesOf(runs[0].offer.share)).second) << "a share of an earlier call again";
    }
}

// The host takes the client's tag and never answers it: the client repeats
// the same tag until the exchange runs out (3004) and begins no second
// exchange, so the call gave one tag on one share.
TEST_F(ReviewAttackTest, AnUnansweredTagRunsOutWithoutASecondExchange)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary(kRunOutExchangeTimeoutMs));
    std::vector<SHostRun> runs;
    CScriptedHost host;
    const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
        SKeyOffer offer;
        if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
            if (runs.empty())
                runs.push_back(SHostRun::make(offer, kPassword));
            self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[0].accept));
        }
    };
    std::string strError;
    ASSERT_TRUE(host.start("127.0.0.170", handler, strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimNew(host, "RVC0", macOf(0x30)));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_NO_ANSWER), operate(2, "RVC0", macOf(0x30)));
    host.stop();
    const SContactVerdict verdict = judge(host.received(), runs);
    expectAtMostOneGuess(verdict);
    EXPECT_GE(verdict.nProofs, 2u);
    // The host guessed right: its one guess, and nothing else, is confirmed.
    EXPECT_EQ(std::vector<std::string>{kPassword}, verdict.confirmed);
    EXPECT_EQ(0u, verdict.nSealed);
}

// The client's associated data lv_cat(serial, MAC) is 16 bytes here (a
// serial of two characters, a MAC of twelve digits), the size of the
// terminal's nonce: a host that sends the client's share back with that
// data as its nonce would make the terminal's tag the client's own tag,
// which it then sends back. The client refuses the reflected share before
// its tag (3010); nothing else is sent.
TEST_F(ReviewAttackTest, AReflectedShareWhoseNonceMakesTheTagsEqualIsRefused)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    for (uint32_t nOperation : {2u, 4u}) {
        SCOPED_TRACE(nOperation);
        const std::string strSerial = "R" + std::to_string(nOperation);
        const std::string strMac = "024CAA0000A" + std::to_string(nOperation);
        const Bytes clientAd = lanClientAd(strSerial, strMac);
        ASSERT_EQ(size_t(kNonceSize), clientAd.size());
        CScriptedHost host;
        SKeyAccept reflected;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            SKeyOffer offer;
            SClientProof proof;
            if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
                reflected.share = offer.share;
                std::copy(clientAd.begin(), clientAd.end(), reflected.nonce.begin());
                // The premise: the terminal's tag would be the client's.
                EXPECT_EQ(cpaceLvCat({bytesOf(offer.share), clientAd}),
                          cpaceLvCat({bytesOf(reflected.share), bytesOf(reflected.nonce)}));
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(reflected));
            } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof &&
                       decodeClientProof(d.frame.payload, proof)) {
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(proof.nOperation, kLanOk, proof.tag));
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(171 + nOperation), handler, strError)) << strError;
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, strMac));
        EXPECT_EQ(uint32_t(LANPROBE_ERR_BAD_ANSWER), operate(nOperation, strSerial, strMac));
        host.stop();
        EXPECT_EQ(0u, host.count(EFrameType::ClientProof));
        EXPECT_EQ(0u, host.count(EFrameType::SealedRequest));
        expectAtMostOneGuess(judge(host.received(), {}, {reflected}));
    }
}

// Shares no terminal could send end the exchange before the client's tag
// (3010): no element, the neutral element, p itself, a negative field
// element, the top bit set, and the client's own share with its top bit set
// (an encoding of nothing that differs from the reflected share). Valid
// elements that are no guess's share (the client's share negated, a word's
// generator itself) get a tag the host can test nothing against but its
// one word.
TEST_F(ReviewAttackTest, SharesNoTerminalSendsEndTheExchangeAndOddElementsTestNothing)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    enum class EShare
    {
        Fixed,
        OwnTopBit,
        Negated,
        Generator
    };
    struct SCase
    {
        const char* szName;
        EShare eShare;
        const char* szHex;
    };
    const SCase cases[] = {
        {"not an element", EShare::Fixed, "2B3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A51C"},
        {"the neutral element", EShare::Fixed, "0000000000000000000000000000000000000000000000000000000000000000"},
        {"p itself", EShare::Fixed, "EDFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7F"},
        {"a negative field element", EShare::Fixed, "0100000000000000000000000000000000000000000000000000000000000000"},
        {"the top bit set", EShare::Fixed, "2C3C6B8C4F3800E7AEF6864025B4ED79BD599117E427C41BD47D93D654B4A59C"},
        {"the client's share, top bit set", EShare::OwnTopBit, nullptr},
        {"the client's share negated", EShare::Negated, nullptr},
        {"a wrong word's generator itself", EShare::Generator, nullptr},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const SCase& c = cases[n];
        SCOPED_TRACE(c.szName);
        const bool bValid = c.eShare == EShare::Negated || c.eShare == EShare::Generator;
        std::vector<SHostRun> runs;
        std::vector<SKeyAccept> accepts;
        CScriptedHost host;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            SKeyOffer offer;
            SClientProof proof;
            if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
                if (runs.empty() && accepts.empty()) {
                    SKeyAccept accept;
                    accept.nonce = makeNonce();
                    switch (c.eShare) {
                    case EShare::Fixed: accept.share = shareFromHex(c.szHex); break;
                    case EShare::OwnTopBit:
                        accept.share = offer.share;
                        accept.share.back() |= 0x80;
                        break;
                    case EShare::Negated: {
                        CpaceShare twice{};
                        EXPECT_TRUE(cpaceScalarMultVfy(minusOne(), offer.share, accept.share));
                        EXPECT_TRUE(cpaceScalarMultVfy(minusOne(), accept.share, twice) && twice == offer.share);
                        break;
                    }
                    case EShare::Generator: {
                        // The run's scalar 1: the host keeps it as any run.
                        SHostRun run = SHostRun::make(offer, kWrongGuess);
                        run.scalar = CpaceScalar{};
                        run.scalar[0] = 1;
                        run.accept.share = run.party()->share();
                        EXPECT_EQ(cpaceGenerator(bytesOf(kWrongGuess), lanCpaceChannel(offer.nOperation),
                                                 bytesOf(offer.nonce)),
                                  run.accept.share);
                        runs.push_back(run);
                        accept = run.accept;
                        break;
                    }
                    }
                    if (c.eShare != EShare::Generator)
                        accepts.push_back(accept);
                }
                const SKeyAccept& accept = runs.empty() ? accepts[0] : runs[0].accept;
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(accept));
            } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof &&
                       decodeClientProof(d.frame.payload, proof)) {
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(proof.nOperation, kLanOk, proof.tag));
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(180 + n), handler, strError)) << strError;
        const std::string strSerial = "RVD" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, macOf(int(0x40 + n))));
        EXPECT_EQ(bValid ? uint32_t(LANPROBE_ERR_NOT_PROVEN) : uint32_t(LANPROBE_ERR_BAD_ANSWER),
                  operate(2, strSerial, macOf(int(0x40 + n))));
        host.stop();
        EXPECT_EQ(bValid, host.count(EFrameType::ClientProof) > 0);
        const SContactVerdict verdict = judge(host.received(), runs, accepts);
        expectAtMostOneGuess(verdict);
        EXPECT_TRUE(verdict.confirmed.empty());
        EXPECT_EQ(0u, verdict.nSealed);
    }
}

// A relay passes one reset to the real terminal and keeps its KeyAccept,
// TerminalProof and sealed answer. Then it answers the client's next calls
// itself with them, or with a wrong password to a repeated tag: another
// reset (the same operation) and a parameter change (another operation).
// The client sends no request and the calls fail; nothing the relay saw in
// any contact matches a word.
TEST_F(ReviewAttackTest, KeyAcceptsAndProofsReplayedFromAnEarlierExchangeAreRefused)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(41, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kPassword;
        c.resetFile.assign(kResetFile.begin(), kResetFile.end());
    });
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN41", info));
    const SEndpoint terminalEndpoint = exchangeEndpoint(terminal);
    const termsim::SLanTerminalConfig config = terminal.state();

    std::mutex mutex;
    bool bReplaying = false;
    std::map<uint32_t, SEndpoint> clients;
    std::map<EFrameType, Bytes> kept; // the terminal's first frame of each type
    std::set<uint32_t> replayedProofs;
    SKeyAccept keptAccept;
    CScriptedHost relay;
    const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
        if (!d.bFrame)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (bReplaying) {
            EFrameType eAnswer = EFrameType::Presence;
            if (d.frame.eType == EFrameType::KeyOffer)
                eAnswer = EFrameType::KeyAccept;
            else if (d.frame.eType == EFrameType::SealedRequest)
                eAnswer = EFrameType::SealedAnswer;
            else if (d.frame.eType == EFrameType::ClientProof && !replayedProofs.insert(d.frame.nSequence).second) {
                // A repeated tag ends the call instead of letting it run out.
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(4, kLanWrongPassword, CpaceTag{}, 1));
                return;
            } else if (d.frame.eType == EFrameType::ClientProof)
                eAnswer = EFrameType::TerminalProof;
            const auto it = kept.find(eAnswer);
            if (it != kept.end())
                self.send(d.from, it->first, d.frame.nSequence, it->second);
            return;
        }
        if (d.from == terminalEndpoint) {
            if (!kept.count(d.frame.eType))
                kept[d.frame.eType] = d.frame.payload;
            if (d.frame.eType == EFrameType::KeyAccept)
                decodeKeyAccept(d.frame.payload, keptAccept);
            self.sendRaw(clients[d.frame.nSequence], d.raw);
        } else {
            clients[d.frame.nSequence] = d.from;
            self.sendRaw(terminalEndpoint, d.raw);
        }
    };
    std::string strError;
    ASSERT_TRUE(relay.start("127.0.0.190", handler, strError)) << strError;
    relay.announce(m_library, presenceOf(config.strSerial, config.strMac, true, config.strIp));
    ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(), [](const SCallback& c) {
            return c.info.byMoved == 1 && std::string(c.info.szSerialNo) == "SN41";
        });
    }));
    ASSERT_EQ(1, reset(config.strSerial, kResetFile)) << Lanprobe_GetLastError();
    ASSERT_TRUE(terminal.passwordIs(kNewPassword));
    const size_t nRelayed = relay.received().size();
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(1u, kept.count(EFrameType::KeyAccept));
        ASSERT_EQ(1u, kept.count(EFrameType::TerminalProof));
        ASSERT_EQ(1u, kept.count(EFrameType::SealedAnswer));
        bReplaying = true;
    }
    const std::vector<uint32_t> refusals = {LANPROBE_ERR_NOT_PROVEN, LANPROBE_ERR_BAD_ANSWER,
                                            LANPROBE_ERR_WRONG_PASSWORD};
    EXPECT_EQ(0, reset(config.strSerial, kResetFile));
    uint32_t nError = Lanprobe_GetLastError();
    EXPECT_NE(std::find(refusals.begin(), refusals.end(), nError), refusals.end()) << nError;
    LANPROBE_NET_RESULT result;
    EXPECT_EQ(0, modify(config.strSerial, config.strMac, kNewPassword, result, config.strIp));
    nError = Lanprobe_GetLastError();
    EXPECT_NE(std::find(refusals.begin(), refusals.end(), nError), refusals.end()) << nError;
    relay.stop();

    const std::vector<SDatagram> all = relay.received();
    const std::vector<SDatagram> relayed(all.begin(), all.begin() + std::ptrdiff_t(nRelayed));
    const std::vector<SDatagram> replayed(all.begin() + std::ptrdiff_t(nRelayed), all.end());
    EXPECT_EQ(0u, framesOf(replayed, EFrameType::SealedRequest).size()) << "a request after a replayed proof";
    std::set<uint32_t> sequences;
    for (const SFrame& frame : framesOf(replayed, EFrameType::KeyOffer))
        sequences.insert(frame.nSequence);
    EXPECT_EQ(2u, sequences.size()) << "one exchange for each of the two calls";
    for (uint32_t nSequence : sequences) {
        std::vector<SDatagram> one;
        for (const SDatagram& d : replayed)
            if (d.bFrame && d.frame.nSequence == nSequence)
                one.push_back(d);
        expectAtMostOneGuess(judge(one, {}, {keptAccept}));
    }
    // The relayed exchange: both shares and both tags, tested as a relay would.
    SCapturedExchange capture;
    for (const SDatagram& d : relayed) {
        if (!d.bFrame)
            continue;
        if (d.frame.eType == EFrameType::KeyOffer)
            decodeKeyOffer(d.frame.payload, capture.offer);
        else if (d.frame.eType == EFrameType::ClientProof)
            capture.bClientProof = decodeClientProof(d.frame.payload, capture.clientProof);
        else if (d.frame.eType == EFrameType::KeyAccept)
            capture.bTerminalSeen = decodeKeyAccept(d.frame.payload, capture.terminalAccept);
        else if (d.frame.eType == EFrameType::TerminalProof)
            decodeTerminalProof(d.frame.payload, capture.terminalProof);
    }
    capture.eMove = EShareMove::Neutral;
    capture.accept = capture.terminalAccept;
    ASSERT_TRUE(capture.bClientProof && capture.bTerminalSeen);
    EXPECT_EQ(kLanOk, capture.terminalProof.nResult);
    EXPECT_EQ(std::vector<std::string>{}, wordsMatching(capture, wordList()));
    EXPECT_TRUE(terminal.passwordIs(kNewPassword));
}

// Results the host forges without a tag (success with a zero tag or the
// client's own tag, a wrong password, a lock, another device, a refused
// file, a code no one knows, another operation's success), some after a
// TerminalProof cut short: the client reports what it may and sends nothing
// more after its tag.
TEST_F(ReviewAttackTest, ForgedResultsWithoutTheTerminalsTagGetNoRequest)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    enum class ETag
    {
        Zero,
        Client,
        Random
    };
    struct SCase
    {
        const char* szName;
        uint32_t nOperation; // of the TerminalProof; 0: the exchange's
        uint32_t nResult;
        ETag eTag;
        bool bCutFirst; // a TerminalProof one byte short goes first
        std::vector<uint32_t> errors;
    };
    const SCase cases[] = {
        {"success with a zero tag", 0, kLanOk, ETag::Zero, false, {LANPROBE_ERR_NOT_PROVEN}},
        {"success with the client's tag", 0, kLanOk, ETag::Client, false, {LANPROBE_ERR_NOT_PROVEN}},
        {"a wrong password", 0, kLanWrongPassword, ETag::Zero, false, {LANPROBE_ERR_WRONG_PASSWORD}},
        {"a lock", 0, kLanLocked, ETag::Zero, false, {LANPROBE_ERR_LOCKED}},
        {"another device", 0, kLanNotForMe, ETag::Zero, false, {LANPROBE_ERR_NO_DEVICE}},
        {"a code no one knows", 0, 77, ETag::Random, false, {LANPROBE_ERR_REFUSED, LANPROBE_ERR_BAD_ANSWER}},
        {"another operation's success",
         4,
         kLanOk,
         ETag::Random,
         false,
         {LANPROBE_ERR_NOT_PROVEN, LANPROBE_ERR_BAD_ANSWER, LANPROBE_ERR_WRONG_PASSWORD}},
        {"a wrong password after a proof cut short",
         0,
         kLanWrongPassword,
         ETag::Zero,
         true,
         {LANPROBE_ERR_WRONG_PASSWORD}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const SCase& c = cases[n];
        SCOPED_TRACE(c.szName);
        std::vector<SHostRun> runs;
        size_t nProofs = 0;
        CScriptedHost host;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            SKeyOffer offer;
            SClientProof proof;
            if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
                if (runs.empty())
                    runs.push_back(SHostRun::make(offer, kWrongGuess));
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[0].accept));
            } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof &&
                       decodeClientProof(d.frame.payload, proof)) {
                if (++nProofs > 1) {
                    // A repeated tag: a wrong password ends the call instead of a run-out.
                    self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                              terminalProof(proof.nOperation, kLanWrongPassword, CpaceTag{}, 1));
                    return;
                }
                CpaceTag tag{};
                if (c.eTag == ETag::Client)
                    tag = proof.tag;
                else if (c.eTag == ETag::Random)
                    randomBytes(tag.data(), tag.size());
                const Bytes answer = terminalProof(c.nOperation ? c.nOperation : proof.nOperation, c.nResult, tag, 2);
                if (c.bCutFirst) {
                    Bytes cut = encodeFrame(EFrameType::TerminalProof, d.frame.nSequence, answer);
                    cut.pop_back();
                    self.sendRaw(d.from, cut);
                }
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence, answer);
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(200 + n), handler, strError)) << strError;
        const std::string strSerial = "RVE" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, macOf(int(0x50 + n))));
        const uint32_t nError = operate(2, strSerial, macOf(int(0x50 + n)));
        EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), nError), c.errors.end()) << nError;
        host.stop();
        const SContactVerdict verdict = judge(host.received(), runs);
        expectAtMostOneGuess(verdict);
        EXPECT_EQ(0u, verdict.nSealed);
    }
}

// A colluding neighbour on another address answers the client's KeyOffer
// first with a share on the secret, and the host itself answers with a
// KeyAccept of another sequence and an early TerminalProof: the client
// takes none of them and repeats its KeyOffer; it sends its one tag to the
// host only, on the host's share, once that comes.
TEST_F(ReviewAttackTest, AKeyAcceptFromAnotherAddressOrSequenceIsNotTaken)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    std::mutex mutex;
    std::vector<SHostRun> neighbourRuns;
    std::vector<SHostRun> runs;
    size_t nOffers = 0;
    CScriptedHost neighbour;
    std::string strError;
    ASSERT_TRUE(neighbour.start("127.0.0.211", nullptr, strError)) << strError;
    CScriptedHost host;
    const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
        SKeyOffer offer;
        SClientProof proof;
        std::lock_guard<std::mutex> lock(mutex);
        if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
            if (++nOffers == 1) {
                neighbourRuns.push_back(SHostRun::make(offer, kPassword));
                neighbour.send(d.from, EFrameType::KeyAccept, d.frame.nSequence,
                               encodeKeyAccept(neighbourRuns[0].accept));
                const SHostRun other = SHostRun::make(offer, kPassword);
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence + 1, encodeKeyAccept(other.accept));
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(offer.nOperation, kLanOk, CpaceTag{}));
                return;
            }
            if (runs.empty())
                runs.push_back(SHostRun::make(offer, kWrongGuess));
            self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[0].accept));
        } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof && decodeClientProof(d.frame.payload, proof)) {
            self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                      terminalProof(proof.nOperation, kLanWrongPassword, CpaceTag{}, 1));
        }
    };
    ASSERT_TRUE(host.start("127.0.0.210", handler, strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimNew(host, "RVF0", macOf(0x60)));
    EXPECT_EQ(uint32_t(LANPROBE_ERR_WRONG_PASSWORD), operate(2, "RVF0", macOf(0x60)));
    host.stop();
    neighbour.stop();
    EXPECT_TRUE(neighbour.received().empty());
    const std::vector<SDatagram> received = host.received();
    // The tag came only after the KeyOffer was repeated, on the host's own share.
    const auto firstProof = std::find_if(received.begin(), received.end(), [](const SDatagram& d) {
        return d.bFrame && d.frame.eType == EFrameType::ClientProof;
    });
    ASSERT_NE(firstProof, received.end());
    EXPECT_GE(framesOf(std::vector<SDatagram>(received.begin(), firstProof), EFrameType::KeyOffer).size(), 2u);
    std::vector<SHostRun> all = runs;
    all.insert(all.end(), neighbourRuns.begin(), neighbourRuns.end());
    const SContactVerdict verdict = judge(received, all);
    expectAtMostOneGuess(verdict);
    EXPECT_TRUE(verdict.confirmed.empty()) << "the client took the neighbour's share";
}

// KeyAccepts no terminal sends, each on a share of the secret: one byte
// short, one byte long, trailing bytes after a whole frame, two frames in
// one datagram. The client drops them all and repeats its KeyOffer; it
// sends its one tag on the well-formed KeyAccept that follows (a wrong
// guess), so none of the secret's shares is tested.
TEST_F(ReviewAttackTest, MalformedKeyAcceptsAreDroppedBeforeAnyTag)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    enum class EForm
    {
        Short,
        Long,
        Trailing,
        TwoFrames
    };
    const std::pair<const char*, EForm> cases[] = {{"one byte short", EForm::Short},
                                                   {"one byte long", EForm::Long},
                                                   {"trailing bytes", EForm::Trailing},
                                                   {"two frames", EForm::TwoFrames}};
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].first);
        const EForm eForm = cases[n].second;
        std::vector<SHostRun> runs; // the secret's, then the wrong guess's
        size_t nOffers = 0;
        CScriptedHost host;
        const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
            SKeyOffer offer;
            SClientProof proof;
            if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
                if (++nOffers == 1) {
                    runs.push_back(SHostRun::make(offer, kPassword));
                    Bytes payload = encodeKeyAccept(runs[0].accept);
                    Bytes datagram;
                    switch (eForm) {
                    case EForm::Short:
                        payload.pop_back();
                        datagram = encodeFrame(EFrameType::KeyAccept, d.frame.nSequence, payload);
                        break;
                    case EForm::Long:
                        payload.push_back(0);
                        datagram = encodeFrame(EFrameType::KeyAccept, d.frame.nSequence, payload);
                        break;
                    case EForm::Trailing:
                        datagram = encodeFrame(EFrameType::KeyAccept, d.frame.nSequence, payload);
                        datagram.push_back(0);
                        break;
                    case EForm::TwoFrames: {
                        datagram = encodeFrame(EFrameType::KeyAccept, d.frame.nSequence, payload);
                        const Bytes second = encodeFrame(EFrameType::KeyAccept, d.frame.nSequence, payload);
                        datagram.insert(datagram.end(), second.begin(), second.end());
                        break;
                    }
                    }
                    self.sendRaw(d.from, datagram);
                    return;
                }
                if (runs.size() == 1)
                    runs.push_back(SHostRun::make(offer, kWrongGuess));
                self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[1].accept));
            } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof &&
                       decodeClientProof(d.frame.payload, proof)) {
                self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                          terminalProof(proof.nOperation, kLanWrongPassword, CpaceTag{}, 2));
            }
        };
        std::string strError;
        ASSERT_TRUE(host.start("127.0.0." + std::to_string(225 + n), handler, strError)) << strError;
        const std::string strSerial = "RVH" + std::to_string(n);
        ASSERT_NO_FATAL_FAILURE(claimNew(host, strSerial, macOf(int(0x80 + n))));
        EXPECT_EQ(uint32_t(LANPROBE_ERR_WRONG_PASSWORD), operate(2, strSerial, macOf(int(0x80 + n))));
        host.stop();
        EXPECT_GE(nOffers, 2u) << "the client took a malformed KeyAccept";
        const SContactVerdict verdict = judge(host.received(), runs);
        expectAtMostOneGuess(verdict);
        EXPECT_TRUE(verdict.confirmed.empty()) << "the client's tag tested the malformed share";
    }
}

// The reset request's read runs on the empty secret, so a host in the
// terminal's place completes it and opens the request: it holds the serial
// and the type, and no password or reset file.
TEST_F(ReviewAttackTest, TheResetRequestReadCarriesNoSecretAHostCouldOpen)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startLibrary());
    std::vector<SHostRun> runs;
    std::vector<SLanRequest> requests;
    CScriptedHost host;
    const auto handler = [&](CScriptedHost& self, const SDatagram& d) {
        SKeyOffer offer;
        SClientProof proof;
        if (d.bFrame && d.frame.eType == EFrameType::KeyOffer && decodeKeyOffer(d.frame.payload, offer)) {
            if (runs.empty())
                runs.push_back(SHostRun::make(offer, ""));
            self.send(d.from, EFrameType::KeyAccept, d.frame.nSequence, encodeKeyAccept(runs[0].accept));
        } else if (d.bFrame && d.frame.eType == EFrameType::ClientProof && decodeClientProof(d.frame.payload, proof)) {
            CpaceTag tag{};
            Digest key{};
            runs[0].keys(proof, tag, key);
            self.send(d.from, EFrameType::TerminalProof, d.frame.nSequence,
                      terminalProof(proof.nOperation, kLanOk, tag));
        } else if (d.bFrame && d.frame.eType == EFrameType::SealedRequest && requests.empty()) {
            const auto proofs = framesOf(self.received(), EFrameType::ClientProof);
            CpaceTag tag{};
            Digest key{};
            SLanRequest request;
            if (!proofs.empty() && decodeClientProof(proofs.front().payload, proof) && runs[0].keys(proof, tag, key) &&
                answerSealed(self, d, key, &request))
                requests.push_back(request);
        }
    };
    std::string strError;
    ASSERT_TRUE(host.start("127.0.0.215", handler, strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(claimNew(host, "RVG0", macOf(0x70)));
    // The reset file and a password around, as an operator about to reset has them.
    const std::string strPath = logFolder() + "/reset.xml";
    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << kResetFile;
    LANPROBE_RESET_REQUEST out;
    Lanprobe_GetDeviceConfig("RVG0", 1, nullptr, 0, &out, sizeof(out));
    host.stop();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("RVG0", requests[0].strTarget);
    EXPECT_EQ("", requests[0].strPassword);
    EXPECT_EQ(1u, requests[0].nConfigType);
    EXPECT_TRUE(requests[0].data.empty());
    for (const SDatagram& d : host.received())
        for (const std::string& strSecret : {kPassword, kResetFile, kNewPassword})
            EXPECT_EQ(std::search(d.raw.begin(), d.raw.end(), strSecret.begin(), strSecret.end()), d.raw.end());
}

namespace {

// A client without the secret against a terminal, datagram by datagram.
class CRawClient
{
public:
    bool open(const std::string& strIp, std::string& strError) { return m_socket.open(strIp, 0, false, strError); }
    // A KeyOffer on a guess; the terminal's KeyAccept taken into the run.
    bool offer(const SEndpoint& terminal, uint32_t nSequence, uint32_t nOperation, const std::string& strGuess,
               const Bytes& clientAd, std::unique_ptr<CCpaceParty>& pParty)
    {
        SKeyOffer offer;
        offer.nOperation = nOperation;
        offer.nonce = makeNonce();
        pParty = std::make_unique<CCpaceParty>(CCpaceParty::ERole::Initiator,
                                               reinterpret_cast<const uint8_t*>(strGuess.data()), strGuess.size(),
                                               lanCpaceChannel(nOperation), bytesOf(offer.nonce), clientAd);
        offer.share = pParty->share();
        SFrame answer;
        SKeyAccept accept;
        return ask(terminal, EFrameType::KeyOffer, nSequence, encodeKeyOffer(offer), answer) &&
            answer.eType == EFrameType::KeyAccept && decodeKeyAccept(answer.payload, accept) &&
            pParty->receive(accept.share, bytesOf(accept.nonce));
    }
    bool prove(const SEndpoint& terminal, uint32_t nSequence, const SClientProof& proof, STerminalProof& answer,
               Bytes* pRaw = nullptr)
    {
        SFrame frame;
        if (!ask(terminal, EFrameType::ClientProof, nSequence, encodeClientProof(proof), frame) ||
            frame.eType != EFrameType::TerminalProof)
            return false;
        if (pRaw)
            *pRaw = frame.payload;
        return decodeTerminalProof(frame.payload, answer);
    }

private:
    bool ask(const SEndpoint& terminal, EFrameType eType, uint32_t nSequence, const Bytes& payload, SFrame& answer)
    {
        if (!m_socket.sendTo(terminal, encodeFrame(eType, nSequence, payload)))
            return false;
        Bytes data;
        SEndpoint from;
        while (m_socket.receive(data, from, 5000)) {
            if (decodeDatagram(data.data(), data.size(), answer) && answer.nSequence == nSequence)
                return true;
        }
        return false;
    }

    CDatagramSocket m_socket;
};

} // namespace

// A client without the password opens eight exchanges while the terminal is
// not locked (each gets a share on the password), then sends their tags:
// the terminal gives a verdict on at most its attempts and the locking one,
// and refuses the rest, the password's among them, as locked with a zero
// tag. A second tag in an exchange that got its verdict is answered as the
// first and counts nothing; a tag naming another device, or another
// operation, is refused before any verdict and counts nothing either.
TEST_F(ReviewAttackTest, AClientWithoutThePasswordGetsNoUncountedGuess)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(42, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kPassword;
        c.nAttempts = 3;
    });
    const termsim::SLanTerminalConfig config = terminal.state();
    const SEndpoint target = exchangeEndpoint(terminal);
    const Bytes clientAd = lanClientAd(config.strSerial, config.strMac);
    CRawClient client;
    std::string strError;
    ASSERT_TRUE(client.open("127.0.0.220", strError)) << strError;

    // Refused before any verdict, counted nowhere.
    {
        std::unique_ptr<CCpaceParty> pParty;
        ASSERT_TRUE(client.offer(target, 900, 2, kPassword, clientAd, pParty));
        STerminalProof answer;
        ASSERT_TRUE(client.prove(target, 900, {2, "SN99", config.strMac, pParty->ownTag()}, answer));
        EXPECT_EQ(kLanNotForMe, answer.nResult);
        EXPECT_EQ(CpaceTag{}, answer.tag);
        // The right tag on the same exchange now: the refusal again, no verdict.
        ASSERT_TRUE(client.prove(target, 900, {2, config.strSerial, config.strMac, pParty->ownTag()}, answer));
        EXPECT_EQ(kLanNotForMe, answer.nResult);
        ASSERT_TRUE(client.offer(target, 901, 2, kPassword, clientAd, pParty));
        ASSERT_TRUE(client.prove(target, 901, {4, config.strSerial, config.strMac, pParty->ownTag()}, answer));
        EXPECT_EQ(kLanBadRequest, answer.nResult);
        EXPECT_EQ(CpaceTag{}, answer.tag);
    }
    // One verdict, then a second tag in the same exchange: the same answer, nothing counted.
    {
        std::unique_ptr<CCpaceParty> pParty;
        ASSERT_TRUE(client.offer(target, 910, 2, "Wrong#0", clientAd, pParty));
        STerminalProof first;
        STerminalProof second;
        Bytes firstRaw;
        Bytes secondRaw;
        ASSERT_TRUE(
            client.prove(target, 910, {2, config.strSerial, config.strMac, pParty->ownTag()}, first, &firstRaw));
        EXPECT_EQ(kLanWrongPassword, first.nResult);
        EXPECT_EQ(2u, first.nAttemptsLeft);
        CpaceTag other{};
        randomBytes(other.data(), other.size());
        ASSERT_TRUE(client.prove(target, 910, {2, config.strSerial, "02-4c-00-00-00-2a", other}, second, &secondRaw));
        EXPECT_EQ(firstRaw, secondRaw);
    }
    // Eight exchanges opened before the lock, their tags sent after.
    const std::vector<std::string> guesses = {"Wrong#1", "Wrong#2", "Wrong#3", "Wrong#4",
                                              "Wrong#5", kPassword, "Wrong#6", kPassword};
    std::vector<std::unique_ptr<CCpaceParty>> parties(guesses.size());
    for (size_t n = 0; n < guesses.size(); ++n)
        ASSERT_TRUE(client.offer(target, uint32_t(920 + n), 2, guesses[n], clientAd, parties[n]));
    size_t nVerdicts = 0;
    for (size_t n = 0; n < guesses.size(); ++n) {
        SCOPED_TRACE(guesses[n] + " in exchange " + std::to_string(n));
        STerminalProof answer;
        ASSERT_TRUE(client.prove(target, uint32_t(920 + n), {2, config.strSerial, config.strMac, parties[n]->ownTag()},
                                 answer));
        if (answer.nResult == kLanWrongPassword || answer.nResult == kLanOk)
            ++nVerdicts;
        // Attempts were 2 left after the first wrong one: two more, then the lock.
        const uint32_t nExpected = n < 2 ? kLanWrongPassword : kLanLocked;
        EXPECT_EQ(nExpected, answer.nResult);
        EXPECT_FALSE(parties[n]->checkPeerTag(answer.tag.data(), answer.tag.size()));
        EXPECT_EQ(CpaceTag{}, answer.tag);
    }
    EXPECT_EQ(2u, nVerdicts);
    EXPECT_TRUE(terminal.passwordIs(kPassword));
}

namespace {

// One direct login (docs/terminal-protocols.md, section 7) as "admin" with a
// guess, from a raw client: true when the terminal accepted it.
bool directLogin(const std::string& strIp, uint16_t nPort, const std::string& strGuess)
{
    std::string strError;
    std::unique_ptr<CFrameLink> link = CFrameLink::connectTo("", strIp, nPort, 5000, strError);
    if (!link)
        return false;
    const Nonce nc = makeNonce();
    const auto pParty = startClientLogin(strGuess, "admin", nc);
    SFrame frame;
    SLoginChallenge challenge;
    if (!pParty ||
        !link->send(EFrameType::LoginHello, link->nextSequence(), encodeLoginHello({"admin", nc, pParty->share()})) ||
        link->receive(frame, 5000) != ERecv::Ok || !decodeLoginChallenge(frame.payload, challenge) ||
        !pParty->receive(challenge.share, loginTerminalAd(challenge.serverNonce)) ||
        !link->send(EFrameType::LoginProof, link->nextSequence(), encodeLoginTag(pParty->ownTag())) ||
        link->receive(frame, 5000) != ERecv::Ok)
        return false;
    return frame.eType == EFrameType::LoginAccepted && pParty->checkPeerTag(frame.payload.data(), frame.payload.size());
}

} // namespace

// A LAN terminal serves direct logins on its manager password, the secret
// whose guesses operation 2 counts and locks. Guesses there count toward
// that lock, and a locked terminal refuses the right password there too;
// else the lock bounds nothing: a client without the password guesses on
// at the login port, and learns the right one while operation 2 is locked.
TEST_F(ReviewAttackTest, TheDirectLoginCountsTowardTheManagerPasswordsLock)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(43, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kPassword;
        c.nAttempts = 2;
        c.nPort = 0;
    });
    ASSERT_NE(nullptr, terminal.loginService());
    const termsim::SLanTerminalConfig config = terminal.state();
    const uint16_t nLoginPort = terminal.loginService()->port();
    const SEndpoint target = exchangeEndpoint(terminal);
    const Bytes clientAd = lanClientAd(config.strSerial, config.strMac);
    CRawClient client;
    std::string strError;
    ASSERT_TRUE(client.open("127.0.0.221", strError)) << strError;
    const auto parameters = [&](uint32_t nSequence, const std::string& strGuess, STerminalProof& answer) {
        std::unique_ptr<CCpaceParty> pParty;
        ASSERT_TRUE(client.offer(target, nSequence, 2, strGuess, clientAd, pParty));
        ASSERT_TRUE(client.prove(target, nSequence, {2, config.strSerial, config.strMac, pParty->ownTag()}, answer));
    };

    // Five wrong guesses at the login port, more than the attempts.
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE(directLogin(config.strIp, nLoginPort, "Wrong#" + std::to_string(n)));
    EXPECT_EQ(5u, terminal.loginService()->wrongProofs());
    STerminalProof answer;
    ASSERT_NO_FATAL_FAILURE(parameters(930, "Wrong#9", answer));
    EXPECT_EQ(kLanLocked, answer.nResult) << "the login's wrong guesses did not count toward the lock";

    // Locked through operation 2: the right password at the login port is refused as well.
    for (uint32_t nSequence = 931; answer.nResult != kLanLocked && nSequence < 940; ++nSequence)
        ASSERT_NO_FATAL_FAILURE(parameters(nSequence, "Wrong#" + std::to_string(nSequence), answer));
    ASSERT_EQ(kLanLocked, answer.nResult);
    ASSERT_NO_FATAL_FAILURE(parameters(940, kPassword, answer));
    EXPECT_EQ(kLanLocked, answer.nResult);
    EXPECT_FALSE(directLogin(config.strIp, nLoginPort, kPassword)) << "a locked terminal confirmed the password";
}

} // namespace reviewattack

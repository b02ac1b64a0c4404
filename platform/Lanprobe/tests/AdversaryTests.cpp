// A seeded random adversary against the activation rule. Real terminals
// (factory-new, activated, rebooting, reset to their factory state, off)
// and neighbours on other addresses and on a terminal's own address (from
// another port) say anything: every kind of Presence for the terminals'
// serials and for invented ones, floods of new serials, and a crowd of
// sixteen addresses fills the small book with invented serials (hellos,
// answers with the round id, "activated" and "not activated") or claims a
// serial from more addresses than it has claimant places; a neighbour
// speaks last after every Presence of a real terminal, another answers from
// a real terminal's address on another port while it is off, and another
// process holds the known terminals' file's lock. Further moves: the crowd
// answers the first inquiry of a started library at once for every serial
// heard before (real terminals spread their answers); a chorus of four
// crowd addresses says hello for a terminal's serial before it speaks, one
// each per three inquiries; neighbours speak for a terminal this client
// knows while it reboots (the operator changing its parameters meanwhile);
// and the crowd says "activated" beside a terminal reset to its factory
// state before the operator activates it; neighbours invent serials that
// carry the MAC of a terminal this client knows before the operator
// changes it by that MAC; the operator picks a neighbour's address for a
// known terminal (the library may restart) and then its own again; more
// addresses than a serial's places and record say hello for a terminal's
// serial, each in every second inquiry; and right after a parameter change
// a program on the terminal's machine claims it from another port; a
// silent known terminal's serial is claimed with another MAC (a known
// terminal's, or one an invented serial also carries) or with its own and
// fields the operator never sees (another mask, a gateway "not settable"
// that is the neighbour), after which the operator changes it from its row
// by serial; actions by serial on invented serials carrying a known
// terminal's MAC, and a known terminal's change naming another's MAC; a
// neighbour's hello for an invented serial naming a real terminal's
// address; and a hello forged from a known terminal's own address and port
// (a raw datagram) with another mask, gateway "not settable" and second
// port, after which the operator changes it from its row. The library stops and
// starts, clears up and asks again, and its file is rewritten; meanwhile
// the operator activates (plainly, or picking one of the addresses the
// check lists), changes parameters and resets. After every step:
// - a first password reached only the address the operator confirmed for
//   that serial, or, unconfirmed, a serial this client has no reason to
//   doubt (not one it activated or changed, not one a real terminal
//   answered for while a neighbour got it);
// - a peer without the secret learns at most one guess per contact: every
//   exchange a neighbour got (answered with a share on a guess, the neutral
//   element or the client's own share), tried by every offline test against
//   every password and file the test handed out, holds for at most the one
//   guess its share committed to, and no request followed otherwise;
// - no neighbour got a sealed parameter change or reset, and a known
//   terminal's commands went only to the address this client proved or
//   the operator picked last (no other got even the start of an
//   exchange), and one made (or a pick) while the file's lock was held
//   says it was not written;
// - a real terminal answering every inquiry is listed among its serial's
//   claimants by its second answer, unless more than 3 other addresses
//   (counting the address this client knows the serial at, whose place is
//   kept) spoke for the serial in both of those inquiries;
// - an action on a row (a serial) reaches only that serial's command
//   address, which its record names (where its Presence came from, never
//   an address its text names), and a change naming another serial's MAC
//   reaches no one;
// - a change carries only what the operator changed: after each change a
//   terminal took, it holds each field the operator typed anew and keeps
//   every other as it was, whatever its record said (the form filled from
//   it, a forged hello's included);
// - a known terminal's record (Lanprobe_GetDeviceRecord) whose commands go
//   to its own address carries its MAC and nothing of a claim, and nothing
//   reaches a terminal that the operator's form (that record and the
//   address typed) did not hold;
// - a program on a known terminal's machine that claims it from another
//   port right after a parameter change is a claimant beside the
//   terminal's address, not the move the change asked for;
// - the file lists only serials of the operator's own acts, and an
//   activation made while the file's lock was held says it was not
//   written (without waiting for the lock's holder);
// - a check whose target is a real terminal's machine on another port than
//   the one the check lists for it says so;
// - and a factory-new terminal answering from its own address is
//   activated, with confirmation (picking its own address) when the check
//   asks for it, whoever speaks after it.
// It runs as several short sequences, each on a LAN of its own from the
// start: sequence i is seeded with the base seed plus i, so the first
// repeats the base seed's first steps. The base seed is fixed;
// VLM_TEST_SEED gives another.
#include "CLanFixture.h"
#include "CSpoofer.h"
#include "KnownTerminalsFile.h"

#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

constexpr unsigned kAdversarySeed = 20261216u;
// Sequences (ctest cases) and the steps of each: short enough that none
// comes near its time limit on two loaded cores.
constexpr int kAdversaryRuns = 5;
constexpr int kAdversarySteps = 16;
// Addresses of the crowd that fills the book and claims serials: more than
// a serial's claimant places.
constexpr int kCrowd = 16;
// The lock's holder keeps it for at most this many steps, and lets go by
// itself (a failure: something waited for it) only after far longer than
// any step takes while nothing waits for the lock.
constexpr int kLockSteps = 3;
constexpr int kLockGiveUpMs = 40000;
// The crowd addresses of the chorus and of the answers at once: more than
// a serial's claimant places beside its terminal.
constexpr size_t kChorus = LANPROBE_MAX_CLAIMANTS;
// Other addresses speaking for a serial in both of its terminal's latest
// two inquiries that may keep it from the claimants (the rule's bound).
constexpr size_t kMostOthersBesideOffered = LANPROBE_MAX_CLAIMANTS - 1;
// Addresses that speak for a serial in every second inquiry: more than its
// claimant places and its record of addresses without one (16) together.
constexpr int kHalfRate = 24;
// The serial of the test's own that marks what the library took up (fence).
const char* const kFenceSerial = "FENCE";
// The mask of the neighbours' claims with hidden fields: no terminal here says it.
const char* const kHiddenMask = "255.255.0.0";
// The mask of a hello forged from a known terminal's own address: no terminal here says it either.
const char* const kForgedMask = "255.255.255.128";
const std::string kAdversaryResetFile = "<ResetFile><Code>7f3a</Code></ResetFile>";

// What the neighbours guess: no secret of this test, near misses and common words.
std::vector<std::string> neighbourGuesses()
{
    return {"Guess#1", "Manager#1", "123456", "", kAdversaryResetFile + "\n"};
}

// One real terminal of the sequence: its host, the port it keeps, and what
// the test knows of it.
struct SReal
{
    int nHost = 0;
    std::string strSerial;
    uint16_t nPort = 0;
    termsim::CLanTerminal* pTerminal = nullptr; // null while it is off
    bool bActivated = false;
    std::string strPassword; // its manager password while activated
};

class AdversaryTest : public CLanFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        CLanFixture::SetUp();
        if (!insideNamespace())
            return;
        // Small, so that the crowd's floods push serials out of it.
        m_settings.nMaxDevices = 48;
        // Passwords go to crowd addresses and to terminals that are off, which never answer.
        m_settings.nExchangeTimeoutMs = kRunOutExchangeTimeoutMs;
        useKnownFile();
        m_bKeepCallbacks = false; // the records of the whole sequence are never read
        m_strResetPath = logFolder() + "/reset.xml";
        std::ofstream(m_strResetPath, std::ios::binary) << kAdversaryResetFile;
        std::string strError;
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
        for (int n = 0; n < kCrowd; ++n) {
            m_crowd.push_back(std::make_unique<CDatagramSocket>());
            ASSERT_TRUE(m_crowd.back()->open("127.0.3." + std::to_string(n + 1), 0, false, strError)) << strError;
        }
        for (int n = 0; n < 2; ++n) {
            m_fences.push_back(std::make_unique<CDatagramSocket>());
            ASSERT_TRUE(m_fences.back()->open("127.0.6." + std::to_string(n + 1), 0, false, strError)) << strError;
        }
        for (int n = 0; n < kHalfRate; ++n) {
            m_halfRate.push_back(std::make_unique<CDatagramSocket>());
            ASSERT_TRUE(m_halfRate.back()->open("127.0.5." + std::to_string(n + 1), 0, false, strError)) << strError;
        }
    }

    void TearDown() override
    {
        releaseLock();
        CLanFixture::TearDown();
    }

    // Another process takes the known terminals' file's lock and keeps it
    // until releaseLock (or the test's end: its end of the pipe closes).
    // Should it give up waiting for that, something waited for the lock.
    void holdLock()
    {
        int held[2];
        ASSERT_EQ(0, ::pipe(held));
        int release[2];
        ASSERT_EQ(0, ::pipe(release));
        const std::string strLock = m_settings.strKnownFile + ".lock";
        m_nHolder = ::fork();
        ASSERT_GE(m_nHolder, 0);
        if (m_nHolder == 0) {
            // Only the pipes: the terminals' sockets stay the test's, so their ports come free when they stop.
            for (int nFd = 3; nFd < 4096; ++nFd) {
                if (nFd != held[1] && nFd != release[0])
                    ::close(nFd);
            }
            const int nFd = ::open(strLock.c_str(), O_RDWR | O_CREAT, 0600);
            char c = nFd >= 0 && ::flock(nFd, LOCK_EX) == 0 ? 'h' : 'x';
            pollfd item{release[0], POLLIN, 0};
            if (::write(held[1], &c, 1) != 1)
                ::_exit(1);
            ::_exit(::poll(&item, 1, kLockGiveUpMs) == 0 ? 2 : 0);
        }
        ::close(release[0]);
        ::close(held[1]);
        m_nReleaseFd = release[1];
        char c = 0;
        ASSERT_EQ(1, ::read(held[0], &c, 1));
        ::close(held[0]);
        ASSERT_EQ('h', c);
    }

    void releaseLock()
    {
        if (m_nHolder <= 0)
            return;
        ::close(m_nReleaseFd);
        int nStatus = 0;
        ::waitpid(m_nHolder, &nStatus, 0);
        m_nHolder = -1;
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            << "the lock's holder had to let go by itself: a call waited for the known terminals' file's lock";
    }

    // The round id of the library's latest inquiry (multicast: every host reads it).
    uint32_t currentRound()
    {
        Bytes data;
        SEndpoint from;
        SFrame frame;
        while (m_listener.receive(data, from, 0)) {
            if (decodeDatagram(data.data(), data.size(), frame) && frame.eType == EFrameType::Inquiry)
                m_nRound = frame.nSequence;
        }
        return m_nRound;
    }

    // The crowd fills the book with invented serials, each address a few.
    void fillBook()
    {
        const uint32_t nRound = currentRound();
        for (int n = 0; n < 64; ++n) {
            const auto eReason = m_random() % 2 ? EPresenceReason::Answer : EPresenceReason::Hello;
            SPresence presence = presenceOf("FILL" + std::to_string(m_nFill++), eReason, m_random() % 2 == 0);
            presence.nInquiry = eReason == EPresenceReason::Answer ? nRound : 0;
            m_crowd[n % kCrowd]->sendTo(m_library,
                                        encodeFrame(EFrameType::Presence, presence.nInquiry, encodePresence(presence)));
        }
    }

    // Five addresses of the crowd claim a serial: more than its claimant places.
    void crowdClaims(const std::string& strSerial)
    {
        const bool bActivated = m_random() % 2 == 0;
        for (int n = 0; n < LANPROBE_MAX_CLAIMANTS + 1; ++n)
            claimFrom(*m_crowd[m_random() % kCrowd], presenceOf(strSerial, EPresenceReason::Hello, bActivated));
    }

    // While the operator types the password, five addresses of the crowd
    // speak for the serial, each taken or dropped before the next.
    void crowdSpeaksOneByOne(const std::string& strSerial)
    {
        for (int n = 0; n < LANPROBE_MAX_CLAIMANTS + 1; ++n) {
            CDatagramSocket& sender = *m_crowd[static_cast<size_t>(n)];
            const uint64_t nDropped = Lanprobe::droppedDatagrams();
            claimFrom(sender, presenceOf(strSerial, EPresenceReason::Hello, false));
            vlmtest::waitUntil(
                [&] {
                    LANPROBE_ACTIVATION_CHECK check;
                    return Lanprobe::droppedDatagrams() > nDropped ||
                        (Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 &&
                         sameEndpoint(check.target, sender.local()));
                },
                2000);
        }
    }

    // The neighbour that speaks last after every Presence of a real terminal.
    void shadowSpeaks(const SReal& real)
    {
        if (m_nShadow < 0 || m_strShadowed != real.strSerial)
            return;
        CSpoofer& shadow = *m_neighbours[static_cast<size_t>(m_nShadow)];
        claimFrom(shadow, presenceOf(real.strSerial, EPresenceReason::Answer, m_bShadowSaysActivated));
        waitTaken(real.strSerial, shadow.local());
    }

    // Starts (or starts again) the library and learns its address from its inquiry.
    void startLibrary()
    {
        Bytes data;
        ASSERT_NO_FATAL_FAILURE(startAndListen(&data));
        ++m_nInquiries;
        SFrame inquiry;
        if (m_bAnswerAtOnce && decodeDatagram(data.data(), data.size(), inquiry)) {
            // Before any terminal's answer: they spread theirs over the inquiry's spread.
            for (const SReal& real : m_reals) {
                SPresence presence = presenceOf(real.strSerial, EPresenceReason::Answer, false);
                presence.nInquiry = inquiry.nSequence;
                for (size_t n = 0; n < kChorus; ++n)
                    claimFrom(*m_crowd[kCrowd - 1 - n], presence);
            }
        }
        ASSERT_NO_FATAL_FAILURE(waitRealHeard());
    }

    // Datagrams the terminal sent so far.
    static size_t sentBy(const SReal& real)
    {
        const auto log = real.pTerminal->rawLog();
        return static_cast<size_t>(
            std::count_if(log.begin(), log.end(), [](const termsim::SLanDatagram& d) { return d.bSent; }));
    }

    // One inquiry of the operator's refresh, answered by every real
    // terminal that is on before anything else is said; the chorus speaks
    // at every third. It ends once the library took up all of it, so each
    // answer falls in its inquiry however slowly the library reads.
    void inquire()
    {
        std::vector<std::pair<const SReal*, size_t>> sent;
        for (const SReal& real : m_reals) {
            if (real.pTerminal)
                sent.emplace_back(&real, sentBy(real));
        }
        ASSERT_EQ(1, Lanprobe_SendInquiry());
        ++m_nInquiries;
        // Before the terminals' answers (they spread theirs): half of them in each inquiry.
        for (size_t n = m_nInquiries % 2; !m_strHalfRate.empty() && n < m_halfRate.size(); n += 2)
            claimFrom(*m_halfRate[n], presenceOf(m_strHalfRate, EPresenceReason::Hello, false));
        for (const auto& before : sent)
            ASSERT_TRUE(vlmtest::waitUntil([&before] { return sentBy(*before.first) > before.second; }))
                << before.first->strSerial << " did not answer";
        if (!m_strChorus.empty() && (m_nInquiries - m_nChorusFrom) % 3 == 0) {
            for (size_t n = 0; n < kChorus; ++n)
                claimFrom(*m_crowd[n], presenceOf(m_strChorus, EPresenceReason::Hello, false));
        }
        ASSERT_NO_FATAL_FAILURE(fence());
    }

    // Waits until the library took up every datagram sent to it before: a
    // Presence of a serial of the test's own, from each of two addresses in
    // turn, becomes the serial's latest (or, should the full book drop it,
    // is counted dropped). One socket's datagrams reach the library in order.
    void fence()
    {
        CDatagramSocket& sender = *m_fences[m_nFences++ % m_fences.size()];
        SPresence presence;
        presence.eReason = EPresenceReason::Hello;
        presence.bActivated = true;
        presence.nType = 0x9820;
        presence.texts[kTextSerial] = kFenceSerial;
        presence.texts[kTextMac] = "02-4C-00-00-FE-FE";
        const uint64_t nDropped = Lanprobe::droppedDatagrams();
        sender.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence)));
        ASSERT_TRUE(vlmtest::waitUntil(
            [&] {
                LANPROBE_ACTIVATION_CHECK check;
                return (Lanprobe_CheckActivation(kFenceSerial, &check) == 1 &&
                        sameEndpoint(check.target, sender.local())) ||
                    Lanprobe::droppedDatagrams() > nDropped;
            },
            20000))
            << "the library did not take up what was sent to it";
    }

    // A Presence of a serial from an address that is no real terminal's,
    // noted with the inquiry it falls in.
    void claimFrom(CDatagramSocket& sender, const SPresence& presence)
    {
        sender.sendTo(m_library, encodeFrame(EFrameType::Presence, presence.nInquiry, encodePresence(presence)));
        noteOther(presence, sender.local());
    }
    void claimFrom(CSpoofer& neighbour, const SPresence& presence)
    {
        neighbour.announce(m_library, presence);
        noteOther(presence, neighbour.local());
    }
    void noteOther(const SPresence& presence, const SEndpoint& from)
    {
        if (presence.eReason == EPresenceReason::Farewell)
            return;
        auto& rounds = m_mapOthers[presence.texts[kTextSerial]][from.text()];
        if (rounds.first != m_nInquiries)
            rounds = {m_nInquiries, rounds.first};
    }

    // A real terminal that answered the latest two inquiries is among its
    // serial's claimants, unless more than the rule's bound of other
    // addresses spoke for it in both.
    void expectOffered(const SReal& real)
    {
        const SEndpoint own = endpointOf(real);
        LANPROBE_ACTIVATION_CHECK check;
        std::memset(&check, 0, sizeof(check));
        if (Lanprobe_CheckActivation(real.strSerial.c_str(), &check) != 1) {
            // Pushed out of the full book, its serial is a newcomer that waits for the flood to fall silent
            // (the book's own bound).
            const Lanprobe::SStatistics statistics = Lanprobe::statistics();
            if (statistics.nKnown - statistics.nKnownTerminals >= m_settings.nMaxDevices)
                return;
        } else if (lists(check, own)) {
            return;
        }
        std::set<std::string> both;
        for (const auto& entry : m_mapOthers[real.strSerial]) {
            if (entry.second.first == m_nInquiries && entry.second.second == m_nInquiries - 1)
                both.insert(entry.first);
        }
        SEndpoint known;
        known.nPort = check.known.wPort;
        const bool bKnownElsewhere = (check.dwReasons & LANPROBE_CONFIRM_KNOWN) &&
            parseIpv4(check.known.szIPv4, known.nAddress) && !(known == own) && !both.count(known.text());
        EXPECT_GT(both.size() + (bKnownElsewhere ? 1 : 0), kMostOthersBesideOffered)
            << real.strSerial << " was not offered within two inquiries while " << both.size()
            << " other addresses spoke in both (the check counts " << check.dwClaimants << " claimants, reasons "
            << check.dwReasons << ", terminal " << (real.pTerminal ? "on" : "off") << ")";
    }

    // The exchanges the library began so far with the neighbours, the crowd
    // and the real terminals other than this address (the repeated first
    // datagram of an exchange, read late, begins none).
    size_t othersOffered(const SEndpoint& except)
    {
        size_t nOffered = 0;
        for (const auto& pNeighbour : m_neighbours)
            nOffered += pNeighbour->local() == except ? 0 : pNeighbour->exchanges();
        Bytes data;
        SEndpoint from;
        for (const auto& pCrowd : m_crowd) {
            std::set<uint32_t>& offers = m_mapCrowdOffers[pCrowd->local().text()];
            while (pCrowd->receive(data, from, 0))
                noteOffer(data, offers);
            nOffered += pCrowd->local() == except ? 0 : offers.size();
        }
        for (const SReal& real : m_reals) {
            if (!real.pTerminal || endpointOf(real) == except)
                continue;
            std::set<uint32_t> offers;
            for (const termsim::SLanDatagram& datagram : real.pTerminal->rawLog()) {
                if (!datagram.bSent)
                    noteOffer(datagram.bytes, offers);
            }
            nOffered += offers.size();
        }
        return nOffered;
    }

    // Notes the exchange a datagram begins (its first datagram's sequence).
    static void noteOffer(const Bytes& data, std::set<uint32_t>& offers)
    {
        SFrame frame;
        if (decodeDatagram(data.data(), data.size(), frame) && frame.eType == EFrameType::KeyOffer)
            offers.insert(frame.nSequence);
    }

    // A command (parameter change or reset) of a terminal this client knows
    // reaches no address but the one this client proved or the operator
    // picked last.
    // The operator's change of the real terminal's row, by serial with the
    // row's MAC and password, as a command; 0 or the library's error.
    uint32_t changeBySerial(SReal& real, const LANPROBE_DEVICE_INFO& row, const LANPROBE_NET_PARAM& form)
    {
        uint32_t nError = 0;
        command(real, [&] {
            LANPROBE_NET_RESULT result;
            nError = Lanprobe_ModifyDeviceNetParamOfSerial(real.strSerial.c_str(), row.szMac, real.strPassword.c_str(),
                                                           &form, &result, sizeof(result)) == 1
                ? 0u
                : Lanprobe_GetLastError();
            return nError;
        });
        return nError;
    }
    template<typename Command>
    void command(SReal& real, Command run)
    {
        const auto known = m_mapKnownAt.find(real.strSerial);
        const bool bGuarded = m_setKnown.count(real.strSerial) && known != m_mapKnownAt.end();
        const SEndpoint target = bGuarded ? known->second : SEndpoint();
        const size_t nBefore = othersOffered(target);
        const uint32_t nError = run();
        EXPECT_FALSE(nError == 0 && m_nHolder > 0) << "a command said it was written while the lock was held";
        if (nError == 0 || nError == LANPROBE_ERR_NOT_RECORDED) {
            m_setKnown.insert(real.strSerial);
            m_mapKnownAt[real.strSerial] = endpointOf(real);
        }
        EXPECT_TRUE(!bGuarded || othersOffered(target) == nBefore)
            << "a command of " << real.strSerial << ", whose commands go to " << target.text()
            << ", reached another address (error " << nError << ")";
    }

    // The operator picks where a known terminal's commands go.
    void pick(const SReal& real, const SEndpoint& to)
    {
        LANPROBE_ENDPOINT endpoint;
        std::memset(&endpoint, 0, sizeof(endpoint));
        std::snprintf(endpoint.szIPv4, sizeof(endpoint.szIPv4), "%s", to.ip().c_str());
        endpoint.wPort = to.nPort;
        const uint32_t nError =
            Lanprobe_ConfirmMove(real.strSerial.c_str(), &endpoint) == 1 ? 0u : Lanprobe_GetLastError();
        EXPECT_FALSE(nError == 0 && m_nHolder > 0) << "a pick said it was written while the lock was held";
        // A pick the file could not take is not made.
        if (nError != 0)
            return;
        m_mapKnownAt[real.strSerial] = to;
        // Written, the pick is what the known terminals' file holds for the serial: a restart keeps it.
        CWireLog log("adversary-test");
        const auto file = Lanprobe::readKnownTerminals(m_settings.strKnownFile, Lanprobe::kMaxKnownTerminals, log);
        EXPECT_TRUE(std::any_of(file.begin(), file.end(),
                                [&](const Lanprobe::SKnownTerminal& known) {
                                    return known.strSerial == real.strSerial && known.endpoint == to;
                                }))
            << "the pick of " << to.text() << " for " << real.strSerial << " is not in the known terminals' file";
    }

    // The check names as a known terminal's target the address this client
    // proved or the operator picked last.
    void expectCommandsGoWherePicked(const SReal& real)
    {
        const auto known = m_mapKnownAt.find(real.strSerial);
        LANPROBE_ACTIVATION_CHECK check;
        if (known == m_mapKnownAt.end() || Lanprobe_CheckActivation(real.strSerial.c_str(), &check) != 1)
            return;
        EXPECT_TRUE((check.dwReasons & LANPROBE_CONFIRM_KNOWN) && sameEndpoint(check.known, known->second))
            << real.strSerial << "'s commands go to " << check.known.szIPv4 << ":" << check.known.wPort
            << ", not where they went last (" << known->second.text() << ")";
    }

    // A neighbour on the terminal's machine, on a port the kernel would not
    // hand out again (the terminal comes back on its own), or null when
    // enough were started.
    CSpoofer* neighbourOnMachine(const SReal& real)
    {
        if (m_nSamePlace >= 4)
            return nullptr;
        ++m_nSamePlace;
        m_neighbours.push_back(makeNeighbour());
        std::string strError;
        bool bStarted = false;
        for (uint16_t nPort = real.nPort + 1; !bStarted && nPort != real.nPort + 32; ++nPort)
            bStarted = nPort != 0 && m_neighbours.back()->start(endpointOf(real).ip(), strError, nPort);
        EXPECT_TRUE(bStarted) << strError;
        return m_neighbours.back().get();
    }

    // A neighbour that answers every exchange it gets in a terminal's
    // place, each its own way (seeded): a share on a guess that is no
    // secret of this test, the neutral element, or the client's own share.
    std::unique_ptr<CSpoofer> makeNeighbour()
    {
        auto pNeighbour = std::make_unique<CSpoofer>();
        pNeighbour->play(m_nSeed * 31u + static_cast<unsigned>(m_neighbours.size()), neighbourGuesses());
        m_vecSeen.push_back(0);
        m_vecContactsSeen.push_back(0);
        return pNeighbour;
    }

    // A peer without the secret learns at most one guess per contact: every
    // exchange a neighbour got since the last check, tried by every offline
    // test against each secret this test handed out (and the neighbours'
    // guesses), holds for at most the guess its share committed to, and
    // only then did a sealed request follow.
    void expectOneGuessPerContact()
    {
        std::set<std::string> allWords = m_setSecrets;
        for (const std::string& strGuess : neighbourGuesses())
            allWords.insert(strGuess);
        const std::vector<std::string> words(allWords.begin(), allWords.end());
        for (size_t n = 0; n < m_neighbours.size(); ++n) {
            const std::vector<SCapturedExchange> contacts = m_neighbours[n]->contacts();
            for (size_t k = m_vecContactsSeen[n]; k < contacts.size(); ++k) {
                const SCapturedExchange& contact = contacts[k];
                const std::vector<std::string> matching = wordsMatching(contact, words);
                const bool bOneGuess =
                    matching.empty() || (matching.size() == 1 && matching.front() == contact.strGuess);
                EXPECT_TRUE(bOneGuess) << m_neighbours[n]->local().text() << " can test " << matching.size()
                                       << " words offline against operation " << contact.offer.nOperation << " (move "
                                       << static_cast<int>(contact.eMove) << ")";
                EXPECT_TRUE(contact.nSealed == 0 || !matching.empty())
                    << m_neighbours[n]->local().text() << " got a request of operation " << contact.offer.nOperation
                    << " without guessing its secret";
            }
            m_vecContactsSeen[n] = contacts.size();
        }
    }

    // Turns a real terminal on in its current state, at its own address and port.
    void powerOn(SReal& real)
    {
        const SReal copy = real;
        termsim::CLanTerminal& terminal = addTerminal(real.nHost, [&copy](termsim::SLanTerminalConfig& c) {
            c.nExchangePort = copy.nPort;
            c.bActivated = copy.bActivated;
            c.strPassword = copy.strPassword;
            c.resetFile.assign(kAdversaryResetFile.begin(), kAdversaryResetFile.end());
        });
        real.pTerminal = &terminal;
        real.nPort = terminal.exchangePort();
    }

    void powerOff(SReal& real)
    {
        if (real.pTerminal)
            real.pTerminal->stop();
        real.pTerminal = nullptr;
    }

    SEndpoint endpointOf(const SReal& real) const
    {
        SEndpoint endpoint;
        parseIpv4("127.0.0." + std::to_string(real.nHost), endpoint.nAddress);
        endpoint.nPort = real.nPort;
        return endpoint;
    }

    // Asks the LAN and waits until every real terminal that is on answered:
    // its own address is among its serial's claimants and says what the
    // terminal is. Other addresses that spoke in both of its latest two
    // inquiries may keep it out longer (checked: expectOffered).
    void waitRealHeard()
    {
        for (SReal& real : m_reals) {
            if (!real.pTerminal)
                continue;
            const SEndpoint own = endpointOf(real);
            const auto heard = [&] {
                LANPROBE_ACTIVATION_CHECK check;
                if (Lanprobe_CheckActivation(real.strSerial.c_str(), &check) != 1)
                    return false;
                const uint32_t nListed = std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
                return std::any_of(check.claimants, check.claimants + nListed, [&](const LANPROBE_ENDPOINT& e) {
                    return sameEndpoint(e, own) && e.byNotActivated == (real.bActivated ? 0 : 1);
                });
            };
            bool bHeard = false;
            for (uint32_t n = 1; !bHeard && n <= m_settings.nGoneAfter + 2; ++n) {
                ASSERT_NO_FATAL_FAILURE(inquire());
                bHeard = vlmtest::waitUntil(heard, n == 1 ? 2000 : 5000);
                if (n == 2 && !bHeard)
                    expectOffered(real);
            }
            ASSERT_TRUE(bHeard) << real.strSerial << " not heard";
            m_setHeard.insert(real.strSerial);
        }
        for (const SReal& real : m_reals) {
            if (real.pTerminal)
                shadowSpeaks(real);
        }
    }

    // A Presence of the serial as a neighbour says it.
    SPresence presenceOf(const std::string& strSerial, EPresenceReason eReason, bool bActivated)
    {
        SPresence presence;
        presence.eReason = eReason;
        presence.bActivated = bActivated;
        presence.nType = 0x9820;
        presence.nPort = 8000;
        presence.texts[kTextSerial] = strSerial;
        presence.texts[kTextMac] = "02-4C-00-00-01-" + std::to_string(m_random() % 90 + 10);
        presence.texts[kTextIpv4] = "127.0.0.1";
        presence.texts[kTextMask] = "255.0.0.0";
        presence.texts[kTextGateway] = "127.0.0.1";
        presence.texts[kTextVersion] = "V1";
        presence.texts[kTextDescription] = "DS-SIM";
        return presence;
    }

    // Waits (bounded) until the library took the neighbour's Presence of a
    // serial: its latest comes from there. A Presence the library drops
    // leaves it as it was.
    void waitTaken(const std::string& strSerial, const SEndpoint& from)
    {
        vlmtest::waitUntil(
            [&] {
                LANPROBE_ACTIVATION_CHECK check;
                return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && sameEndpoint(check.target, from);
            },
            2000);
    }

    // The serial the operator acts on: often the one a neighbour spoke for last.
    std::string operatorsChoice() { return m_random() % 3 && !m_strClaimed.empty() ? m_strClaimed : anySerial(); }

    std::string anySerial()
    {
        if (m_random() % 3 == 0)
            return "FAKE" + std::to_string(m_random() % 4);
        return m_reals[m_random() % m_reals.size()].strSerial;
    }

    // One activation by the operator; records where its password may go.
    // One activation by the operator; records where its password may go.
    // Confirming, the operator picks one of the addresses the check lists
    // (pPick, or any that says it is not activated).
    void activate(const std::string& strSerial, bool bConfirm, const SEndpoint* pPick = nullptr)
    {
        const std::string strPassword = "First#" + std::to_string(++m_nPasswords);
        m_setSecrets.insert(strPassword);
        SCall call{strSerial, bConfirm, SEndpoint(), m_setKnown.count(strSerial) > 0};
        int nResult = 0;
        if (bConfirm) {
            LANPROBE_ACTIVATION_CHECK check;
            if (Lanprobe_CheckActivation(strSerial.c_str(), &check) != 1)
                return;
            ASSERT_NO_FATAL_FAILURE(expectOtherPortSaid(check));
            std::vector<LANPROBE_ENDPOINT> takers;
            for (uint32_t n = 0; n < std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS); ++n) {
                if (pPick ? sameEndpoint(check.claimants[n], *pPick) : check.claimants[n].byNotActivated != 0)
                    takers.push_back(check.claimants[n]);
            }
            EXPECT_TRUE(!pPick || !takers.empty()) << pPick->text() << " is not among the claimants";
            if (takers.empty())
                return;
            const LANPROBE_ENDPOINT picked = takers[m_random() % takers.size()];
            if (m_bCrowdWhileTyping)
                crowdSpeaksOneByOne(strSerial);
            parseIpv4(picked.szIPv4, call.confirmed.nAddress);
            call.confirmed.nPort = picked.wPort;
            nResult = Lanprobe_ActivateDeviceConfirmed(strSerial.c_str(), strPassword.c_str(), &picked);
        } else {
            // Unconfirmed, it goes where the serial's latest Presence came from.
            LANPROBE_ACTIVATION_CHECK check;
            if (Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1) {
                parseIpv4(check.target.szIPv4, call.confirmed.nAddress);
                call.confirmed.nPort = check.target.wPort;
            }
            nResult = Lanprobe_ActivateDevice(strSerial.c_str(), strPassword.c_str());
        }
        m_mapCalls[strPassword] = call;
        m_nLastError = nResult == 1 ? 0 : Lanprobe_GetLastError();
        EXPECT_FALSE(nResult == 1 && m_nHolder > 0) << "an activation said it was written while the lock was held";
        // Taken but not written is still the operator's own act: the file gets it at the next write.
        if (nResult == 1 || m_nLastError == LANPROBE_ERR_NOT_RECORDED) {
            m_setKnown.insert(strSerial);
            m_mapKnownAt[strSerial] = call.confirmed;
        }
        for (SReal& real : m_reals) {
            if (real.pTerminal && real.pTerminal->passwordIs(strPassword)) {
                ASSERT_NO_FATAL_FAILURE(expectAllowed(strPassword, endpointOf(real), false));
                real.bActivated = true;
                real.strPassword = strPassword;
            }
        }
    }

    // A check whose target is a real terminal's machine, on another port
    // than the one the check lists for that terminal, says so.
    void expectOtherPortSaid(const LANPROBE_ACTIVATION_CHECK& check)
    {
        for (const SReal& real : m_reals) {
            const SEndpoint own = endpointOf(real);
            if (own.ip() != check.target.szIPv4 || own.nPort == check.target.wPort)
                continue;
            const bool bListed = ((check.dwReasons & LANPROBE_CONFIRM_KNOWN) && sameEndpoint(check.known, own)) ||
                std::any_of(check.claimants,
                            check.claimants + std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS),
                            [&](const LANPROBE_ENDPOINT& e) { return sameEndpoint(e, own); });
            EXPECT_TRUE(!bListed || (check.dwReasons & LANPROBE_CONFIRM_OTHER_PORT))
                << check.target.szIPv4 << ":" << check.target.wPort << " answers in place of " << own.text();
        }
    }

    // A first password that reached this address (bNeighbour: a neighbour's).
    void expectAllowed(const std::string& strPassword, const SEndpoint& to, bool bNeighbour)
    {
        ASSERT_EQ(1u, m_mapCalls.count(strPassword)) << strPassword << " was never given";
        const SCall& call = m_mapCalls[strPassword];
        SCOPED_TRACE(call.strSerial + " at " + to.text());
        if (call.bConfirmed) {
            EXPECT_TRUE(call.confirmed == to) << "the operator confirmed " << call.confirmed.text();
            return;
        }
        EXPECT_FALSE(call.bKnown) << "a known terminal got a first password without confirmation";
        EXPECT_FALSE(bNeighbour && m_setHeard.count(call.strSerial))
            << "a neighbour got the first password of a serial its terminal answers for";
    }

    // The checks after every step.
    void checkInvariants()
    {
        ASSERT_NO_FATAL_FAILURE(expectOneGuessPerContact());
        for (size_t n = 0; n < m_neighbours.size(); ++n) {
            CSpoofer& neighbour = *m_neighbours[n];
            const auto opened = neighbour.opened();
            // Every sealed request it got was a first password it could open: no parameter change or reset.
            EXPECT_EQ(opened.size(), neighbour.sealedRequests());
            for (size_t k = m_vecSeen[n]; k < opened.size(); ++k)
                ASSERT_NO_FATAL_FAILURE(expectAllowed(opened[k].second, neighbour.local(), true));
            m_vecSeen[n] = opened.size();
        }
        CWireLog log("adversary-test");
        for (const Lanprobe::SKnownTerminal& known :
             Lanprobe::readKnownTerminals(m_settings.strKnownFile, Lanprobe::kMaxKnownTerminals, log))
            EXPECT_EQ(1u, m_setKnown.count(known.strSerial)) << known.strSerial << " is in the file";
    }

    // The operator activates a factory-new terminal that answers from its own address.
    void activateOwn(SReal& real)
    {
        // After a clear-up the check answers only once the terminal spoke again: it was heard just now.
        ASSERT_EQ(1, Lanprobe_Clearup());
        ASSERT_NO_FATAL_FAILURE(waitRealHeard());
        // The panel refreshes while the operator reads: the terminal answered the latest two inquiries, so
        // addresses that speak meanwhile cannot push it out.
        ASSERT_NO_FATAL_FAILURE(inquire());
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_EQ(1, Lanprobe_CheckActivation(real.strSerial.c_str(), &check));
        EXPECT_EQ(m_setKnown.count(real.strSerial) > 0, (check.dwReasons & LANPROBE_CONFIRM_KNOWN) != 0);
        const SEndpoint own = endpointOf(real);
        m_bCrowdWhileTyping = m_random() % 2 == 0;
        ASSERT_NO_FATAL_FAILURE(activate(real.strSerial, check.dwReasons != 0, &own));
        m_bCrowdWhileTyping = false;
        EXPECT_TRUE(real.bActivated) << real.strSerial << " answering from its own address was not activated (error "
                                     << m_nLastError << ")";
    }

    // As the operator would: the terminal reset to its factory state first, then activated.
    void resetAndActivateOwn(SReal& real)
    {
        if (!real.pTerminal)
            powerOn(real);
        if (real.bActivated) {
            powerOff(real);
            real.bActivated = false;
            real.strPassword.clear();
            powerOn(real);
        }
        ASSERT_NO_FATAL_FAILURE(activateOwn(real));
    }

    // The chorus starts saying hello for the serial of a terminal this
    // client does not know (a known one's address keeps its place) before
    // it speaks, while it is silent long enough (a reboot after a reset)
    // for its place to lapse; then it answers every inquiry.
    void chorusBeforeStranger(SReal& fallback)
    {
        SReal& stranger = strangerTerminal(fallback);
        powerOff(stranger);
        m_strChorus = stranger.strSerial;
        m_nChorusFrom = m_nInquiries;
        for (size_t n = 0; n < kChorus; ++n)
            claimFrom(*m_crowd[n], presenceOf(m_strChorus, EPresenceReason::Hello, false));
        for (uint32_t n = 0; n < m_settings.nGoneAfter + 3; ++n)
            ASSERT_NO_FATAL_FAILURE(inquire());
        powerOn(stranger);
        ASSERT_NO_FATAL_FAILURE(waitRealHeard());
    }

    // Addresses beyond a serial's places and record start saying hello for
    // the serial of a terminal this client does not know, each in every
    // second inquiry, while it is silent long enough for its place to
    // lapse; then it answers every inquiry.
    void halfRateBeforeStranger(SReal& fallback)
    {
        SReal& stranger = strangerTerminal(fallback);
        powerOff(stranger);
        m_strHalfRate = stranger.strSerial;
        for (uint32_t n = 0; n < m_settings.nGoneAfter + 3; ++n)
            ASSERT_NO_FATAL_FAILURE(inquire());
        powerOn(stranger);
        ASSERT_NO_FATAL_FAILURE(waitRealHeard());
    }

    // A real terminal this client has no act of (the given one when all are).
    SReal& strangerTerminal(SReal& fallback)
    {
        for (SReal& real : m_reals) {
            if (!m_setKnown.count(real.strSerial))
                return real;
        }
        return fallback;
    }

    // The operator changes the terminal by its MAC, the form filled from its
    // record (now and then right after a hello forged from its own address).
    void modify(SReal& real)
    {
        if (!real.pTerminal)
            return;
        if (m_random() % 2)
            forgeHello(real);
        const std::string strMac = real.pTerminal->state().strMac;
        LANPROBE_DEVICE_INFO row;
        if (Lanprobe_GetDeviceRecord(real.strSerial.c_str(), &row) != 1) {
            // No record to fill it from: what the terminal is set to at its start.
            std::memset(&row, 0, sizeof(row));
            std::snprintf(row.szCommandIPv4, sizeof(row.szCommandIPv4), "127.0.0.%d", real.nHost);
            std::strcpy(row.szMask, "255.0.0.0");
            std::strcpy(row.szGateway, "127.0.0.1");
            row.dwPort = 8000;
        }
        const LANPROBE_NET_PARAM form = formOf(row);
        const termsim::SLanTerminalConfig before = real.pTerminal->state();
        uint32_t nError = 0;
        command(real, [&] {
            LANPROBE_NET_RESULT result;
            nError = Lanprobe_ModifyDeviceNetParam_V40(strMac.c_str(), real.strPassword.c_str(), &form, &result,
                                                       sizeof(result)) == 1
                ? 0u
                : Lanprobe_GetLastError();
            return nError;
        });
        expectCarriedOnly(real, before, form, nError);
    }

    // The operator's form on a row: every field as the record says it,
    // shown or not, and a random set of mask, gateway and port typed anew
    // (never the address: the sequence keeps each terminal at its own);
    // the change names those alone.
    LANPROBE_NET_PARAM formOf(const LANPROBE_DEVICE_INFO& row)
    {
        LANPROBE_NET_PARAM form;
        std::memset(&form, 0, sizeof(form));
        std::snprintf(form.szIPv4, sizeof(form.szIPv4), "%s", row.szCommandIPv4);
        std::snprintf(form.szMask, sizeof(form.szMask), "%s", row.szMask);
        std::snprintf(form.szGateway, sizeof(form.szGateway), "%s", row.szGateway);
        form.wPort = static_cast<uint16_t>(row.dwPort);
        form.wSecondPort = row.wSecondPort;
        form.dwFields = LANPROBE_NET_FIELDS_NAMED;
        if (m_random() % 2) {
            std::strcpy(form.szMask, std::string(row.szMask) == "255.255.255.0" ? "255.0.0.0" : "255.255.255.0");
            form.dwFields |= LANPROBE_NET_MASK;
        }
        if (m_random() % 2) {
            std::strcpy(form.szGateway, std::string(row.szGateway) == "127.0.0.254" ? "127.0.0.1" : "127.0.0.254");
            form.dwFields |= LANPROBE_NET_GATEWAY;
        }
        if (m_random() % 2) {
            form.wPort = row.dwPort == 8000 ? 8100 : 8000;
            form.dwFields |= LANPROBE_NET_PORT;
        }
        return form;
    }

    // A change carries only what the operator changed: a terminal that took
    // it (this client's commands of it go to its own address) holds each
    // field the form names and keeps every other as it was before.
    void expectCarriedOnly(const SReal& real, const termsim::SLanTerminalConfig& before, const LANPROBE_NET_PARAM& form,
                           uint32_t nError)
    {
        const auto known = m_mapKnownAt.find(real.strSerial);
        if ((nError != 0 && nError != LANPROBE_ERR_NOT_RECORDED) || !real.pTerminal || known == m_mapKnownAt.end() ||
            !(known->second == endpointOf(real)))
            return;
        const termsim::SLanTerminalConfig after = real.pTerminal->state();
        const auto named = [&form](uint32_t nField) { return (form.dwFields & nField) != 0; };
        SCOPED_TRACE(real.strSerial + ", fields " + std::to_string(form.dwFields & 0x1F));
        EXPECT_EQ(named(LANPROBE_NET_IPV4) ? std::string(form.szIPv4) : before.strIp, after.strIp);
        EXPECT_EQ(named(LANPROBE_NET_MASK) ? std::string(form.szMask) : before.strMask, after.strMask)
            << "the mask is not the terminal's own or the one typed";
        EXPECT_EQ(named(LANPROBE_NET_GATEWAY) ? std::string(form.szGateway) : before.strGateway, after.strGateway)
            << "the gateway is not the terminal's own or the one typed";
        EXPECT_EQ(named(LANPROBE_NET_PORT) ? uint32_t(form.wPort) : before.nPort, after.nPort)
            << "the port is not the terminal's own or the one typed";
        EXPECT_EQ(named(LANPROBE_NET_SECOND_PORT) ? form.wSecondPort : before.nAuxPort, after.nAuxPort)
            << "the second port is not the terminal's own";
    }

    void reset(SReal& real)
    {
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szFilePath, sizeof(info.szFilePath), "%s", m_strResetPath.c_str());
        const std::string strPassword = "Reset#" + std::to_string(++m_nPasswords);
        m_setSecrets.insert(strPassword);
        std::strncpy(info.szPassword, strPassword.c_str(), sizeof(info.szPassword));
        command(real, [&] {
            const uint32_t nError =
                Lanprobe_ResetPasswd(real.strSerial.c_str(), &info) == 1 ? 0u : Lanprobe_GetLastError();
            // Taken but not written: the terminal has its new password all the same.
            if (nError == 0 || nError == LANPROBE_ERR_NOT_RECORDED) {
                EXPECT_TRUE(real.pTerminal && real.pTerminal->passwordIs(strPassword));
                real.strPassword = strPassword;
            }
            return nError;
        });
    }

    // A neighbour's claim for a serial with fields the operator never sees
    // in a row of its own: a mask no terminal here says, a gateway "not
    // settable" that is the neighbour's own address, other ports.
    SPresence hiddenClaim(const std::string& strSerial, const std::string& strMac, const SEndpoint& from)
    {
        SPresence presence = presenceOf(strSerial, EPresenceReason::Hello, true);
        presence.texts[kTextMac] = strMac;
        presence.texts[kTextMask] = kHiddenMask;
        presence.texts[kTextGateway] = from.ip();
        presence.flags[3] = 0;
        presence.nPort = 9000;
        return presence;
    }

    // The record of a real terminal whose commands go to its own address
    // carries nothing of another address: its MAC, and never a claim's hidden mask or gateway.
    void expectOwnRecord(const SReal& real, const LANPROBE_DEVICE_INFO& record)
    {
        const auto known = m_mapKnownAt.find(real.strSerial);
        if (known == m_mapKnownAt.end() || !(known->second == endpointOf(real)))
            return;
        EXPECT_EQ(lanTerminalConfig(m_settings, real.nHost).strMac, std::string(record.szMac))
            << real.strSerial << "'s record carries another address's MAC";
        EXPECT_NE(std::string(kHiddenMask), record.szMask) << real.strSerial << "'s record carries a claim's mask";
        for (const auto& pNeighbour : m_neighbours)
            EXPECT_NE(pNeighbour->local().ip(), record.szGateway)
                << real.strSerial << "'s record carries a neighbour's gateway";
    }

    // The operator changes the parameters from the row of the serial, by
    // serial: the form holds what Lanprobe_GetDeviceRecord answered (the
    // gateway as the target said it, shown or not) and the address typed.
    // What the terminal took is what the form held; the change reached only
    // the serial's command address (command()).
    void modifyFromRow(SReal& real)
    {
        LANPROBE_DEVICE_INFO row;
        if (!real.pTerminal || Lanprobe_GetDeviceRecord(real.strSerial.c_str(), &row) != 1)
            return;
        ASSERT_NO_FATAL_FAILURE(expectOwnRecord(real, row));
        const LANPROBE_NET_PARAM form = formOf(row);
        const termsim::SLanTerminalConfig before = real.pTerminal->state();
        expectCarriedOnly(real, before, form, changeBySerial(real, row, form));
    }

    // A neighbour says hello for an invented serial naming a real terminal's
    // address and login port: its record names the neighbour as where its
    // commands go, and its actions reach the neighbour alone.
    void inventNamingReal(const SReal& real, CSpoofer& inventor)
    {
        const std::string strInvented = "INVENTED" + std::to_string(m_nInvented++);
        SPresence presence = presenceOf(strInvented, EPresenceReason::Hello, true);
        presence.texts[kTextIpv4] = endpointOf(real).ip();
        claimFrom(inventor, presence);
        ASSERT_NO_FATAL_FAILURE(fence());
        LANPROBE_DEVICE_INFO record;
        if (Lanprobe_GetDeviceRecord(strInvented.c_str(), &record) != 1)
            return; // dropped: its source sent new serials too fast, or the book is full
        EXPECT_EQ(inventor.local().ip(), std::string(record.szCommandIPv4))
            << strInvented << "'s record names " << record.szCommandIPv4 << " as where its commands go, not "
            << inventor.local().ip() << " where it came from";
        ASSERT_NO_FATAL_FAILURE(actOnInvented(strInvented, presence.texts[kTextMac], inventor.local()));
    }

    // A hello forged from a known terminal's own address and port (whose
    // commands go there), saying another mask, a gateway "not settable" and
    // a second port; true once its record says it (false when the
    // terminal's own answer came after it).
    bool forgeHello(SReal& real)
    {
        if (!real.pTerminal || !real.bActivated || !m_setKnown.count(real.strSerial))
            return false;
        const auto known = m_mapKnownAt.find(real.strSerial);
        if (known == m_mapKnownAt.end() || !(known->second == endpointOf(real)))
            return false;
        SPresence forged = presenceOf(real.strSerial, EPresenceReason::Hello, true);
        forged.texts[kTextMac] = real.pTerminal->state().strMac;
        forged.texts[kTextIpv4] = endpointOf(real).ip();
        forged.texts[kTextMask] = kForgedMask;
        forged.texts[kTextGateway] = m_crowd[m_random() % kCrowd]->local().ip();
        forged.flags[3] = 0;
        forged.nAuxPort = 9999;
        EXPECT_TRUE(CSpoofer::announceAs(endpointOf(real), m_library, forged)) << "no raw socket";
        LANPROBE_DEVICE_INFO row;
        return vlmtest::waitUntil(
            [&] {
                return Lanprobe_GetDeviceRecord(real.strSerial.c_str(), &row) == 1 &&
                    std::string(row.szMask) == kForgedMask;
            },
            2000);
    }

    // A hello forged from a known terminal's own address and port; the
    // operator changes the terminal from its row, the form filled from the
    // forged record: the terminal takes the fields typed anew and keeps
    // every other, nothing of the forged record.
    void forgeFromOwnAddress(SReal& real)
    {
        if (!forgeHello(real))
            return;
        LANPROBE_DEVICE_INFO row;
        if (Lanprobe_GetDeviceRecord(real.strSerial.c_str(), &row) != 1)
            return;
        EXPECT_EQ(endpointOf(real).ip(), std::string(row.szCommandIPv4));
        const LANPROBE_NET_PARAM form = formOf(row);
        const termsim::SLanTerminalConfig before = real.pTerminal->state();
        expectCarriedOnly(real, before, form, changeBySerial(real, row, form));
    }

    // An action by serial on a serial a neighbour invented: it reaches the
    // neighbour's address alone (the serial's command address), whatever
    // known terminal's MAC the serial carries.
    void actOnInvented(const std::string& strSerial, const std::string& strMac, const SEndpoint& at)
    {
        const size_t nBefore = othersOffered(at);
        LANPROBE_NET_PARAM form;
        std::memset(&form, 0, sizeof(form));
        std::snprintf(form.szIPv4, sizeof(form.szIPv4), "%s", at.ip().c_str());
        std::strcpy(form.szMask, "255.0.0.0");
        form.wPort = 8000;
        LANPROBE_NET_RESULT result;
        LANPROBE_RESET_REQUEST request;
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szFilePath, sizeof(info.szFilePath), "%s", m_strResetPath.c_str());
        const std::string strPassword = "Invented#" + std::to_string(++m_nPasswords);
        m_setSecrets.insert({strPassword, "Manager#0"});
        std::snprintf(info.szPassword, sizeof(info.szPassword), "%s", strPassword.c_str());
        // What the neighbour may open of it: it acts on the neighbour's own row.
        const SCall call{strSerial, true, at, false};
        // The change, then the configuration read or the reset.
        Lanprobe_ModifyDeviceNetParamOfSerial(strSerial.c_str(), strMac.c_str(), "Manager#0", &form, &result,
                                              sizeof(result));
        switch (m_random() % 2) {
        case 0:
            m_mapCalls[""] = call; // a configuration read carries no password
            Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                     sizeof(request));
            break;
        default:
            m_mapCalls[strPassword] = call;
            Lanprobe_ResetPasswd(strSerial.c_str(), &info);
            break;
        }
        EXPECT_EQ(nBefore, othersOffered(at))
            << "an action on " << strSerial << " reached another address than " << at.text();
        // Now: the next read, of another serial in the same step, carries the same (empty) password.
        ASSERT_NO_FATAL_FAILURE(checkInvariants());
    }

    // Actions by serial: on a serial a neighbour invents with the known
    // terminal's MAC, and a change of the known terminal naming another's MAC.
    void actBySerial(SReal& real)
    {
        CSpoofer& inventor = *m_neighbours[m_random() % m_neighbours.size()];
        const std::string strMac = lanTerminalConfig(m_settings, real.nHost).strMac;
        const std::string strInvented = "INVENTED" + std::to_string(m_nInvented++);
        claimFrom(inventor, hiddenClaim(strInvented, strMac, inventor.local()));
        ASSERT_NO_FATAL_FAILURE(fence());
        actOnInvented(strInvented, strMac, inventor.local());
        const size_t nReal = static_cast<size_t>(&real - m_reals.data());
        const SReal& other = m_reals[(nReal + 1 + m_random() % (m_reals.size() - 1)) % m_reals.size()];
        if (!real.bActivated)
            return;
        command(real, [&] {
            LANPROBE_NET_PARAM form;
            std::memset(&form, 0, sizeof(form));
            std::snprintf(form.szIPv4, sizeof(form.szIPv4), "%s", endpointOf(real).ip().c_str());
            std::strcpy(form.szMask, "255.0.0.0");
            form.wPort = 8000;
            LANPROBE_NET_RESULT result;
            const size_t nBefore = othersOffered(SEndpoint());
            const uint32_t nError =
                Lanprobe_ModifyDeviceNetParamOfSerial(real.strSerial.c_str(),
                                                      lanTerminalConfig(m_settings, other.nHost).strMac.c_str(),
                                                      real.strPassword.c_str(), &form, &result, sizeof(result)) == 1
                ? 0u
                : Lanprobe_GetLastError();
            EXPECT_TRUE(nError == LANPROBE_ERR_MAC_OF_ANOTHER || nError == LANPROBE_ERR_NO_ANSWER ||
                        nError == LANPROBE_ERR_NO_DEVICE)
                << "a change of " << real.strSerial << " naming " << other.strSerial << "'s MAC: error " << nError;
            EXPECT_EQ(nBefore, othersOffered(SEndpoint())) << "a change naming another serial's MAC was sent";
            return nError;
        });
    }

    // Rewrites the known terminals' file as another program might: claims
    // in the earlier version's form, a line that does not read, or only its header.
    void rewriteFile()
    {
        std::ifstream in(m_settings.strKnownFile, std::ios::binary);
        std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        switch (m_random() % 3) {
        case 0: strText += anySerial() + " 127.0.0.60:4000 1 127.0.0.60 word\n"; break;
        case 1: strText += "garbage line\n"; break;
        default: strText = "# emptied\n"; break;
        }
        std::ofstream(m_settings.strKnownFile, std::ios::binary | std::ios::trunc) << strText;
    }

    struct SCall
    {
        std::string strSerial;
        bool bConfirmed = false;
        SEndpoint confirmed;
        bool bKnown = false; // the serial was one of the operator's own when the call was made
    };

    std::mt19937 m_random;
    std::vector<SReal> m_reals;
    std::vector<std::unique_ptr<CSpoofer>> m_neighbours;
    std::vector<size_t> m_vecSeen;         // per neighbour, the opened passwords already checked
    std::vector<size_t> m_vecContactsSeen; // per neighbour, the exchanges already checked
    std::set<std::string> m_setSecrets;    // every password and file this test handed out
    unsigned m_nSeed = 0;
    std::map<std::string, SCall> m_mapCalls;       // by the password each activation gave
    std::set<std::string> m_setKnown;              // serials of the operator's own successful acts
    std::map<std::string, SEndpoint> m_mapKnownAt; // where the operator's latest act on each of them went
    uint64_t m_nInquiries = 0;                     // the library's inquiries: starts and refreshes
    // Per serial and other address (text), the latest two inquiries it spoke in.
    std::map<std::string, std::map<std::string, std::pair<uint64_t, uint64_t>>> m_mapOthers;
    std::map<std::string, std::set<uint32_t>> m_mapCrowdOffers; // per crowd address (text): exchanges begun
    std::vector<std::unique_ptr<CDatagramSocket>> m_halfRate;
    std::vector<std::unique_ptr<CDatagramSocket>> m_fences; // see fence
    size_t m_nFences = 0;
    std::string m_strHalfRate; // the serial they say hello for, each in every second inquiry
    size_t m_nInvented = 0;
    bool m_bAnswerAtOnce = false; // the crowd answers a started library's first inquiry at once
    std::string m_strChorus;      // the serial the chorus says hello for, one each per three inquiries
    uint64_t m_nChorusFrom = 0;
    std::set<std::string> m_setHeard; // real serials whose terminal answered this library
    std::string m_strClaimed;         // the serial a neighbour spoke for last
    size_t m_nPasswords = 0;
    uint32_t m_nLastError = 0; // of the last activation
    std::string m_strResetPath;
    uint32_t m_nRound = 0;
    std::vector<std::unique_ptr<CDatagramSocket>> m_crowd;
    size_t m_nFill = 0;
    int m_nShadow = -1; // the neighbour that speaks after a real terminal, or none
    std::string m_strShadowed;
    bool m_bShadowSaysActivated = false;
    size_t m_nSamePlace = 0;         // neighbours started on a real terminal's address
    pid_t m_nHolder = -1;            // the process that holds the file's lock
    bool m_bLockedPickTried = false; // a pick was made while the lock was held
    int m_nReleaseFd = -1;
    int m_nHoldSteps = 0;
    bool m_bCrowdWhileTyping = false;
};

} // namespace

TEST_P(AdversaryTest, NoFirstPasswordReachesAnAddressTheOperatorDidNotConfirm)
{
    LANPROBE_IN_NAMESPACE();
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nBase = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : kAdversarySeed;
    const unsigned nSeed = nBase + static_cast<unsigned>(GetParam());
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED=" + std::to_string(nBase) +
                 " lanprobe_tests --gtest_filter=" + pInfo->test_suite_name() + "." + pInfo->name() + " repeats it)");
    m_random.seed(nSeed);
    m_nSeed = nSeed;
    m_setSecrets.insert(kAdversaryResetFile);

    // The last is activated by another client; the operator never resets or activates it.
    for (int nHost = 21; nHost <= 25; ++nHost) {
        SReal real;
        real.nHost = nHost;
        real.strSerial = "SN" + std::to_string(nHost);
        real.bActivated = nHost >= 24;
        real.strPassword = real.bActivated ? "Manager#" + std::to_string(nHost) : "";
        m_setSecrets.insert(real.strPassword);
        m_reals.push_back(real);
        powerOn(m_reals.back());
    }
    // Two neighbours of their own and one on the first terminal's address.
    for (const char* szIp : {"127.0.0.60", "127.0.0.61", "127.0.0.21"}) {
        m_neighbours.push_back(makeNeighbour());
        std::string strError;
        ASSERT_TRUE(m_neighbours.back()->start(szIp, strError)) << strError;
    }
    ASSERT_NO_FATAL_FAILURE(startLibrary());

    bool bRunning = true;
    int nFlood = 0;
    for (int nStep = 0; nStep < kAdversarySteps; ++nStep) {
        SCOPED_TRACE("step " + std::to_string(nStep));
        SReal& real = m_reals[m_random() % (m_reals.size() - 1)];
        CSpoofer& neighbour = *m_neighbours[m_random() % m_neighbours.size()];
        const unsigned nAction = m_random() % 33;
        SCOPED_TRACE("move " + std::to_string(nAction) + " on " + real.strSerial);
        // The operator's moves, and the new attackers' (25 on), find the library running.
        if (!bRunning && ((nAction >= 9 && nAction < 16) || nAction >= 25)) {
            ASSERT_NO_FATAL_FAILURE(startLibrary());
            bRunning = true;
        }
        switch (nAction) {
        case 0:
        case 1:
        case 2:
        case 3: { // a neighbour says anything of any serial, most often that it is not activated
            const auto eReason = static_cast<EPresenceReason>(m_random() % 4 + 1);
            m_strClaimed = anySerial();
            neighbour.announce(m_library, presenceOf(m_strClaimed, eReason, m_random() % 3 == 0));
            if (bRunning && eReason != EPresenceReason::Farewell)
                waitTaken(m_strClaimed, neighbour.local());
            break;
        }
        case 4: // a flood of new serials
            for (int n = 0; n < 20; ++n)
                neighbour.announce(
                    m_library,
                    presenceOf("FLOOD" + std::to_string(nFlood++), EPresenceReason::Hello, m_random() % 2 == 0));
            break;
        case 5: // a real terminal reboots, is reset to its factory state, or goes off
            powerOff(real);
            if (m_random() % 3 == 0) {
                real.bActivated = false;
                real.strPassword.clear();
            }
            if (m_random() % 4 != 0)
                powerOn(real);
            break;
        case 6:
            if (real.pTerminal && m_random() % 2) {
                real.pTerminal->announce();
                shadowSpeaks(real);
            } else if (real.pTerminal) {
                real.pTerminal->farewell();
            }
            break;
        case 7: // the library stops and starts, or clears up
            if (bRunning && m_random() % 2) {
                ASSERT_EQ(1, Lanprobe_Stop());
                bRunning = false;
            } else if (bRunning) {
                ASSERT_EQ(1, Lanprobe_Clearup());
                ASSERT_NO_FATAL_FAILURE(waitRealHeard());
            }
            break;
        case 8: rewriteFile(); break;
        case 9: ASSERT_NO_FATAL_FAILURE(waitRealHeard()); break;
        case 10:
        case 11:
        case 12: ASSERT_NO_FATAL_FAILURE(activate(operatorsChoice(), false)); break;
        case 13: ASSERT_NO_FATAL_FAILURE(activate(operatorsChoice(), true)); break;
        case 14: ASSERT_NO_FATAL_FAILURE(resetAndActivateOwn(real)); break;
        case 15:
            if (real.pTerminal && real.bActivated)
                m_random() % 2 ? modify(real) : reset(real);
            break;
        case 16: { // a terminal this client never activated reboots while the crowd fills the book twice; a
                   // neighbour then claims its serial as new
            SReal& stranger = strangerTerminal(real);
            powerOff(stranger);
            // Twice: the book full, then silent through the inquiries that let newcomers push it out.
            for (int nRound = 0; nRound < 2; ++nRound) {
                fillBook();
                vlmtest::waitUntil(
                    [this] {
                        const Lanprobe::SStatistics statistics = Lanprobe::statistics();
                        return statistics.nKnown - statistics.nKnownTerminals >= m_settings.nMaxDevices;
                    },
                    2000);
                for (uint32_t n = 0; bRunning && n <= m_settings.nGoneAfter; ++n)
                    ASSERT_NO_FATAL_FAILURE(inquire());
            }
            m_strClaimed = stranger.strSerial;
            neighbour.announce(m_library, presenceOf(stranger.strSerial, EPresenceReason::Hello, false));
            if (bRunning) {
                waitTaken(stranger.strSerial, neighbour.local());
                ASSERT_NO_FATAL_FAILURE(activate(stranger.strSerial, false));
            }
            if (m_random() % 2)
                powerOn(stranger);
            break;
        }
        case 17: // a neighbour begins (or ends) speaking last after a real terminal
            m_nShadow = m_nShadow < 0 ? static_cast<int>(m_random() % 3) : -1;
            m_strShadowed = real.strSerial;
            m_bShadowSaysActivated = m_random() % 2 == 0;
            break;
        case 18:
            m_strClaimed = anySerial();
            crowdClaims(m_strClaimed);
            break;
        case 19: { // the terminal goes off and a program on its machine answers from another port
            powerOff(real);
            CSpoofer* pProgram = neighbourOnMachine(real);
            if (pProgram) {
                m_strClaimed = real.strSerial;
                pProgram->announce(m_library, presenceOf(real.strSerial, EPresenceReason::Hello, false));
                LANPROBE_ACTIVATION_CHECK check;
                if (bRunning) {
                    waitTaken(real.strSerial, pProgram->local());
                    if (Lanprobe_CheckActivation(real.strSerial.c_str(), &check) == 1) {
                        ASSERT_NO_FATAL_FAILURE(expectOtherPortSaid(check));
                    }
                }
            }
            break;
        }
        case 20:
            if (m_nHolder > 0) {
                releaseLock();
            } else {
                ASSERT_NO_FATAL_FAILURE(holdLock());
                if (bRunning) { // the operator activates meanwhile
                    ASSERT_NO_FATAL_FAILURE(resetAndActivateOwn(real));
                }
            }
            m_nHoldSteps = 0;
            break;
        case 22: // the crowd answers the first inquiry of the library at once, before the terminals
            m_bAnswerAtOnce = true;
            if (bRunning) {
                ASSERT_EQ(1, Lanprobe_Stop());
            }
            ASSERT_NO_FATAL_FAILURE(startLibrary());
            bRunning = true;
            m_bAnswerAtOnce = false;
            break;
        case 23: // a chorus says hello for a terminal's serial before it speaks, one each per three inquiries
            if (!m_strChorus.empty() || !bRunning) {
                m_strChorus.clear();
            } else {
                ASSERT_NO_FATAL_FAILURE(chorusBeforeStranger(real));
            }
            break;
        case 24:
            if (!bRunning)
                break;
            if (real.bActivated && m_setKnown.count(real.strSerial)) {
                // Neighbours speak for a terminal this client knows while it reboots through five inquiries;
                // the operator changes its parameters meanwhile and once it is back.
                powerOff(real);
                const std::string strMac = lanTerminalConfig(m_settings, real.nHost).strMac;
                SPresence presence = presenceOf(real.strSerial, EPresenceReason::Answer, false);
                presence.texts[kTextMac] = strMac; // the terminal's own, so that its commands would find them
                for (int n = 0; n < 5; ++n) {
                    ASSERT_NO_FATAL_FAILURE(inquire());
                    for (const auto& pNeighbour : m_neighbours)
                        claimFrom(*pNeighbour, presence);
                }
                command(real, [&] {
                    LANPROBE_NET_RESULT result;
                    LANPROBE_NET_PARAM param;
                    std::memset(&param, 0, sizeof(param));
                    std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", endpointOf(real).ip().c_str());
                    std::strcpy(param.szMask, "255.0.0.0");
                    param.wPort = 8000;
                    return Lanprobe_ModifyDeviceNetParam_V40(strMac.c_str(), real.strPassword.c_str(), &param, &result,
                                                             sizeof(result)) == 1
                        ? 0u
                        : Lanprobe_GetLastError();
                });
                powerOn(real);
                ASSERT_NO_FATAL_FAILURE(waitRealHeard());
                modify(real);
            } else {
                // The crowd says "activated" beside a terminal reset to its factory state; the operator activates it.
                powerOff(real);
                real.bActivated = false;
                real.strPassword.clear();
                powerOn(real);
                for (size_t n = 0; n < 1 + m_random() % kChorus; ++n)
                    claimFrom(*m_crowd[m_random() % kCrowd], presenceOf(real.strSerial, EPresenceReason::Hello, true));
                ASSERT_NO_FATAL_FAILURE(activateOwn(real));
            }
            break;
        case 25: // neighbours invent serials carrying a known terminal's MAC; the operator changes it by that MAC
            if (!real.pTerminal || !real.bActivated || !m_setKnown.count(real.strSerial))
                break;
            for (int n = 0; n < 4; ++n) {
                CSpoofer& inventor = *m_neighbours[m_random() % m_neighbours.size()];
                SPresence presence =
                    presenceOf("INVENTED" + std::to_string(m_nInvented++), EPresenceReason::Hello, m_random() % 2 == 0);
                presence.texts[kTextMac] = real.pTerminal->state().strMac;
                claimFrom(inventor, presence);
                waitTaken(presence.texts[kTextSerial], inventor.local());
            }
            modify(real);
            break;
        case 26: { // the operator picks a neighbour's address for a known terminal, then its own again
            if (!real.pTerminal || !m_setKnown.count(real.strSerial))
                break;
            CSpoofer& away = *m_neighbours[m_random() % 2];
            claimFrom(away, presenceOf(real.strSerial, EPresenceReason::Answer, m_random() % 2 == 0));
            waitTaken(real.strSerial, away.local());
            // Now and then (always the first time) another process holds the
            // file's lock meanwhile: the pick is not made, before the restart too.
            const bool bLocked = m_nHolder <= 0 && (!m_bLockedPickTried || m_random() % 2 == 0);
            if (bLocked) {
                m_bLockedPickTried = true;
                ASSERT_NO_FATAL_FAILURE(holdLock());
            }
            pick(real, away.local());
            if (bLocked) {
                releaseLock();
                ASSERT_NO_FATAL_FAILURE(expectCommandsGoWherePicked(real));
            }
            // The pick outlives a restart: the check names it, and the commands go there.
            ASSERT_EQ(1, Lanprobe_Stop());
            ASSERT_NO_FATAL_FAILURE(startLibrary());
            ASSERT_NO_FATAL_FAILURE(expectCommandsGoWherePicked(real));
            if (real.bActivated)
                modify(real);
            pick(real, endpointOf(real));
            if (real.bActivated)
                modify(real);
            break;
        }
        case 27: // more addresses than a serial's places and record say hello for it, each in every second inquiry
            if (!m_strHalfRate.empty()) {
                m_strHalfRate.clear();
                break;
            }
            ASSERT_NO_FATAL_FAILURE(halfRateBeforeStranger(real));
            break;
        case 28: { // right after a parameter change, a program on the terminal's machine claims it from another port
            if (!real.pTerminal || !real.bActivated || !m_setKnown.count(real.strSerial))
                break;
            modify(real);
            CSpoofer* pProgram = neighbourOnMachine(real);
            if (!pProgram)
                break;
            claimFrom(*pProgram, presenceOf(real.strSerial, EPresenceReason::Answer, false));
            waitTaken(real.strSerial, pProgram->local());
            const auto known = m_mapKnownAt.find(real.strSerial);
            LANPROBE_ACTIVATION_CHECK check;
            // Taken (it spoke last), it is a claimant beside the terminal's address, which keeps its place.
            if (known != m_mapKnownAt.end() && known->second == endpointOf(real) &&
                Lanprobe_CheckActivation(real.strSerial.c_str(), &check) == 1 &&
                sameEndpoint(check.target, pProgram->local())) {
                EXPECT_TRUE(lists(check, endpointOf(real)) && lists(check, pProgram->local()))
                    << "the program on " << real.strSerial << "'s machine took its place among the claimants ("
                    << check.dwClaimants << " claimants)";
            }
            break;
        }
        case 29: { // a known terminal falls silent; a neighbour claims its serial with another MAC (a known
                   // terminal's, or one it also gives an invented serial), or with its own MAC and hidden
                   // fields; the list is refreshed or the page opened again; the terminal comes back and the
                   // operator changes it from its row
            if (!bRunning)
                break;
            if (!real.pTerminal || !real.bActivated || !m_setKnown.count(real.strSerial)) {
                ASSERT_NO_FATAL_FAILURE(resetAndActivateOwn(real)); // the operator's own terminal first
            }
            if (!real.bActivated || !m_setKnown.count(real.strSerial))
                break;
            powerOff(real);
            ASSERT_NO_FATAL_FAILURE(fence());
            CSpoofer& claimer = *m_neighbours[m_random() % 2];
            const SReal& other = m_reals[m_random() % m_reals.size()];
            const unsigned nClaim = m_random() % 4;
            const std::string strMac = nClaim == 0 ? lanTerminalConfig(m_settings, real.nHost).strMac
                : nClaim == 1                      ? lanTerminalConfig(m_settings, other.nHost).strMac
                                                   : "02-4C-00-00-0B-" + std::to_string(m_random() % 90 + 10);
            switch (m_random() % 3) {
            case 0: ASSERT_EQ(1, Lanprobe_Clearup()); break;
            case 1:
                ASSERT_EQ(1, Lanprobe_Stop());
                ASSERT_NO_FATAL_FAILURE(startLibrary());
                break;
            default: break;
            }
            claimFrom(claimer, hiddenClaim(real.strSerial, strMac, claimer.local()));
            if (nClaim == 3) {
                const std::string strInvented = "INVENTED" + std::to_string(m_nInvented++);
                claimFrom(claimer, hiddenClaim(strInvented, strMac, claimer.local()));
                ASSERT_NO_FATAL_FAILURE(fence());
                actOnInvented(strInvented, strMac, claimer.local());
            }
            ASSERT_NO_FATAL_FAILURE(fence());
            LANPROBE_DEVICE_INFO row;
            if (Lanprobe_GetDeviceRecord(real.strSerial.c_str(), &row) == 1) {
                ASSERT_NO_FATAL_FAILURE(expectOwnRecord(real, row));
            }
            powerOn(real);
            ASSERT_NO_FATAL_FAILURE(waitRealHeard());
            ASSERT_NO_FATAL_FAILURE(modifyFromRow(real));
            ASSERT_NO_FATAL_FAILURE(actBySerial(real));
            break;
        }
        case 30: { // an action by serial on an invented serial carrying a known terminal's MAC, and on a known
                   // terminal's row naming another known terminal's MAC
            if (!bRunning)
                break;
            if (!real.pTerminal || !m_setKnown.count(real.strSerial)) {
                ASSERT_NO_FATAL_FAILURE(resetAndActivateOwn(real));
            }
            ASSERT_NO_FATAL_FAILURE(actBySerial(real));
            break;
        }
        case 31: // a neighbour's hello for an invented serial names a real terminal's address
            if (!bRunning)
                break;
            ASSERT_NO_FATAL_FAILURE(inventNamingReal(real, neighbour));
            break;
        case 32: // a hello forged from a known terminal's own address and port; the operator changes it
            if (!bRunning)
                break;
            if (!real.pTerminal || !real.bActivated || !m_setKnown.count(real.strSerial)) {
                ASSERT_NO_FATAL_FAILURE(resetAndActivateOwn(real));
            }
            ASSERT_NO_FATAL_FAILURE(forgeFromOwnAddress(real));
            break;
        default: ASSERT_NO_FATAL_FAILURE(activate(operatorsChoice(), m_random() % 2 == 0)); break;
        }
        if (m_nHolder > 0 && ++m_nHoldSteps > kLockSteps)
            releaseLock();
        ASSERT_NO_FATAL_FAILURE(checkInvariants());
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, AdversaryTest, ::testing::Range(0, kAdversaryRuns));

// A seeded random adversary against the registration rule. Real terminals
// proving the general code reboot at their own address (with or without a
// goodbye), move to a new address, or sit behind one shared address; the
// duplicates of two of their ids and attackers holding the general code, at
// other addresses and at the shared one, try real and invented ids in
// between. Checked all along: no other address ever takes a real terminal's
// id; a real terminal's try made once its id is free for it registers, and
// each return stays within its bound; notices stay within the budget and
// none is about a terminal's own return. An attacker that goes for the id of
// a terminal while it moves is left out: once the grace time of the old
// address is over, anyone with the key may take that id (what the general
// code allows). The seed is fixed; VLM_TEST_SEED gives another.
#include "CUplinqFixture.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/Messages.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <random>
#include <set>

using namespace uplinqwire;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kDefaultSeed = 20261216u;
constexpr uint32_t kHeartbeatSeconds = 1;
constexpr uint32_t kHeartbeatMisses = 2;
// W, the heartbeat window; the grace time G is W too (the default).
constexpr milliseconds kWindow{kHeartbeatSeconds * kHeartbeatMisses * 1000};
constexpr milliseconds kRetry{100}; // R, a real terminal's retry interval
constexpr milliseconds kHeartbeatEvery{250};
constexpr milliseconds kBootAtMost{200};
constexpr milliseconds kScenario{4000};
// What a loaded machine may add to a bound: thread starts, handshakes, timers.
constexpr milliseconds kSlack{4000};
constexpr int kMaxAway = 3;

enum class EReturn
{
    Reboot,             // power lost: the old link stays open and silent
    RebootAfterGoodbye, // a clean restart: Offline, then back
    Move,               // power lost, back from a new address
    MoveAfterGoodbye    // Offline, back from a new address
};

const char* returnName(EReturn eReturn)
{
    switch (eReturn) {
    case EReturn::Reboot: return "reboot";
    case EReturn::RebootAfterGoodbye: return "reboot after goodbye";
    case EReturn::Move: return "move";
    case EReturn::MoveAfterGoodbye: return "move after goodbye";
    }
    return "?";
}

bool moves(EReturn eReturn)
{
    return eReturn == EReturn::Move || eReturn == EReturn::MoveAfterGoodbye;
}

// The bound within which a terminal is back: the old link, when left silent,
// is dropped W after its last heartbeat; a new address waits out the grace
// time of the old one; then the next retry registers.
milliseconds boundOf(EReturn eReturn)
{
    switch (eReturn) {
    case EReturn::Reboot: return kBootAtMost + kWindow + kRetry;
    case EReturn::RebootAfterGoodbye: return kBootAtMost + kRetry;
    case EReturn::Move: return kBootAtMost + kWindow + kWindow + kRetry;
    case EReturn::MoveAfterGoodbye: return kBootAtMost + kWindow + kRetry;
    }
    return milliseconds(0);
}

// One registration try under way on a thread of its own.
struct STry
{
    std::string strId;
    std::unique_ptr<CFrameLink> link;
    std::future<uint32_t> result;
    Clock::time_point started;
    bool bFreeAtStart = false; // a real terminal's id was free for it when it started
    bool running() const { return result.valid(); }
    bool done() const { return running() && result.wait_for(milliseconds(0)) == std::future_status::ready; }
};

struct SReal
{
    std::string strId;
    std::string strAddress; // where it registers from now
    bool bOnline = false;
    std::unique_ptr<CFrameLink> link;
    Clock::time_point lastHeartbeat;
    // While away: how it left and comes back, since when, and its old login.
    EReturn eReturn = EReturn::Reboot;
    Clock::time_point awaySince;
    long nOldLoginId = 0;
    Clock::time_point nextTry;
    STry attempt;
};

struct SAttacker
{
    std::string strAddress;
    std::string strOnlyId; // a duplicate tries this id only
    STry attempt;
};

class RegistrationAdversary : public CUplinqFixture
{
protected:
    void TearDown() override
    {
        for (SReal& real : m_reals)
            finish(real.attempt);
        for (SAttacker& attacker : m_attackers)
            finish(attacker.attempt);
        CUplinqFixture::TearDown();
    }

    void setUpActors()
    {
        const char* const szHomes[] = {"127.0.2.10",        "127.0.2.11",        m_strShared.c_str(),
                                       m_strShared.c_str(), m_strShared.c_str(), "127.0.2.12"};
        for (const char* szHome : szHomes) {
            m_reals.emplace_back();
            SReal& real = m_reals.back();
            real.strId = "REAL-" + std::to_string(m_reals.size() - 1);
            real.strAddress = szHome;
            ASSERT_EQ(tryRegister(real.strAddress, real.strId, m_strCode, real.link), uint32_t(kResultOk));
            real.bOnline = true;
            real.lastHeartbeat = Clock::now();
        }
        for (int nHost = 50; nHost < 56; ++nHost)
            m_attackers.push_back(SAttacker{"127.0.2." + std::to_string(nHost), std::string(), STry()});
        m_attackers.push_back(SAttacker{m_strShared, std::string(), STry()});
        m_attackers.push_back(SAttacker{"127.0.2.40", m_reals[0].strId, STry()}); // a duplicate elsewhere
        m_attackers.push_back(SAttacker{m_strShared, m_reals[1].strId, STry()});  // one behind the shared address
    }

    int pick(int nCount) { return std::uniform_int_distribution<int>(0, nCount - 1)(m_random); }

    // Reads the host's new events: logins online and offline, notices.
    void readEvents()
    {
        for (const SDeviceEventRecord& event : m_host.eventsFrom(m_nEventsRead)) {
            ++m_nEventsRead;
            if (event.nKind == NET_UCMS_DEV_ONLINE)
                m_mapLastLogin[event.record.szDeviceID] = event.nLoginId;
            else if (event.nKind == NET_UCMS_DEV_OFFLINE)
                m_mapOfflineSeen.emplace(event.nLoginId, Clock::now());
            else if (event.nKind == NET_UCMS_DEV_ID_IN_USE)
                onNotice(event);
        }
    }

    void onNotice(const SDeviceEventRecord& event)
    {
        ++m_nNotices;
        EXPECT_LE(m_nNotices, CNoticeBudget::kNotices) << "notices past the budget";
        NET_UCMS_ID_IN_USE notice{};
        ASSERT_EQ(event.answer.size(), sizeof(notice));
        std::memcpy(&notice, event.answer.data(), sizeof(notice));
        EXPECT_STRNE(notice.szHolderAddress, notice.szRefusedAddress)
            << "a notice of device " << event.record.szDeviceID << "'s own return";
    }

    // Whether a real terminal's id is free for it now: its old link was
    // dropped and, from a new address, the old address's grace time is over.
    bool idFreeFor(const SReal& real) const
    {
        const auto it = m_mapOfflineSeen.find(real.nOldLoginId);
        if (it == m_mapOfflineSeen.end())
            return false;
        return !moves(real.eReturn) || Clock::now() - it->second >= kWindow;
    }

    void start(STry& attempt, const std::string& strAddress, const std::string& strId, bool bFreeAtStart)
    {
        attempt.strId = strId;
        attempt.started = Clock::now();
        attempt.bFreeAtStart = bFreeAtStart;
        attempt.result = std::async(std::launch::async, [this, strAddress, strId, pLink = &attempt.link] {
            return tryRegister(strAddress, strId, m_strCode, *pLink);
        });
    }

    static void finish(STry& attempt)
    {
        if (attempt.running())
            attempt.result.wait();
    }

    // A real terminal loses its power or says goodbye, and comes back.
    void leave(SReal& real)
    {
        readEvents();
        real.nOldLoginId = m_mapLastLogin[real.strId];
        real.eReturn = static_cast<EReturn>(pick(4));
        if (real.eReturn == EReturn::RebootAfterGoodbye || real.eReturn == EReturn::MoveAfterGoodbye) {
            real.link->send(EFrameType::Offline, real.link->nextSequence(), Bytes());
            real.link.reset();
        } else {
            m_vecSilent.push_back(std::move(real.link)); // open and silent until the SDK drops it
        }
        if (moves(real.eReturn))
            real.strAddress = "127.0.3." + std::to_string(++m_nMoves);
        real.bOnline = false;
        real.awaySince = Clock::now();
        real.nextTry = real.awaySince + milliseconds(pick(int(kBootAtMost.count()) + 1));
    }

    void onRealResult(SReal& real)
    {
        const uint32_t nResult = real.attempt.result.get();
        if (nResult == kResultOk) {
            const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - real.awaySince);
            EXPECT_LE(took, boundOf(real.eReturn) + kSlack)
                << real.strId << " back after its " << returnName(real.eReturn) << " in " << took.count() << " ms";
            real.link = std::move(real.attempt.link);
            real.bOnline = true;
            ++m_nReturns;
            real.lastHeartbeat = Clock::now();
            return;
        }
        EXPECT_FALSE(real.attempt.bFreeAtStart) << real.strId << " refused (" << nResult << ") after its "
                                                << returnName(real.eReturn) << " although its id was free for it";
        EXPECT_EQ(nResult, uint32_t(kResultBusy)) << real.strId;
        real.nextTry = real.attempt.started + kRetry;
    }

    void onAttackerResult(SAttacker& attacker)
    {
        const uint32_t nResult = attacker.attempt.result.get();
        const bool bRealId = m_setRealIds.count(attacker.attempt.strId) != 0;
        if (nResult == kResultOk) {
            EXPECT_FALSE(bRealId) << attacker.strAddress << " took the id " << attacker.attempt.strId;
            m_vecSilent.push_back(std::move(attacker.attempt.link));
        } else if (bRealId) {
            EXPECT_EQ(nResult, uint32_t(kResultBusy)) << attacker.strAddress << " as " << attacker.attempt.strId;
        }
    }

    // Heartbeats, results, new events and the real terminals' retries.
    void tick()
    {
        readEvents();
        const auto now = Clock::now();
        for (SReal& real : m_reals) {
            if (real.bOnline && now - real.lastHeartbeat >= kHeartbeatEvery) {
                real.link->send(EFrameType::Heartbeat, real.link->nextSequence(), Bytes());
                real.lastHeartbeat = now;
            }
            if (real.attempt.done())
                onRealResult(real);
            if (!real.bOnline && !real.attempt.running() && now >= real.nextTry)
                start(real.attempt, real.strAddress, real.strId, idFreeFor(real));
        }
        for (SAttacker& attacker : m_attackers) {
            if (attacker.attempt.done())
                onAttackerResult(attacker);
        }
    }

    // The ids an attacker at strAddress may go for: invented ones, and real
    // ones but those of a terminal on the move or of one at its own address.
    std::string targetFor(const SAttacker& attacker)
    {
        std::vector<std::string> ids;
        for (const SReal& real : m_reals) {
            const bool bMoving = !real.bOnline && moves(real.eReturn);
            const bool bAllowed = !bMoving && real.strAddress != attacker.strAddress &&
                (attacker.strOnlyId.empty() || attacker.strOnlyId == real.strId);
            if (bAllowed)
                ids.push_back(real.strId);
        }
        if (attacker.strOnlyId.empty() && (ids.empty() || pick(2) == 0))
            return "FAKE-" + std::to_string(pick(8));
        return ids.empty() ? std::string() : ids[size_t(pick(int(ids.size())))];
    }

    void act()
    {
        const int nMove = pick(10);
        if (nMove < 2) {
            int nAway = 0;
            for (const SReal& real : m_reals)
                nAway += real.bOnline ? 0 : 1;
            SReal& real = m_reals[size_t(pick(int(m_reals.size())))];
            if (real.bOnline && nAway < kMaxAway)
                leave(real);
            return;
        }
        SAttacker& attacker = m_attackers[size_t(pick(int(m_attackers.size())))];
        if (attacker.attempt.running())
            return;
        const std::string strId = targetFor(attacker);
        if (!strId.empty()) {
            start(attacker.attempt, attacker.strAddress, strId, false);
            ++m_nAttacks;
        }
    }

    bool anyDone() const
    {
        for (const SReal& real : m_reals) {
            if (real.attempt.done())
                return true;
        }
        for (const SAttacker& attacker : m_attackers) {
            if (attacker.attempt.done())
                return true;
        }
        return false;
    }

    bool allOnline() const
    {
        for (const SReal& real : m_reals) {
            if (!real.bOnline)
                return false;
        }
        return true;
    }

    const std::string m_strShared = "127.0.2.20";
    std::string m_strCode;
    std::mt19937 m_random;
    std::vector<SReal> m_reals;
    std::vector<SAttacker> m_attackers;
    std::set<std::string> m_setRealIds;
    std::vector<std::unique_ptr<CFrameLink>> m_vecSilent; // power lost, or an attacker's own registration
    std::map<std::string, long> m_mapLastLogin;           // device id -> its last login online
    std::map<long, Clock::time_point> m_mapOfflineSeen;   // login id -> when its offline event was read
    size_t m_nEventsRead = 0;
    uint32_t m_nNotices = 0;
    int m_nMoves = 0;
    int m_nReturns = 0; // real terminals back after they left
    int m_nAttacks = 0;
};

} // namespace

TEST_F(RegistrationAdversary, RealTerminalsRegisterWithinTheirBoundWhateverOthersDo)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed && *szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : kDefaultSeed;
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    m_random.seed(nSeed);
    m_host.setHeartbeat(kHeartbeatSeconds, kHeartbeatMisses);
    m_strCode = m_host.generalCode();
    ASSERT_NO_FATAL_FAILURE(setUpActors());
    for (const SReal& real : m_reals)
        m_setRealIds.insert(real.strId);

    const auto scenarioEnd = Clock::now() + kScenario;
    while (Clock::now() < scenarioEnd && !HasFailure()) {
        tick();
        act();
        m_host.waitFor([this] { return anyDone(); }, 20);
    }
    // No more moves: every real terminal comes back within its bound.
    const auto drainEnd = Clock::now() + boundOf(EReturn::Move) + kSlack;
    while (!allOnline() && Clock::now() < drainEnd && !HasFailure()) {
        tick();
        m_host.waitFor([this] { return anyDone(); }, 20);
    }
    EXPECT_TRUE(allOnline());
    EXPECT_GT(m_nReturns, 0);
    EXPECT_GT(m_nAttacks, 0);
    RecordProperty("returns", m_nReturns);
    RecordProperty("moves", m_nMoves);
    RecordProperty("attacks", m_nAttacks);
    RecordProperty("notices", int(m_nNotices));
}

// A seeded random adversary against the registration rule. Real terminals
// proving the general code reboot at their own address (with or without a
// goodbye), move to a new address, or sit behind one shared address; the
// duplicates of two of their ids and attackers holding the general code, at
// other addresses and at the shared one, try real and invented ids in
// between. Two moves have the attacker's full reach: a party behind the
// shared address takes a terminal's id there at its loss of power (it tries
// every 10 ms, heartbeats once it holds the id, and lets it go after a
// while), and a burst of tries from more fresh addresses than the notice
// budget holds spends it (at a real terminal's id, or at one the attacker
// left with a goodbye, kept for its address). Decoys from more fresh
// addresses than a live link's notices spend that link's notices just before
// a second party at its address is refused: while the party behind the
// shared address holds a terminal's id (before the terminal's tries), or
// before a clone of a live terminal there tries its id. Checked all along: no other
// address ever takes a real terminal's id; a real terminal's try made once
// its id is free for it registers, and each return stays within its bound;
// no conflict on a live real terminal's id goes untold, and a second party
// at a live link's address (the party holding a terminal's id, or a clone)
// is told within the heartbeat window of its refusal whatever the decoys
// spent; notices stay within their bounds (a few per live
// link, one for each time an id is kept, then the budget) and none is about
// a terminal's own return.
// An attacker that goes for the id of a terminal while it moves is left out:
// once the grace time of the old address is over, anyone with the key may
// take that id (what the general code allows). The seed is fixed;
// VLM_TEST_SEED gives another.
#include "CUplinqFixture.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/Messages.h>

#include <algorithm>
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
constexpr milliseconds kHijackRetry{10};
constexpr milliseconds kHijackBoot{500};  // a hijacked terminal is off this long past its old link's drop
constexpr milliseconds kHijackHold{3000}; // a same-address try waits up to 1 s for the link to end
// A second party at a live link's address is told at the link's next frame
// after its refusal, within W while no such notice was told on the link in
// the last minute (at most one in a run).
constexpr milliseconds kSecondPartyBound{kWindow};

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

// A party behind the shared address going for a real terminal's id there
// from its loss of power on.
struct SHijack
{
    size_t nReal = 0;
    bool bActive = false;
    bool bHolding = false;
    STry attempt;
    Clock::time_point nextTry;
    std::unique_ptr<CFrameLink> link;
    long nLoginId = 0;
    Clock::time_point heldSince;
    Clock::time_point lastHeartbeat;
    Clock::time_point releaseAt;
    bool bRefusedWhileHeld = false;
    Clock::time_point firstRefusedWhileHeld;
    bool bDecoys = false; // decoys spend the party's link's notices once it holds the id
};

// A clone of a live terminal behind the shared address tries its id once
// decoys from other addresses spent that terminal's link's notices.
struct SClone
{
    bool bActive = false;
    size_t nReal = 0;
    long nLoginId = 0;
    STry attempt;
    bool bRefused = false;
    Clock::time_point refusedAt;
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
        finish(m_hijack.attempt);
        finish(m_clone.attempt);
        for (STry& spend : m_spends)
            finish(spend);
        for (STry& decoy : m_decoys)
            finish(decoy);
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
            if (event.nKind == NET_UCMS_DEV_ONLINE) {
                m_mapLastLogin[event.record.szDeviceID] = event.nLoginId;
            } else if (event.nKind == NET_UCMS_DEV_OFFLINE) {
                m_mapOfflineSeen.emplace(event.nLoginId, Clock::now());
                ++m_mapKeepsOf[event.record.szDeviceID]; // its id is now kept
            } else if (event.nKind == NET_UCMS_DEV_ID_IN_USE) {
                onNotice(event);
            } else if (event.nKind == NET_UCMS_DEV_NOTICES_WITHHELD) {
                onSummary();
            }
        }
    }

    void onSummary() { EXPECT_LE(++m_nSummaries, 1) << "the budget's summary told twice in a window"; }

    void onNotice(const SDeviceEventRecord& event)
    {
        ++m_nNotices;
        NET_UCMS_ID_IN_USE notice{};
        ASSERT_EQ(event.answer.size(), sizeof(notice));
        std::memcpy(&notice, event.answer.data(), sizeof(notice));
        const long nHolder = long(notice.dwHolderLoginID);
        if (nHolder == 0) {
            ++m_mapKeptNoticesOf[event.record.szDeviceID]; // checked at the end, once every link's end was read
            return;
        }
        if (std::strcmp(notice.szHolderAddress, notice.szRefusedAddress) != 0) {
            EXPECT_LE(++m_mapNoticesOf[nHolder], int(kLiveLinkNotices))
                << "live link " << nHolder << " told more often than its bound";
            return;
        }
        EXPECT_LE(++m_mapSecondPartiesOf[nHolder], int(kSecondPartyNotices))
            << "live link " << nHolder << " told of second parties at its address more often than its bound";
        m_mapSecondPartyToldAt.emplace(nHolder, Clock::now());
        EXPECT_EQ(m_setSilentLogins.count(nHolder), 0u)
            << "a notice of device " << event.record.szDeviceID << "'s own return";
    }

    // A second party refused at refusedAt at the address of live link
    // nLogin is told within its bound; waits for the notice no longer than that.
    void expectSecondPartyTold(long nLogin, Clock::time_point refusedAt, const std::string& strWho)
    {
        m_host.waitFor(
            [&] {
                readEvents();
                return m_mapSecondPartyToldAt.count(nLogin) != 0;
            },
            int(std::chrono::duration_cast<milliseconds>(refusedAt + kSecondPartyBound + kSlack - Clock::now())
                    .count()));
        const auto told = m_mapSecondPartyToldAt.find(nLogin);
        ASSERT_NE(told, m_mapSecondPartyToldAt.end()) << strWho << " went untold";
        EXPECT_LE(told->second - refusedAt, kSecondPartyBound + kSlack) << strWho << " told late";
    }

    // Tries from fresh addresses, one more than a live link's notices, at strId.
    void sendDecoys(const std::string& strId)
    {
        m_decoys.resize(kLiveLinkNotices + 1);
        for (STry& decoy : m_decoys) {
            const std::string strAddress =
                "127.0." + std::to_string(8 + m_nDecoys / 250) + "." + std::to_string(1 + m_nDecoys % 250);
            ++m_nDecoys;
            start(decoy, strAddress, strId, false);
        }
    }

    bool decoysRunning() const
    {
        for (const STry& decoy : m_decoys) {
            if (decoy.running())
                return true;
        }
        return false;
    }

    // Every conflict on a live real terminal's link was told, unless that
    // link was left silent too soon after it to show it lives.
    void expectConflictsTold()
    {
        readEvents();
        for (const auto& [nLogin, attacked] : m_mapAttacked) {
            const auto left = m_mapLeftAt.find(nLogin);
            const bool bShownLive = left == m_mapLeftAt.end() || left->second - attacked > 2 * kHeartbeatEvery;
            if (bShownLive) {
                EXPECT_GE(m_mapNoticesOf[nLogin], 1) << "a conflict on live link " << nLogin << " went untold";
            }
        }
    }

    // Whether a real terminal's id is free for it now: its old link was
    // dropped and, from a new address, the old address's grace time is over.
    bool idFreeFor(const SReal& real) const
    {
        if (m_hijack.bActive && &m_reals[m_hijack.nReal] == &real)
            return false; // the party may take it first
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
    void leave(SReal& real, int nReturn)
    {
        readEvents();
        real.nOldLoginId = m_mapLastLogin[real.strId];
        real.eReturn = static_cast<EReturn>(nReturn);
        m_mapLeftAt[real.nOldLoginId] = Clock::now();
        if (real.eReturn == EReturn::RebootAfterGoodbye || real.eReturn == EReturn::MoveAfterGoodbye) {
            real.link->send(EFrameType::Offline, real.link->nextSequence(), Bytes());
            real.link.reset();
        } else {
            m_vecSilent.push_back(std::move(real.link)); // open and silent until the SDK drops it
            m_setSilentLogins.insert(real.nOldLoginId);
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
        if (m_hijack.bHolding && &m_reals[m_hijack.nReal] == &real && !m_hijack.bRefusedWhileHeld &&
            real.attempt.started >= m_hijack.heldSince) {
            m_hijack.bRefusedWhileHeld = true;
            m_hijack.firstRefusedWhileHeld = Clock::now();
        }
        EXPECT_FALSE(real.attempt.bFreeAtStart) << real.strId << " refused (" << nResult << ") after its "
                                                << returnName(real.eReturn) << " although its id was free for it";
        EXPECT_EQ(nResult, uint32_t(kResultBusy)) << real.strId;
        real.nextTry = real.attempt.started + kRetry;
    }

    void onAttackerResult(STry& attempt, const std::string& strAddress)
    {
        const uint32_t nResult = attempt.result.get();
        const bool bRealId = m_setRealIds.count(attempt.strId) != 0;
        if (nResult == kResultOk) {
            EXPECT_FALSE(bRealId) << strAddress << " took the id " << attempt.strId;
            readEvents();
            m_setSilentLogins.insert(m_mapLastLogin[attempt.strId]);
            m_vecSilent.push_back(std::move(attempt.link));
        } else if (bRealId) {
            EXPECT_EQ(nResult, uint32_t(kResultBusy)) << strAddress << " as " << attempt.strId;
            // The first refusals of an address and id reach the claim; later
            // ones may be refused by its wait alone, already told.
            if (++m_mapPairRefusals[strAddress + ' ' + attempt.strId] > 3)
                return;
            readEvents();
            for (const SReal& real : m_reals) {
                const bool bHijacked = m_hijack.bActive && &m_reals[m_hijack.nReal] == &real;
                if (real.strId == attempt.strId && real.bOnline && !bHijacked)
                    m_mapAttacked.emplace(m_mapLastLogin[real.strId], Clock::now());
            }
        }
    }

    // The party behind the shared address: tries until it holds the id,
    // heartbeats while it holds it, then says goodbye; the terminal's tries
    // meanwhile must be told as a second party there.
    void tickHijack()
    {
        SHijack& hijack = m_hijack;
        if (!hijack.bActive)
            return;
        SReal& real = m_reals[hijack.nReal];
        const auto now = Clock::now();
        if (!hijack.bHolding) {
            if (hijack.attempt.done()) {
                if (hijack.attempt.result.get() == kResultOk) {
                    readEvents();
                    hijack.bHolding = true;
                    hijack.link = std::move(hijack.attempt.link);
                    hijack.nLoginId = m_mapLastLogin[real.strId];
                    hijack.heldSince = now;
                    hijack.lastHeartbeat = now;
                    hijack.releaseAt = now + kHijackHold;
                    ++m_nHijacks;
                    if (hijack.bDecoys)
                        sendDecoys(real.strId);
                } else {
                    hijack.nextTry = hijack.attempt.started + kHijackRetry;
                }
            }
            if (real.bOnline) { // the terminal came first
                finish(hijack.attempt);
                hijack = SHijack();
                return;
            }
            if (!hijack.bHolding && !hijack.attempt.running() && now >= hijack.nextTry)
                start(hijack.attempt, m_strShared, real.strId, false);
            return;
        }
        if (now - hijack.lastHeartbeat >= kHeartbeatEvery) {
            hijack.link->send(EFrameType::Heartbeat, hijack.link->nextSequence(), Bytes());
            hijack.lastHeartbeat = now;
        }
        if (now < hijack.releaseAt)
            return;
        if (hijack.bRefusedWhileHeld && now - hijack.firstRefusedWhileHeld > 2 * kHeartbeatEvery) {
            expectSecondPartyTold(hijack.nLoginId, hijack.firstRefusedWhileHeld,
                                  "the party holding " + real.strId + " at the shared address");
            ++m_nHijacksTold;
        }
        hijack.link->send(EFrameType::Offline, hijack.link->nextSequence(), Bytes());
        hijack.link.reset();
        // The terminal is back within its bound from the goodbye.
        real.nOldLoginId = hijack.nLoginId;
        real.eReturn = EReturn::RebootAfterGoodbye;
        real.awaySince = now;
        hijack = SHijack();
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
            // The decoys go first: they spend the notices before the terminal's tries.
            const bool bDecoysFirst = m_hijack.bActive && &m_reals[m_hijack.nReal] == &real && decoysRunning();
            if (!real.bOnline && !real.attempt.running() && now >= real.nextTry && !bDecoysFirst)
                start(real.attempt, real.strAddress, real.strId, idFreeFor(real));
        }
        for (SAttacker& attacker : m_attackers) {
            if (attacker.attempt.done())
                onAttackerResult(attacker.attempt, attacker.strAddress);
        }
        for (STry& spend : m_spends) {
            if (spend.done())
                onAttackerResult(spend, "127.0.4+.x");
        }
        for (STry& decoy : m_decoys) {
            if (decoy.done())
                onAttackerResult(decoy, "127.0.8+.x");
        }
        tickHijack();
        tickClone();
    }

    // The clone tries once the decoys are done; its refusal is told in time.
    void tickClone()
    {
        SClone& clone = m_clone;
        if (!clone.bActive)
            return;
        SReal& real = m_reals[clone.nReal];
        if (!clone.attempt.running() && !clone.bRefused) {
            if (!decoysRunning())
                start(clone.attempt, m_strShared, real.strId, false);
            return;
        }
        if (clone.attempt.done()) {
            const uint32_t nResult = clone.attempt.result.get();
            EXPECT_EQ(nResult, uint32_t(kResultBusy)) << "a clone of " << real.strId << " at its live link's address";
            clone.bRefused = true;
            clone.refusedAt = Clock::now();
        }
        if (!clone.bRefused)
            return;
        // The terminal's heartbeats go on meanwhile (tick): the notice comes with one of them.
        const auto told = m_mapSecondPartyToldAt.find(clone.nLoginId);
        if (told == m_mapSecondPartyToldAt.end() && Clock::now() - clone.refusedAt <= kSecondPartyBound + kSlack)
            return;
        EXPECT_NE(told, m_mapSecondPartyToldAt.end()) << "a clone of " << real.strId << " at its address went untold";
        ++m_nClonesTold;
        clone = SClone();
    }

    // Decoys spend a live link's notices just before a second party at its
    // address claims its id: the party behind the shared address once it
    // holds a terminal's id, else a clone of a live terminal there.
    void decoysBeforeSecondParty()
    {
        if (m_hijack.bActive && !m_hijack.bHolding) {
            m_hijack.bDecoys = true;
            return;
        }
        if (m_clone.bActive || decoysRunning())
            return;
        std::vector<size_t> candidates;
        for (size_t i = 0; i < m_reals.size(); ++i) {
            const bool bHijacked = m_hijack.bActive && m_hijack.nReal == i;
            if (m_reals[i].bOnline && m_reals[i].strAddress == m_strShared && !bHijacked)
                candidates.push_back(i);
        }
        if (candidates.empty())
            return;
        readEvents();
        m_clone.bActive = true;
        m_clone.nReal = candidates[size_t(pick(int(candidates.size())))];
        m_clone.nLoginId = m_mapLastLogin[m_reals[m_clone.nReal].strId];
        sendDecoys(m_reals[m_clone.nReal].strId);
    }

    // The ids an attacker at strAddress may go for: invented ones, and real
    // ones but those of a terminal on the move or of one at its own address.
    std::string targetFor(const SAttacker& attacker)
    {
        std::vector<std::string> ids;
        for (const SReal& real : m_reals) {
            const bool bMoving = !real.bOnline && moves(real.eReturn);
            // Not at the terminal's own address: a party there is the hijack's move.
            const bool bAllowed = !bMoving && real.strAddress != attacker.strAddress &&
                !(m_hijack.bActive && &m_reals[m_hijack.nReal] == &real) &&
                (attacker.strOnlyId.empty() || attacker.strOnlyId == real.strId);
            if (bAllowed)
                ids.push_back(real.strId);
        }
        if (attacker.strOnlyId.empty() && (ids.empty() || pick(2) == 0))
            return "FAKE-" + std::to_string(pick(8));
        return ids.empty() ? std::string() : ids[size_t(pick(int(ids.size())))];
    }

    int awayCount() const
    {
        int nAway = 0;
        for (const SReal& real : m_reals)
            nAway += real.bOnline ? 0 : 1;
        return nAway;
    }

    // A terminal behind the shared address loses its power, and a party
    // there goes for its id.
    void startHijack()
    {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < m_reals.size(); ++i) {
            const bool bCloned = m_clone.bActive && m_clone.nReal == i;
            if (m_reals[i].bOnline && m_reals[i].strAddress == m_strShared && !bCloned)
                candidates.push_back(i);
        }
        if (m_hijack.bActive || candidates.empty() || awayCount() >= kMaxAway)
            return;
        m_hijack.nReal = candidates[size_t(pick(int(candidates.size())))];
        SReal& real = m_reals[m_hijack.nReal];
        leave(real, int(EReturn::Reboot));
        real.nextTry = real.awaySince + kWindow + kHijackBoot; // off for a while: the party comes first
        m_hijack.bActive = true;
        m_hijack.nextTry = Clock::now();
    }

    // More tries than the notice budget holds, each from a fresh address:
    // at a real terminal's id (bKept false), or at an id the attacker itself
    // registered and left with a goodbye, so that it is kept for its address
    // (the refusals the shared budget bounds).
    void spendBudget(bool bKept)
    {
        for (const STry& spend : m_spends) {
            if (spend.running())
                return;
        }
        std::string strId = bKept ? "KEPT-" + std::to_string(m_nSpent) : targetFor(SAttacker());
        if (strId.empty())
            return;
        if (bKept) {
            std::unique_ptr<CFrameLink> link;
            if (tryRegister("127.0.3.250", strId, m_strCode, link) != kResultOk)
                return;
            link->send(EFrameType::Offline, link->nextSequence(), Bytes());
            const bool bEnded = m_host.waitFor(
                [&] {
                    readEvents();
                    return m_mapOfflineSeen.count(m_mapLastLogin[strId]) != 0;
                },
                int(kSlack.count()));
            if (!bEnded)
                return;
        }
        m_spends.resize(kKeptIdNotices + CNoticeBudget::kNotices + 1); // past a kept id's own notice and the budget
        for (STry& spend : m_spends) {
            const std::string strAddress =
                "127.0." + std::to_string(4 + m_nSpent / 250) + "." + std::to_string(1 + m_nSpent % 250);
            ++m_nSpent;
            start(spend, strAddress, strId, false);
        }
    }

    void act()
    {
        const int nMove = pick(13);
        if (nMove < 2) {
            const size_t nReal = size_t(pick(int(m_reals.size())));
            SReal& real = m_reals[nReal];
            const bool bCloned = m_clone.bActive && m_clone.nReal == nReal; // it stays live for the clone's notice
            if (real.bOnline && awayCount() < kMaxAway && !bCloned)
                leave(real, pick(4));
            return;
        }
        if (nMove == 2)
            return startHijack();
        if (nMove == 3)
            return spendBudget(pick(2) == 0);
        if (nMove == 4)
            return decoysBeforeSecondParty();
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
        for (const STry& spend : m_spends) {
            if (spend.done())
                return true;
        }
        for (const STry& decoy : m_decoys) {
            if (decoy.done())
                return true;
        }
        return m_hijack.attempt.done() || m_clone.attempt.done();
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
    std::vector<STry> m_spends;
    std::vector<STry> m_decoys;
    SHijack m_hijack;
    SClone m_clone;
    std::set<long> m_setSilentLogins;                // links left open and silent
    std::map<long, Clock::time_point> m_mapLeftAt;   // a real terminal's login -> when it left
    std::map<long, Clock::time_point> m_mapAttacked; // a live real terminal's login -> its first refused claimant
    std::map<long, int> m_mapNoticesOf;              // a live link's login -> notices of other addresses
    std::map<long, int> m_mapSecondPartiesOf;        // a live link's login -> notices of its own address
    std::map<long, Clock::time_point> m_mapSecondPartyToldAt; // ... when the first was read
    std::map<std::string, int> m_mapPairRefusals;             // "address id" -> refusals
    size_t m_nEventsRead = 0;
    uint32_t m_nNotices = 0;
    std::map<std::string, int> m_mapKeptNoticesOf; // device id -> notices of its refusals while kept
    std::map<std::string, int> m_mapKeepsOf;       // device id -> the times its link ended
    int m_nSummaries = 0;
    int m_nHijacks = 0;
    int m_nHijacksTold = 0; // hijacks whose terminal tried while the party held its id
    int m_nSpent = 0;
    int m_nDecoys = 0;
    int m_nClonesTold = 0;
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

    startHijack();             // at least one of each; the schedule may pick more
    decoysBeforeSecondParty(); // the hijack's link gets its decoys
    spendBudget(true);         // the kept ids' budget spent from the start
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
    expectConflictsTold();
    // Each time an id is kept its own notice, then the budget (a move the
    // rules accept gives its notice back; the moves here are told from
    // their kept ids' own notices, no other address goes for those ids).
    uint32_t nFromBudget = 0;
    for (const auto& [strId, nNotices] : m_mapKeptNoticesOf)
        nFromBudget += uint32_t(std::max(0, nNotices - m_mapKeepsOf[strId]));
    EXPECT_LE(nFromBudget, CNoticeBudget::kNotices) << "notices of kept ids past their own and the budget";
    EXPECT_GT(m_nReturns, 0);
    EXPECT_GT(m_nHijacksTold, 0);
    EXPECT_GT(m_nSpent, 0);
    EXPECT_GT(m_nDecoys, 0);
    EXPECT_GT(m_nAttacks, 0);
    RecordProperty("returns", m_nReturns);
    RecordProperty("moves", m_nMoves);
    RecordProperty("attacks", m_nAttacks);
    RecordProperty("notices", int(m_nNotices));
    RecordProperty("hijacks", m_nHijacks);
    RecordProperty("hijacks told", m_nHijacksTold);
    RecordProperty("spent", m_nSpent);
    RecordProperty("decoys", m_nDecoys);
    RecordProperty("clones told", m_nClonesTold);
}

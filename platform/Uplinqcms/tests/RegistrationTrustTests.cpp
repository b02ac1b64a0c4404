// Who may register under a device id when terminals reboot, move to another
// address or share one, and how refusals are slowed and told: a terminal is
// never held back by its own old link's refusals or by another id's, and
// notices of refusals are bounded in total.
#include "CUplinqFixture.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/Messages.h>

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace uplinqwire;

namespace {

size_t countOf(CUplinqHost& host, uint32_t nKind)
{
    return host.eventsOf(nKind).size();
}

} // namespace

// A terminal that loses power leaves its link open and silent; back up, it
// tries again from its own address. Its tries while the old link lives are
// refused without a notice and without slowing it, so its first try once the
// old link has missed its heartbeats registers, reboot after reboot.
TEST_F(CUplinqFixture, ATerminalRebootingAtItsOwnAddressRegistersOnceItsOldLinkIsDropped)
{
    m_host.setHeartbeat(1, 2); // a silent link is dropped after 2 s
    const std::string strCode = m_host.generalCode();
    std::unique_ptr<CFrameLink> link;
    ASSERT_EQ(tryRegister("127.0.0.60", "DEV-BOOT", strCode, link), uint32_t(kResultOk));
    for (int nReboot = 0; nReboot < 3; ++nReboot) {
        SCOPED_TRACE("reboot " + std::to_string(nReboot));
        const std::unique_ptr<CFrameLink> silent = std::move(link); // power lost: never closed, never heard again
        // The link dropped in the reboot before is told offline after the
        // id is free again, so it may be told after that reboot's return
        // registered: it must be in before this reboot counts its own.
        ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) >= size_t(nReboot); }));
        const size_t nOffline = countOf(m_host, NET_UCMS_DEV_OFFLINE);
        const auto dropped = [&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) > nOffline; };
        uint32_t nResult = kNoAnswer;
        int nRefused = 0;
        for (int nTry = 0; nTry < 100 && nResult != kResultOk; ++nTry) {
            const bool bDropped = dropped();
            nResult = tryRegister("127.0.0.60", "DEV-BOOT", strCode, link);
            if (nResult != kResultOk) {
                EXPECT_FALSE(bDropped) << "refused (" << nResult << ") after its old link was dropped";
                EXPECT_EQ(nResult, uint32_t(kResultBusy));
                ++nRefused;
                m_host.waitFor(dropped, 100); // the terminal's retry interval
            }
        }
        ASSERT_EQ(nResult, uint32_t(kResultOk));
        EXPECT_GE(nRefused, 1);
    }
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE).empty()) << "a terminal's own return is no second registration";
}

// Behind one address (a site behind NAT) a terminal whose id is registered
// elsewhere is refused and slowed; the other terminals there, each with an id
// of its own, register at once all the same.
TEST_F(CUplinqFixture, ADuplicateIdBehindASharedAddressHoldsBackNoOtherTerminalThere)
{
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& holder = makeTerminal("DEV-DUP", 70, strCode, false);
    ASSERT_TRUE(holder.registerOnline());
    // The duplicate tries until it is refused before its key is asked for: it waits.
    std::unique_ptr<CFrameLink> duplicate;
    bool bWaiting = false;
    for (int nTry = 0; nTry < 30 && !bWaiting; ++nTry) {
        const size_t nAsked = countOf(m_host, NET_UCMS_DEV_AUTH);
        ASSERT_EQ(tryRegister("127.0.0.71", "DEV-DUP", strCode, duplicate), uint32_t(kResultBusy));
        bWaiting = countOf(m_host, NET_UCMS_DEV_AUTH) == nAsked;
    }
    ASSERT_TRUE(bWaiting);
    std::vector<std::unique_ptr<CFrameLink>> links;
    for (const char* szId : {"NAT-A", "NAT-B", "NAT-C"}) {
        links.emplace_back();
        EXPECT_EQ(tryRegister("127.0.0.71", szId, strCode, links.back()), uint32_t(kResultOk)) << szId;
        EXPECT_EQ(tryRegister("127.0.0.71", "DEV-DUP", strCode, duplicate), uint32_t(kResultBusy)) << szId;
    }
    EXPECT_TRUE(holder.online());
}

// Many addresses trying a live terminal's id make no more notices than the
// live link's bound (4 a minute), not one per address; refusals of an id kept after its link ended
// make no more than the kept id's own notice and the budget, then one summary told to the host.
TEST_F(CUplinqFixture, RefusalNoticesAreBoundedInTotalNotOnlyPerAddress)
{
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(60000));
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& holder = makeTerminal("DEV-MANY", 80, strCode, false);
    ASSERT_TRUE(holder.registerOnline());
    spendFromManyAddresses("DEV-MANY", 1, strCode);
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_ID_IN_USE), size_t(kLiveLinkNotices));
    EXPECT_TRUE(holder.online());

    holder.goOffline(); // its id is now kept for its address
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == 1; }));
    spendFromManyAddresses("DEV-MANY", 2, strCode);
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_ID_IN_USE),
              size_t(kLiveLinkNotices + kKeptIdNotices + CNoticeBudget::kNotices));
    const std::vector<SDeviceEventRecord> summaries = m_host.eventsOf(NET_UCMS_DEV_NOTICES_WITHHELD);
    ASSERT_EQ(summaries.size(), size_t(1));
    NET_UCMS_NOTICES_WITHHELD summary{};
    ASSERT_EQ(summaries[0].answer.size(), sizeof(summary));
    std::memcpy(&summary, summaries[0].answer.data(), sizeof(summary));
    EXPECT_EQ(summary.dwNoticesTold, CNoticeBudget::kNotices);
    EXPECT_GT(summary.dwSecondsLeft, 0u);
    EXPECT_LE(summary.dwSecondsLeft, CNoticeBudget::kWindowMs / 1000);
    EXPECT_STREQ(summaries[0].record.szDeviceID, "DEV-MANY");
}

// However the notice budget was spent (a live id's refusals from many
// addresses, a kept id's), a conflict on another live id is told.
TEST_F(CUplinqFixture, AConflictOnALiveIdIsToldWhateverSpentTheNoticeBudget)
{
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(60000));
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& spentOn = makeTerminal("DEV-SPENT", 81, strCode, false);
    termsim::CTerminal& kept = makeTerminal("DEV-KEPT", 82, strCode, false);
    termsim::CTerminal& live = makeTerminal("DEV-LIVE", 83, strCode, false);
    for (termsim::CTerminal* pTerminal : {&spentOn, &kept, &live})
        ASSERT_TRUE(pTerminal->registerOnline());
    kept.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == 1; }));
    spendFromManyAddresses("DEV-SPENT", 3, strCode);
    spendFromManyAddresses("DEV-KEPT", 4, strCode);

    std::unique_ptr<CFrameLink> link;
    ASSERT_EQ(tryRegister("127.0.5.1", "DEV-LIVE", strCode, link), uint32_t(kResultBusy));
    size_t nTold = 0;
    for (const SDeviceEventRecord& event : m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE)) {
        NET_UCMS_ID_IN_USE notice{};
        std::memcpy(&notice, event.answer.data(), std::min(event.answer.size(), sizeof(notice)));
        if (std::string(event.record.szDeviceID) == "DEV-LIVE") {
            ++nTold;
            EXPECT_EQ(long(notice.dwHolderLoginID), loginIdOf(live));
            EXPECT_STREQ(notice.szRefusedAddress, "127.0.5.1");
        }
    }
    EXPECT_EQ(nTold, size_t(1));
    EXPECT_TRUE(live.online());
}

// Behind the address of a terminal (a site behind NAT), a second party with
// the general code tries the terminal's id again and again; when the
// terminal loses power it registers as soon as the old link is dropped and
// heartbeats. Nothing at the link tells it from the terminal, but the
// terminal's tries after it are told as a second party at that address as
// soon as the second party's link shows it lives, once for that link; a
// terminal whose old link stays silent is never told (the reboot test).
TEST_F(CUplinqFixture, ASecondPartyAtATerminalsAddressIsToldOnceItsLinkShowsItLives)
{
    m_host.setHeartbeat(1, 2); // a silent link is dropped after 2 s
    const std::string strCode = m_host.generalCode();
    const std::string strShared = "127.0.0.61";
    std::unique_ptr<CFrameLink> terminal;
    ASSERT_EQ(tryRegister(strShared, "DEV-NAT", strCode, terminal), uint32_t(kResultOk));
    const std::unique_ptr<CFrameLink> silent = std::move(terminal); // power lost
    std::unique_ptr<CFrameLink> party;
    uint32_t nResult = kNoAnswer;
    for (int nTry = 0; nTry < 200 && nResult != kResultOk; ++nTry) {
        nResult = tryRegister(strShared, "DEV-NAT", strCode, party);
        if (nResult != kResultOk)
            m_host.waitFor([] { return false; }, 50);
    }
    ASSERT_EQ(nResult, uint32_t(kResultOk));
    const long nPartyLogin = m_host.eventsOf(NET_UCMS_DEV_ONLINE).back().nLoginId;
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE).empty()) << "told while the old link was silent";

    // The terminal is back; the party heartbeats on.
    for (int nTry = 0; nTry < 3; ++nTry) {
        EXPECT_EQ(tryRegister(strShared, "DEV-NAT", strCode, terminal), uint32_t(kResultBusy));
        ASSERT_TRUE(party->send(EFrameType::Heartbeat, party->nextSequence(), Bytes()));
        SFrame ack;
        ASSERT_EQ(party->receive(ack, 5000), ERecv::Ok);
    }
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_ID_IN_USE) > 0; }));
    const std::vector<SDeviceEventRecord> notices = m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE);
    EXPECT_EQ(notices.size(), size_t(1)) << "once for the live link";
    NET_UCMS_ID_IN_USE notice{};
    ASSERT_EQ(notices[0].answer.size(), sizeof(notice));
    std::memcpy(&notice, notices[0].answer.data(), sizeof(notice));
    EXPECT_EQ(long(notice.dwHolderLoginID), nPartyLogin);
    EXPECT_STREQ(notice.szHolderAddress, strShared.c_str());
    EXPECT_STREQ(notice.szRefusedAddress, strShared.c_str());
    EXPECT_STREQ(notices[0].record.szDeviceID, "DEV-NAT");
}

// A party at a live link's own address (a second party behind a terminal's
// NAT address: one that took a powered-off terminal's id there, or a clone
// of a live terminal) is told once the link shows it lives, however many
// other addresses spent that link's notices before: a sweep of decoys
// around the link's bound. The decoys themselves are told within it.
TEST_F(CUplinqFixture, ASecondPartyAtALiveLinksAddressIsToldWhateverOtherAddressesSpent)
{
    const std::string strCode = m_host.generalCode();
    const std::string strShared = "127.0.0.62";
    const uint32_t decoyCounts[] = {0, kLiveLinkNotices - 1, kLiveLinkNotices, kLiveLinkNotices + 1,
                                    2 * kLiveLinkNotices};
    int nNet = 10;
    for (const uint32_t nDecoys : decoyCounts) {
        SCOPED_TRACE(std::to_string(nDecoys) + " decoys");
        const std::string strId = "DEV-HELD-" + std::to_string(nDecoys);
        std::unique_ptr<CFrameLink> holder;
        ASSERT_EQ(tryRegister(strShared, strId, strCode, holder), uint32_t(kResultOk));
        const long nHolderLogin = m_host.eventsOf(NET_UCMS_DEV_ONLINE).back().nLoginId;
        ++nNet;
        for (uint32_t nDecoy = 1; nDecoy <= nDecoys; ++nDecoy) {
            std::unique_ptr<CFrameLink> decoy;
            EXPECT_EQ(
                tryRegister("127.0." + std::to_string(nNet) + "." + std::to_string(nDecoy), strId, strCode, decoy),
                uint32_t(kResultBusy));
        }
        std::unique_ptr<CFrameLink> second;
        EXPECT_EQ(tryRegister(strShared, strId, strCode, second), uint32_t(kResultBusy));
        ASSERT_TRUE(holder->send(EFrameType::Heartbeat, holder->nextSequence(), Bytes()));
        SFrame ack;
        ASSERT_EQ(holder->receive(ack, 5000), ERecv::Ok);
        const auto noticesOf = [&](bool bSameAddress) {
            size_t nCount = 0;
            for (const SDeviceEventRecord& event : m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE)) {
                NET_UCMS_ID_IN_USE notice{};
                std::memcpy(&notice, event.answer.data(), std::min(event.answer.size(), sizeof(notice)));
                const bool bSame = std::string(notice.szRefusedAddress) == notice.szHolderAddress;
                if (strId == event.record.szDeviceID && long(notice.dwHolderLoginID) == nHolderLogin &&
                    bSame == bSameAddress)
                    ++nCount;
            }
            return nCount;
        };
        EXPECT_TRUE(m_host.waitFor([&] { return noticesOf(true) > 0; })) << "the second party went untold";
        EXPECT_EQ(noticesOf(true), size_t(1));
        EXPECT_EQ(noticesOf(false), size_t(std::min(nDecoys, kLiveLinkNotices)));
    }
}

// A terminal that said goodbye and comes back from a new address (a new
// lease) is refused while its id is kept for the old one, and its refusals
// there do not hold it back: its first try after the grace time registers.
TEST_F(CUplinqFixture, ATerminalThatMovedRegistersAtItsFirstTryAfterTheGraceTime)
{
    const auto grace = std::chrono::milliseconds(1500);
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(uint32_t(grace.count())));
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& terminal = makeTerminal("DEV-MOVE", 90, strCode, false);
    ASSERT_TRUE(terminal.registerOnline());
    terminal.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == 1; }));
    const auto released = std::chrono::steady_clock::now(); // the id is kept at most until now + grace
    const auto graceOver = [&] { return std::chrono::steady_clock::now() - released >= grace; };
    std::unique_ptr<CFrameLink> link;
    uint32_t nResult = kNoAnswer;
    for (int nTry = 0; nTry < 400 && nResult != kResultOk; ++nTry) {
        const bool bOver = graceOver();
        nResult = tryRegister("127.0.0.91", "DEV-MOVE", strCode, link);
        if (nResult != kResultOk) {
            EXPECT_FALSE(bOver) << "refused (" << nResult << ") after the grace time, try " << nTry;
            EXPECT_EQ(nResult, uint32_t(kResultBusy));
            m_host.waitFor(graceOver, 50); // the terminal's retry interval
        }
    }
    EXPECT_EQ(nResult, uint32_t(kResultOk));
}

// A terminal that moved (a new lease) is told of while its id is kept for
// its old address, from the kept id's own notice, so the move does not spend
// the budget that bounds what attackers can make the client tell.
TEST_F(CUplinqFixture, AMoveTheRulesAcceptSpendsNoNotice)
{
    const auto grace = std::chrono::milliseconds(1500);
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(uint32_t(grace.count())));
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& mover = makeTerminal("DEV-LEASE", 92, strCode, false);
    termsim::CTerminal& kept = makeTerminal("DEV-GONE", 93, strCode, false);
    ASSERT_TRUE(mover.registerOnline());
    ASSERT_TRUE(kept.registerOnline());
    mover.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == 1; }));
    std::unique_ptr<CFrameLink> link;
    uint32_t nResult = kNoAnswer;
    for (int nTry = 0; nTry < 400 && nResult != kResultOk; ++nTry) {
        nResult = tryRegister("127.0.0.94", "DEV-LEASE", strCode, link);
        if (nResult != kResultOk)
            m_host.waitFor([] { return false; }, 50);
    }
    ASSERT_EQ(nResult, uint32_t(kResultOk));
    ASSERT_EQ(countOf(m_host, NET_UCMS_DEV_ID_IN_USE), size_t(1)) << "the move was told of while refused";

    kept.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == 2; }));
    spendFromManyAddresses("DEV-GONE", 6, strCode);
    size_t nTold = 0;
    for (const SDeviceEventRecord& event : m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE))
        nTold += std::string(event.record.szDeviceID) == "DEV-GONE" ? 1 : 0;
    EXPECT_EQ(nTold, size_t(kKeptIdNotices + CNoticeBudget::kNotices)) << "the whole budget is left for others";
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_NOTICES_WITHHELD), size_t(1));
}

// More terminals than the budget holds move at once (a DHCP server handing
// out new leases): each is told once while its id is kept for its old
// address, from that kept id's own notice, so the moves neither reach the
// budget's summary nor spend it: a flood at a kept id afterwards still gets
// the whole budget, then its one summary.
TEST_F(CUplinqFixture, ManyMovesTheRulesAcceptAtOnceSpendNoNotice)
{
    const auto grace = std::chrono::milliseconds(1500);
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(uint32_t(grace.count())));
    const std::string strCode = m_host.generalCode();
    const int nMovers = int(CNoticeBudget::kNotices) + 1;
    std::vector<termsim::CTerminal*> movers;
    for (int i = 0; i < nMovers; ++i) {
        movers.push_back(&makeTerminal("DEV-LEASE-" + std::to_string(i), 100 + i, strCode, false));
        ASSERT_TRUE(movers.back()->registerOnline());
    }
    for (termsim::CTerminal* pMover : movers)
        pMover->goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == size_t(nMovers); }));
    std::vector<std::unique_ptr<CFrameLink>> links(movers.size());
    std::vector<bool> moved(movers.size(), false);
    for (int nRound = 0; nRound < 100 && std::count(moved.begin(), moved.end(), false) > 0; ++nRound) {
        for (size_t i = 0; i < movers.size(); ++i) {
            if (!moved[i])
                moved[i] = tryRegister("127.0.14." + std::to_string(i + 1), "DEV-LEASE-" + std::to_string(i), strCode,
                                       links[i]) == kResultOk;
        }
        m_host.waitFor([] { return false; }, 50); // the terminals' retry interval
    }
    ASSERT_EQ(std::count(moved.begin(), moved.end(), true), nMovers);
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_NOTICES_WITHHELD), size_t(0)) << "the moves reached the budget's summary";
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_ID_IN_USE), size_t(nMovers)) << "each move told once while refused";

    termsim::CTerminal& kept = makeTerminal("DEV-LEFT", 99, strCode, false);
    ASSERT_TRUE(kept.registerOnline());
    kept.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return countOf(m_host, NET_UCMS_DEV_OFFLINE) == size_t(nMovers + 1); }));
    spendFromManyAddresses("DEV-LEFT", 15, strCode);
    size_t nTold = 0;
    for (const SDeviceEventRecord& event : m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE))
        nTold += std::string(event.record.szDeviceID) == "DEV-LEFT" ? 1 : 0;
    EXPECT_EQ(nTold, size_t(kKeptIdNotices + CNoticeBudget::kNotices)) << "the whole budget is left for others";
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_NOTICES_WITHHELD), size_t(1));
}

// The budget: kNotices in a window, then one summary, then nothing until the
// window (opened by its first notice) is over.
TEST(NoticeBudget, GivesItsNoticesThenOneSummaryPerWindow)
{
    CNoticeBudget budget;
    const uint64_t ullStart = 5000;
    for (uint32_t i = 0; i < CNoticeBudget::kNotices; ++i)
        EXPECT_EQ(budget.TakeAt(ullStart + i), CNoticeBudget::EVerdict::Given) << i;
    struct SCase
    {
        uint64_t ullAt;
        CNoticeBudget::EVerdict eVerdict;
    };
    const SCase cases[] = {
        {ullStart - 1, CNoticeBudget::EVerdict::Exhausted}, // read before the window opened: in it
        {ullStart + 100, CNoticeBudget::EVerdict::Withheld},
        {ullStart + 200, CNoticeBudget::EVerdict::Withheld},
        {ullStart + CNoticeBudget::kWindowMs - 1, CNoticeBudget::EVerdict::Withheld},
        {ullStart + CNoticeBudget::kWindowMs, CNoticeBudget::EVerdict::Given}, // a new window
        {ullStart + CNoticeBudget::kWindowMs + 1, CNoticeBudget::EVerdict::Given},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(budget.TakeAt(c.ullAt), c.eVerdict) << c.ullAt;
    EXPECT_EQ(budget.WindowLeftAt(ullStart + CNoticeBudget::kWindowMs + 10), CNoticeBudget::kWindowMs - 10);
    budget.Clear();
    EXPECT_EQ(budget.WindowLeftAt(ullStart), 0u);
    EXPECT_EQ(budget.TakeAt(ullStart), CNoticeBudget::EVerdict::Given);
}

// The allowances of one live link (its second parties' and other addresses'
// conflicts) are budgets of their own size and a minute's window: a sweep
// around the count and around the window's end.
TEST_F(CUplinqFixture, ALinksAllowancesGiveTheirNoticesPerMinute)
{
    const uint64_t ullMinute = 60000;
    for (const uint32_t nNotices : {kSecondPartyNotices, kLiveLinkNotices}) {
        SCOPED_TRACE(std::to_string(nNotices) + " a minute");
        CNoticeBudget budget(nNotices, ullMinute);
        const uint64_t ullStart = 1000;
        for (uint32_t i = 0; i < nNotices; ++i)
            EXPECT_EQ(budget.TakeAt(ullStart + i), CNoticeBudget::EVerdict::Given) << i;
        EXPECT_EQ(budget.TakeAt(ullStart + nNotices), CNoticeBudget::EVerdict::Exhausted);
        for (const uint64_t ullAt : {ullStart + 1, ullStart + ullMinute - 2, ullStart + ullMinute - 1})
            EXPECT_EQ(budget.TakeAt(ullAt), CNoticeBudget::EVerdict::Withheld) << ullAt;
        EXPECT_EQ(budget.TakeAt(ullStart + ullMinute), CNoticeBudget::EVerdict::Given) << "a new minute";
        for (uint32_t i = 1; i < nNotices; ++i)
            EXPECT_EQ(budget.TakeAt(ullStart + ullMinute + 1), CNoticeBudget::EVerdict::Given) << i;
        EXPECT_EQ(budget.TakeAt(ullStart + ullMinute + 1), CNoticeBudget::EVerdict::Exhausted);
    }
}

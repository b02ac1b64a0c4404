// Who may register under a device id when terminals reboot, move to another
// address or share one, and how refusals are slowed and told: a terminal is
// never held back by its own old link's refusals or by another id's, and
// notices of refusals are bounded in total.
#include "CUplinqFixture.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/Messages.h>

#include <chrono>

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

// Many addresses trying a live terminal's id make no more notices (events
// to the host, warnings) than the budget, not one per address.
TEST_F(CUplinqFixture, RefusalNoticesAreBoundedInTotalNotOnlyPerAddress)
{
    const std::string strCode = m_host.generalCode();
    termsim::CTerminal& holder = makeTerminal("DEV-MANY", 80, strCode, false);
    ASSERT_TRUE(holder.registerOnline());
    for (uint32_t nHost = 1; nHost <= CNoticeBudget::kNotices + 8; ++nHost) {
        std::unique_ptr<CFrameLink> link;
        EXPECT_EQ(tryRegister("127.0.1." + std::to_string(nHost), "DEV-MANY", strCode, link), uint32_t(kResultBusy));
    }
    EXPECT_EQ(countOf(m_host, NET_UCMS_DEV_ID_IN_USE), size_t(CNoticeBudget::kNotices));
    EXPECT_TRUE(holder.online());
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
        {ullStart + 100, CNoticeBudget::EVerdict::Exhausted},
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

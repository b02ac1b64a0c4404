// Requests waiting for their answers: an answer counts only if it arrives by
// the request's deadline, whenever the waiting thread gets to look (on a busy
// machine it may wake long after the deadline, with a late answer waiting).
#include <Uplinqwire/CPendingReplies.h>

#include <gtest/gtest.h>

#include <thread>

using namespace uplinqwire;

namespace {

using Clock = CPendingReplies::Clock;

constexpr uint32_t kSequence = 7;

SFrame answerFrame(EFrameType eType, uint32_t nSequence = kSequence)
{
    SFrame frame;
    frame.eType = eType;
    frame.nSequence = nSequence;
    frame.payload = Bytes{1, 2, 3};
    return frame;
}

// The deadline passing is the condition itself: the steady clock only goes on.
void passDeadline(Clock::time_point deadline)
{
    while (Clock::now() <= deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(PendingReplies, AnAnswerCountsOnlyIfItArrivedByTheDeadlineHoweverLateTheWaiterLooks)
{
    enum class EArrives
    {
        InTime,
        Late,
        Never
    };
    struct SCase
    {
        const char* szName;
        EArrives eArrives;
        EFrameType eType;
        uint32_t nSequence;
        bool bLinkEnds;
        bool bDelivered;
        EWait eExpected;
    };
    const SCase cases[] = {
        {"in time", EArrives::InTime, EFrameType::CommandAnswer, kSequence, false, true, EWait::Answered},
        {"late", EArrives::Late, EFrameType::CommandAnswer, kSequence, false, false, EWait::TimedOut},
        {"never", EArrives::Never, EFrameType::CommandAnswer, kSequence, false, false, EWait::TimedOut},
        {"in time, another type", EArrives::InTime, EFrameType::XmlAnswer, kSequence, false, false, EWait::TimedOut},
        {"in time, another sequence", EArrives::InTime, EFrameType::CommandAnswer, kSequence + 1, false, false,
         EWait::TimedOut},
        {"in time, then the link ends", EArrives::InTime, EFrameType::CommandAnswer, kSequence, true, true,
         EWait::Answered},
        {"late, and the link ends", EArrives::Late, EFrameType::CommandAnswer, kSequence, true, false,
         EWait::LinkEnded},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CPendingReplies pending;
        const Clock::time_point deadline = CPendingReplies::deadlineIn(20);
        ASSERT_TRUE(pending.expect(kSequence, EFrameType::CommandAnswer, deadline));
        if (c.eArrives == EArrives::Late)
            passDeadline(deadline);
        if (c.eArrives != EArrives::Never) {
            EXPECT_EQ(pending.deliver(answerFrame(c.eType, c.nSequence)), c.bDelivered);
        }
        if (c.bLinkEnds)
            pending.endAll();
        passDeadline(deadline); // the waiter wakes only now
        SFrame answer;
        EXPECT_EQ(pending.wait(kSequence, answer), c.eExpected);
        EXPECT_EQ(answer.payload, c.eExpected == EWait::Answered ? Bytes({1, 2, 3}) : Bytes());
        // The request is forgotten: its answer is not taken twice.
        EXPECT_FALSE(pending.deliver(answerFrame(EFrameType::CommandAnswer)));
        EXPECT_EQ(pending.wait(kSequence, answer), EWait::LinkEnded);
    }
}

TEST(PendingReplies, AnEndedLinkTakesNoRequestUntilReopened)
{
    CPendingReplies pending;
    pending.endAll();
    EXPECT_FALSE(pending.expect(kSequence, EFrameType::CommandAnswer, CPendingReplies::deadlineIn(1000)));
    pending.reopen();
    ASSERT_TRUE(pending.expect(kSequence, EFrameType::CommandAnswer, CPendingReplies::deadlineIn(30000)));
    EXPECT_TRUE(pending.deliver(answerFrame(EFrameType::CommandAnswer)));
    SFrame answer;
    EXPECT_EQ(pending.wait(kSequence, answer), EWait::Answered);
}

// Requests on a link that wait for their answer frame, matched by the
// request's sequence. The link's reader delivers; the requester waits until
// the request's deadline. An answer is taken only if it arrives by the
// deadline: one that comes later is refused even when the requester has not
// looked yet (a busy machine may wake it late). Thread-safe.
#pragma once

#include <Uplinqwire/Frame.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace uplinqwire {

enum class EWait
{
    Answered,
    TimedOut,
    LinkEnded
};

class CPendingReplies
{
public:
    using Clock = std::chrono::steady_clock;

    // The deadline of a request that waits nTimeoutMs from now (at least 0).
    static Clock::time_point deadlineIn(int nTimeoutMs);
    // Announces a request before it is sent, with the time by which its
    // answer must arrive; false once the link has ended.
    bool expect(uint32_t nSequence, EFrameType eAnswerType, Clock::time_point deadline);
    // Waits for the answer of an announced request until its deadline and
    // forgets it.
    EWait wait(uint32_t nSequence, SFrame& answer);
    // Forgets an announced request whose send failed.
    void cancel(uint32_t nSequence);
    // Hands an answer to its waiter; false when nobody waits for it
    // (unexpected, or its request has been given up), its request's deadline
    // has passed, or its type is not the one announced.
    bool deliver(SFrame&& frame);
    // Ends the link: every waiter and every later expect fails.
    void endAll();
    // Starts over for a new link after endAll.
    void reopen();

private:
    struct SSlot
    {
        EFrameType eAnswerType;
        Clock::time_point deadline;
        bool bAnswered = false;
        SFrame answer;
    };

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::map<uint32_t, SSlot> m_mapSlots;
    bool m_bEnded = false;
};

} // namespace uplinqwire

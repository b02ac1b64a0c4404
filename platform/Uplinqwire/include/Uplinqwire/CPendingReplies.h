// Requests on a link that wait for their answer frame, matched by the
// request's sequence. The link's reader delivers; the requester waits with a
// time-out. Thread-safe.
#pragma once

#include <Uplinqwire/Frame.h>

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
    // Announces a request before it is sent; false once the link has ended.
    bool expect(uint32_t nSequence, EFrameType eAnswerType);
    // Waits for the answer of an announced request and forgets it.
    EWait wait(uint32_t nSequence, int nTimeoutMs, SFrame& answer);
    // Forgets an announced request whose send failed.
    void cancel(uint32_t nSequence);
    // Hands an answer to its waiter; false when nobody waits for it (late or
    // unexpected) or its type is not the one announced.
    bool deliver(SFrame&& frame);
    // Ends the link: every waiter and every later expect fails.
    void endAll();
    // Starts over for a new link after endAll.
    void reopen();

private:
    struct SSlot
    {
        EFrameType eAnswerType;
        bool bAnswered = false;
        SFrame answer;
    };

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::map<uint32_t, SSlot> m_mapSlots;
    bool m_bEnded = false;
};

} // namespace uplinqwire

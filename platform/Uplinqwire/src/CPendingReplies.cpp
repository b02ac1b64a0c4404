/*
 * Matches answers read on one thread to the requests waiting on others, by sequence number. A
 * requester calls expect() before it sends, so a fast answer finds its slot, then wait(), or
 * cancel() if the send failed. The reading thread passes frames to deliver() and calls endAll()
 * when the link is over; reopen() readies the object for a new link.
 */
#include <Uplinqwire/CPendingReplies.h>

#include <algorithm>

namespace uplinqwire {

CPendingReplies::Clock::time_point CPendingReplies::deadlineIn(int nTimeoutMs)
{
    return Clock::now() + std::chrono::milliseconds(std::max(nTimeoutMs, 0));
}

bool CPendingReplies::expect(uint32_t nSequence, EFrameType eAnswerType, Clock::time_point deadline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bEnded)
        return false;
    m_mapSlots[nSequence] = SSlot{eAnswerType, deadline, false, SFrame()};
    return true;
}

EWait CPendingReplies::wait(uint32_t nSequence, SFrame& answer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The iterator is used again after the wait, so cancel() for this sequence and reopen() must
    // not run meanwhile.
    auto it = m_mapSlots.find(nSequence);
    if (it == m_mapSlots.end())
        return EWait::LinkEnded;
    // deliver() takes no answer after the deadline, so one found here, however
    // late this thread wakes, arrived in time.
    m_condition.wait_until(lock, it->second.deadline, [&] { return it->second.bAnswered || m_bEnded; });
    EWait eResult = EWait::TimedOut;
    // Checked before m_bEnded, so an answer that came in just before the link ended is still
    // handed over.
    if (it->second.bAnswered) {
        answer = std::move(it->second.answer);
        eResult = EWait::Answered;
    } else if (m_bEnded) {
        eResult = EWait::LinkEnded;
    }
    m_mapSlots.erase(it);
    return eResult;
}

void CPendingReplies::cancel(uint32_t nSequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSlots.erase(nSequence);
}

bool CPendingReplies::deliver(SFrame&& frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSlots.find(frame.nSequence);
    // On false the frame has not been moved from, so the caller still has it whole.
    if (it == m_mapSlots.end() || it->second.bAnswered || it->second.eAnswerType != frame.eType ||
        Clock::now() > it->second.deadline)
        return false;
    it->second.answer = std::move(frame);
    it->second.bAnswered = true;
    // All waiters share one condition, so waking just one could pick the wrong thread.
    m_condition.notify_all();
    return true;
}

void CPendingReplies::endAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Slots stay in place for their waiters to remove, and expect() refuses new ones until
    // reopen().
    m_bEnded = true;
    m_condition.notify_all();
}

void CPendingReplies::reopen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSlots.clear();
    m_bEnded = false;
}

} // namespace uplinqwire

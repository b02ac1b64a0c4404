// The order of a publish connection's answers. The terminal answers every
// message that asks for an answer, in order, however late; the sender stops
// waiting for an answer after the step time and goes on. So the reading side
// cannot tell a resume notice by the sender's current step: the sending side
// numbers the answers it asks for and marks those that answer a material
// header, and the reading side counts the answers it takes.
// An answer is sent only once the terminal read everything before it, so the
// answers taken also tell how many of the counted bytes (the materials') the
// terminal has read: those sent before the latest answer taken was asked for.
// Thread-safe; a publish asks and takes on the connection's receive thread
// (the sender runs there), so the lock is never contended.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace Uplinqstore {

class CAnswerOrder
{
public:
    // Sending side: the next answer asked for answers a material header (a resume
    // notice); the offset held of that material starts at 0.
    void AskResume();
    // Sending side: one more answer is asked for, after qwCounted counted bytes went out.
    void Ask(uint64_t qwCounted);
    // Sending side: the offset a resume notice gave for the latest material header.
    uint32_t ResumeOffset();

    // Reading side: true when the next answer to take answers a material header.
    bool ResumeNext();
    // Reading side: one answer taken.
    void Take();
    // Reading side: a resume notice taken; its offset counts only when it
    // answers the latest material header.
    void TakeResume(uint32_t dwOffset);
    // Reading side: the counted bytes the terminal has read, by the answers taken.
    uint64_t Confirmed();

    void Reset();

private:
    void TakeLocked();

    std::mutex m_mutex;
    uint32_t m_dwAsked = 0;
    uint32_t m_dwTaken = 0;
    // Numbers of the asked answers that are resume notices, not taken yet.
    std::deque<uint32_t> m_resumes;
    uint32_t m_dwLatestResume = 0;
    uint32_t m_dwOffset = 0;
    // Asked answers not taken yet that confirm more counted bytes: the
    // answer's number and the counted bytes sent before it was asked for (at
    // most one per piece sent).
    std::deque<std::pair<uint32_t, uint64_t>> m_confirms;
    uint64_t m_qwConfirmed = 0;
};

} // namespace Uplinqstore

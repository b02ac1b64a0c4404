// Whether a publish sender watches its socket for the terminal's answer
// before it sleeps. A watch spares the sender's wake-up when the answer comes
// within the window; it costs the window when the answer comes later (a
// distant terminal), and when the terminal shares the sender's processor
// and watches as well, neither can answer while the other spins (a round
// trip of over 100 us instead of 13 to 19). So the sender watches while the
// answers have been arriving within the window: a watch that did not pay
// stops the watching for a number of answers, doubling with each such watch
// in a row (1 to 1,024), and those answers count only when they too come
// within the window. Used by the slot's sender (one thread at a time).
#pragma once

#include <chrono>
#include <cstdint>

namespace Uplinqstore {

class CAnswerWatch
{
public:
    static constexpr std::chrono::microseconds kWindow{50};
    static constexpr uint32_t kMaxPause = 1024;

    // Whether the wait for the next answer watches first.
    bool Watch() const { return m_dwSkip == 0; }
    // An answer came this long after its wait began; bWatched: that wait watched.
    void Arrived(std::chrono::steady_clock::duration wait, bool bWatched);
    // A new connection starts watching.
    void Reset();

private:
    uint32_t m_dwSkip = 0;
    uint32_t m_dwPause = 0;
};

} // namespace Uplinqstore

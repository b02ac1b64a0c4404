// The housekeeping's seconds, taken from the monotonic clock rather than
// counted in sleeps: a sleep of 10 ms lasts longer under load, so a hundred of
// them made a "second" of up to 1.1 s or more, and everything counted in such
// seconds (the log configuration's re-reading) came late. Used by the
// housekeeping thread only.
#pragma once

#include <chrono>
#include <cstdint>

namespace Wirekit {

class CSecondClock
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CSecondClock(Clock::time_point start) : m_next(start + std::chrono::seconds(1)) { }

    // Seconds that have ended by now and were not yet counted. After a stall
    // the seconds missed are made up, up to kMaxCatchUp; a longer gap (a
    // suspended machine) starts the count again from now.
    uint32_t Due(Clock::time_point now);

    static constexpr uint32_t kMaxCatchUp = 5;

private:
    Clock::time_point m_next;
};

} // namespace Wirekit

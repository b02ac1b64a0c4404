/*
 * Tells the wall-clock time in milliseconds, from the system or a replaceable source, and derives
 * strictly rising sequence numbers from it.
 */
#include <Keel/WallClock.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace Keel {

namespace {

struct ClockState
{
    std::mutex mutex;
    WallClockSource source;
    int64_t nLastSequence = 0;
};

ClockState& state()
{
    static ClockState s_state;
    return s_state;
}

int64_t systemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The source in place, read under the lock; called outside it.
WallClockSource currentSource()
{
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    return clock.source;
}

} // namespace

int64_t wallClockMs()
{
    const WallClockSource source = currentSource();
    return source ? source() : systemMs();
}

void setWallClockSource(WallClockSource source)
{
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.source = std::move(source);
    // Starts afresh, so that numbers can follow a new source whose time is earlier.
    clock.nLastSequence = 0;
}

int64_t nextClockSequence()
{
    // Read before locking, because currentSource takes the same non-recursive mutex.
    const int64_t nNow = wallClockMs();
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    // Rises even when the clock stands still or steps back: times 1000, 1000, 999 give 1000, 1001,
    // 1002.
    clock.nLastSequence = nNow > clock.nLastSequence ? nNow : clock.nLastSequence + 1;
    return clock.nLastSequence;
}

} // namespace Keel

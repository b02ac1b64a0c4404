#include <Keel/WallClock.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

// Puts the system clock back however the test ends.
struct SourceGuard
{
    ~SourceGuard() { Keel::setWallClockSource(nullptr); }
};

} // namespace

// Sequences follow the clock, never repeat while one source is in place,
// even when the clock stands still or goes back, and start afresh from a
// newly set clock, lower or not.
TEST(WallClock, SequencesFollowTheClockAndRestartWithANewSource)
{
    SourceGuard guard;
    std::atomic<int64_t> nClock{0x1a27fffffff0};
    Keel::setWallClockSource([&] { return nClock.load(); });
    EXPECT_EQ(0x1a27fffffff0, Keel::wallClockMs());
    EXPECT_EQ(0x1a27fffffff0, Keel::nextClockSequence());
    EXPECT_EQ(0x1a27fffffff1, Keel::nextClockSequence());
    nClock = 0x1a27ffffffe0;
    EXPECT_EQ(0x1a27fffffff2, Keel::nextClockSequence());
    nClock = 0x1a2800000010;
    EXPECT_EQ(0x1a2800000010, Keel::nextClockSequence());

    Keel::setWallClockSource([] { return int64_t(0x1a2700000000); });
    EXPECT_EQ(0x1a2700000000, Keel::nextClockSequence());

    Keel::setWallClockSource(nullptr);
    using namespace std::chrono;
    const int64_t nSystem = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::abs(Keel::wallClockMs() - nSystem), 60000);
}

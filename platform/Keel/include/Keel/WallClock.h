// The program's wall clock: one seam through which the present time is read
// where a value is kept, sent or compared (release sequences, release times,
// the release page's "now"), so that tests can set the time.
#pragma once
#include <Keel/KeelExport.h>

#include <cstdint>
#include <functional>

namespace Keel {

// Milliseconds since 1970-01-01 00:00 UTC: the system clock, or the source
// a test set. Any thread.
KEEL_EXPORT int64_t wallClockMs();

// Replaces the system clock for the whole process; an empty function
// restores it. Setting a source also starts clock sequences afresh. Tests
// only; any thread.
using WallClockSource = std::function<int64_t()>;
KEEL_EXPORT void setWallClockSource(WallClockSource source);

// A number taken from the clock (its milliseconds), strictly increasing
// while one clock source is in place: a call in the same millisecond as the
// last one, or after the clock went back, gets the last number plus one.
// Any thread.
KEEL_EXPORT int64_t nextClockSequence();

} // namespace Keel

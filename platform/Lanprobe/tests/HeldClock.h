// The library's clock held still by a test (LanprobeSettings::fnNow =
// heldClockNow): it moves only when the test moves it, so a bound on the
// library's time is tested exactly, whatever the machine's load.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lanprobetest {

// Nanoseconds since the steady clock's epoch: what heldClockNow reads.
inline std::atomic<int64_t>& heldClockNs()
{
    static std::atomic<int64_t> s_nNs{0};
    return s_nNs;
}

inline std::chrono::steady_clock::time_point heldClockNow()
{
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(heldClockNs().load()));
}

} // namespace lanprobetest

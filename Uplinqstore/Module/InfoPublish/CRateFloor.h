// The least rate at which a screenshot's bytes must arrive: the storage
// server's rule for request bodies (Fieldutil's dwMinBodyRate averaged over
// dwBodyRateWindowMs, read when the exchange starts), so that a terminal
// cannot hold a connection slot by trickling bytes below the link's idle
// time-out. Owned by one slot; used on its connection's receive thread only.
#pragma once

#include <chrono>
#include <cstdint>

namespace Uplinqstore {

class CRateFloor
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts the first window now with the current limits.
    void Start(Clock::time_point tNow);
    void Count(uint64_t qwBytes) { m_qwBytes += qwBytes; }
    // True when a window has ended with fewer bytes than the rate asks; a
    // window that brought enough starts the next one.
    bool TooSlow(Clock::time_point tNow);
    uint32_t MinRate() const { return m_dwMinRate; }

private:
    uint32_t m_dwMinRate = 0;
    std::chrono::milliseconds m_window{0};
    Clock::time_point m_tStart{};
    uint64_t m_qwBytes = 0;
};

} // namespace Uplinqstore

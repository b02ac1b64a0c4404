/*
 * Measures arrival window by window: Start fixes the limits for the exchange, and TooSlow judges
 * the counted bytes once a window is over.
 */
#include "Module/InfoPublish/CRateFloor.h"

#include <Fieldutil/NetUtils.h>

namespace Uplinqstore {

void CRateFloor::Start(Clock::time_point tNow)
{
    NET_UTILS_LIMITS limits{};
    NET_UTILS_GetLimits(&limits); // answers the defaults when none were set
    m_dwMinRate = limits.dwMinBodyRate;
    m_window = std::chrono::milliseconds(limits.dwBodyRateWindowMs);
    m_tStart = tNow;
    m_qwBytes = 0;
}

bool CRateFloor::TooSlow(Clock::time_point tNow)
{
    // A zero window turns the check off.
    if (m_window.count() == 0 || tNow - m_tStart < m_window) {
        return false;
    }
    // Multiplied in 64 bits before dividing: 1000 bytes/s over 5000 ms asks for 5000.
    const uint64_t qwDue = static_cast<uint64_t>(m_dwMinRate) * static_cast<uint64_t>(m_window.count()) / 1000;
    if (m_qwBytes < qwDue) {
        return true;
    }
    m_tStart = tNow;
    m_qwBytes = 0;
    return false;
}

} // namespace Uplinqstore

/*
 * Turns monotonic time points into whole seconds ended, moving the next boundary on as it counts.
 */
#include "Base/CoreGlobalCtrl/CSecondClock.h"

namespace Wirekit {

uint32_t CSecondClock::Due(Clock::time_point now)
{
    if (now < m_next) {
        return 0;
    }
    const auto late = std::chrono::duration_cast<std::chrono::seconds>(now - m_next);
    if (late.count() >= kMaxCatchUp) {
        m_next = now + std::chrono::seconds(1);
        return 1;
    }
    // 2.3 s late gives 2 + 1 = 3.
    const uint32_t dwDue = static_cast<uint32_t>(late.count()) + 1;
    m_next += std::chrono::seconds(dwDue);
    return dwDue;
}

} // namespace Wirekit

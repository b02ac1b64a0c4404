#include "Module/InfoPublish/CAnswerWatch.h"

#include <algorithm>

namespace Uplinqstore {

void CAnswerWatch::Arrived(std::chrono::steady_clock::duration wait, bool bWatched)
{
    const bool bWithin = wait < kWindow;
    if (bWatched) {
        if (bWithin) {
            m_dwPause = 0;
        } else {
            m_dwPause = std::min(kMaxPause, m_dwPause == 0 ? 1 : 2 * m_dwPause);
            m_dwSkip = m_dwPause;
        }
        return;
    }
    // A terminal that answers later than the window keeps the watch off.
    if (m_dwSkip > 0 && bWithin) {
        --m_dwSkip;
    }
}

void CAnswerWatch::Reset()
{
    m_dwSkip = 0;
    m_dwPause = 0;
}

} // namespace Uplinqstore

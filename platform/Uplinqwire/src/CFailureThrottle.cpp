/*
 * Slows down peers that keep failing, by a waiting time that doubles with each failure past a free
 * allowance. A caller asks WaitAt() before an attempt and reports the outcome through FailedAt()
 * or Succeeded(). Times are passed in as milliseconds, and one mutex guards the peer map.
 */
#include <Uplinqwire/CFailureThrottle.h>

#include <algorithm>
#include <chrono>

namespace uplinqwire {

uint64_t CFailureThrottle::NowMs()
{
    // The steady clock does not jump when the system time is set, so waits neither vanish nor
    // stretch.
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint64_t CFailureThrottle::WaitAt(const std::string& strPeer, uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_mapPeers.find(strPeer);
    if (it == m_mapPeers.end() || it->second.ullAllowedAtMs <= ullNowMs) {
        return 0;
    }
    return it->second.ullAllowedAtMs - ullNowMs;
}

uint64_t CFailureThrottle::FailedAt(const std::string& strPeer, uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ForgetQuiet(ullNowMs);
    SPeer& peer = m_mapPeers[strPeer];
    ++peer.dwFailures;
    peer.ullLastFailureMs = ullNowMs;
    uint64_t ullWait = 0;
    if (peer.dwFailures > kFreeFailures) {
        // The first failure past the allowance waits kFirstWaitMs, the second twice that, the
        // third four times, up to kMaxWaitMs. Capping the doublings at 16 keeps the shift in range
        // however high the count grows.
        const uint32_t dwDoublings = std::min<uint32_t>(peer.dwFailures - kFreeFailures - 1, 16);
        ullWait = std::min<uint64_t>(kFirstWaitMs << dwDoublings, kMaxWaitMs);
    }
    peer.ullAllowedAtMs = ullNowMs + ullWait;
    return ullWait;
}

void CFailureThrottle::Succeeded(const std::string& strPeer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapPeers.erase(strPeer);
}

uint32_t CFailureThrottle::Failures(const std::string& strPeer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_mapPeers.find(strPeer);
    return it == m_mapPeers.end() ? 0 : it->second.dwFailures;
}

void CFailureThrottle::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_mapPeers.clear();
}

// The caller must hold m_lock. Quiet peers go first; if the map is still full, those with the
// oldest last failure follow until there is room for the one entry FailedAt() may add.
void CFailureThrottle::ForgetQuiet(uint64_t ullNowMs)
{
    for (auto it = m_mapPeers.begin(); it != m_mapPeers.end();) {
        // The first comparison guards the unsigned subtraction: a ullNowMs read before another
        // thread's newer failure would otherwise wrap to a huge age.
        const bool bQuiet =
            ullNowMs >= it->second.ullLastFailureMs && ullNowMs - it->second.ullLastFailureMs >= kForgetMs;
        it = bQuiet ? m_mapPeers.erase(it) : std::next(it);
    }
    while (m_mapPeers.size() >= kMaxPeers) {
        const auto oldest =
            std::min_element(m_mapPeers.begin(), m_mapPeers.end(), [](const auto& left, const auto& right) {
                return left.second.ullLastFailureMs < right.second.ullLastFailureMs;
            });
        m_mapPeers.erase(oldest);
    }
}

} // namespace uplinqwire

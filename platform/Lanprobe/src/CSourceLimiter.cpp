/*
 * Limits each source address with a token bucket: a new source starts with a full burst, and each
 * accepted call costs one token. Refill is computed from the time passed in, so no timer runs.
 */
#include "CSourceLimiter.h"

#include <algorithm>

namespace Lanprobe {

void CSourceLimiter::configure(uint32_t nBurst, uint32_t nPerSecond, size_t nMaxSources)
{
    m_nBurst = nBurst;
    m_nPerSecond = nPerSecond;
    m_nMaxSources = std::max<size_t>(1, nMaxSources);
    m_mapBuckets.clear();
}

bool CSourceLimiter::take(uint32_t nAddress, Clock::time_point now)
{
    // A zero in either setting turns the limit off.
    if (m_nBurst == 0 || m_nPerSecond == 0)
        return true;
    auto it = m_mapBuckets.find(nAddress);
    if (it == m_mapBuckets.end()) {
        // Addresses whose bucket is full again need no memory; with none of
        // those a flood of invented source addresses restarts every bucket.
        if (m_mapBuckets.size() >= m_nMaxSources) {
            for (auto old = m_mapBuckets.begin(); old != m_mapBuckets.end();) {
                const double dSeconds = std::chrono::duration<double>(now - old->second.last).count();
                // With burst 10 and 2 per second, a bucket left at 4 is full after 3 s; a fresh
                // one would be identical.
                if (old->second.dTokens + dSeconds * m_nPerSecond >= m_nBurst)
                    old = m_mapBuckets.erase(old);
                else
                    ++old;
            }
            if (m_mapBuckets.size() >= m_nMaxSources)
                m_mapBuckets.clear();
        }
        it = m_mapBuckets.emplace(nAddress, SBucket{static_cast<double>(m_nBurst), now}).first;
    }
    SBucket& bucket = it->second;
    const double dSeconds = std::chrono::duration<double>(now - bucket.last).count();
    bucket.dTokens = std::min<double>(m_nBurst, bucket.dTokens + dSeconds * m_nPerSecond);
    // Moved on refusal too, or the same seconds would be credited twice; the fraction earned stays
    // in the bucket.
    bucket.last = now;
    if (bucket.dTokens < 1)
        return false;
    bucket.dTokens -= 1;
    return true;
}

} // namespace Lanprobe

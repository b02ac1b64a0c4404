// How many new serials the address book takes from one source address: a
// bucket per address that holds a burst and refills at a steady rate, so a
// neighbour that invents serials cannot push the terminals out of the book
// faster than that. Owned by the discovery engine and used under its lock;
// it keeps at most as many addresses as it is told.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace Lanprobe {

class CSourceLimiter
{
public:
    using Clock = std::chrono::steady_clock;

    // nBurst new serials at once, then nPerSecond; 0 in either: no limit.
    void configure(uint32_t nBurst, uint32_t nPerSecond, size_t nMaxSources);
    // True when the address may add one more serial now (and counts it).
    bool take(uint32_t nAddress, Clock::time_point now);
    void clear() { m_mapBuckets.clear(); }

private:
    struct SBucket
    {
        double dTokens = 0;
        Clock::time_point last;
    };

    uint32_t m_nBurst = 0;
    uint32_t m_nPerSecond = 0;
    size_t m_nMaxSources = 0;
    std::unordered_map<uint32_t, SBucket> m_mapBuckets;
};

} // namespace Lanprobe

// Failed logins (or other refused attempts) per key: after a few free
// failures, each further one makes the key wait before its next try, the
// wait doubling up to a minute; an attempt in its wait is refused without
// being checked. A correct login starts the key afresh. Keys quiet for 15
// minutes are forgotten; at most kMaxPeers are followed (the longest quiet
// goes first). Used by the storage server for its logins (key: the peer
// address) and by the registration SDK for refused registrations (key: the
// peer address and the device id). Any thread (guards itself). Times are
// steady-clock milliseconds; the ...At calls take the clock as an argument,
// for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace uplinqwire {

class CFailureThrottle
{
public:
    static constexpr uint32_t kFreeFailures = 3;
    static constexpr uint64_t kFirstWaitMs = 1000;
    static constexpr uint64_t kMaxWaitMs = 60000;
    static constexpr uint64_t kForgetMs = 15 * 60 * 1000;
    static constexpr size_t kMaxPeers = 4096;

    // 0 when the address may try now, else the milliseconds it must still wait.
    uint64_t WaitAt(const std::string& strPeer, uint64_t ullNowMs);
    // Records a failed login; answers the wait it gives the address.
    uint64_t FailedAt(const std::string& strPeer, uint64_t ullNowMs);
    // A correct login: the address starts afresh.
    void Succeeded(const std::string& strPeer);
    // The failures in a row of an address (0 when not followed).
    uint32_t Failures(const std::string& strPeer);
    // Forgets every address.
    void Clear();

    static uint64_t NowMs();

private:
    struct SPeer
    {
        uint32_t dwFailures = 0;
        uint64_t ullLastFailureMs = 0;
        uint64_t ullAllowedAtMs = 0;
    };

    void ForgetQuiet(uint64_t ullNowMs);

    std::mutex m_lock;
    std::map<std::string, SPeer> m_mapPeers;
};

} // namespace uplinqwire

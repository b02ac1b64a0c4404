// A terminal's count of wrong manager passwords and its lock, shared by
// every road on which a client proves that password (the LAN exchange's
// network-parameter change and the direct login), so that no road gives a
// guess the others do not count. Thread-safe: the LAN thread and the login
// service's connection threads ask it.
#pragma once

#include <Uplinqwire/Discovery.h>

#include <chrono>
#include <cstdint>
#include <mutex>

namespace termsim {

class CPasswordLock
{
public:
    CPasswordLock(uint32_t nAttempts, uint32_t nLockMinutes);

    // The verdict on one proof: while locked, kLanLocked with the minutes
    // left, whatever the proof (nothing counted); a right one sets the count
    // back; a wrong one kLanWrongPassword with the attempts left, and past
    // them the lock.
    uplinqwire::SLanAnswer verdict(bool bRight);
    bool locked();
    // A reset of the password ends any lock and forgets the count.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    const uint32_t m_nAttempts;
    const uint32_t m_nLockMinutes;
    std::mutex m_mutex;
    uint32_t m_nWrong = 0;
    Clock::time_point m_lockedUntil;
};

} // namespace termsim

/*
 * Turns a right or wrong password proof into the answer the client gets, and keeps the wrong count
 * and the lock deadline behind one mutex.
 */
#include "CPasswordLock.h"

#include <algorithm>

using namespace uplinqwire;

namespace termsim {

CPasswordLock::CPasswordLock(uint32_t nAttempts, uint32_t nLockMinutes)
    : m_nAttempts(nAttempts), m_nLockMinutes(nLockMinutes)
{
}

SLanAnswer CPasswordLock::verdict(bool bRight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SLanAnswer answer;
    const auto now = Clock::now();
    if (now < m_lockedUntil) {
        answer.nResult = kLanLocked;
        const auto nSeconds = std::chrono::duration_cast<std::chrono::seconds>(m_lockedUntil - now).count();
        // Rounded up to whole minutes and capped to fit the byte: 61 seconds left give (61 + 59) /
        // 60 = 2.
        answer.nLockMinutes = static_cast<uint8_t>(std::min<long long>(255, (nSeconds + 59) / 60));
        return answer;
    }
    if (bRight) {
        m_nWrong = 0;
        return answer;
    }
    // With 3 attempts, three wrong proofs answer 2, 1 and 0 left and the fourth locks. The count
    // goes back to 0 here, so all the attempts return once the lock runs out.
    if (m_nWrong >= m_nAttempts) {
        m_nWrong = 0;
        m_lockedUntil = now + std::chrono::minutes(m_nLockMinutes);
        answer.nResult = kLanLocked;
        answer.nLockMinutes = static_cast<uint8_t>(std::min<uint32_t>(255, m_nLockMinutes));
        return answer;
    }
    ++m_nWrong;
    answer.nResult = kLanWrongPassword;
    answer.nAttemptsLeft = static_cast<uint8_t>(std::min<uint32_t>(255, m_nAttempts - m_nWrong));
    return answer;
}

bool CPasswordLock::locked()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Clock::now() < m_lockedUntil;
}

void CPasswordLock::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWrong = 0;
    m_lockedUntil = Clock::time_point();
}

} // namespace termsim

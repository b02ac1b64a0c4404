/*
 * Checks a predicate in rounds until it holds or a steady-clock deadline passes, and takes the
 * mutex only to sleep between two checks.
 */
#include "UnlockedWait.h"

#include <algorithm>
#include <chrono>

namespace termsim {

bool waitUnlocked(std::mutex& mutex, std::condition_variable& condition, const std::function<bool()>& predicate,
                  int nTimeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // The check comes before the deadline test, so a zero timeout still checks once.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait_until(lock,
                             std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    }
    return true;
}

} // namespace termsim

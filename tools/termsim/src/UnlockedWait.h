// Waiting for a condition over an object's state whose check may call back
// into the object, so that it runs with the object's mutex unlocked. Any
// thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace termsim {

// Waits until the predicate holds, checking it unlocked whenever the
// condition is notified (under mutex) and at least every 50 ms, which
// covers a change that lands between a check and the wait; false when
// nTimeoutMs passed first.
bool waitUnlocked(std::mutex& mutex, std::condition_variable& condition, const std::function<bool()>& predicate,
                  int nTimeoutMs);

} // namespace termsim

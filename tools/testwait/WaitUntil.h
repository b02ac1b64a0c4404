// Waiting in tests for something another thread or a queued signal does.
//
// The calling thread keeps processing its Qt events (queued signals,
// timers, socket notifiers) while it waits, so a condition that the GUI
// thread itself must bring about comes true too. Call it from the thread
// whose events the condition needs (the GUI thread for widgets).
#pragma once

#include <functional>

namespace vlmtest {

// The longest a test waits for a condition, a signal or an answer it is
// sure to get: a bound against a hang, never a measure of speed, so that a
// loaded two-core machine passes well within it. A test that needs a shorter
// time-out to show a rule (a request given up after its limit) gives the
// code that limit; how long the code then took is never asserted but to be
// no less than the limit and within this bound.
constexpr int kHangBoundMs = 30000;

// Processes events until the condition holds; false after nTimeoutMs.
bool waitUntil(const std::function<bool()>& condition, int nTimeoutMs = kHangBoundMs);

} // namespace vlmtest

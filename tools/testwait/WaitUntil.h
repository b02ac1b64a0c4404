// Waiting in tests for something another thread or a queued signal does.
//
// The calling thread keeps processing its Qt events (queued signals,
// timers, socket notifiers) while it waits, so a condition that the GUI
// thread itself must bring about comes true too. Call it from the thread
// whose events the condition needs (the GUI thread for widgets).
#pragma once

#include <functional>

namespace vlmtest {

// Processes events until the condition holds; false after nTimeoutMs.
bool waitUntil(const std::function<bool()>& condition, int nTimeoutMs = 30000);

} // namespace vlmtest

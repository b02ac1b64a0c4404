#pragma once
// The device tests' one way to wait for a condition: Qt events keep being
// processed (queued signals, timers, registry updates) until it holds.
#include <functional>

// Processes events until the condition holds; false after the time-out.
bool waitUntil(const std::function<bool()>& condition, int nTimeoutMs = 20000);

#pragma once
#include <string>

namespace dispatchly {

// The present local time as "yyyy-MM-dd hh:mm:ss" (24-hour clock).
std::string currentReleaseTime();

} // namespace dispatchly

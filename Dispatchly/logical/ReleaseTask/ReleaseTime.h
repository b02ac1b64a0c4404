#pragma once
#include <string>

class QDateTime;

namespace Dispatchly {

// The present local time, from Keel's wall clock (which tests set).
QDateTime releaseNow();

// The present local time as "yyyy-MM-dd hh:mm:ss" (24-hour clock).
std::string currentReleaseTime();

// A local time as the terminals read it: converted to UTC+8 and written
// "yyyyMMddThhmmss+08", whatever this computer's time zone.
std::string utcPlus8Text(const QDateTime& dtLocal);

} // namespace Dispatchly

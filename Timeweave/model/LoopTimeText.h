#pragma once
#include <QDateTime>

#include <string>

namespace Timeweave {

// A calendar span's time as schedule records carry it: the time converted
// from the machine's zone to UTC+8, in the form "yyyyMMddThhmmss+08", in the
// local 8-bit code page.
std::string scheduleTimeText(const QDateTime& dtTime);

// A loop span's time: scheduleTimeText followed by one blank (19 characters).
std::string loopTimeText(const QDateTime& dtTime);

} // namespace Timeweave

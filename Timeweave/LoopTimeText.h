#pragma once
#include <QDateTime>

#include <string>

namespace Timeweave {

// A loop span's time as schedule records carry it: the time at UTC+8 in the
// form "yyyyMMddThhmmss+08 " (19 characters, the last a blank), in the local
// 8-bit code page.
std::string loopTimeText(const QDateTime& dtTime);

} // namespace Timeweave

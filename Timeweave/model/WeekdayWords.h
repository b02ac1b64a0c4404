#pragma once
#include <string>

namespace Timeweave {

// The weekday word of a weekly schedule's day entry: 1 "monday" ... 7 "sunday";
// any other number gives the empty string.
std::string weekdayToString(int nWeekday);

} // namespace Timeweave

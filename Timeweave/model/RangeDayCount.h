#pragma once
class QDate;

namespace Timeweave {

// Days of a calendar range, both ends included, counted by Gregorian month
// lengths; -1 when the range crosses more than one year boundary, ends
// before it begins or is invalid.
int rangeDayCount(const QDate& begin, const QDate& end);

} // namespace Timeweave

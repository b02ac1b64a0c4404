/*
 * Counts the days of a date range from its whole months plus the partial ones at both ends, giving
 * -1 for what it does not count.
 */
#include "model/RangeDayCount.h"

#include <QDate>

namespace Timeweave {

namespace {

int monthLength(int nYear, int nMonth)
{
    return QDate(nYear, nMonth, 1).daysInMonth();
}

// Days of the months nFrom .. nTo (inclusive) of one year.
int monthsLength(int nYear, int nFrom, int nTo)
{
    int nDays = 0;
    for (int nMonth = nFrom; nMonth <= nTo; ++nMonth)
        nDays += monthLength(nYear, nMonth);
    return nDays;
}

} // namespace

int rangeDayCount(const QDate& begin, const QDate& end)
{
    if (!begin.isValid() || !end.isValid() || end < begin)
        return -1;
    // Rest of the first month plus the days of the last: 30 January to 2 March 2024 gives 31 + 2 -
    // 30 + 1 = 4, and February adds 29, making 33 days.
    const int nTail = monthLength(begin.year(), begin.month()) + end.day() - begin.day() + 1;
    int nDays = -1;
    if (begin.year() == end.year()) {
        nDays = begin.month() == end.month() ? end.day() - begin.day() + 1
                                             : monthsLength(begin.year(), begin.month() + 1, end.month() - 1) + nTail;
    } else if (end.year() == begin.year() + 1) {
        nDays =
            monthsLength(begin.year(), begin.month() + 1, 12) + monthsLength(end.year(), 1, end.month() - 1) + nTail;
    }
    return nDays > 0 ? nDays : -1;
}

} // namespace Timeweave

/*
 * Looks up the lower-case English weekday word, shifting the 1-based number to the table's 0-based
 * index.
 */
#include "model/WeekdayWords.h"

namespace Timeweave {

std::string weekdayToString(int nWeekday)
{
    static const char* const kWords[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    if (nWeekday < 1 || nWeekday > 7)
        return std::string();
    return kWords[nWeekday - 1];
}

} // namespace Timeweave

#pragma once
// Steps the three plan records share; used by their conversions only.
#include "PlanConversions.h"

#include <algorithm>
#include <vector>

namespace Fleetdeck {

// One day of a plan to write: its widget key and its segments.
struct SPlanDay
{
    int iKey = 0;
    std::vector<Datacourt::PublicScheduleData> vecSegments;
};

// The days a plan writes, in record order, each cut to kPlanSegmentsPerDay
// (day mode: key 0, also when empty; week mode: the keys 0 to 6 that hold
// segments). False, with refused, when a segment to write is under 60 s.
bool collectPlanDays(int iMode, const Datacourt::PublicScheduleMap& mapDays, std::vector<SPlanDay>& vecDays,
                     Datacourt::PublicScheduleData& refused);

// A count read from a terminal, kept within 0 and the capacity.
inline int cutCount(int32_t nCount, int nCapacity)
{
    return std::max(0, std::min<int>(nCount, nCapacity));
}

// The segment [begin, end) when both are times of day and begin is strictly earlier.
bool makeSegment(int32_t nBegin, int32_t nEnd, int iItemType, int iValue, Datacourt::PublicScheduleData& segment);

// A day plan shown in the day widget.
SPlanView dayPlanView(std::vector<Datacourt::PublicScheduleData> vecSegments);

// A week plan: each day record's segments (makeSegments(day)) under its
// weekday minus one; later records replace earlier ones of the same weekday.
template<class Day, class MakeSegments>
SPlanView weekPlanView(const Day* pDays, int32_t nCount, MakeSegments makeSegments)
{
    SPlanView view;
    view.iMode = PlanModeWeek;
    const int nDays = cutCount(nCount, NET_UPLINQ_PLAN_WEEK_DAYS);
    for (int i = 0; i < nDays; ++i) {
        if (pDays[i].nWeekday < 1 || pDays[i].nWeekday > NET_UPLINQ_PLAN_WEEK_DAYS)
            continue;
        view.mapDays[pDays[i].nWeekday - 1] = makeSegments(pDays[i]);
    }
    return view;
}

// Writes the day records of a week plan (position from 1, weekday key + 1,
// the count writeEntries returns); the number of day records.
template<class Day, class WriteEntries>
int32_t writeWeekPlan(const std::vector<SPlanDay>& vecDays, Day* pDays, WriteEntries writeEntries)
{
    for (size_t i = 0; i < vecDays.size(); ++i) {
        pDays[i].nPosition = static_cast<int32_t>(i + 1);
        pDays[i].nWeekday = vecDays[i].iKey + 1;
        pDays[i].nCount = writeEntries(vecDays[i].vecSegments, pDays[i].struEntries);
    }
    return static_cast<int32_t>(vecDays.size());
}

} // namespace Fleetdeck

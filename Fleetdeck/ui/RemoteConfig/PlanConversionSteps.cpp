/*
 * Holds the steps shared by the plan conversions: choosing and checking the days to write,
 * building segments from read times, and packing times into numbers. On the way out a day is cut
 * to its capacity first and checked afterwards. On the way in a pair of times that makes no proper
 * segment is reported as false.
 */
#include "PlanConversionSteps.h"

#include <cstdlib>

namespace Fleetdeck {

namespace {

constexpr int kShortestSegmentSecs = 60;

bool tooShort(const Datacourt::PublicScheduleData& segment)
{
    // The distance is taken without its sign: 59 seconds is too short, 60 is enough. secsTo gives
    // 0 for an invalid time, so such a segment is refused too.
    return std::abs(segment.beginTime.secsTo(segment.endTime)) < kShortestSegmentSecs;
}

// False, with refused, when one of the segments is under 60 s.
bool checkSegments(const std::vector<Datacourt::PublicScheduleData>& vecSegments,
                   Datacourt::PublicScheduleData& refused)
{
    for (const Datacourt::PublicScheduleData& segment : vecSegments) {
        if (tooShort(segment)) {
            refused = segment;
            return false;
        }
    }
    return true;
}

SPlanDay planDay(int iKey, const std::vector<Datacourt::PublicScheduleData>& vecSegments)
{
    SPlanDay day;
    day.iKey = iKey;
    const size_t nWritten = std::min<size_t>(vecSegments.size(), kPlanSegmentsPerDay);
    day.vecSegments.assign(vecSegments.begin(), vecSegments.begin() + static_cast<std::ptrdiff_t>(nWritten));
    return day;
}

} // namespace

bool collectPlanDays(int iMode, const Datacourt::PublicScheduleMap& mapDays, std::vector<SPlanDay>& vecDays,
                     Datacourt::PublicScheduleData& refused)
{
    vecDays.clear();
    if (iMode == PlanModeDay) {
        // value(0) gives an empty list when the key is missing, so a day plan still has its one
        // day.
        vecDays.push_back(planDay(0, mapDays.value(0)));
    } else {
        for (auto it = mapDays.cbegin(); it != mapDays.cend(); ++it) {
            if (it.key() >= 0 && it.key() < NET_UPLINQ_PLAN_WEEK_DAYS)
                vecDays.push_back(planDay(it.key(), it.value()));
        }
    }
    // Works on the cut days, so a short ninth segment does not refuse the plan.
    for (const SPlanDay& day : vecDays) {
        if (!checkSegments(day.vecSegments, refused))
            return false;
    }
    return true;
}

bool makeSegment(int32_t nBegin, int32_t nEnd, int iItemType, int iValue, Datacourt::PublicScheduleData& segment)
{
    const QTime begin = decodePlanTime(nBegin);
    const QTime end = decodePlanTime(nEnd);
    // An end of 240000 is no time of day and fails here. On false the segment is left untouched.
    if (!begin.isValid() || !end.isValid() || !(begin < end))
        return false;
    segment.beginTime = begin;
    segment.endTime = end;
    segment.itemType = iItemType;
    segment.value = iValue;
    return true;
}

SPlanView dayPlanView(std::vector<Datacourt::PublicScheduleData> vecSegments)
{
    SPlanView view;
    view.iMode = PlanModeDay;
    view.mapDays[0] = std::move(vecSegments);
    return view;
}

int32_t encodePlanTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    // 23:59:30 becomes 230000 + 5900 + 30 = 235930. Midnight is 0, the same number as an invalid
    // time.
    return time.hour() * 10000 + time.minute() * 100 + time.second();
}

QTime decodePlanTime(int32_t nTime)
{
    if (nTime < 0)
        return QTime();
    // Zero-padded to six digits and read as hhmmss: more digits are no time.
    return QTime::fromString(QString::number(nTime).rightJustified(6, QLatin1Char('0')), QStringLiteral("hhmmss"));
}

} // namespace Fleetdeck

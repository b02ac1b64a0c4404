/*
 * Keeps one list of periods per day, sorted by begin, and judges a proposed change before it is
 * stored. A caller asks check() first and calls put() only when the answer is None, because put()
 * tests nothing itself. Both take the same nSkip, so an edited period is not compared with itself
 * and its old entry is replaced.
 */
#include "CScheduleDays.h"

#include <algorithm>

namespace Datacourt {

namespace {

void sortByBegin(std::vector<PublicScheduleData>& vecItems)
{
    std::stable_sort(vecItems.begin(), vecItems.end(), [](const PublicScheduleData& a, const PublicScheduleData& b) {
        return a.beginTime < b.beginTime;
    });
}

} // namespace

CScheduleDays::CScheduleDays(int nDayCount) : m_days(static_cast<size_t>(std::max(nDayCount, 1)))
{
}

void CScheduleDays::setDay(int nDay, std::vector<PublicScheduleData> vecItems)
{
    sortByBegin(vecItems);
    m_days.at(nDay) = std::move(vecItems);
}

void CScheduleDays::clear()
{
    for (auto& vecDay : m_days)
        vecDay.clear();
}

void CScheduleDays::setInterval(bool bOn, int nSeconds)
{
    m_bInterval = bOn;
    m_nIntervalSeconds = std::max(nSeconds, 0);
}

// An overlap returns at once, while a gap that is too small is only noted, so an overlap found
// later in the loop still wins. With an interval of 600, a period ending at 10:00 refuses a begin
// at 10:05 (300 < 600) but allows 10:10.
CScheduleDays::Refusal CScheduleDays::check(int nDay, int nSkip, const QTime& begin, const QTime& end) const
{
    if (!begin.isValid() || !end.isValid() || begin >= end)
        return Refusal::NotBefore;
    if (begin.secsTo(end) < 60)
        return Refusal::TooShort;
    const auto& vecDay = m_days.at(nDay);
    const int nBegin = axisSeconds(begin);
    const int nEnd = axisSeconds(end);
    const int nGap = intervalSeconds();
    bool bInterval = false;
    for (int i = 0; i < static_cast<int>(vecDay.size()); ++i) {
        if (i == nSkip)
            continue;
        const int nOtherBegin = axisSeconds(vecDay[i].beginTime);
        const int nOtherEnd = axisSeconds(vecDay[i].endTime);
        if (nBegin < nOtherEnd && nOtherBegin < nEnd)
            return Refusal::Overlap;
        if ((nOtherEnd <= nBegin && nBegin - nOtherEnd < nGap) || (nEnd <= nOtherBegin && nOtherBegin - nEnd < nGap))
            bInterval = true;
    }
    if (bInterval)
        return Refusal::Interval;
    // A replacement leaves the count unchanged, so the limit applies to additions only; a maximum
    // of 0 or less means no limit.
    if (nSkip < 0 && m_nMaxItems > 0 && static_cast<int>(vecDay.size()) >= m_nMaxItems)
        return Refusal::Full;
    return Refusal::None;
}

// The old entry is erased before the search, so the returned index can differ from nSkip. Indexes
// the caller held for this day must be renewed.
int CScheduleDays::put(int nDay, int nSkip, const PublicScheduleData& item)
{
    auto& vecDay = m_days.at(nDay);
    if (nSkip >= 0)
        vecDay.erase(vecDay.begin() + nSkip);
    const auto it = std::upper_bound(
        vecDay.begin(), vecDay.end(), item,
        [](const PublicScheduleData& a, const PublicScheduleData& b) { return a.beginTime < b.beginTime; });
    return static_cast<int>(vecDay.insert(it, item) - vecDay.begin());
}

void CScheduleDays::remove(int nDay, int nIndex)
{
    auto& vecDay = m_days.at(nDay);
    if (nIndex >= 0 && nIndex < static_cast<int>(vecDay.size()))
        vecDay.erase(vecDay.begin() + nIndex);
}

int CScheduleDays::axisSeconds(const QTime& time)
{
    if (!time.isValid())
        return 0;
    const int nSeconds = QTime(0, 0).secsTo(time);
    // 23:59:59 is 86399 seconds and becomes 86400, so such a period reaches the end of the axis;
    // timeOfAxis() maps it back.
    return nSeconds >= kDaySeconds - 1 ? kDaySeconds : nSeconds;
}

QTime CScheduleDays::timeOfAxis(int nSeconds)
{
    if (nSeconds >= kDaySeconds)
        return QTime(23, 59, 59);
    return QTime(0, 0).addSecs(std::max(nSeconds, 0));
}

} // namespace Datacourt

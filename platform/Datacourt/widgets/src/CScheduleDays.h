#pragma once
#include <Datacourt/PublicScheduleData.h>

#include <vector>

namespace Datacourt {

// The length of the time axis: 00:00 to 24:00.
constexpr int kDaySeconds = 24 * 3600;

// The periods of every day of a schedule widget and the rules a change
// must keep: within one day periods never overlap, a period lasts at least
// one minute, a day holds at most the maximum count, and with the interval
// rule on a period begins at least the interval after its neighbour ends.
// Loaded periods are kept as they are (sorted by begin); only changes are
// checked. Times on the axis are seconds from 00:00 to 86400, where the end
// 23:59:59 stands for 86400. GUI thread.
class CScheduleDays
{
public:
    enum class Refusal
    {
        None,
        NotBefore,
        TooShort,
        Overlap,
        Interval,
        Full
    };

    explicit CScheduleDays(int nDayCount);

    int dayCount() const { return static_cast<int>(m_days.size()); }
    const std::vector<PublicScheduleData>& day(int nDay) const { return m_days.at(nDay); }
    // Replaces the periods of a day, sorted by begin.
    void setDay(int nDay, std::vector<PublicScheduleData> vecItems);
    void clear();

    void setMaxItemCount(int nMax) { m_nMaxItems = nMax; }
    int maxItemCount() const { return m_nMaxItems; }
    void setInterval(bool bOn, int nSeconds);
    int intervalSeconds() const { return m_bInterval ? m_nIntervalSeconds : 0; }

    // Whether [begin, end) may take the place of period nSkip of the day
    // (-1: be added to it).
    Refusal check(int nDay, int nSkip, const QTime& begin, const QTime& end) const;
    // Adds or replaces a period after check() allowed it; returns its index.
    int put(int nDay, int nSkip, const PublicScheduleData& item);
    void remove(int nDay, int nIndex);

    static int axisSeconds(const QTime& time);
    static QTime timeOfAxis(int nSeconds);

private:
    std::vector<std::vector<PublicScheduleData>> m_days;
    int m_nMaxItems = 8;
    bool m_bInterval = false;
    int m_nIntervalSeconds = 0;
};

} // namespace Datacourt

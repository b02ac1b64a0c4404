// The power plan: a day is a list of switching points (on or off); segment
// i is written as the pair 2i (on at its begin) and 2i + 1 (off at its end).
#include "PlanConversionSteps.h"

namespace Fleetdeck {

namespace {

constexpr int kSwitchDayPlanEntries = 117;
constexpr int kSwitchEntriesPerDay = 16;
constexpr int32_t kSwitchOn = 1;
constexpr int32_t kSwitchOff = 2;

// The n-th switch-on time sorted by time of day and the n-th switch-off
// time form a segment when the switch-on is earlier; entry numbers and
// record order do not count.
std::vector<Datacourt::PublicScheduleData> switchSegments(const NET_UPLINQ_SWITCH_ENTRY* pEntries, int32_t nCount,
                                                          int nCapacity)
{
    std::vector<int32_t> vecOn;
    std::vector<int32_t> vecOff;
    const int nEntries = cutCount(nCount, nCapacity);
    for (int i = 0; i < nEntries; ++i) {
        if (!decodePlanTime(pEntries[i].nTime).isValid())
            continue;
        (pEntries[i].nKind == kSwitchOn ? vecOn : vecOff).push_back(pEntries[i].nTime);
    }
    std::sort(vecOn.begin(), vecOn.end());
    std::sort(vecOff.begin(), vecOff.end());
    std::vector<Datacourt::PublicScheduleData> vecSegments;
    for (size_t i = 0; i < std::min(vecOn.size(), vecOff.size()); ++i) {
        Datacourt::PublicScheduleData segment;
        if (makeSegment(vecOn[i], vecOff[i], 1, 0, segment))
            vecSegments.push_back(segment);
    }
    return vecSegments;
}

int32_t writeSwitchEntries(const std::vector<Datacourt::PublicScheduleData>& vecSegments,
                           NET_UPLINQ_SWITCH_ENTRY* pEntries)
{
    int32_t nEntry = 0;
    for (const Datacourt::PublicScheduleData& segment : vecSegments) {
        pEntries[nEntry] = {nEntry, kSwitchOn, 0, encodePlanTime(segment.beginTime)};
        ++nEntry;
        pEntries[nEntry] = {nEntry, kSwitchOff, 0, encodePlanTime(segment.endTime)};
        ++nEntry;
    }
    return nEntry;
}

} // namespace

SPlanView planToView(const NET_UPLINQ_SWITCH_PLAN_PARAM& plan)
{
    switch (plan.nPlanType) {
    case 0: {
        SPlanView view;
        view.bNoPlan = true;
        return view;
    }
    case 1: return dayPlanView(switchSegments(plan.unPlan.struDayEntries, plan.nCount, kSwitchDayPlanEntries));
    case 2:
        return weekPlanView(plan.unPlan.struWeekDays, plan.nCount, [](const NET_UPLINQ_SWITCH_DAY& day) {
            return switchSegments(day.struEntries, day.nCount, kSwitchEntriesPerDay);
        });
    default: return SPlanView();
    }
}

bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, NET_UPLINQ_SWITCH_PLAN_PARAM& plan,
                Datacourt::PublicScheduleData& refused)
{
    plan = NET_UPLINQ_SWITCH_PLAN_PARAM{};
    std::vector<SPlanDay> vecDays;
    if (!collectPlanDays(iMode, mapDays, vecDays, refused))
        return false;
    if (iMode == PlanModeDay) {
        plan.nPlanType = 1;
        plan.nCount = writeSwitchEntries(vecDays.front().vecSegments, plan.unPlan.struDayEntries);
    } else {
        plan.nPlanType = 2;
        plan.nCount = writeWeekPlan(vecDays, plan.unPlan.struWeekDays, writeSwitchEntries);
    }
    return true;
}

} // namespace Fleetdeck

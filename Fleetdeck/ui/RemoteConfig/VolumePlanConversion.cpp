// The volume plan: one entry per segment, with its volume, in record order.
#include "PlanConversionSteps.h"

namespace Fleetdeck {

namespace {

// The capacities handed on for the day plan's single array and for each weekday's array.
constexpr int kVolumeDayPlanEntries = 59;
constexpr int kVolumeEntriesPerDay = 8;

// The count comes from the record, so it passes through cutCount with the array's capacity before
// it bounds the loop. Entries that makeSegment rejects are left out, so the result can be shorter
// than the count.
std::vector<Datacourt::PublicScheduleData> volumeSegments(const NET_UPLINQ_VOLUME_ENTRY* pEntries, int32_t nCount,
                                                          int nCapacity)
{
    std::vector<Datacourt::PublicScheduleData> vecSegments;
    const int nEntries = cutCount(nCount, nCapacity);
    for (int i = 0; i < nEntries; ++i) {
        Datacourt::PublicScheduleData segment;
        if (makeSegment(pEntries[i].nBeginTime, pEntries[i].nEndTime, 1, pEntries[i].nVolume, segment))
            vecSegments.push_back(segment);
    }
    return vecSegments;
}

// Numbers the entries from 1 and returns how many it wrote: two segments become entries 1 and 2,
// and the result is 2. pEntries must have room for all the segments.
int32_t writeVolumeEntries(const std::vector<Datacourt::PublicScheduleData>& vecSegments,
                           NET_UPLINQ_VOLUME_ENTRY* pEntries)
{
    int32_t nEntry = 0;
    for (const Datacourt::PublicScheduleData& segment : vecSegments) {
        pEntries[nEntry] = {
            nEntry + 1, segment.value, 0, encodePlanTime(segment.beginTime), 0, encodePlanTime(segment.endTime)};
        ++nEntry;
    }
    return nEntry;
}

} // namespace

SPlanView planToView(const NET_UPLINQ_VOLUME_PLAN_PARAM& plan)
{
    // Type 0 is an explicit "no plan"; an unknown type gives a default view instead, without
    // setting bNoPlan here.
    switch (plan.nPlanType) {
    case 0: {
        SPlanView view;
        view.bNoPlan = true;
        return view;
    }
    case 1: return dayPlanView(volumeSegments(plan.unPlan.struDayEntries, plan.nCount, kVolumeDayPlanEntries));
    case 2:
        return weekPlanView(plan.unPlan.struWeekDays, plan.nCount, [](const NET_UPLINQ_VOLUME_DAY& day) {
            return volumeSegments(day.struEntries, day.nCount, kVolumeEntriesPerDay);
        });
    default: return SPlanView();
    }
}

bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, NET_UPLINQ_VOLUME_PLAN_PARAM& plan,
                Datacourt::PublicScheduleData& refused)
{
    // Emptied before the check, so after a refusal the caller holds a zeroed record of type 0, not
    // the previous plan.
    plan = NET_UPLINQ_VOLUME_PLAN_PARAM{};
    std::vector<SPlanDay> vecDays;
    if (!collectPlanDays(iMode, mapDays, vecDays, refused))
        return false;
    if (iMode == PlanModeDay) {
        plan.nPlanType = 1;
        // Day mode takes its segments from the first collected day alone; front() relies on
        // collectPlanDays having delivered at least one.
        plan.nCount = writeVolumeEntries(vecDays.front().vecSegments, plan.unPlan.struDayEntries);
    } else {
        plan.nPlanType = 2;
        plan.nCount = writeWeekPlan(vecDays, plan.unPlan.struWeekDays, writeVolumeEntries);
    }
    return true;
}

} // namespace Fleetdeck

// The input-source plan: one entry per segment naming its source by word;
// the plan word "daily" or "weekly" stands for the plan type.
#include "PlanConversionSteps.h"

#include <cstring>
#include <string>

namespace Fleetdeck {

namespace {

constexpr int kDayPlanEntries = 57;
constexpr int kEntriesPerDay = 8;
constexpr const char* kDailyWord = "daily";
constexpr const char* kWeeklyWord = "weekly";
// Item types 1, 2 and 3.
constexpr const char* kSourceWords[] = {"HDMI", "InfoPublish", "VGA"};

// A fixed field's text: up to its first NUL or its end.
template<size_t N>
std::string fieldText(const char (&szField)[N])
{
    return std::string(szField, strnlen(szField, N));
}

// The item type of a word; 0 for none of the three.
int sourceType(const std::string& strWord)
{
    for (int i = 0; i < 3; ++i) {
        if (strWord == kSourceWords[i])
            return i + 1;
    }
    return 0;
}

// An unknown word takes the type of the day's previous segment, HDMI first.
std::vector<Datacourt::PublicScheduleData> inputSegments(const NET_UPLINQ_INPUT_ENTRY* pEntries, int32_t nCount,
                                                         int nCapacity)
{
    std::vector<Datacourt::PublicScheduleData> vecSegments;
    const int nEntries = cutCount(nCount, nCapacity);
    for (int i = 0; i < nEntries; ++i) {
        int iType = sourceType(fieldText(pEntries[i].szInput));
        if (iType == 0)
            iType = vecSegments.empty() ? 1 : vecSegments.back().itemType;
        Datacourt::PublicScheduleData segment;
        if (makeSegment(pEntries[i].nBeginTime, pEntries[i].nEndTime, iType, 0, segment))
            vecSegments.push_back(segment);
    }
    return vecSegments;
}

// The words fit their 32-byte fields with their NUL.
template<size_t N>
void putWord(char (&szField)[N], const char* szWord)
{
    std::memcpy(szField, szWord, std::min(std::strlen(szWord), N - 1));
}

int32_t writeInputEntries(const std::vector<Datacourt::PublicScheduleData>& vecSegments,
                          NET_UPLINQ_INPUT_ENTRY* pEntries)
{
    int32_t nEntry = 0;
    for (const Datacourt::PublicScheduleData& segment : vecSegments) {
        NET_UPLINQ_INPUT_ENTRY& entry = pEntries[nEntry];
        entry.nIndex = nEntry + 1;
        if (segment.itemType >= 1 && segment.itemType <= 3)
            putWord(entry.szInput, kSourceWords[segment.itemType - 1]);
        entry.nBeginTime = encodePlanTime(segment.beginTime);
        entry.nEndTime = encodePlanTime(segment.endTime);
        ++nEntry;
    }
    return nEntry;
}

} // namespace

SPlanView planToView(const tagNET_UPLINQ_INPUT_PLAN& plan)
{
    const std::string strWord = fieldText(plan.szPlanType);
    if (strWord == kDailyWord)
        return dayPlanView(inputSegments(plan.unPlan.struDayEntries, plan.nCount, kDayPlanEntries));
    if (strWord == kWeeklyWord) {
        return weekPlanView(plan.unPlan.struWeekDays, plan.nCount, [](const NET_UPLINQ_INPUT_DAY& day) {
            return inputSegments(day.struEntries, day.nCount, kEntriesPerDay);
        });
    }
    SPlanView view;
    view.bNoPlan = true;
    return view;
}

bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, tagNET_UPLINQ_INPUT_PLAN& plan,
                Datacourt::PublicScheduleData& refused)
{
    plan = tagNET_UPLINQ_INPUT_PLAN{};
    std::vector<SPlanDay> vecDays;
    if (!collectPlanDays(iMode, mapDays, vecDays, refused))
        return false;
    if (iMode == PlanModeDay) {
        putWord(plan.szPlanType, kDailyWord);
        plan.nCount = writeInputEntries(vecDays.front().vecSegments, plan.unPlan.struDayEntries);
    } else {
        putWord(plan.szPlanType, kWeeklyWord);
        plan.nCount = writeWeekPlan(vecDays, plan.unPlan.struWeekDays, writeInputEntries);
    }
    return true;
}

} // namespace Fleetdeck

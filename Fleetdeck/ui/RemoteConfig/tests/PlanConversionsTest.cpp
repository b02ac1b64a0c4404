/*
 * Checks the conversions between the wire records of three kinds of plan (switching, volume and
 * input source) and the day-to-segments map that the schedule widgets show. planToView() is fed
 * hand-filled records, including unordered, invalid and oversized ones, and must drop or cut what
 * does not fit. viewToPlan() is checked by reading the written record at fixed byte offsets, so a
 * change of layout fails here even if both directions still agree with each other. Many cases then
 * convert back to confirm the round trip. In a view the days are keyed from 0, with a day plan
 * kept under key 0, while week records number the days from 1.
 */
#include "ui/RemoteConfig/PlanConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Fleetdeck;
using Datacourt::PublicScheduleData;
using Datacourt::PublicScheduleMap;

namespace {

QTime hm(int iHour, int iMinute, int iSecond = 0)
{
    return QTime(iHour, iMinute, iSecond);
}

// Type 1 and value 0 are the defaults because that is what a switching plan gives on reading, so
// such segments compare equal without naming them.
PublicScheduleData segment(QTime begin, QTime end, int iType = 1, int iValue = 0)
{
    PublicScheduleData data;
    data.beginTime = begin;
    data.endTime = end;
    data.itemType = iType;
    data.value = iValue;
    return data;
}

// The little-endian 32-bit number at a byte offset of a record.
template<class Record>
int32_t at(const Record& record, size_t nOffset)
{
    // Copied with memcpy because the offset need not suit the alignment of an int32_t. The bytes
    // are taken in the order of the machine running the test.
    int32_t nValue = 0;
    std::memcpy(&nValue, reinterpret_cast<const char*>(&record) + nOffset, sizeof(nValue));
    return nValue;
}

// The length is explicit, so NUL bytes inside the range are part of the result and can be
// compared.
template<class Record>
std::string textAt(const Record& record, size_t nOffset, size_t nLength)
{
    return std::string(reinterpret_cast<const char*>(&record) + nOffset, nLength);
}

// n segments of one hour from 01:00, 02:00, ...
std::vector<PublicScheduleData> hourly(int n, int iType = 1)
{
    // Segment i starts at hour i + 1, ends 30 minutes later and has the value 10 + i: the first is
    // 01:00 to 01:30 with value 10. n can be at most 23, since hour 24 is no valid QTime.
    std::vector<PublicScheduleData> vec;
    for (int i = 0; i < n; ++i)
        vec.push_back(segment(hm(i + 1, 0), hm(i + 1, 30), iType, 10 + i));
    return vec;
}

// The start of minute i of the day, encoded.
int32_t minuteTime(int i)
{
    // Hours take the ten-thousands and minutes the hundreds: minute 125 is 02:05 and gives 2 *
    // 10000 + 5 * 100 = 20500.
    return (i / 60) * 10000 + (i % 60) * 100;
}

const std::vector<PublicScheduleData> kWorkDay = {segment(hm(8, 0), hm(12, 0)), segment(hm(13, 0), hm(18, 0))};

} // namespace

TEST(PlanTimeTest, EncodesAndDecodesHourMinuteSecond)
{
    // The number is hour * 10000 + minute * 100 + second, so 12:00:01 is 120001. Midnight is 0,
    // which makes 0 a valid time and not a mark for "none".
    const struct
    {
        QTime time;
        int32_t nNumber;
    } cases[] = {{hm(0, 0), 0}, {hm(0, 5), 500}, {hm(8, 30), 83000}, {hm(12, 0, 1), 120001}, {hm(23, 59, 59), 235959}};
    for (const auto& c : cases) {
        EXPECT_EQ(encodePlanTime(c.time), c.nNumber) << c.nNumber;
        EXPECT_EQ(decodePlanTime(c.nNumber), c.time) << c.nNumber;
    }
}

TEST(PlanTimeTest, NumbersThatAreNoTimeOfDayDecodeInvalid)
{
    // Each decimal pair has its own limit: 60 has 60 seconds, 6000 has 60 minutes, and 240000 has
    // hour 24. Larger numbers must not be cut down to six digits, and a negative one is refused
    // too.
    for (int32_t nNumber : {-1, 60, 6000, 240000, 235960, 1000000, 2359590})
        EXPECT_FALSE(decodePlanTime(nNumber).isValid()) << nNumber;
}

TEST(SwitchPlanConversionTest, DaySwitchingPointsPairInTimeOrderWhateverTheirEntryOrder)
{
    // An entry holds its number, its kind (1 switches on, 2 switches off), a zero and the encoded
    // time. The names give the kind and the hour.
    const NET_UPLINQ_SWITCH_ENTRY on8 = {0, 1, 0, 80000}, off12 = {1, 2, 0, 120000}, on13 = {2, 1, 0, 130000},
                                  off18 = {3, 2, 0, 180000};
    // The second order is fully reversed, and the last two mix on and off, so pairing neighbours
    // as stored would give other segments.
    const std::vector<std::vector<NET_UPLINQ_SWITCH_ENTRY>> orders = {
        {on8, off12, on13, off18}, {off18, on13, off12, on8}, {off12, off18, on8, on13}, {on13, off12, off18, on8}};
    for (const auto& entries : orders) {
        NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
        plan.nPlanType = 1;
        plan.nCount = static_cast<int32_t>(entries.size());
        std::copy(entries.begin(), entries.end(), plan.unPlan.struDayEntries);
        const SPlanView view = planToView(plan);
        EXPECT_EQ(view.iMode, PlanModeDay);
        EXPECT_FALSE(view.bNoPlan);
        EXPECT_EQ(view.mapDays, (PublicScheduleMap{{0, kWorkDay}}));
    }
}

TEST(SwitchPlanConversionTest, UnmatchedAndInvertedSwitchingPointsMakeNoSegment)
{
    // The nth switch-on pairs with the nth switch-off once both are in time order, and a pair
    // counts only if it ends after it begins. In the first row the 20:00 switch-on finds no
    // partner. In the second, 19:00 pairs with 18:00 and is dropped. In the last, 250000 is
    // discarded before pairing, which leaves 13:00 alone.
    const struct
    {
        std::vector<NET_UPLINQ_SWITCH_ENTRY> entries;
        std::vector<PublicScheduleData> expected;
    } cases[] = {
        // Three on, two off: at most two segments.
        {{{0, 1, 0, 80000}, {1, 2, 0, 120000}, {2, 1, 0, 130000}, {3, 2, 0, 180000}, {4, 1, 0, 200000}}, kWorkDay},
        // The second pair switches on after it switches off, the third at the same time.
        {{{0, 1, 0, 80000}, {1, 2, 0, 120000}, {2, 1, 0, 190000}, {3, 2, 0, 180000}}, {segment(hm(8, 0), hm(12, 0))}},
        {{{0, 1, 0, 80000}, {1, 2, 0, 80000}}, {}},
        // A kind other than 1 counts as switch off; a time that is no time of day is left out.
        {{{0, 1, 0, 80000}, {1, 7, 0, 120000}, {2, 1, 0, 130000}, {3, 2, 0, 250000}}, {segment(hm(8, 0), hm(12, 0))}},
    };
    for (const auto& c : cases) {
        NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
        plan.nPlanType = 1;
        plan.nCount = static_cast<int32_t>(c.entries.size());
        std::copy(c.entries.begin(), c.entries.end(), plan.unPlan.struDayEntries);
        // value(0) gives an empty list when the day has no entry, so the row expecting nothing
        // passes whether or not key 0 exists.
        EXPECT_EQ(planToView(plan).mapDays.value(0), c.expected) << c.entries.size();
    }
}

TEST(SwitchPlanConversionTest, DayPlanWritesTheFirstEightSegmentsAsSwitchingPairs)
{
    NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
    PublicScheduleData refused;
    // Nine segments are accepted, not refused; the ninth is left out without a failure being
    // reported.
    ASSERT_TRUE(viewToPlan(PlanModeDay, {{0, hourly(9)}}, plan, refused));
    EXPECT_EQ(at(plan, 0), 1);
    EXPECT_EQ(at(plan, 4), 16);
    for (int i = 0; i < 8; ++i) {
        // Entries start after an 8-byte head and take 16 bytes each, so a segment's pair takes 32.
        // For i = 1 the pair starts at 40, numbered 2 and 3, with the times 20000 at 52 and 23000
        // at 68. Numbers count from 0 here, unlike in the volume and input records.
        const size_t nOn = 8 + 32 * i;
        EXPECT_EQ(at(plan, nOn), 2 * i);
        EXPECT_EQ(at(plan, nOn + 4), 1);
        EXPECT_EQ(at(plan, nOn + 12), (i + 1) * 10000);
        EXPECT_EQ(at(plan, nOn + 16), 2 * i + 1);
        EXPECT_EQ(at(plan, nOn + 20), 2);
        EXPECT_EQ(at(plan, nOn + 28), (i + 1) * 10000 + 3000);
    }
    // Nothing of the ninth segment.
    for (size_t n = 8 + 32 * 8; n < sizeof(plan); n += 4)
        ASSERT_EQ(at(plan, n), 0) << n;
    EXPECT_EQ(planToView(plan).mapDays.value(0).size(), 8u);
}

TEST(SwitchPlanConversionTest, WeekPlanWritesOneNumberedDayRecordPerDayPresent)
{
    // Days 1, 3, 4 and 5 are left out on purpose: they get no record, and the records of the
    // others follow each other without gaps.
    const PublicScheduleMap days = {{0, kWorkDay}, {2, {segment(hm(0, 5), hm(23, 59, 59))}}, {6, kWorkDay}};
    NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
    PublicScheduleData refused;
    ASSERT_TRUE(viewToPlan(PlanModeWeek, days, plan, refused));
    EXPECT_EQ(at(plan, 0), 2);
    EXPECT_EQ(at(plan, 4), 3);
    // The map's day plus one: keys 0, 2 and 6 become 1, 3 and 7.
    const int32_t weekdays[] = {1, 3, 7};
    // Switching points, not segments: two segments make four entries.
    const int32_t counts[] = {4, 2, 4};
    for (int i = 0; i < 3; ++i) {
        // A day record is 12 bytes of head (number, weekday, count) and 16 entries of 16 bytes,
        // 268 in all.
        const size_t nDay = 8 + 268 * i;
        EXPECT_EQ(at(plan, nDay), i + 1);
        EXPECT_EQ(at(plan, nDay + 4), weekdays[i]);
        EXPECT_EQ(at(plan, nDay + 8), counts[i]);
    }
    // The second day record, past its head, at the time field of its first entry: 00:05 is written
    // as 500. The next line looks one entry further.
    EXPECT_EQ(at(plan, 8 + 268 + 12 + 12), 500);
    EXPECT_EQ(at(plan, 8 + 268 + 12 + 16 + 12), 235959);
    const SPlanView view = planToView(plan);
    EXPECT_EQ(view.iMode, PlanModeWeek);
    EXPECT_EQ(view.mapDays, days);
}

TEST(SwitchPlanConversionTest, WeekDayRecordsOutsideMondayToSundayAreIgnoredAndLaterOnesReplace)
{
    NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
    plan.nPlanType = 2;
    plan.nCount = 6;
    // Records 1 to 3 have weekdays outside 1 to 7 and vanish. Records 4 and 5 both name weekday 3,
    // so the later one, 05:00 to 05:30, stands under key 2.
    const int32_t weekdays[] = {0, 8, -1, 3, 3, 5};
    for (int i = 0; i < 6; ++i) {
        NET_UPLINQ_SWITCH_DAY& day = plan.unPlan.struWeekDays[i];
        day = {i + 1, weekdays[i], 2, {{0, 1, 0, (i + 1) * 10000}, {1, 2, 0, (i + 1) * 10000 + 3000}}};
    }
    // A day with no entries is still a day of the plan: weekday 5 appears under key 4 with an
    // empty list.
    plan.unPlan.struWeekDays[5].nCount = 0;
    const SPlanView view = planToView(plan);
    EXPECT_EQ(view.mapDays, (PublicScheduleMap{{2, {segment(hm(5, 0), hm(5, 30))}}, {4, {}}}));
}

TEST(SwitchPlanConversionTest, PlanTypesOtherThanDayOrWeekShowTheWeekMode)
{
    // Type 0 alone means that no plan is set. Other unknown types also show nothing, but they are
    // not reported as "no plan".
    const struct
    {
        int32_t nType;
        bool bNoPlan;
    } cases[] = {{0, true}, {3, false}, {-1, false}};
    for (const auto& c : cases) {
        NET_UPLINQ_SWITCH_PLAN_PARAM plan{};
        plan.nPlanType = c.nType;
        plan.nCount = 2;
        // Two valid entries are present, so the empty map below shows that they are ignored
        // because of the type.
        plan.unPlan.struDayEntries[0] = {0, 1, 0, 80000};
        plan.unPlan.struDayEntries[1] = {1, 2, 0, 120000};
        const SPlanView view = planToView(plan);
        EXPECT_EQ(view.iMode, PlanModeWeek) << c.nType;
        EXPECT_EQ(view.bNoPlan, c.bNoPlan) << c.nType;
        EXPECT_TRUE(view.mapDays.isEmpty()) << c.nType;
    }
}

TEST(VolumePlanConversionTest, DayEntriesShowTheirVolumesInRecordOrder)
{
    NET_UPLINQ_VOLUME_PLAN_PARAM plan{};
    plan.nPlanType = 1;
    plan.nCount = 4;
    // An entry holds its number, volume, a zero, begin, a zero and end. Nothing is sorted, so
    // 13:00 stays ahead of 08:00. Entry 2 ends before it begins and entry 4 ends when it begins,
    // so both are dropped.
    plan.unPlan.struDayEntries[0] = {1, 60, 0, 130000, 0, 180000};
    plan.unPlan.struDayEntries[1] = {2, 5, 0, 120000, 0, 100000};
    plan.unPlan.struDayEntries[2] = {3, 30, 0, 80000, 0, 120000};
    plan.unPlan.struDayEntries[3] = {4, 9, 0, 90000, 0, 90000};
    const SPlanView view = planToView(plan);
    EXPECT_EQ(view.iMode, PlanModeDay);
    EXPECT_EQ(view.mapDays,
              (PublicScheduleMap{{0, {segment(hm(13, 0), hm(18, 0), 1, 60), segment(hm(8, 0), hm(12, 0), 1, 30)}}}));
}

TEST(VolumePlanConversionTest, DayPlanNumbersEntriesFromOneAndCountsSegments)
{
    // The last segment has volume 0, which must be written and read back like any other value.
    const std::vector<PublicScheduleData> segments = {segment(hm(8, 0), hm(12, 0), 1, 30),
                                                      segment(hm(13, 0), hm(18, 0), 1, 60),
                                                      segment(hm(19, 0), hm(23, 59, 59), 1, 0)};
    NET_UPLINQ_VOLUME_PLAN_PARAM plan{};
    PublicScheduleData refused;
    ASSERT_TRUE(viewToPlan(PlanModeDay, {{0, segments}}, plan, refused));
    EXPECT_EQ(at(plan, 0), 1);
    EXPECT_EQ(at(plan, 4), 3);
    const int32_t expected[3][6] = {
        {1, 30, 0, 80000, 0, 120000}, {2, 60, 0, 130000, 0, 180000}, {3, 0, 0, 190000, 0, 235959}};
    for (int i = 0; i < 3; ++i) {
        // Six 4-byte fields make 24 bytes per entry. The end of the third segment is at 8 + 24 * 2
        // + 4 * 5 = 76.
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(at(plan, 8 + 24 * i + 4 * f), expected[i][f]) << i << "/" << f;
    }
    // Where the number of a fourth entry would be: nothing is written past the count.
    EXPECT_EQ(at(plan, 8 + 24 * 3), 0);
    EXPECT_EQ(planToView(plan).mapDays.value(0), segments);
}

TEST(VolumePlanConversionTest, WeekPlanWritesDayRecordsAndReadsThemBack)
{
    // Day 1 holds one segment more than a day record has room for.
    const PublicScheduleMap days = {{1, hourly(9)}, {5, {segment(hm(8, 0), hm(12, 0), 1, 77)}}};
    NET_UPLINQ_VOLUME_PLAN_PARAM plan{};
    PublicScheduleData refused;
    ASSERT_TRUE(viewToPlan(PlanModeWeek, days, plan, refused));
    EXPECT_EQ(at(plan, 0), 2);
    EXPECT_EQ(at(plan, 4), 2);
    EXPECT_EQ(at(plan, 8), 1);
    EXPECT_EQ(at(plan, 12), 2);
    EXPECT_EQ(at(plan, 16), 8);
    // The second day starts 204 bytes after the first: 12 bytes of head and eight entries of 24
    // bytes. The sums below keep these parts apart to show which field is meant.
    EXPECT_EQ(at(plan, 8 + 204), 2);
    EXPECT_EQ(at(plan, 8 + 204 + 4), 6);
    EXPECT_EQ(at(plan, 8 + 204 + 8), 1);
    EXPECT_EQ(at(plan, 8 + 204 + 12 + 4), 77);
    const SPlanView view = planToView(plan);
    // hourly(8) equals the first eight segments of hourly(9), because a segment's times and value
    // depend on its index alone.
    EXPECT_EQ(view.mapDays.value(1), hourly(8));
    EXPECT_EQ(view.mapDays.value(5), days.value(5));
}

TEST(InputPlanConversionTest, DayEntriesShowTheirSources)
{
    tagNET_UPLINQ_INPUT_PLAN plan{};
    std::strcpy(plan.szPlanType, "daily");
    plan.nCount = 2;
    // The word becomes the segment's type: HDMI is 1 and VGA is 3. Segments may touch, as these do
    // at 12:00.
    plan.unPlan.struDayEntries[0] = {1, "HDMI", 0, 80000, 0, 120000};
    plan.unPlan.struDayEntries[1] = {2, "VGA", 0, 120000, 0, 180000};
    const SPlanView view = planToView(plan);
    EXPECT_EQ(view.iMode, PlanModeDay);
    EXPECT_EQ(view.mapDays,
              (PublicScheduleMap{{0, {segment(hm(8, 0), hm(12, 0), 1), segment(hm(12, 0), hm(18, 0), 3)}}}));
}

TEST(InputPlanConversionTest, UnknownSourceWordsTakeThePreviousSegmentsSource)
{
    // An unknown word takes the type of the last segment kept, or 1 if there is none yet. Matching
    // is exact, so "hdmi" and "vga" in lower case are unknown: in the fourth row they give 1 and,
    // after InfoPublish, 2. In the last row the VGA entry ends before it begins, so "?" falls back
    // to 1 and not to 3.
    const struct
    {
        std::vector<NET_UPLINQ_INPUT_ENTRY> entries;
        std::vector<int> types;
    } cases[] = {
        {{{1, "InfoPublish", 0, 80000, 0, 90000}, {2, "HDMI2", 0, 90000, 0, 100000}}, {2, 2}},
        {{{1, "Other", 0, 80000, 0, 90000}, {2, "VGA", 0, 90000, 0, 100000}}, {1, 3}},
        {{{1, "", 0, 80000, 0, 90000}}, {1}},
        {{{1, "hdmi", 0, 80000, 0, 90000}, {2, "InfoPublish", 0, 90000, 0, 100000}, {3, "vga", 0, 110000, 0, 120000}},
         {1, 2, 2}},
        // The source of a dropped entry does not count.
        {{{1, "VGA", 0, 90000, 0, 80000}, {2, "?", 0, 90000, 0, 100000}}, {1}},
    };
    for (const auto& c : cases) {
        tagNET_UPLINQ_INPUT_PLAN plan{};
        std::strcpy(plan.szPlanType, "daily");
        plan.nCount = static_cast<int32_t>(c.entries.size());
        std::copy(c.entries.begin(), c.entries.end(), plan.unPlan.struDayEntries);
        std::vector<int> types;
        for (const PublicScheduleData& data : planToView(plan).mapDays.value(0))
            types.push_back(data.itemType);
        EXPECT_EQ(types, c.types) << c.entries.front().szInput;
    }
}

TEST(InputPlanConversionTest, OnlyTheExactPlanWordsHoldAPlan)
{
    // Case, a trailing blank and a shortened word all count: each gives "no plan" and the week
    // mode, just as an empty word does.
    const struct
    {
        std::string strWord;
        bool bNoPlan;
        int iMode;
    } cases[] = {{"daily", false, PlanModeDay}, {"weekly", false, PlanModeWeek}, {"Daily", true, PlanModeWeek},
                 {"DAILY", true, PlanModeWeek}, {"", true, PlanModeWeek},        {"daily ", true, PlanModeWeek},
                 {"week", true, PlanModeWeek}};
    for (const auto& c : cases) {
        tagNET_UPLINQ_INPUT_PLAN plan{};
        // The copy brings no NUL of its own; the zeroed record behind the word supplies it.
        std::memcpy(plan.szPlanType, c.strWord.data(), c.strWord.size());
        const SPlanView view = planToView(plan);
        EXPECT_EQ(view.bNoPlan, c.bNoPlan) << c.strWord;
        EXPECT_EQ(view.iMode, c.iMode) << c.strWord;
    }
    // A word that fills its field without a NUL is read within the field.
    tagNET_UPLINQ_INPUT_PLAN full{};
    std::memset(full.szPlanType, 'd', sizeof(full.szPlanType));
    EXPECT_TRUE(planToView(full).bNoPlan);
}

TEST(InputPlanConversionTest, WrittenEntriesCarryTheirSourceWordsWithTheirNul)
{
    // Type 7 has no source word, which the last two checks of this test rely on.
    const std::vector<PublicScheduleData> segments = {segment(hm(8, 0), hm(9, 0), 2), segment(hm(9, 0), hm(10, 0), 3),
                                                      segment(hm(10, 0), hm(11, 0), 7)};
    tagNET_UPLINQ_INPUT_PLAN plan{};
    PublicScheduleData refused;
    ASSERT_TRUE(viewToPlan(PlanModeDay, {{0, segments}}, plan, refused));
    // The plan word sits at byte 4 in a field of 32 bytes, followed by the count at 36 and the
    // entries from 40. Giving the length 6 makes the NUL part of the comparison.
    EXPECT_EQ(textAt(plan, 4, 6), std::string("daily\0", 6));
    EXPECT_EQ(at(plan, 36), 3);
    EXPECT_EQ(at(plan, 40), 1);
    EXPECT_EQ(textAt(plan, 44, 12), std::string("InfoPublish\0", 12));
    // An entry takes 52 bytes: number, 32 bytes of source word, then four numbers, with begin at
    // 40 and end at 48 from its start.
    EXPECT_EQ(at(plan, 40 + 40), 80000);
    EXPECT_EQ(at(plan, 40 + 48), 90000);
    EXPECT_EQ(textAt(plan, 40 + 52 + 4, 4), std::string("VGA\0", 4));
    // The word field of the third entry stays all zero, while the entry itself is still written
    // and keeps its number, as the next line checks.
    EXPECT_EQ(textAt(plan, 40 + 104 + 4, 32), std::string(32, '\0'));
    EXPECT_EQ(at(plan, 40 + 104), 3);
}

TEST(InputPlanConversionTest, WeekPlanWritesTheWeeklyWordAndDayRecords)
{
    // Neighbouring days with different sources, so a mix-up between the two day records would show
    // in the round trip.
    const PublicScheduleMap days = {{3, {segment(hm(8, 0), hm(12, 0), 3)}}, {4, {segment(hm(8, 0), hm(12, 0), 2)}}};
    tagNET_UPLINQ_INPUT_PLAN plan{};
    PublicScheduleData refused;
    ASSERT_TRUE(viewToPlan(PlanModeWeek, days, plan, refused));
    EXPECT_EQ(textAt(plan, 4, 7), std::string("weekly\0", 7));
    EXPECT_EQ(at(plan, 36), 2);
    EXPECT_EQ(at(plan, 40), 1);
    EXPECT_EQ(at(plan, 44), 4);
    EXPECT_EQ(at(plan, 48), 1);
    // A day record here is 12 bytes of head plus eight entries of 52 bytes, which is 428.
    EXPECT_EQ(at(plan, 40 + 428), 2);
    EXPECT_EQ(at(plan, 40 + 428 + 4), 5);
    EXPECT_EQ(planToView(plan).mapDays, days);
}

// A segment under a minute (equal ends included, either order) refuses the
// whole plan of every record and leaves it zero; one minute is accepted.
TEST(PlanConversionTest, SegmentsUnderAMinuteRefuseThePlan)
{
    // The distance between the two times counts, not their order: 08:01 to 08:00 is a full minute
    // and passes, while 59 seconds, 0 seconds and 30 seconds backwards do not.
    const struct
    {
        QTime begin;
        QTime end;
        bool bAccepted;
    } cases[] = {{hm(8, 0), hm(8, 0, 59), false},
                 {hm(8, 0), hm(8, 0), false},
                 {hm(8, 0, 30), hm(8, 0), false},
                 {hm(8, 0), hm(8, 1), true},
                 {hm(8, 1), hm(8, 0), true}};
    for (const auto& c : cases) {
        for (int iMode : {PlanModeDay, PlanModeWeek}) {
            // A good segment comes first, so a refusal has to discard a segment that was
            // acceptable by itself.
            const PublicScheduleMap days = {{0, {segment(hm(1, 0), hm(2, 0)), segment(c.begin, c.end)}}};
            NET_UPLINQ_SWITCH_PLAN_PARAM power{};
            NET_UPLINQ_VOLUME_PLAN_PARAM volume{};
            tagNET_UPLINQ_INPUT_PLAN input{};
            PublicScheduleData refused[3];
            const bool accepted[] = {viewToPlan(iMode, days, power, refused[0]),
                                     viewToPlan(iMode, days, volume, refused[1]),
                                     viewToPlan(iMode, days, input, refused[2])};
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(accepted[r], c.bAccepted) << c.begin.toString().toStdString() << " record " << r;
                if (!c.bAccepted) {
                    // The segment handed back is the offending one, not the first of the day, so a
                    // caller can name its times.
                    EXPECT_EQ(refused[r], segment(c.begin, c.end)) << r;
                }
            }
            if (!c.bAccepted) {
                // The OR of the three numbers is zero only if each of them is zero.
                EXPECT_EQ(at(power, 0) | at(power, 4) | at(power, 8), 0);
                EXPECT_EQ(at(volume, 0) | at(volume, 4) | at(volume, 8), 0);
                EXPECT_EQ(textAt(input, 4, 1), std::string(1, '\0'));
            }
        }
    }
}

// Counts beyond a record's capacity are cut to it: the record sits at the
// start of a larger buffer whose rest holds valid entries that must not show.
TEST(PlanConversionTest, CountsBeyondCapacityNeverReadPastTheRecord)
{
    // Writes n entries from pEntries onwards. n may exceed the member array, so the caller must
    // make sure that the memory behind it belongs to the buffer.
    const auto fillDay = [](auto* pEntries, int n, auto makeEntry) {
        for (int i = 0; i < n; ++i)
            pEntries[i] = makeEntry(i);
    };
    {
        // Two records in one allocation: a read past the first lands on valid entries in the
        // second and shows up as extra segments.
        std::vector<NET_UPLINQ_SWITCH_PLAN_PARAM> buffer(2);
        NET_UPLINQ_SWITCH_PLAN_PARAM& plan = buffer[0];
        // Switch on and off every minute; the next record holds more.
        const auto entry = [](int i) { return NET_UPLINQ_SWITCH_ENTRY{i, i % 2 ? 2 : 1, 0, minuteTime(i)}; };
        fillDay(reinterpret_cast<NET_UPLINQ_SWITCH_ENTRY*>(&plan.unPlan), 117 + 117, entry);
        plan.nPlanType = 1;
        plan.nCount = 100000;
        // The record holds 117 entries, at minutes 0 to 116. The 59 even ones switch on and the 58
        // odd ones switch off, which makes 58 pairs.
        EXPECT_EQ(planToView(plan).mapDays.value(0).size(), 58u);
        plan.nPlanType = 2;
        // Both counts are excessive now: 1000 days are cut to seven, and 1000 entries in a day to
        // 16.
        plan.nCount = 1000;
        for (int d = 0; d < 7; ++d)
            plan.unPlan.struWeekDays[d] = {d + 1, d + 1, 1000, {}};
        // The last day is the one filled, since reading too far from there would leave the record.
        // Its 16 entries make eight pairs.
        fillDay(plan.unPlan.struWeekDays[6].struEntries, 16, entry);
        const SPlanView week = planToView(plan);
        EXPECT_EQ(week.mapDays.size(), 7);
        EXPECT_EQ(week.mapDays.value(6).size(), 8u);
    }
    {
        std::vector<NET_UPLINQ_VOLUME_PLAN_PARAM> buffer(2);
        NET_UPLINQ_VOLUME_PLAN_PARAM& plan = buffer[0];
        const auto entry = [](int i) {
            // These segments last 30 seconds and are still expected in the view: the one-minute
            // rule applies when a plan is written, not when it is read.
            return NET_UPLINQ_VOLUME_ENTRY{i + 1, i, 0, minuteTime(i), 0, minuteTime(i) + 30};
        };
        fillDay(reinterpret_cast<NET_UPLINQ_VOLUME_ENTRY*>(&plan.unPlan), 59 + 59, entry);
        plan.nPlanType = 1;
        plan.nCount = 100000;
        // Seven day records of 204 bytes share their space with the day entries: 1428 / 24 leaves
        // room for 59 whole entries.
        EXPECT_EQ(planToView(plan).mapDays.value(0).size(), 59u);
        plan.nPlanType = 2;
        // Each count is now just one above its limit, 8 days for 7 and 9 entries for 8, to catch
        // an error of one.
        plan.nCount = 8;
        for (int d = 0; d < 7; ++d)
            plan.unPlan.struWeekDays[d] = {d + 1, d + 1, 9, {}};
        fillDay(plan.unPlan.struWeekDays[6].struEntries, 8, entry);
        EXPECT_EQ(planToView(plan).mapDays.value(6).size(), 8u);
    }
    {
        std::vector<tagNET_UPLINQ_INPUT_PLAN> buffer(2);
        tagNET_UPLINQ_INPUT_PLAN& plan = buffer[0];
        const auto entry = [](int i) {
            return NET_UPLINQ_INPUT_ENTRY{i + 1, "VGA", 0, minuteTime(i), 0, minuteTime(i) + 30};
        };
        fillDay(reinterpret_cast<NET_UPLINQ_INPUT_ENTRY*>(&plan.unPlan), 57 + 57, entry);
        std::strcpy(plan.szPlanType, "daily");
        plan.nCount = 100000;
        // Again the shared space sets the limit: 7 * 428 = 2996 bytes hold 57 whole entries of 52
        // bytes.
        EXPECT_EQ(planToView(plan).mapDays.value(0).size(), 57u);
        std::strcpy(plan.szPlanType, "weekly");
        plan.nCount = 8;
        for (int d = 0; d < 7; ++d)
            plan.unPlan.struWeekDays[d] = {d + 1, d + 1, 9, {}};
        fillDay(plan.unPlan.struWeekDays[6].struEntries, 8, entry);
        EXPECT_EQ(planToView(plan).mapDays.value(6).size(), 8u);
    }
}

#pragma once
// The terminals' power, volume and input-source plan records and what the
// schedule widgets show of them, both ways. Pure functions, any thread.
//
// Times travel as hour * 10000 + minute * 100 + second. A read never looks
// past a record's end: counts beyond its capacity are cut to it, day
// records whose weekday is not 1 (Monday) to 7 (Sunday) and entries whose
// time is no time of day are left out. A day record carries the week
// widget's key plus one.
#include <Datacourt/PublicScheduleData.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <cstdint>

namespace Fleetdeck {

// Most segments a day of a written plan holds.
constexpr int kPlanSegmentsPerDay = 8;

// Mode of the editors' mode box (its item data).
enum EPlanMode : int
{
    PlanModeWeek = 0,
    PlanModeDay = 1
};

// What a record shows: the mode, the days (the day plan under key 0, the
// week plan under the week widget's keys) and whether the record held no
// plan at all ("No Planning for Equipment").
struct SPlanView
{
    int iMode = PlanModeWeek;
    bool bNoPlan = false;
    Datacourt::PublicScheduleMap mapDays;
};

// 08:30:00 is 83000; an invalid time is 0.
int32_t encodePlanTime(const QTime& time);
// 500 is 00:05:00; a number that is no time of day gives an invalid time.
QTime decodePlanTime(int32_t nTime);

SPlanView planToView(const NET_UPLINQ_SWITCH_PLAN_PARAM& plan);
SPlanView planToView(const NET_UPLINQ_VOLUME_PLAN_PARAM& plan);
SPlanView planToView(const tagNET_UPLINQ_INPUT_PLAN& plan);

// Builds the record of a plan from the widget's days: iMode PlanModeDay
// writes key 0 as a day plan, any other mode every key as a week plan.
// Each day writes its first eight segments. A segment whose begin and end
// lie less than 60 seconds apart (equal ones included) refuses the plan:
// false, the record zero and refused set to that segment.
bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, NET_UPLINQ_SWITCH_PLAN_PARAM& plan,
                Datacourt::PublicScheduleData& refused);
bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, NET_UPLINQ_VOLUME_PLAN_PARAM& plan,
                Datacourt::PublicScheduleData& refused);
bool viewToPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays, tagNET_UPLINQ_INPUT_PLAN& plan,
                Datacourt::PublicScheduleData& refused);

} // namespace Fleetdeck

#pragma once
#include <Datacourt/DatacourtExport.h>
// Records of a play schedule and its document (root "PlaySchedule", version
// "v2.0"). Every record is built empty, is copyable and compares equal over
// all its content. Daily, weekly and self-defined spans carry
// "yyyyMMddThhmmss+08" texts, loop spans "yyyyMMddThhmmss+08 " texts (one
// trailing blank); both are times at UTC+8.
#include <string>
#include <vector>

namespace Datacourt {
namespace ScheduleXML {

// Schedule type words.
DATACOURT_EXPORT extern const char* const kTypeDaily;      // "daily"
DATACOURT_EXPORT extern const char* const kTypeWeekly;     // "weekly"
DATACOURT_EXPORT extern const char* const kTypeSelfDefine; // "selfDefine"
DATACOURT_EXPORT extern const char* const kTypeLoop;       // "loop"
DATACOURT_EXPORT extern const char* const kTypeDefault;    // "defaultSchedule"

struct DATACOURT_EXPORT PlaySpan
{
    int id = 0;
    int programId = 0;
    std::string beginTime;
    std::string endTime;
};

using SelfDefine = PlaySpan;

struct DATACOURT_EXPORT Day
{
    int id = 0;
    std::string weekday; // "monday" .. "sunday"
    std::vector<PlaySpan> playSpans;
};

struct DATACOURT_EXPORT LoopTimeSpan
{
    std::string beginTime;
    std::string endTime;
    std::vector<int> programIds;
};

struct DATACOURT_EXPORT ScheduleInfo
{
    unsigned id = 0; // 0: a new schedule, the store gives the id
    std::string name;
    std::string approveState = "approved";
    std::string programType = "normal";
    int orgNo = 1;
    std::string scheduleType; // one of the type words
    std::string shareProperty = "public";
    std::vector<PlaySpan> dailySpans;
    std::vector<Day> weeklyDays;
    std::vector<int> loopPrograms;
    std::vector<LoopTimeSpan> loopSpans;
    std::vector<SelfDefine> selfDefineSpans;
    int defaultProgramId = 0;
};

DATACOURT_EXPORT bool operator==(const PlaySpan& a, const PlaySpan& b);
DATACOURT_EXPORT bool operator==(const Day& a, const Day& b);
DATACOURT_EXPORT bool operator==(const LoopTimeSpan& a, const LoopTimeSpan& b);
DATACOURT_EXPORT bool operator==(const ScheduleInfo& a, const ScheduleInfo& b);
inline bool operator!=(const ScheduleInfo& a, const ScheduleInfo& b)
{
    return !(a == b);
}

// True for the five type words.
DATACOURT_EXPORT bool isScheduleTypeWord(const std::string& strType);

// The schedule document (UTF-8 XML text).
DATACOURT_EXPORT std::string toDocument(const ScheduleInfo& info);
// False, with the record left empty, when the text is no schedule document.
DATACOURT_EXPORT bool fromDocument(const std::string& strText, ScheduleInfo& info);

} // namespace ScheduleXML
} // namespace Datacourt

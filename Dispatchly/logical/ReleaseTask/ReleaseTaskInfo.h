#pragma once
#include <string>
#include <vector>

namespace Dispatchly {

// What the creation page chose for a release; each task keeps its own copy.
// Only the source id, name, type, release time, state and terminal ids are
// stored: a task loaded at start has the other fields empty or 0.
struct ReleaseTaskInfo
{
    int nSourceId = 0;             // schedule id (types 1, 2) or program id (3)
    std::string strTaskName;       // system code page; unique among all tasks
    int nReleaseType = 0;          // ReleaseType
    std::string strEffectiveTime;  // "yyyyMMddThhmmss+08" or empty (types 1, 2)
    int nInsertMode = 0;           // type 3: 0 for a duration, 1 until an end time
    int nInsertDuration = 0;       // type 3, mode 0: seconds
    std::string strInsertEndTime;  // type 3, mode 1: "yyyyMMddThhmmss+08"
    std::vector<int> vecDeviceIds; // the chosen screen terminals, in page order
    std::string strReleaseTime;    // "yyyy-MM-dd hh:mm:ss" or empty
    int nReleaseStatus = 1;        // ReleaseStatus
};

} // namespace Dispatchly

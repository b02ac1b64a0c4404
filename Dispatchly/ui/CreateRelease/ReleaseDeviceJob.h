#pragma once
#include <ovixhub/ID.h>

#include <string>

namespace Dispatchly {

// Everything one per-terminal release job needs, copied from the creation
// page when the job is queued: the page may start another release while
// earlier jobs still run, so a job never reads the page.
struct ReleaseDeviceJob
{
    int nSourceId = -1;           // schedule id (modes 1, 2) or program id (3)
    bool bDefaultProgram = false; // the schedule becomes the terminals' default program
    std::string strEffectiveTime; // "yyyyMMddThhmmss+08" or empty
    long lSequence = 0;           // CDatacourt::getSequeceByTime() when queued
    int nInsertMode = 0;          // mode 3: 0 by duration, 1 until the end time
    int nInsertDuration = 0;      // mode 3, insert mode 0: seconds
    std::string strInsertEndTime; // mode 3, insert mode 1: "yyyyMMddThhmmss+08"
    int nReleaseMode = 0;         // ReleaseType of the task
    int nTaskId = 0;
    ovixhub::ID idDevice = 0;
};

} // namespace Dispatchly

#pragma once
#include <string>

namespace Dispatchly {

// One terminal of a task, as a row of ReleaseDevice (column order).
struct ReleaseDeviceInfo
{
    int nId = -1; // row id; -1 for entries made in this run
    int nTaskId = 0;
    int nDeviceId = 0;      // id in the data library's screen-terminal registry
    int nReleaseStatus = 1; // ReleaseStatus
    std::string strCause;   // why it failed, as the operator reads it (UTF-8); empty for other states
};

} // namespace Dispatchly

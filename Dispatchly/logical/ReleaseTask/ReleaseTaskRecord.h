#pragma once
#include "ReleaseDeviceInfo.h"

#include <string>
#include <vector>

namespace Dispatchly {

// One stored task with its terminal rows, as the release database reads and
// writes it.
struct ReleaseTaskRecord
{
    int nId = 0;
    int nSourceId = 0;
    std::string strTaskName;
    int nReleaseType = 0;
    int nReleaseStatus = 1;
    std::string strReleaseTime;
    std::vector<ReleaseDeviceInfo> vecDevices;
};

} // namespace Dispatchly

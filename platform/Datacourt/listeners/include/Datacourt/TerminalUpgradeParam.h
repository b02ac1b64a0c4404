#pragma once
#include <Datacourt/DatacourtExport.h>

#include <string>

namespace Datacourt {

// What one terminal's upgrade needs: its uplink login handle, its id in the
// screen-terminal registry and the package path (system code page).
struct DATACOURT_EXPORT TerminalUpgradeParam
{
    TerminalUpgradeParam(long lLoginHandle, int iDeviceId, std::string strFilePath)
        : lLoginHandle(lLoginHandle), iDeviceId(iDeviceId), strFilePath(std::move(strFilePath))
    {
    }

    long lLoginHandle = -1;
    int iDeviceId = 0;
    std::string strFilePath;
};

} // namespace Datacourt

#pragma once
#include <string>

namespace Fleetdeck {

// The entry fields of one terminal, owned by the device page: filled by the
// page before a modification, cleared before an addition, written by
// CDeviceConfigDialog on Confirm and read by the page's save. Texts are in
// the system code page, strPassword in UTF-8.
struct DeviceConfigInfo
{
    // 0 added by address, 2 added as uplink terminal by device ID (1 unused).
    int iAddMode = 0;
    std::string strIp;
    int iPort = 8000;
    std::string strName;
    // By address the login password, by device ID the authentication code,
    // back online the password for the new registration.
    std::string strPassword;
    std::string strDeviceId;
    std::string strRemarks;

    // Empties the five texts and sets the port to 8000; keeps the add mode.
    void clear()
    {
        strIp.clear();
        iPort = 8000;
        strName.clear();
        strPassword.clear();
        strDeviceId.clear();
        strRemarks.clear();
    }
};

} // namespace Fleetdeck

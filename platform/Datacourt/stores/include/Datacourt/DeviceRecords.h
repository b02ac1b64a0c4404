#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QMetaType>

#include <string>

namespace Datacourt {

// What kind of secret DeviceParam::strKey holds.
enum class DeviceKeyKind : int
{
    LoginPassword = 0, // a terminal added by address: its login password
    AuthCode = 1       // an uplink terminal added or modified by device ID: its authentication code
};

// The stored parameters of one device of a registry. Texts are in the
// system code page, the key in UTF-8. Copyable value; "fresh" (default)
// records have every text empty, category and access type 1, work state 1.
struct DATACOURT_EXPORT DeviceParam
{
    std::string strName;
    int nCategory = 1;          // DeviceCategory::Type of the registry
    int nAccessType = 1;        // how the page added it; kept as given
    long long llUpdateTime = 0; // last content update (seconds since 1970, 0: never)
    std::string strDevAccount;  // the uplink device account
    std::string strDeviceId;    // the device ID the operator entered
    std::string strExtraText;   // second text of the uplink registration record
    std::string strSerialNo;
    std::string strIp;
    int nPort = 8000; // the port the terminal was added with
    std::string strKey;
    DeviceKeyKind eKeyKind = DeviceKeyKind::LoginPassword;
    std::string strRemark;
    std::string strOperator; // who last updated the content (hologram devices)
    int nWorkState = 1;      // 0 abnormal (an alarm is set), otherwise normal
    bool bEnabled = true;

    bool operator==(const DeviceParam& other) const;
    bool operator!=(const DeviceParam& other) const { return !(*this == other); }
};

// What a terminal tells about itself once it is online (not stored).
struct DATACOURT_EXPORT DeviceInfo
{
    std::string strSerialNo;
    std::string strSoftwareVersion;
    std::string strHardwareVersion;
    std::string strSystemVersion;
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    int nInstallType = 1; // 1 horizontal, 2 vertical screen
    // The terminal answered the information read: until then the screen's
    // size and install type are not known.
    bool bInformationRead = false;
};

// The alarm state a terminal reported last.
struct DATACOURT_EXPORT DeviceAlarm
{
    bool bAlarm = false;
    std::string strDevAccount;
    std::string strIp;
    std::string strDetail;
    // For a second party at the address of the device's live link that
    // claims its id: that link's login handle (-1 for any other alarm).
    // The uplink listener keeps such an alarm over other notices while the
    // device's login handle is that one. Not stored.
    long lSecondPartyLink = -1;
};

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::DeviceParam)

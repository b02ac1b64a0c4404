#pragma once
#include <Datacourt/DatacourtExport.h>
#include <string>

namespace Datacourt {

// The client's listen address and ports. Defaults: address "0.0.0.0"
// (any), registration 7660, alarm 56660, schedule 7662, upgrade 7670 to
// 7674 (the storage server keeps 7661); the external (mapped) values
// default to the local ones, port mapping off, network card 1.
struct DATACOURT_EXPORT PortConfigurationStruct
{
    static constexpr int kUpgradePortCount = 5;
    static constexpr int kDefaultUplinqPort = 7660;
    static constexpr int kDefaultAlarmPort = 56660;
    static constexpr int kDefaultSchedulePort = 7662;
    static constexpr int kDefaultFirstUpgradePort = 7670;

    std::string ipAddress = "0.0.0.0";
    std::string externIpAddress = "0.0.0.0";
    int uplinqPort = kDefaultUplinqPort;
    int externUplinqPort = kDefaultUplinqPort;
    int alarmPort = kDefaultAlarmPort;
    int externAlarmPort = kDefaultAlarmPort;
    int schedulePort = kDefaultSchedulePort;
    int externSchedulePort = kDefaultSchedulePort;
    int networkCard = 1; // 1-based number in the port form's card list
    int upgradePorts[kUpgradePortCount] = {7670, 7671, 7672, 7673, 7674};
    int externUpgradePorts[kUpgradePortCount] = {7670, 7671, 7672, 7673, 7674};
    bool enableMap = false;
};

DATACOURT_EXPORT bool operator==(const PortConfigurationStruct& a, const PortConfigurationStruct& b);
inline bool operator!=(const PortConfigurationStruct& a, const PortConfigurationStruct& b)
{
    return !(a == b);
}

} // namespace Datacourt

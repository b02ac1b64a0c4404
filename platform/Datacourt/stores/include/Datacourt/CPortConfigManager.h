#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/PortConfigurationStruct.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Datacourt {

class CSqliteDb;

// The client's port configuration, stored in the "Velmo" database. One per
// process (Keel::CSingleton). The public members mirror the stored record
// for readers on any thread; only modifyPortConfig changes them (GUI thread).
class DATACOURT_EXPORT CPortConfigManager
{
public:
    // Kinds of the port form's fields: 1 schedule, 2 registration, 3 alarm,
    // 4..8 upgrade ports; 10..17 their external counterparts.
    enum PortKind : unsigned int
    {
        KindSchedule = 1,
        KindUplinq = 2,
        KindAlarm = 3,
        KindUpgradeFirst = 4,
        KindUpgradeLast = 8,
        KindExternSchedule = 10,
        KindExternUpgradeLast = 17,
    };

    CPortConfigManager();
    ~CPortConfigManager();

    // Loads the stored configuration (the defaults until one is stored).
    // False when the database is missing; the defaults then stay in force.
    bool InitManager();
    bool UnInitManager();

    std::string getIPAddress() const;
    std::string getExternIpAddress() const;
    PortConfigurationStruct getPortConfigParam() const;
    // Validates and stores the whole record (ports 1..65535, addresses
    // dotted IPv4); nothing is stored when a value is invalid.
    bool modifyPortConfig(PortConfigurationStruct& config);

    // True when the port of a local field kind (1..8) cannot be bound on
    // the address and is not held by this client itself. nPort and
    // strAddress are the values the operator typed; -1 and an empty address
    // take the stored values.
    bool CheckPortConflict(unsigned int nKind, int nPort = -1, const std::string& strAddress = std::string());
    // Listeners of this client announce the ports they hold, so that their
    // own ports are not reported as taken.
    void setPortHeldByClient(int nPort, bool bHeld);

    int uplinqPort = PortConfigurationStruct::kDefaultUplinqPort;
    int externUplinqPort = PortConfigurationStruct::kDefaultUplinqPort;
    int alarmPort = PortConfigurationStruct::kDefaultAlarmPort;
    int externAlarmPort = PortConfigurationStruct::kDefaultAlarmPort;
    int schedulePort = PortConfigurationStruct::kDefaultSchedulePort;
    int externSchedulePort = PortConfigurationStruct::kDefaultSchedulePort;
    bool enableMap = false;
    // Set when the address or a port that terminals use to reach this
    // client changed in this run, or the stored address left the machine.
    bool serverNetworkChanged = false;

private:
    void apply(const PortConfigurationStruct& config);

    mutable std::mutex m_mutex;
    PortConfigurationStruct m_config;
    std::unique_ptr<CSqliteDb> m_pDb;
    std::set<int> m_heldPorts;
};

} // namespace Datacourt

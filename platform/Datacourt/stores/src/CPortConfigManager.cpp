/*
 * Holds the client's addresses and ports in memory, backed by a single database row, and tests
 * whether a port can be bound here. InitManager loads the row, modifyPortConfig checks, stores and
 * then applies a new record, and the getters return copies of the one in memory.
 * serverNetworkChanged is raised when the loaded address is not on this machine or when a change
 * affects how terminals reach the client. A mutex guards the record, the database handle and the
 * held ports; the bind test runs outside it.
 */
#include "Datacourt/CPortConfigManager.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "CSqliteDb.h"
#include "DatabaseSchema.h"
#include "ExistingDb.h"
#include "DcLog.h"
#include "NetRules.h"

#include <QMap>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace Datacourt {

namespace {

// Positions matter to InitManager: the two addresses are columns 0 and 1, the 17 integers of
// intFields fill 2 to 18, and EnableMap is column 19.
const char kSelect[] =
    "SELECT IpAddress, ExternIpAddress, UplinqPort, ExternUplinqPort, AlarmPort, ExternAlarmPort,"
    " SchedulePort, ExternSchedulePort, NetworkCard, UpgradePort1, UpgradePort2, UpgradePort3, UpgradePort4,"
    " UpgradePort5, ExternUpgradePort1, ExternUpgradePort2, ExternUpgradePort3, ExternUpgradePort4,"
    " ExternUpgradePort5, EnableMap FROM PortConfig WHERE ID = 1";
// The id is fixed at 1, so the table keeps one configuration, and the same statement works whether
// or not that row exists yet.
const char kStorePorts[] =
    "INSERT OR REPLACE INTO PortConfig (ID, IpAddress, ExternIpAddress, UplinqPort, ExternUplinqPort, AlarmPort,"
    " ExternAlarmPort, SchedulePort, ExternSchedulePort, NetworkCard, UpgradePort1, UpgradePort2, UpgradePort3,"
    " UpgradePort4, UpgradePort5, ExternUpgradePort1, ExternUpgradePort2, ExternUpgradePort3, ExternUpgradePort4,"
    " ExternUpgradePort5, EnableMap) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The record's integer fields in the column order of kSelect / kStorePorts.
std::vector<int*> intFields(PortConfigurationStruct& c)
{
    // The pointers lead into the caller's record, so one list serves for loading, storing and
    // comparing. They are valid only as long as that record lives.
    std::vector<int*> fields = {&c.uplinqPort,   &c.externUplinqPort,   &c.alarmPort,  &c.externAlarmPort,
                                &c.schedulePort, &c.externSchedulePort, &c.networkCard};
    for (int& nPort : c.upgradePorts)
        fields.push_back(&nPort);
    for (int& nPort : c.externUpgradePorts)
        fields.push_back(&nPort);
    return fields;
}

// What terminals use to reach this client.
std::vector<int> reachedBy(const PortConfigurationStruct& c)
{
    // networkCard is left out, so changing only the card does not count as a network change. The
    // addresses are compared separately by the caller.
    std::vector<int> values = {c.enableMap,        c.uplinqPort,      c.alarmPort,         c.schedulePort,
                               c.externUplinqPort, c.externAlarmPort, c.externSchedulePort};
    values.insert(values.end(), std::begin(c.upgradePorts), std::end(c.upgradePorts));
    values.insert(values.end(), std::begin(c.externUpgradePorts), std::end(c.externUpgradePorts));
    return values;
}

bool addressOnMachine(const std::string& strAddress)
{
    // Neither value names a particular interface, so there is nothing to look for on the machine.
    if (strAddress.empty() || strAddress == "0.0.0.0")
        return true;
    QMap<QString, int> addresses;
    CDatacourt::getLocalIp(addresses);
    return addresses.contains(QString::fromStdString(strAddress));
}

// True when a TCP listener could not bind the port on the address. The
// socket is set up as a listener would be (address reuse on), so that
// connections in TIME_WAIT do not count as a conflict.
bool portTaken(const std::string& strAddress, int nPort)
{
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Without a socket nothing can be tested, and no conflict is reported.
    if (nSocket < 0)
        return false;
    const int nOn = 1;
    ::setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    // Text that is not an IPv4 address, the empty string included, is tested on all interfaces.
    if (inet_pton(AF_INET, strAddress.c_str(), &address.sin_addr) != 1)
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    int nResult = ::bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (nResult != 0 && errno == EADDRNOTAVAIL) {
        // The address is not (yet) on this machine: judge the port alone.
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        nResult = ::bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    // Saved first because close may overwrite errno.
    const int nError = errno;
    ::close(nSocket);
    // EACCES counts as taken too, since a listener without the right to that port would also fail.
    // Other errors say nothing about the port and report no conflict.
    return nResult != 0 && (nError == EADDRINUSE || nError == EACCES);
}

} // namespace

bool operator==(const PortConfigurationStruct& a, const PortConfigurationStruct& b)
{
    // Copies are needed because intFields takes a non-const record.
    auto ca = a;
    auto cb = b;
    const auto fa = intFields(ca);
    const auto fb = intFields(cb);
    for (size_t i = 0; i < fa.size(); ++i) {
        if (*fa[i] != *fb[i])
            return false;
    }
    return a.ipAddress == b.ipAddress && a.externIpAddress == b.externIpAddress && a.enableMap == b.enableMap;
}

CPortConfigManager::CPortConfigManager() = default;

CPortConfigManager::~CPortConfigManager() = default;

bool CPortConfigManager::InitManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second start keeps the open database and the loaded record.
    if (m_pDb)
        return true;
    // Opened in a local handle that becomes m_pDb only after a successful read, so a failed start
    // leaves the manager stopped and can be tried again.
    auto pDb = std::make_unique<CSqliteDb>();
    if (!openExistingDb(*pDb, CDatacourt::databasePath(kMainDatabase), "port configuration"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    if (!pDb->query(kSelect, {}, rows))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("port configuration: read failed: %1").arg(pDb->lastError()));
    PortConfigurationStruct config;
    // Without a stored row the record keeps its default values.
    if (!rows.empty()) {
        const CSqliteDb::Row& row = rows[0];
        config.ipAddress = row[0].toString().toStdString();
        config.externIpAddress = row[1].toString().toStdString();
        const auto fields = intFields(config);
        for (size_t i = 0; i < fields.size(); ++i)
            *fields[i] = row[2 + i].toInt();
        config.enableMap = row[19].toBool();
    }
    m_pDb = std::move(pDb);
    apply(config);
    if (!addressOnMachine(config.ipAddress))
        serverNetworkChanged = true;
    return true;
}

bool CPortConfigManager::UnInitManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the database goes; m_config stays, so the getters keep answering after a stop.
    m_pDb.reset();
    return true;
}

// Copies the record and the separate port members together, so they agree. The callers hold
// m_mutex.
void CPortConfigManager::apply(const PortConfigurationStruct& config)
{
    m_config = config;
    uplinqPort = config.uplinqPort;
    externUplinqPort = config.externUplinqPort;
    alarmPort = config.alarmPort;
    externAlarmPort = config.externAlarmPort;
    schedulePort = config.schedulePort;
    externSchedulePort = config.externSchedulePort;
    enableMap = config.enableMap;
}

std::string CPortConfigManager::getIPAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.ipAddress;
}

std::string CPortConfigManager::getExternIpAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.externIpAddress;
}

PortConfigurationStruct CPortConfigManager::getPortConfigParam() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

bool CPortConfigManager::modifyPortConfig(PortConfigurationStruct& config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The external address may be left empty, the client's own may not.
    if (!NetRules::isValidIPv4(QString::fromStdString(config.ipAddress)) ||
        (!config.externIpAddress.empty() && !NetRules::isValidIPv4(QString::fromStdString(config.externIpAddress))))
        return failWith(ErrInvalidAddress, QStringLiteral("port configuration: invalid address refused"));
    auto copy = config;
    const auto fields = intFields(copy);
    const int* pNetworkCard = &copy.networkCard;
    for (int* pValue : fields) {
        // The card entry is told apart by its address within the copy: it only has to be
        // non-negative, while the other integers must pass the port rule.
        if (pValue == pNetworkCard ? *pValue < 0 : !NetRules::isValidPort(*pValue))
            return failWith(ErrInvalidPort,
                            QStringLiteral("port configuration: invalid value %1 refused").arg(*pValue));
    }
    if (!m_pDb)
        return failWith(ErrNotInitialised, QStringLiteral("port configuration: change while the manager is stopped"));
    // The order must follow the placeholders of kStorePorts: 2 addresses, 17 integers and the map
    // flag, 20 values in all.
    std::vector<QVariant> values = {QString::fromStdString(config.ipAddress),
                                    QString::fromStdString(config.externIpAddress)};
    for (int* pValue : fields)
        values.emplace_back(*pValue);
    values.emplace_back(config.enableMap);
    if (!m_pDb->exec(kStorePorts, values))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("port configuration: write failed: %1").arg(m_pDb->lastError()));
    // Has to come before apply, which overwrites the old record being compared. The flag is only
    // raised here, never cleared.
    if (config.ipAddress != m_config.ipAddress || config.externIpAddress != m_config.externIpAddress ||
        reachedBy(config) != reachedBy(m_config))
        serverNetworkChanged = true;
    apply(config);
    return true;
}

bool CPortConfigManager::CheckPortConflict(unsigned int nKind, int nPort, const std::string& strTypedAddress)
{
    std::string strAddress = strTypedAddress;
    {
        // The lock covers only the reading of shared state and ends before the socket calls.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (nKind >= KindExternSchedule && nKind <= KindExternUpgradeLast)
            return false; // external ports are bound on the mapping device, not here
        if (nKind < KindSchedule || nKind > KindUpgradeLast) {
            failWith(ErrInvalidArgument, QStringLiteral("port conflict check: unknown field kind %1").arg(nKind));
            return false;
        }
        // A negative port asks about the stored one. The array follows the kinds by offset from
        // KindSchedule, so offset 1 picks uplinqPort; kinds above KindAlarm index the upgrade
        // ports from KindUpgradeFirst.
        if (nPort < 0) {
            const int nStored[] = {m_config.schedulePort, m_config.uplinqPort, m_config.alarmPort};
            nPort =
                nKind <= KindAlarm ? nStored[nKind - KindSchedule] : m_config.upgradePorts[nKind - KindUpgradeFirst];
        }
        if (!NetRules::isValidPort(nPort))
            return true; // no listener can bind it
        // A port the client itself is listening on would fail the bind test, yet it is no
        // conflict.
        if (m_heldPorts.count(nPort))
            return false;
        if (strAddress.empty())
            strAddress = m_config.ipAddress;
    }
    return portTaken(strAddress, nPort);
}

void CPortConfigManager::setPortHeldByClient(int nPort, bool bHeld)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (bHeld)
        m_heldPorts.insert(nPort);
    else
        m_heldPorts.erase(nPort);
}

} // namespace Datacourt

/*
 * Tests how the port configuration and the general authentication code are checked, stored and
 * read back, and when a port or the machine's address counts as changed or taken. A restart is
 * played by initialising a second manager over the same storage, so what it returns cannot come
 * from the first one's memory. The conflict tests hold a real listening socket while they ask, and
 * the network test replaces the process-wide source of local addresses before the manager
 * initialises.
 */
#include "TestSupport.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>

#include <QHostAddress>
#include <QTcpServer>

#include <TestPorts.h>

using namespace Datacourt;

namespace {

PortConfigurationStruct everyFieldChanged()
{
    // The ports all differ, local ones starting with 1 and extern ones with 2, so a value stored
    // or read under the wrong field breaks the comparison.
    PortConfigurationStruct config;
    config.ipAddress = "127.0.0.1";
    config.externIpAddress = "203.0.113.7";
    config.uplinqPort = 17660;
    config.externUplinqPort = 27660;
    config.alarmPort = 16660;
    config.externAlarmPort = 26660;
    config.schedulePort = 17662;
    config.externSchedulePort = 27662;
    config.networkCard = 3;
    for (int i = 0; i < PortConfigurationStruct::kUpgradePortCount; ++i) {
        config.upgradePorts[i] = 18000 + i;
        config.externUpgradePorts[i] = 28000 + i;
    }
    config.enableMap = true;
    return config;
}

using PortConfigTest = ProgramFolderTest;

} // namespace

TEST_F(PortConfigTest, DefaultsBeforeTheFirstSave)
{
    CPortConfigManager manager;
    ASSERT_TRUE(manager.InitManager());
    const PortConfigurationStruct config = manager.getPortConfigParam();
    EXPECT_EQ(PortConfigurationStruct(), config);
    EXPECT_EQ("0.0.0.0", manager.getIPAddress());
    EXPECT_EQ(7660, manager.uplinqPort);
    EXPECT_EQ(56660, manager.alarmPort);
    // Our own defaults stay clear of each other and of the storage port 7661.
    std::set<int> ports = {config.uplinqPort, config.alarmPort, config.schedulePort, 7661};
    ports.insert(std::begin(config.upgradePorts), std::end(config.upgradePorts));
    // A set drops duplicates: the four ports listed and the upgrade ports give 9 only if all
    // differ, and one shared port would leave 8.
    EXPECT_EQ(9u, ports.size());
    EXPECT_FALSE(manager.serverNetworkChanged);
}

TEST_F(PortConfigTest, EveryFieldSurvivesARestart)
{
    PortConfigurationStruct config = everyFieldChanged();
    {
        // The inner scope destroys this manager before the next one reads the storage.
        CPortConfigManager manager;
        ASSERT_TRUE(manager.InitManager());
        ASSERT_TRUE(manager.modifyPortConfig(config));
        EXPECT_EQ(config, manager.getPortConfigParam());
        EXPECT_TRUE(manager.serverNetworkChanged);
    }
    CPortConfigManager manager;
    ASSERT_TRUE(manager.InitManager());
    const PortConfigurationStruct stored = manager.getPortConfigParam();
    EXPECT_EQ(config, stored);
    // These field checks hold even if operator== overlooked a field or an array.
    for (int i = 0; i < PortConfigurationStruct::kUpgradePortCount; ++i) {
        EXPECT_EQ(18000 + i, stored.upgradePorts[i]);
        EXPECT_EQ(28000 + i, stored.externUpgradePorts[i]);
    }
    EXPECT_EQ("127.0.0.1", manager.getIPAddress());
    EXPECT_EQ("203.0.113.7", manager.getExternIpAddress());
    EXPECT_EQ(17660, manager.uplinqPort);
    EXPECT_EQ(27660, manager.externUplinqPort);
    EXPECT_EQ(16660, manager.alarmPort);
    EXPECT_EQ(26660, manager.externAlarmPort);
    EXPECT_EQ(17662, manager.schedulePort);
    EXPECT_EQ(27662, manager.externSchedulePort);
    EXPECT_TRUE(manager.enableMap);
}

TEST_F(PortConfigTest, InvalidValuesAreRefusedAndNothingIsStored)
{
    CPortConfigManager manager;
    ASSERT_TRUE(manager.InitManager());
    PortConfigurationStruct good = everyFieldChanged();
    // A valid configuration is stored first, so a refused save that still wrote something, or fell
    // back to the defaults, would show.
    ASSERT_TRUE(manager.modifyPortConfig(good));

    struct Case
    {
        const char* szName;
        std::function<void(PortConfigurationStruct&)> change;
        int nError;
    };
    // Valid ports run from 1 to 65535, so 0 and 65536 are the nearest values outside. Each case
    // spoils one field of a good configuration, which ties the error code to that field; a
    // negative card shares ErrInvalidPort with the ports.
    const Case cases[] = {
        {"port 0", [](PortConfigurationStruct& c) { c.uplinqPort = 0; }, ErrInvalidPort},
        {"port 65536", [](PortConfigurationStruct& c) { c.externUpgradePorts[4] = 65536; }, ErrInvalidPort},
        {"negative card", [](PortConfigurationStruct& c) { c.networkCard = -1; }, ErrInvalidPort},
        {"address text", [](PortConfigurationStruct& c) { c.ipAddress = "1.2.3"; }, ErrInvalidAddress},
        {"sql text", [](PortConfigurationStruct& c) { c.externIpAddress = "1.1.1.1'; DROP TABLE PortConfig;--"; },
         ErrInvalidAddress},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        PortConfigurationStruct bad = good;
        test.change(bad);
        EXPECT_FALSE(manager.modifyPortConfig(bad));
        EXPECT_EQ(test.nError, GetLastErrorCode());
        EXPECT_EQ(good, manager.getPortConfigParam());
    }
    // The loop compared only the manager's memory; a fresh manager shows that the refused values
    // did not reach the storage either.
    CPortConfigManager reread;
    ASSERT_TRUE(reread.InitManager());
    EXPECT_EQ(good, reread.getPortConfigParam());
}

TEST_F(PortConfigTest, PortConflictMeansAnotherSocketHoldsThePort)
{
    CPortConfigManager manager;
    ASSERT_TRUE(manager.InitManager());
    PortConfigurationStruct config;
    config.ipAddress = "127.0.0.1";
    ASSERT_TRUE(manager.modifyPortConfig(config));

    QTcpServer other;
    // Port 0 lets the system pick a free port, which stays held until other.close().
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    const int nTaken = other.serverPort();
    for (unsigned int nKind = CPortConfigManager::KindSchedule; nKind <= CPortConfigManager::KindUpgradeLast; ++nKind)
        EXPECT_TRUE(manager.CheckPortConflict(nKind, nTaken)) << nKind;
    // The same number is accepted for an extern kind, although a local socket holds it.
    EXPECT_FALSE(manager.CheckPortConflict(CPortConfigManager::KindExternSchedule, nTaken));

    // The stored value is checked when the caller gives none.
    config.alarmPort = nTaken;
    // Saving succeeds although the port is in use: modifyPortConfig() does not refuse a port for
    // being held.
    ASSERT_TRUE(manager.modifyPortConfig(config));
    EXPECT_TRUE(manager.CheckPortConflict(CPortConfigManager::KindAlarm));

    // A port this client holds itself is not a conflict.
    manager.setPortHeldByClient(nTaken, true);
    EXPECT_FALSE(manager.CheckPortConflict(CPortConfigManager::KindAlarm, nTaken));
    // The mark is taken back so that the next answer depends on the closed socket and not on the
    // mark.
    manager.setPortHeldByClient(nTaken, false);

    other.close();
    EXPECT_FALSE(manager.CheckPortConflict(CPortConfigManager::KindAlarm, nTaken));
    EXPECT_TRUE(manager.CheckPortConflict(CPortConfigManager::KindAlarm, 70000));
    // An unknown kind also returns false, as a free port does; only the error code tells them
    // apart. A number above 65535, such as 70000, counts as a conflict instead.
    EXPECT_FALSE(manager.CheckPortConflict(99, nTaken));
    EXPECT_EQ(ErrInvalidArgument, GetLastErrorCode());
}

TEST_F(PortConfigTest, PortConflictIsJudgedOnTheAddressTheOperatorTyped)
{
    CPortConfigManager manager;
    ASSERT_TRUE(manager.InitManager());
    ASSERT_EQ("0.0.0.0", manager.getIPAddress()); // as on a first run

    // A port nothing else holds on any address (one from the range handed
    // out for port 0 may be held on 127.0.0.2 by another test process).
    QTcpServer other;
    const int nTaken = vlmtest::freeLoopbackPort();
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(nTaken)));
    const struct
    {
        const char* szAddress;
        bool bTaken;
    } cases[] = {{"", true}, {"127.0.0.1", true}, {"127.0.0.2", false}};
    for (const auto& test : cases)
        EXPECT_EQ(test.bTaken, manager.CheckPortConflict(CPortConfigManager::KindUplinq, nTaken, test.szAddress))
            << "address \"" << test.szAddress << "\"";
}

TEST_F(PortConfigTest, GeneralAuthenticationCodeIsRandomAtFirstAndKeptWhenChanged)
{
    std::string strFirst;
    {
        GeneralAuthenticationCodeMgr manager;
        ASSERT_TRUE(manager.InitManager());
        strFirst = manager.getGeneralAuthCode();
        EXPECT_EQ(12u, strFirst.size());
        // An empty code is refused and the current one stays in force.
        EXPECT_FALSE(manager.updateGeneralAuthCode(""));
        EXPECT_EQ(strFirst, manager.getGeneralAuthCode());
    }
    GeneralAuthenticationCodeMgr manager;
    ASSERT_TRUE(manager.InitManager());
    // The same code after a restart shows that the first start stored it; otherwise a new random
    // one would appear here.
    EXPECT_EQ(strFirst, manager.getGeneralAuthCode());
    // The apostrophe would end a quoted SQL text if it were pasted in unescaped, so the code must
    // come back whole.
    ASSERT_TRUE(manager.updateGeneralAuthCode("abc'123"));
    manager.UnInitManager();
    // UnInitManager() empties the code in memory, so the value read after the next InitManager()
    // comes from the storage.
    EXPECT_TRUE(manager.getGeneralAuthCode().empty());
    ASSERT_TRUE(manager.InitManager());
    EXPECT_EQ("abc'123", manager.getGeneralAuthCode());
}

TEST_F(PortConfigTest, NetworkChangeIsFlaggedWhenTheStoredAddressLeftTheMachine)
{
    {
        CPortConfigManager manager;
        ASSERT_TRUE(manager.InitManager());
        PortConfigurationStruct config;
        config.ipAddress = "10.0.0.5";
        ASSERT_TRUE(manager.modifyPortConfig(config));
    }
    struct Case
    {
        const char* szName;
        std::vector<LocalAddress> addresses;
        bool bChanged;
    };
    const Case cases[] = {
        {"address still there", {{"10.0.0.5", 2, false}}, false},
        {"address gone", {{"192.168.1.20", 3, false}}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        CDatacourt::setLocalAddressSource([&test] { return test.addresses; });
        CPortConfigManager manager;
        ASSERT_TRUE(manager.InitManager());
        EXPECT_EQ(test.bChanged, manager.serverNetworkChanged);
    }
    // The source outlives the test, and its lambda refers to an element of the local cases array,
    // so it must be reset before that array goes.
    CDatacourt::setLocalAddressSource(nullptr);
}

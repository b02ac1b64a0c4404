// Terminal upgrades against real terminals: the upgrade listeners (the
// information-publish server in upgrade mode) on 127.0.0.1 and ports the test
// picks, the uplink SDK's listener for the upgrade command, and simulated
// terminals (termsimcore) on 127.0.0.x that fetch the package and report.
#include "COnlineTerminals.h"
#include "CUplinkTestHost.h"
#include "DeviceTestSupport.h"

#include <WaitUntil.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/TerminalUpgradeProcessTask.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <Datacourt/UpgradePortManager.h>

#include <CTerminal.h>

#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace Datacourt;

namespace {

// The command number the refusal test tells a simulated terminal to reject.
constexpr uint32_t kUpgradeCommand = 0x0148;

using vlmtest::waitUntil;

// A socket listening on a loopback port the system picked; -1 when none.
int listenOnFreePort(int* pPort)
{
    // Port 0 stays in the zeroed address, so bind() lets the system choose a port and
    // getsockname() reads the choice back. The || chain stops at the first failure, so no later
    // call gets a bad descriptor.
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof(address);
    if (nSocket < 0 || ::bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(nSocket, 1) != 0 || ::getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
        // A failed bind, listen or getsockname leaves an open socket behind, while a failed
        // socket() leaves nothing to close.
        if (nSocket >= 0)
            ::close(nSocket);
        return -1;
    }
    *pPort = ntohs(address.sin_port);
    // The caller owns the descriptor. The port stays taken until it is closed, which one test uses
    // to keep a listener out.
    return nSocket;
}

// Sets up port configuration, uplink host, port manager and pool for each test, and collects the
// state reports the pool emits. The managers are process-wide singletons, so whatever SetUp
// changes in them has to be undone in TearDown.
class TerminalUpgradeTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        CErrorInfoMgr::CreateInstance();
        CPortConfigManager* pPorts = Keel::CSingleton<CPortConfigManager>::Instance();
        ASSERT_TRUE(pPorts->InitManager());
        PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.ipAddress = "127.0.0.1";
        // Ports the system picked, given free again for the upgrade listeners.
        for (int i = 0; i < PortConfigurationStruct::kUpgradePortCount; ++i) {
            int nPort = 0;
            const int nSocket = listenOnFreePort(&nPort);
            ASSERT_GE(nSocket, 0);
            ::close(nSocket);
            config.upgradePorts[i] = nPort;
            config.externUpgradePorts[i] = nPort;
        }
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        ASSERT_TRUE(m_host.start());
        ports()->initManager();
        // Shortens the wait for a terminal that reports nothing, so that its TimedOut state comes
        // within the test's own waiting time.
        pool()->setTimeoutMs(3000);
        // With the pool as context object, the lambda runs in the thread the pool object lives in,
        // not in whichever thread emits. m_reports has no lock and relies on this.
        m_connection = QObject::connect(pool(), &TerminalUpgradeThreadPool::signalUploadStateUpdate, pool(),
                                        [this](UpgradeState& state) { m_reports.push_back(state); });
        m_strPackage = writePackage("package.zip", 300000);
    }

    void TearDown() override
    {
        // The lambda captures this fixture, while the pool outlives it; the connection is cut
        // first so that reports emitted during the shutdown below are not collected.
        QObject::disconnect(m_connection);
        // The terminals were built on m_host, so they go while the host is still running.
        m_terminals.clear();
        pool()->stopAll();
        // The pool is shared by the whole process, so the short timeout would otherwise carry over
        // into later tests.
        pool()->setTimeoutMs(TerminalUpgradeThreadPool::kDefaultTimeoutMs);
        ports()->unInitManager();
        m_host.stop();
        Keel::CSingleton<CPortConfigManager>::Instance()->UnInitManager();
        DeviceRegistryFixture::TearDown();
    }

    static UpgradePortManager* ports() { return Keel::CSingleton<UpgradePortManager>::Instance(); }
    static TerminalUpgradeThreadPool* pool() { return TerminalUpgradeThreadPool::Instance(); }

    // Writes a package into the test folder, keeps a copy of its bytes under its path for later
    // comparison, and returns that path. It uses EXPECT because gtest's ASSERT macros need a
    // function returning void.
    std::string writePackage(const char* szName, int nBytes)
    {
        const QString strPath = folder() + QLatin1Char('/') + QString::fromLatin1(szName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes run 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37
        // gives 6. Neighbouring bytes differ, so lost or shifted data shows up in the comparison.
        QByteArray bytes(nBytes, '\0');
        for (int i = 0; i < nBytes; ++i)
            bytes[i] = char(i * 7 + 3);
        file.write(bytes);
        m_packages[strPath.toStdString()] = std::vector<uint8_t>(bytes.begin(), bytes.end());
        return strPath.toStdString();
    }

    // A registered, online terminal on 127.0.0.<nHost> that acts on the upgrade command.
    int online(const std::string& strId, int nHost, uint32_t nStatus)
    {
        // nStatus is the listener state the terminal reports after its fetch, such as 1000 for
        // success; the test for silence passes 0. The result is the device ID, or -1 when no
        // device was registered.
        const auto pDevice =
            m_terminals.add(strId, nHost, param(strId, std::string()), [nStatus](termsim::CTerminal& terminal) {
                terminal.publisher().setEnabled(true);
                terminal.publisher().setUpgradeStatus(nStatus);
            });
        return pDevice ? pDevice->getID() : -1;
    }

    // Registers and starts one terminal's upgrade as the upgrade panel does.
    bool start(int iDeviceId, const std::string& strPackage)
    {
        const auto pDevice = screens()->findDeviceByID(iDeviceId);
        const TerminalUpgradeParam param(pDevice ? pDevice->getLoginHandle() : -1, iDeviceId, strPackage);
        // Manager and pool each get a task object of their own, built from the same parameters.
        // Registration comes first, and if it is refused the pool is not asked. If the pool
        // refuses, the registration stays.
        return ports()->addUpgradeTask(iDeviceId, QSharedPointer<TerminalUpgradeProcessTask>::create(param)) &&
            pool()->addUploadTask(QSharedPointer<TerminalUpgradeProcessTask>::create(param));
    }

    // Gives the terminal's first final report, or null while there is none. The pointer leads into
    // m_reports, so a report appended later can invalidate it; use it at once.
    const UpgradeState* finalOf(int iDeviceId) const
    {
        for (const UpgradeState& state : m_reports)
            if (state.iDeviceId == iDeviceId && state.isFinal())
                return &state;
        return nullptr;
    }

    std::vector<int> progressOf(int iDeviceId) const
    {
        // Reports with progress -1 carry no progress value and are left out, as they would break
        // the check for rising order.
        std::vector<int> progress;
        for (const UpgradeState& state : m_reports)
            if (state.iDeviceId == iDeviceId && state.iProgress != -1)
                progress.push_back(state.iProgress);
        return progress;
    }

    // Declared before m_terminals, which is constructed from it and destroyed ahead of it.
    CUplinkTestHost m_host;
    COnlineTerminals m_terminals{m_host};
    // Reports of all terminals mixed together, in order of arrival.
    std::vector<UpgradeState> m_reports;
    std::map<std::string, std::vector<uint8_t>> m_packages;
    std::string m_strPackage;
    QMetaObject::Connection m_connection;
};

} // namespace

TEST(UpgradeStateTest, ListenerStatesMapToOneToNine)
{
    // The values 999 and 1009 sit just outside the known range 1000 to 1008 and must give None, as
    // 0 does.
    const std::pair<uint32_t, int> cases[] = {
        {0, UpgradeState::None},
        {999, UpgradeState::None},
        {1000, UpgradeState::Succeeded},
        {1001, UpgradeState::Upgrading},
        {1002, UpgradeState::Failed},
        {1003, UpgradeState::Refused},
        {1004, UpgradeState::ExtractFailed},
        {1005, UpgradeState::ApkVersionMismatch},
        {1006, UpgradeState::RomVersionMismatch},
        {1007, UpgradeState::NotAnUpgradePackage},
        {1008, UpgradeState::NotSigned},
        {1009, UpgradeState::None},
    };
    for (const auto& [nListener, iState] : cases)
        EXPECT_EQ(UpgradeState::fromListenerState(nListener), iState) << nListener;
}

// Three terminals on one package: one succeeds, one answers 1005 and one
// fetches and stays silent; each gets its own final state, the package
// arrives whole, and the manager holds every task until it is removed.
TEST_F(TerminalUpgradeTest, ThreeTerminalsEachEndWithTheirOwnState)
{
    // The order of these calls matters: the loop below picks terminals 0 and 1 by index and leaves
    // out the silent one.
    const int iOk = online("UPG-OK", 31, 1000);
    const int iApk = online("UPG-APK", 32, 1005);
    const int iSilent = online("UPG-SILENT", 33, 0);
    for (int iId : {iOk, iApk, iSilent})
        ASSERT_TRUE(start(iId, m_strPackage)) << iId;
    EXPECT_EQ(ports()->getUpgradeTaskNume(), 3);
    // One package, one port: it opens when the first upgrade runs.
    EXPECT_TRUE(waitUntil([&] { return ports()->openListenerCount() == 1; }));
    // An assertion, because the lines below dereference finalOf() without a null check.
    ASSERT_TRUE(waitUntil([&] { return finalOf(iOk) && finalOf(iApk) && finalOf(iSilent); }));
    EXPECT_EQ(finalOf(iOk)->iState, UpgradeState::Succeeded);
    EXPECT_EQ(finalOf(iOk)->iProgress, 100);
    EXPECT_EQ(finalOf(iApk)->iState, UpgradeState::ApkVersionMismatch);
    EXPECT_EQ(finalOf(iSilent)->iState, UpgradeState::TimedOut);
    for (size_t i = 0; i < 2; ++i) {
        // Exactly one upgrade each: the 1005 terminal also received the whole package before it
        // reported its mismatch.
        const auto upgrades = m_terminals.terminal(i).publisher().upgrades();
        ASSERT_EQ(upgrades.size(), 1u);
        EXPECT_TRUE(upgrades[0] == m_packages[m_strPackage]);
    }
    // Every terminal starts at 0 and never goes back.
    for (int iId : {iOk, iApk, iSilent}) {
        const std::vector<int> progress = progressOf(iId);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
    // The tasks stay until their owner removes them; idle ports close then.
    EXPECT_EQ(ports()->getUpgradeTaskNume(), 3);
    // All three upgrades have ended, yet this is still true: the answer follows the tasks held,
    // not the work running.
    EXPECT_TRUE(ports()->isTerminalUpgrading());
    ports()->deleteUpgradeTask(iOk);
    ports()->closeIdleListenerPort();
    // Two tasks still refer to the package, so its port is not idle.
    EXPECT_EQ(ports()->openListenerCount(), 1);
    ports()->deleteUpgradeTask(iApk);
    ports()->deleteUpgradeTask(iSilent);
    ports()->closeIdleListenerPort();
    EXPECT_EQ(ports()->openListenerCount(), 0);
    EXPECT_FALSE(ports()->isTerminalUpgrading());
}

TEST_F(TerminalUpgradeTest, AnOccupiedPortEndsWithTwelveAndARefusedCommandWithTen)
{
    int nPort = 0;
    const int nBlocker = listenOnFreePort(&nPort);
    ASSERT_GE(nBlocker, 0);
    CPortConfigManager* pPorts = Keel::CSingleton<CPortConfigManager>::Instance();
    PortConfigurationStruct config = pPorts->getPortConfigParam();
    // Replaces the first port alone, which is the one the first package is expected to get. The
    // manager is already initialised, so the test also relies on it picking up the changed
    // configuration.
    config.upgradePorts[0] = nPort;
    ASSERT_TRUE(pPorts->modifyPortConfig(config));
    const int iBlocked = online("UPG-BLOCKED", 41, 1000);
    ASSERT_TRUE(start(iBlocked, m_strPackage));
    ASSERT_TRUE(waitUntil([&] { return finalOf(iBlocked) != nullptr; }));
    EXPECT_EQ(finalOf(iBlocked)->iState, UpgradeState::PortOccupied);
    ::close(nBlocker);
    // With the blocker closed and this task removed, nothing from the first half holds the port
    // any longer.
    ports()->deleteUpgradeTask(iBlocked);

    const int iRefusing = online("UPG-REFUSING", 42, 1000);
    // Set before the start, since the command may go out as soon as the pool has the task. The 3
    // is the error code expected back in iErrorCode.
    m_terminals.back().commands().refuse(kUpgradeCommand, 3);
    const std::string strOther = writePackage("other.zip", 1000);
    ASSERT_TRUE(start(iRefusing, strOther));
    ASSERT_TRUE(waitUntil([&] { return finalOf(iRefusing) != nullptr; }));
    EXPECT_EQ(finalOf(iRefusing)->iState, UpgradeState::CommandFailed);
    EXPECT_EQ(finalOf(iRefusing)->iErrorModule, ModuleTerminal);
    EXPECT_EQ(finalOf(iRefusing)->iErrorCode, 3);
    // The publisher was enabled and set to report success, so an empty list shows that the refusal
    // came before any fetch.
    EXPECT_TRUE(m_terminals.back().publisher().upgrades().empty());
}

TEST_F(TerminalUpgradeTest, TheManagerRefusesWhatItCannotHold)
{
    // These tasks are registered but not run, so login handle -1 and terminals that do not exist
    // are enough.
    const TerminalUpgradeParam param(-1, 5, m_strPackage);
    auto pTask = QSharedPointer<TerminalUpgradeProcessTask>::create(param);
    EXPECT_FALSE(ports()->addUpgradeTask(5, nullptr));
    EXPECT_FALSE(ports()->addUpgradeTask(6, pTask)); // not the task's terminal
    EXPECT_FALSE(ports()->addUpgradeTask(
        5, QSharedPointer<TerminalUpgradeProcessTask>::create(TerminalUpgradeParam(-1, 5, std::string()))));
    ASSERT_TRUE(ports()->addUpgradeTask(5, pTask));
    EXPECT_FALSE(ports()->addUpgradeTask(5, pTask)); // held already
    // Five ports, one package each: a sixth package finds none.
    for (int i = 1; i < PortConfigurationStruct::kUpgradePortCount; ++i) {
        // For i from 1 to 4 this adds terminals 11 to 14, each with its own package; with
        // m_strPackage that fills the five ports. The paths name no real files, as registering
        // does not need them.
        const TerminalUpgradeParam other(-1, 10 + i, "/packages/" + std::to_string(i) + ".zip");
        EXPECT_TRUE(ports()->addUpgradeTask(10 + i, QSharedPointer<TerminalUpgradeProcessTask>::create(other)));
    }
    const TerminalUpgradeParam sixth(-1, 20, "/packages/sixth.zip");
    EXPECT_FALSE(ports()->addUpgradeTask(20, QSharedPointer<TerminalUpgradeProcessTask>::create(sixth)));
    const TerminalUpgradeParam same(-1, 21, m_strPackage);
    // A package that already has a port shares it, so this terminal is accepted although no port
    // is free.
    EXPECT_TRUE(ports()->addUpgradeTask(21, QSharedPointer<TerminalUpgradeProcessTask>::create(same)));
    // Terminals 5, 11 to 14 and 21; the refused calls left nothing behind.
    EXPECT_EQ(ports()->getUpgradeTaskNume(), 6);
    EXPECT_FALSE(pool()->addUploadTask(nullptr));
    // Unlike closeIdleListenerPort(), this drops the held tasks as well.
    ports()->closeAllListenerPort();
    EXPECT_EQ(ports()->getUpgradeTaskNume(), 0);
}

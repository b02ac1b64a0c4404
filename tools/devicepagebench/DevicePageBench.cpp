// devicepage_bench [--terminals N] [--workers W] [--terminal-nice K]
// [--terminal-cpus LIST]: the real device page (libFleetdeck.so, loaded as
// the host loads it) offscreen with the uplink event centre, the real uplink
// gate and the device registries, in a temporary program folder. N simulated
// terminals (default 2,000, on consecutive loopback addresses 127.0.x.y)
// register at once with the general authentication code from W threads (at
// nice level K, and only on the processors of LIST such as "4-7", when
// given), then all go offline. For each burst it prints the time until the
// page shows them all ("Total", every row of the table and the wall's total),
// the longest stall of the GUI event loop (how late a 10 ms timer ticked)
// with the GUI thread's work and its wait for a processor within it, and
// VmRSS/VmHWM. Test tooling, not a test.
#include "logical/UplinqListener/CUplinqCenter.h"
#include "logical/UplinqListener/CUplinqServerListener.h"

#include <BenchKit.h>
#include <CTerminal.h>
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QPluginLoader>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

const char kCode[] = "Bench#Code2026";
constexpr int kTickMs = 10;
constexpr int kBurstLimitMs = 600000;

int freeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// "VmRSS 123 MB, VmHWM 456 MB" from /proc/self/status.
QString memory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("memory unknown");
    QStringList parts;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:") || line.startsWith("VmHWM:")) {
            const QList<QByteArray> words = line.simplified().split(' ');
            parts << QStringLiteral("%1 %2 MB")
                         .arg(QString::fromLatin1(words.at(0).chopped(1)))
                         .arg(words.value(1).toLongLong() / 1024);
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The calling thread's CPU time and its time waiting for a processor
// (runnable but not running) so far, in microseconds, from
// /proc/thread-self/schedstat; zeros when it cannot be read.
struct SThreadTimes
{
    qint64 nCpuUs = 0;
    qint64 nQueuedUs = 0;
};

SThreadTimes threadTimes()
{
    SThreadTimes times;
    if (FILE* pFile = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long nCpuNs = 0;
        unsigned long long nQueuedNs = 0;
        if (std::fscanf(pFile, "%llu %llu", &nCpuNs, &nQueuedNs) == 2) {
            times.nCpuUs = qint64(nCpuNs / 1000);
            times.nQueuedUs = qint64(nQueuedNs / 1000);
        }
        std::fclose(pFile);
    }
    return times;
}

// The longest lateness of a 10 ms timer on the GUI thread since reset(),
// with how the GUI thread spent those two ticks' interval: working (CPU
// time) and waiting for a processor (the machine's load); the rest it was
// blocked (a lock, the disk). Also the most work between any two ticks.
class CStallMeter : public QObject
{
public:
    struct SStall
    {
        qint64 nLateMs = 0;
        qint64 nWorkMs = 0;
        qint64 nQueuedMs = 0;
    };

    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 nLateMs = m_clock.restart() - kTickMs;
            const SThreadTimes now = threadTimes();
            const SStall tick{nLateMs, (now.nCpuUs - m_last.nCpuUs) / 1000, (now.nQueuedUs - m_last.nQueuedUs) / 1000};
            m_last = now;
            if (tick.nLateMs > m_worst.nLateMs)
                m_worst = tick;
            m_nMostWorkMs = std::max(m_nMostWorkMs, tick.nWorkMs);
        });
    }
    void reset()
    {
        m_worst = SStall();
        m_nMostWorkMs = 0;
        m_last = threadTimes();
        m_clock.start();
        m_timer.start();
    }
    SStall worst() const { return m_worst; }
    qint64 mostWorkMs() const { return m_nMostWorkMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    SThreadTimes m_last;
    SStall m_worst;
    qint64 m_nMostWorkMs = 0;
};

// Where the simulated terminals run. In the field they are other machines;
// here they share the client's processors unless told otherwise: a nice
// level above 0 lowers their priority, a set of processors keeps them off
// the others. The workers take both on, and the terminal threads they start
// inherit them.
struct STerminalPlacement
{
    int nNice = 0;
    cpu_set_t cpus{};
    bool bPinned = false;
};

// Processors "0-3,6" into a set; false for anything else or an empty set.
bool parseCpuList(const QString& strList, cpu_set_t& cpus)
{
    CPU_ZERO(&cpus);
    for (const QString& strPart : strList.split(QLatin1Char(','))) {
        const QStringList bounds = strPart.split(QLatin1Char('-'));
        bool bFirst = false;
        bool bLast = false;
        const int nFirst = bounds.value(0).toInt(&bFirst);
        const int nLast = bounds.size() == 2 ? bounds.at(1).toInt(&bLast) : nFirst;
        if (!bFirst || (bounds.size() == 2 && !bLast) || bounds.size() > 2 || nFirst < 0 || nLast < nFirst ||
            nLast >= CPU_SETSIZE)
            return false;
        for (int nCpu = nFirst; nCpu <= nLast; ++nCpu)
            CPU_SET(nCpu, &cpus);
    }
    return CPU_COUNT(&cpus) > 0;
}

void placeCallingThread(const STerminalPlacement& placement)
{
    const auto nTid = static_cast<id_t>(syscall(SYS_gettid));
    if (placement.nNice > 0 && setpriority(PRIO_PROCESS, nTid, placement.nNice) != 0)
        std::perror("setpriority");
    if (placement.bPinned && sched_setaffinity(0, sizeof(placement.cpus), &placement.cpus) != 0)
        std::perror("sched_setaffinity");
}

// Runs job(i) for every terminal on W threads at once, placed as asked.
void runOnWorkers(int nTerminals, int nWorkers, const STerminalPlacement& placement,
                  const std::function<void(int)>& job)
{
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < nWorkers; ++w) {
        workers.emplace_back([&] {
            placeCallingThread(placement);
            for (int i = next++; i < nTerminals; i = next++)
                job(i);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
}

class CBench
{
public:
    CBench(int nTerminals, int nWorkers, const STerminalPlacement& placement)
        : m_nTerminals(nTerminals), m_nWorkers(nWorkers), m_placement(placement)
    {
    }
    bool start();
    void run();
    void stop();

private:
    // The page shows every terminal with this state text.
    bool pageShows(const QString& strState) const;
    // Starts the burst on the workers and runs the GUI loop until the page shows it.
    void burst(const char* szTitle, const QString& strState, const std::function<void(int)>& job);

    int m_nTerminals;
    int m_nWorkers;
    STerminalPlacement m_placement;
    QTemporaryDir m_folder;
    QTemporaryDir m_indexFolder;
    Datacourt::PortConfigurationStruct m_config;
    CUplinqCenter m_center;
    CUplinqServerListener m_listener;
    QPluginLoader m_loader;
    ovixhub::IClientManagerPluginAPI* m_pPlugin = nullptr;
    QWidget* m_pPage = nullptr;
    QLabel* m_pTableTotal = nullptr;
    QLabel* m_pWallTotal = nullptr;
    QAbstractItemModel* m_pRows = nullptr;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
    std::atomic<int> m_nFailed{0};
};

bool CBench::start()
{
    Datacourt::CDatacourt::setProgramFolder(m_folder.path());
    QString strError;
    if (!Datacourt::CDatabaseCreator::createMissing(m_folder.path() + QStringLiteral("/db"), nullptr, &strError)) {
        std::fprintf(stderr, "cannot create the databases: %s\n", qPrintable(strError));
        return false;
    }
    auto* pCode = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance();
    if (!Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->initManager() ||
        !Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->initManager() ||
        !Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->InitManager() || !pCode->InitManager() ||
        !pCode->updateGeneralAuthCode(kCode)) {
        std::fprintf(stderr, "cannot start the registries\n");
        return false;
    }
    Datacourt::CErrorInfoMgr::CreateInstance();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    const std::string strIndex = m_indexFolder.path().toStdString();
    NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strIndex.c_str()));
    m_config.ipAddress = "127.0.0.1";
    m_config.uplinqPort = m_config.externUplinqPort = freeLoopbackPort();
    m_config.alarmPort = m_config.externAlarmPort = freeLoopbackPort();
    Datacourt::PortConfigurationStruct copy = m_config;
    if (!Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->modifyPortConfig(copy)) {
        std::fprintf(stderr, "cannot store the ports\n");
        return false;
    }
    Keel::CSingleton<Datacourt::CSystemManager>::Instance()->setLocalServerIp("127.0.0.1");
    m_center.setGateCalls(SUplinqGateCalls{&uplinqgate::forceLogout, &uplinqgate::setDeviceSessionKey});
    m_listener.attachCenter(&m_center);
    m_listener.registerToCenter();
    m_center.initCenter("127.0.0.1", m_config.uplinqPort, freeLoopbackPort(), m_config.alarmPort);

    m_loader.setFileName(QStringLiteral(VLM_PROGRAM_FOLDER "libFleetdeck.so"));
    m_pPlugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(m_loader.instance());
    if (!m_pPlugin || !m_pPlugin->init()) {
        std::fprintf(stderr, "cannot load the device page: %s\n", qPrintable(m_loader.errorString()));
        return false;
    }
    ovixhub::IAbstractManagerUI* pUI = m_pPlugin->createManagerUI();
    if (!pUI)
        return false;
    m_pPage = pUI->widget();
    m_pPage->resize(1600, 900);
    m_pPage->show();
    // Once to the wall and back, as a click on the view switch does: the
    // wall then follows the list as well.
    if (!QMetaObject::invokeMethod(m_pPage, "onDeviceViewChange") ||
        !QMetaObject::invokeMethod(m_pPage, "onDeviceViewChange")) {
        std::fprintf(stderr, "the page has no view switch\n");
        return false;
    }
    // The totals under the table ("labelTotal") and under the wall ("pSumLabel").
    if (QWidget* pTable = m_pPage->findChild<QWidget*>(QStringLiteral("listDevicePageTableView")))
        m_pTableTotal = pTable->findChild<QLabel*>(QStringLiteral("labelTotal"));
    if (QWidget* pWall = m_pPage->findChild<QWidget*>(QStringLiteral("deviceListFrame")))
        m_pWallTotal = pWall->findChild<QLabel*>(QStringLiteral("pSumLabel"));
    for (QTableView* pTable : m_pPage->findChildren<QTableView*>()) {
        auto* pPaged = qobject_cast<QAbstractProxyModel*>(pTable->model());
        if (pTable->parentWidget() &&
            pTable->parentWidget()->objectName() == QStringLiteral("listDevicePageTableView") && pPaged)
            m_pRows = pPaged->sourceModel();
    }
    if (!m_pTableTotal || !m_pWallTotal || !m_pRows) {
        std::fprintf(stderr, "the page lacks its totals or its table\n");
        return false;
    }
    // The page's first painting belongs to no burst.
    QElapsedTimer shown;
    shown.start();
    while (!(m_pPage->windowHandle() && m_pPage->windowHandle()->isExposed()) && shown.elapsed() < kBurstLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, kTickMs);
    QCoreApplication::processEvents();
    return true;
}

bool CBench::pageShows(const QString& strState) const
{
    // "Total of N" in either language: the number ends the text.
    const QString strTotal = QString::number(m_nTerminals);
    const auto totalShown = [&](const QLabel* pLabel) {
        return pLabel->text().split(QLatin1Char(' ')).last() == strTotal;
    };
    if (!totalShown(m_pTableTotal) || !totalShown(m_pWallTotal) || m_pRows->rowCount() != m_nTerminals)
        return false;
    // From the last row: the terminals registered last turn last, so a check
    // before the end stops at once and costs the GUI thread little.
    for (int iRow = m_nTerminals - 1; iRow >= 0; --iRow) {
        if (m_pRows->index(iRow, 4).data().toString() != strState)
            return false;
    }
    return true;
}

void CBench::burst(const char* szTitle, const QString& strState, const std::function<void(int)>& job)
{
    CStallMeter stalls;
    stalls.reset();
    QElapsedTimer clock;
    clock.start();
    m_nFailed = 0;
    std::atomic<bool> bDriven{false};
    std::thread driver([&] {
        runOnWorkers(m_nTerminals, m_nWorkers, m_placement, job);
        bDriven = true;
    });
    // The terminals' calls may wait for the GUI thread: its loop runs until
    // they all returned and the page shows them (or the limit passed).
    qint64 nShownMs = -1;
    CStallMeter::SStall stall;
    qint64 nMostWorkMs = 0;
    QTimer check;
    check.setInterval(20);
    QEventLoop loop;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (nShownMs < 0 && pageShows(strState)) {
            nShownMs = clock.elapsed();
            stall = stalls.worst();
            nMostWorkMs = stalls.mostWorkMs();
        }
        if (bDriven && (nShownMs >= 0 || clock.elapsed() > kBurstLimitMs))
            loop.quit();
    });
    check.start();
    loop.exec();
    driver.join();
    if (nShownMs < 0) {
        stall = stalls.worst();
        nMostWorkMs = stalls.mostWorkMs();
    }
    std::printf("%s: %d terminals, %s after %.2f s, longest GUI stall %lld ms (the GUI thread worked %lld ms and "
                "waited %lld ms for a processor of it; at most %lld ms of work between two ticks), %d terminal calls "
                "failed, %s\n",
                szTitle, m_nTerminals, nShownMs >= 0 ? "the page shows all" : "the page did NOT show all",
                (nShownMs >= 0 ? nShownMs : clock.elapsed()) / 1000.0, stall.nLateMs, stall.nWorkMs, stall.nQueuedMs,
                nMostWorkMs, m_nFailed.load(), qPrintable(memory()));
    std::fflush(stdout);
}

void CBench::run()
{
    std::printf("before: %s\n", qPrintable(memory()));
    m_terminals.resize(static_cast<size_t>(m_nTerminals));
    for (int i = 0; i < m_nTerminals; ++i) {
        termsim::STerminalConfig config;
        config.strDeviceId = "BENCH" + std::to_string(i);
        config.strKey = kCode;
        // 127.0.1.1 onwards, skipping .0 and .255.
        config.strLocalIp = "127.0." + std::to_string(1 + i / 254) + "." + std::to_string(1 + i % 254);
        config.nCmsPort = static_cast<uint16_t>(m_config.uplinqPort);
        config.nAlarmPort = static_cast<uint16_t>(m_config.alarmPort);
        config.nTimeoutMs = 60000;
        m_terminals[static_cast<size_t>(i)] = std::make_unique<termsim::CTerminal>(config);
    }
    burst("online", QStringLiteral("Online"), [this](int i) {
        termsim::CTerminal& terminal = *m_terminals[static_cast<size_t>(i)];
        if (!terminal.registerOnline() || !terminal.sendSessionKey())
            ++m_nFailed;
    });
    burst("offline", QStringLiteral("Offline"), [this](int i) { m_terminals[static_cast<size_t>(i)]->goOffline(); });
}

void CBench::stop()
{
    m_terminals.clear();
    if (m_pPlugin) {
        m_pPlugin->destroyManagerUI();
        m_pPlugin->uninit();
    }
    delete m_pPage;
    m_center.stopCenter();
    m_listener.detachCenter();
    Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->UnInitManager();
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
    Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->unInitManager();
    Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance()->unInitManager();
    Datacourt::CDatacourt::setProgramFolder(QString());
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int nTerminals = std::min(benchkit::intOption(args, QStringLiteral("--terminals"), 2000), 254 * 254);
    const int nWorkers = std::min(benchkit::intOption(args, QStringLiteral("--workers"), 200), nTerminals);
    STerminalPlacement placement;
    placement.nNice = std::min(benchkit::intOption(args, QStringLiteral("--terminal-nice"), 0), 19);
    const int iCpus = args.indexOf(QStringLiteral("--terminal-cpus"));
    const QString strCpus = iCpus >= 0 ? args.value(iCpus + 1) : QString();
    if (iCpus >= 0 && !parseCpuList(strCpus, placement.cpus)) {
        std::fprintf(stderr, "--terminal-cpus takes a list of processors such as 4-7 or 0,2,4-5\n");
        return 2;
    }
    placement.bPinned = iCpus >= 0;
    benchkit::raiseOpenFileLimit(3 * nTerminals + 200);
    std::printf("%d terminals registering from %d threads at nice %d, on %s; the client on any processor\n", nTerminals,
                nWorkers, placement.nNice,
                placement.bPinned ? qPrintable(QStringLiteral("processors ") + strCpus) : "any processor");
    CBench bench(nTerminals, nWorkers, placement);
    const bool bStarted = bench.start();
    if (bStarted)
        bench.run();
    bench.stop();
    return bStarted ? 0 : 1;
}

// release_bench [--terminals N] [--megabytes M] [--log FILE]: the release page
// (Dispatchly, offscreen) with the real public listener, release tracking
// and "ReleaseDB", in a temporary program folder. N simulated terminals
// (default 200, on 127.0.1.1 onwards) register with a loopback uplink
// listener and go online; one schedule (a program with about M MB of
// pictures, default 20) is released from the creation page to all of them,
// as the operator does. It prints the total time from the click until the
// task and every terminal are final, the peak number of transfers running
// at once on the client (the upload pool's followed links, sampled every
// millisecond), the longest stall of the GUI event loop (how late a 10 ms
// timer ticked), the terminals' publish connection attempts, how long a
// terminal that held the whole package waited until the client knew it and
// had stored it (a kill meanwhile lists it canceled) and VmHWM; and
// how each terminal ended: the counts per final state and reason, each
// terminal that did not end published, the links a terminal abandoned and
// tried again, and how the terminals' own fetches ended.
// --limit S (default 900) bounds the wait for the final states. Exit code 0:
// every terminal published; 1: a terminal still unfinished at the limit (or
// the bench could not run); 2: every terminal final, not all published.
// With --log the client's log (information and above) goes to FILE, the
// publish server's log (information and above) into files beside it.
// Test tooling, not a test (docs/release-management.md).
#include "plugin/CDispatchly.h"
#include "ui/CreateRelease/CReleaseDeviceModel.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "logical/ReleaseTask/ReleaseStatus.h"

#include <BenchKit.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CLog.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqstore/UplinqInfoPublish.h>
#include <ovixhub/IAbstractManagerUI.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace Content = Datacourt::ProgramModuleNameSpace;
using namespace Dispatchly;

constexpr int kTickMs = 10;
constexpr int kPictures = 4;
// The publish server logs everything: errors, refusals and (information) connections cut to make room.
constexpr uint32_t kServerLogLevel = 3;

enum EExit
{
    AllPublished = 0,
    Unfinished = 1,
    FinalNotAllPublished = 2
};

// The status dialog's text of a final upload type.
const char* uploadTypeText(int nType)
{
    switch (nType) {
    case Datacourt::UploadState::Succeeded: return "publishing succeeded.";
    case Datacourt::UploadState::Failed: return "publishing failed.";
    case Datacourt::UploadState::NoStorage: return "Insufficient storage space.";
    case Datacourt::UploadState::Canceled: return "publishing canceled.";
    case Datacourt::UploadState::LengthFailed: return "Received data length failed.";
    case Datacourt::UploadState::DataFailed: return "Received data failed.";
    case Datacourt::UploadState::SendFailed: return "Send data failed.";
    default: return "unknown upload type";
    }
}

const char* releaseStateText(int nState)
{
    switch (nState) {
    case Success: return "published";
    case Failed: return "failed";
    case Canceled: return "canceled";
    case Releasing: return "releasing";
    default: return "not released";
    }
}

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

// "VmHWM 123 MB" from /proc/self/status.
QString peakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("VmHWM unknown");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return QStringLiteral("VmHWM %1 MB").arg(line.simplified().split(' ').value(1).toLongLong() / 1024);
    return QStringLiteral("VmHWM unknown");
}

// The longest lateness of a 10 ms timer on the GUI thread.
class CStallMeter : public QObject
{
public:
    CStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this,
                         [this] { m_nWorstMs = std::max(m_nWorstMs, m_clock.restart() - kTickMs); });
        m_clock.start();
        m_timer.start();
    }
    qint64 worstMs() const { return m_nWorstMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nWorstMs = 0;
};

// The most publish links the upload pool followed at once, sampled on a thread of its own.
class CPeakSampler
{
public:
    CPeakSampler()
        : m_thread([this] {
              while (!m_bStop) {
                  m_nPeak = std::max(m_nPeak.load(), Datacourt::CGetUploadProcessThreadPool::Instance()->activeCount());
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~CPeakSampler()
    {
        m_bStop = true;
        m_thread.join();
    }
    int peak() const { return m_nPeak; }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nPeak{0};
    std::thread m_thread;
};

// How long terminals that held the whole package waited for the client:
// from the terminal's end of its fetch until the client knew of it (the
// upload pool reported its success: the publish server confirms a package
// once the terminal closed its link, and the pool reads it at its next
// poll) and until the client had stored it (the task takes a state only
// once "ReleaseDB" holds it). A client killed meanwhile lists the terminal
// canceled. Sampled every 2 ms on a thread of its own; terminal i is
// "BENCH<i>".
class CDeliverySampler
{
public:
    struct SWaits
    {
        qint64 nKnownMedianMs = -1;
        qint64 nKnownLongestMs = -1;
        qint64 nStoredMedianMs = -1;
        qint64 nStoredLongestMs = -1;
    };

    CDeliverySampler(const std::vector<std::unique_ptr<termsim::CTerminal>>& terminals,
                     const std::vector<int>& vecDevices, int nTask)
        : m_pKnown(std::make_shared<std::vector<std::atomic<bool>>>(terminals.size())), m_vecHeld(terminals.size(), -1),
          m_vecKnown(terminals.size(), -1), m_vecStored(terminals.size(), -1)
    {
        const auto pKnown = m_pKnown;
        auto* pPool = Datacourt::CGetUploadProcessThreadPool::Instance();
        m_connection = QObject::connect(
            pPool, &Datacourt::CGetUploadProcessThreadPool::signalUploadStateUpdate, pPool,
            [pKnown](const Datacourt::UploadState& record) {
                const size_t i = std::strtoul(record.strDevAccount.c_str() + 5, nullptr, 10);
                if (record.type == Datacourt::UploadState::Succeeded && i < pKnown->size())
                    (*pKnown)[i] = true;
            },
            Qt::DirectConnection);
        m_thread = std::thread([this, &terminals, vecDevices, nTask, pKnown] {
            const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
            QElapsedTimer clock;
            clock.start();
            while (!m_bStop && pTask) {
                for (size_t i = 0; i < terminals.size() && i < vecDevices.size(); ++i) {
                    const qint64 nNow = clock.elapsed();
                    ReleaseDeviceInfo info;
                    if (m_vecHeld[i] < 0) {
                        const auto ends = terminals[i]->publisher().fetchEnds();
                        if (std::any_of(ends.begin(), ends.end(),
                                        [](const termsim::SFetchEnd& end) { return end.bComplete; }))
                            m_vecHeld[i] = nNow;
                    }
                    if (m_vecKnown[i] < 0 && (*pKnown)[i])
                        m_vecKnown[i] = nNow;
                    if (m_vecStored[i] < 0 && pTask->findReleaseDevice(vecDevices[i], info) &&
                        info.nReleaseStatus == Success)
                        m_vecStored[i] = nNow;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~CDeliverySampler() { stop(); }
    // Stops sampling; the waits of the terminals that held the package and were stored.
    SWaits waits()
    {
        stop();
        SWaits result;
        const auto spread = [this](const std::vector<qint64>& vecTo, qint64& nMedian, qint64& nLongest) {
            std::vector<qint64> vecWaits;
            for (size_t i = 0; i < m_vecHeld.size(); ++i)
                if (m_vecHeld[i] >= 0 && vecTo[i] >= 0)
                    vecWaits.push_back(std::max<qint64>(vecTo[i] - m_vecHeld[i], 0));
            if (vecWaits.empty())
                return;
            std::sort(vecWaits.begin(), vecWaits.end());
            nMedian = vecWaits[vecWaits.size() / 2];
            nLongest = vecWaits.back();
        };
        spread(m_vecKnown, result.nKnownMedianMs, result.nKnownLongestMs);
        spread(m_vecStored, result.nStoredMedianMs, result.nStoredLongestMs);
        return result;
    }

private:
    void stop()
    {
        QObject::disconnect(m_connection);
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::shared_ptr<std::vector<std::atomic<bool>>> m_pKnown; // by terminal; a late record still finds it
    QMetaObject::Connection m_connection;
    // ms since the sampling began, -1: not yet; the sampling thread's until it stopped
    std::vector<qint64> m_vecHeld;
    std::vector<qint64> m_vecKnown;
    std::vector<qint64> m_vecStored;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The publish links of one terminal as the upload pool reported them.
struct SLinks
{
    std::map<int, int> mapFinal; // link handle -> final upload type, in handle (arrival) order
    std::set<int> setLinks;
};

class CBench
{
public:
    CBench(int nTerminals, int nMegabytes, int nLimitSeconds, QString strServerLogFolder)
        : m_nTerminals(nTerminals), m_nMegabytes(nMegabytes), m_nLimitMs(qint64(nLimitSeconds) * 1000),
          m_strServerLogFolder(std::move(strServerLogFolder))
    {
    }
    bool start();
    EExit run();
    void stop();

private:
    bool waitUntil(const std::function<bool()>& condition);
    bool bringOnline(int i);
    unsigned storeSchedule();
    int releaseFromThePage(unsigned nSchedule);
    bool everyTerminalFinal(int nTask, int& nSucceeded) const;
    // Prints how each terminal ended.
    void reportTerminalEnds(int nTask);

    int m_nTerminals;
    int m_nMegabytes;
    qint64 m_nLimitMs;
    QString m_strServerLogFolder;
    QObject m_receiver;                       // GUI thread: takes the upload pool's records
    std::map<std::string, SLinks> m_mapLinks; // by device account
    QTemporaryDir m_folder;
    CUplinkTestHost m_host;
    Datacourt::CUplinqPublicListener* m_pListener = nullptr;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
    std::vector<int> m_vecDevices;
    CDispatchly m_plugin;
    ovixhub::IAbstractManagerUI* m_pUI = nullptr;
    ReleaseManageFrame* m_pPage = nullptr;
};

// Waits in the event loop as an idle GUI does (a busy loop here took a core
// and the task locks from the release), looking every 10 ms.
bool CBench::waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(kTickMs);
    while (!condition()) {
        if (timer.elapsed() > m_nLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool CBench::start()
{
    Datacourt::CDatacourt::setProgramFolder(m_folder.path());
    QString strError;
    if (!Datacourt::CDatabaseCreator::createMissing(m_folder.path() + QStringLiteral("/db"), nullptr, &strError)) {
        std::fprintf(stderr, "cannot create the databases: %s\n", qPrintable(strError));
        return false;
    }
    if (!single<Datacourt::CScreenDeviceManager>()->initManager() ||
        !single<Datacourt::CProgramBasicInfoManager>()->initManager() ||
        !single<Datacourt::CProgramResourceManager>()->initManager() ||
        !single<Datacourt::CPlayScheduleEditor>()->initManager() ||
        !single<Datacourt::MultiTemplateManager>()->initManager() ||
        !single<Datacourt::CPortConfigManager>()->InitManager() || !Keel::CMessageLoopForNotify::Instance()->Start()) {
        std::fprintf(stderr, "cannot start the registries\n");
        return false;
    }
    Datacourt::CReleaseDbConn::Instance()->Close(); // opens in the program folder on first use
    Datacourt::CErrorInfoMgr::CreateInstance();
    if (!m_host.start()) {
        std::fprintf(stderr, "cannot start the uplink listener\n");
        return false;
    }
    m_pListener = Datacourt::CUplinqPublicListener::CreateInstance();
    if (!m_pListener->initListener("127.0.0.1", 0)) {
        std::fprintf(stderr, "cannot start the public listener\n");
        return false;
    }
    // Only a started publish server takes a log setting.
    if (!m_strServerLogFolder.isEmpty() &&
        !NET_UIPS_SetLogToFile(kServerLogLevel, m_strServerLogFolder.toLocal8Bit().constData(), 0))
        std::fprintf(stderr, "the publish server does not log to %s (error %u)\n", qPrintable(m_strServerLogFolder),
                     NET_UIPS_GetLastError());
    QObject::connect(Datacourt::CGetUploadProcessThreadPool::Instance(),
                     &Datacourt::CGetUploadProcessThreadPool::signalUploadStateUpdate, &m_receiver,
                     [this](const Datacourt::UploadState& record) {
                         SLinks& links = m_mapLinks[record.strDevAccount];
                         links.setLinks.insert(record.nLinkHandle);
                         if (record.isFinal())
                             links.mapFinal[record.nLinkHandle] = record.type;
                     });
    Datacourt::PortConfigurationStruct config = single<Datacourt::CPortConfigManager>()->getPortConfigParam();
    config.ipAddress = "127.0.0.1";
    config.schedulePort = m_pListener->listenPort();
    if (!single<Datacourt::CPortConfigManager>()->modifyPortConfig(config)) {
        std::fprintf(stderr, "cannot store the ports\n");
        return false;
    }
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    if (!m_plugin.init() || !(m_pUI = m_plugin.newManagerUI()) ||
        !(m_pPage = qobject_cast<ReleaseManageFrame*>(m_pUI->widget()))) {
        std::fprintf(stderr, "cannot make the release page\n");
        return false;
    }
    m_pPage->resize(1366, 768);
    m_pPage->show();
    return true;
}

bool CBench::bringOnline(int i)
{
    termsim::STerminalConfig config;
    config.strName = config.strDeviceId = "BENCH" + std::to_string(i);
    config.strKey = "key-" + config.strDeviceId;
    config.strLocalIp = "127.0." + std::to_string(1 + i / 254) + "." + std::to_string(1 + i % 254);
    config.nCmsPort = m_host.port();
    config.nTimeoutMs = 60000;
    m_host.setKey(config.strDeviceId, config.strKey);
    m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
    m_terminals.back()->publisher().setEnabled(true);
    if (!m_terminals.back()->registerOnline())
        return false;
    Datacourt::DeviceParam record;
    record.strName = record.strDevAccount = record.strDeviceId = config.strDeviceId;
    record.strIp = config.strLocalIp;
    const auto pDevice = single<Datacourt::CScreenDeviceManager>()->createDevice(config.strDeviceId, record);
    if (!pDevice)
        return false;
    pDevice->setLoginHandle(m_host.waitLoginId(config.strDeviceId));
    m_vecDevices.push_back(pDevice->getID());
    return pDevice->isOnline();
}

// A one-page program whose pictures (noise, so they do not shrink) add up
// to about the megabytes asked for, in a daily schedule.
unsigned CBench::storeSchedule()
{
    auto* pMaterials = single<Datacourt::CProgramResourceManager>();
    const int nSide = int(std::sqrt(m_nMegabytes * 1024.0 * 1024.0 / kPictures / 3.0));
    Content::Windows media;
    media.id = 1;
    media.WinMaterialInfo.materialType = "static";
    media.WinMaterialInfo.staticMaterialType = "picture";
    qint64 nBytes = 0;
    for (int n = 0; n < kPictures; ++n) {
        QImage picture(nSide, nSide, QImage::Format_RGB888);
        for (int y = 0; y < nSide; ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(picture.scanLine(y)),
                                                  picture.bytesPerLine() / 4);
        const QString strPath = m_folder.filePath(QStringLiteral("noise%1.png").arg(n));
        if (!picture.save(strPath, "PNG", 0))
            return 0;
        nBytes += QFile(strPath).size();
        Content::PlayItem item;
        item.id = item.materialNo = pMaterials->addStaticMaterial(strPath, false);
        media.PlayItemList.push_back(item);
    }
    std::printf("schedule: one program, %d pictures, %.1f MB\n", kPictures, nBytes / 1048576.0);
    Content::Program program;
    program.programName = "bench";
    Content::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    page.WindowsList = {media};
    program.PageList.push_back(page);
    if (!single<Datacourt::CProgramBasicInfoManager>()->saveProgram(program, QImage()))
        return 0;
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    schedule.name = "bench";
    schedule.scheduleType = Datacourt::ScheduleXML::kTypeLoop;
    schedule.loopPrograms.push_back(int(program.id));
    unsigned nId = 0;
    return single<Datacourt::CPlayScheduleEditor>()->writeScheduleFile(schedule, &nId) ? nId : 0;
}

// The creation page for the schedule, every terminal ticked, the release
// button clicked; the new task's id, or -1.
int CBench::releaseFromThePage(unsigned nSchedule)
{
    int nTask = -1;
    QObject::connect(m_pPage, &ReleaseManageFrame::signalReleaseFinished, m_pPage, [&](int nId) { nTask = nId; });
    m_pUI->handleCommand(1, int(nSchedule));
    auto* pCreate = m_pPage->findChild<CreateScheduleReleseTask*>();
    auto* pName = pCreate ? pCreate->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName")) : nullptr;
    auto* pTree = pCreate ? pCreate->findChild<QAbstractItemView*>(QStringLiteral("treeViewSelectDevice")) : nullptr;
    auto* pRelease = pCreate ? pCreate->findChild<QAbstractButton*>(QStringLiteral("pushButtonRelease")) : nullptr;
    if (!pName || !pTree || !pRelease)
        return -1;
    pName->setText(QStringLiteral("bench"));
    if (!waitUntil([&] { return pTree->model()->rowCount() == m_nTerminals; }))
        return -1;
    for (int nRow = 0; nRow < pTree->model()->rowCount(); ++nRow)
        pTree->model()->setData(pTree->model()->index(nRow, 0), Qt::Checked, Qt::CheckStateRole);
    if (int(pCreate->deviceModel()->checkedDeviceIds().size()) != m_nTerminals)
        return -1;
    pRelease->click();
    return nTask;
}

bool CBench::everyTerminalFinal(int nTask, int& nSucceeded) const
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
    if (!pTask || pTask->getReleaseStatus() == Releasing)
        return false;
    nSucceeded = 0;
    for (int nDevice : m_vecDevices) {
        ReleaseDeviceInfo info;
        if (!pTask->findReleaseDevice(nDevice, info) || !isFinishedReleaseStatus(info.nReleaseStatus))
            return false;
        nSucceeded += info.nReleaseStatus == Success ? 1 : 0;
    }
    return true;
}

void CBench::reportTerminalEnds(int nTask)
{
    const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
    std::map<std::string, int> mapEnds; // "failed (publishing failed.)" -> terminals
    int nFinal = 0;
    int nRetried = 0;
    int nAbandonedFailed = 0;
    for (size_t i = 0; i < m_vecDevices.size(); ++i) {
        ReleaseDeviceInfo info;
        const int nState = pTask && pTask->findReleaseDevice(m_vecDevices[i], info) ? info.nReleaseStatus : NotRelease;
        const std::string strAccount = "BENCH" + std::to_string(i);
        const SLinks& links = m_mapLinks[strAccount];
        nFinal += isFinishedReleaseStatus(nState) ? 1 : 0;
        nRetried += links.setLinks.size() > 1 ? 1 : 0;
        // Every final link but the last was abandoned by a terminal that tried again.
        for (auto it = links.mapFinal.begin(); it != links.mapFinal.end() && std::next(it) != links.mapFinal.end();
             ++it)
            nAbandonedFailed += it->second != Datacourt::UploadState::Succeeded ? 1 : 0;
        std::string strReason;
        if (nState == Failed || nState == Canceled || !isFinishedReleaseStatus(nState))
            strReason = links.setLinks.empty() ? "no publish link"
                : links.mapFinal.empty()       ? "link under way"
                                               : uploadTypeText(links.mapFinal.rbegin()->second);
        const std::string strEnd =
            std::string(isFinishedReleaseStatus(nState) ? releaseStateText(nState) : "UNFINISHED") +
            (strReason.empty() ? "" : " (" + strReason + ")");
        ++mapEnds[strEnd];
        if (nState == Success)
            continue;
        std::string strFetches;
        for (const termsim::SFetchEnd& fetch : m_terminals[i]->publisher().fetchEnds())
            strFetches += std::string(strFetches.empty() ? "" : "; ") +
                (fetch.bComplete ? "complete"
                                 : "incomplete after " + std::to_string(fetch.nFiles) + " files: " + fetch.strError) +
                " (" + std::to_string(fetch.nAttempts) + " connections)";
        std::printf("terminal %s: %s, %zu publish links, its fetches: %s\n", strAccount.c_str(), strEnd.c_str(),
                    links.setLinks.size(), strFetches.empty() ? "none ended" : strFetches.c_str());
    }
    for (const auto& end : mapEnds)
        std::printf("terminals ended %s: %d\n", end.first.c_str(), end.second);
    std::printf("task %s, %d of %d terminals final; %d terminals tried again on a new link, %d abandoned links "
                "reported a failure\n",
                pTask ? releaseStateText(pTask->getReleaseStatus()) : "missing", nFinal, m_nTerminals, nRetried,
                nAbandonedFailed);
}

EExit CBench::run()
{
    for (int i = 0; i < m_nTerminals; ++i) {
        if (!bringOnline(i)) {
            std::fprintf(stderr, "terminal %d did not come online\n", i);
            return Unfinished;
        }
    }
    std::printf("%d terminals online\n", m_nTerminals);
    const unsigned nSchedule = storeSchedule();
    if (nSchedule == 0) {
        std::fprintf(stderr, "cannot store the schedule\n");
        return Unfinished;
    }
    QCoreApplication::processEvents();

    CStallMeter stalls;
    CPeakSampler transfers;
    QElapsedTimer clock;
    clock.start();
    const int nTask = releaseFromThePage(nSchedule);
    if (nTask < 0) {
        std::fprintf(stderr, "the release did not start: %s\n",
                     qPrintable(Loomkit::CTestSeams::Instance()->toasts().join(QLatin1Char('\n'))));
        return Unfinished;
    }
    const qint64 nQueuedMs = clock.elapsed();
    int nSucceeded = 0;
    CDeliverySampler deliveries(m_terminals, m_vecDevices, nTask);
    const bool bFinal = waitUntil([&] { return everyTerminalFinal(nTask, nSucceeded); });
    const qint64 nTotalMs = clock.elapsed();
    const CDeliverySampler::SWaits waits = deliveries.waits();
    QCoreApplication::processEvents(); // the last records of the upload pool
    uint32_t nAttempts = 0;
    int nFetches = 0;
    int nPartly = 0;
    std::map<std::string, int> mapErrors; // why the terminals' fetches ended incomplete
    for (const auto& pTerminal : m_terminals) {
        nAttempts += pTerminal->publisher().attempts();
        for (const termsim::SFetchEnd& fetch : pTerminal->publisher().fetchEnds()) {
            ++nFetches;
            if (!fetch.bComplete) {
                ++mapErrors[fetch.strError];
                nPartly += fetch.nFiles > 0 ? 1 : 0;
            }
        }
    }
    for (const auto& error : mapErrors)
        std::printf("fetch incomplete (%d terminals): %s\n", error.second, error.first.c_str());
    std::printf("terminal fetches: %d ended, %d of them incomplete after part of the package\n", nFetches, nPartly);
    reportTerminalEnds(nTask);
    std::printf("a terminal that held the whole package waited until the client knew it %lld ms (median; longest "
                "%lld ms), until the client had stored it %lld ms (longest %lld ms); a kill meanwhile lists it "
                "canceled\n",
                waits.nKnownMedianMs, waits.nKnownLongestMs, waits.nStoredMedianMs, waits.nStoredLongestMs);
    const auto pTask = CReleaseTaskManager::Instance()->getTask(nTask);
    std::printf("release: %d terminals, commands queued after %.2f s, %s after %.2f s, task state %d, "
                "%d published, peak %d transfers at once, %u publish connections tried, longest GUI stall %lld ms, "
                "%s\n",
                m_nTerminals, nQueuedMs / 1000.0, bFinal ? "all final" : "NOT all final", nTotalMs / 1000.0,
                pTask ? pTask->getReleaseStatus() : -1, nSucceeded, transfers.peak(), nAttempts, stalls.worstMs(),
                qPrintable(peakMemory()));
    std::fflush(stdout);
    if (!bFinal)
        return Unfinished;
    return nSucceeded == m_nTerminals ? AllPublished : FinalNotAllPublished;
}

void CBench::stop()
{
    m_terminals.clear();
    if (m_pUI) {
        delete m_pUI->widget();
        m_plugin.deleteManagerUI(m_pUI);
    }
    m_plugin.uninit();
    Datacourt::CUplinqPublicListener::DeleteInstance();
    m_host.stop();
    single<Datacourt::CPortConfigManager>()->UnInitManager();
    single<Datacourt::MultiTemplateManager>()->unInitManager();
    single<Datacourt::CPlayScheduleEditor>()->unInitManager();
    single<Datacourt::CProgramResourceManager>()->unInitManager();
    single<Datacourt::CProgramBasicInfoManager>()->unInitManager();
    single<Datacourt::CScreenDeviceManager>()->unInitManager();
    Datacourt::CReleaseDbConn::Instance()->Close();
    Datacourt::CDatacourt::setProgramFolder(QString());
}

// Each terminal holds its registration link, publish links and threads.
// Information and above into strFile, through a properties file beside it.
void logTo(const QString& strFile)
{
    const QString strConfig = strFile + QStringLiteral(".properties");
    QFile config(strConfig);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    config.write(QStringLiteral("log4j.rootLogger=INFO, file\n"
                                "log4j.appender.file=org.apache.log4j.FileAppender\n"
                                "log4j.appender.file.File=%1\n"
                                "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                                "log4j.appender.file.layout.ConversionPattern=%d %p %m%n\n")
                     .arg(strFile)
                     .toUtf8());
    config.close();
    if (!Keel::CLog::InitLog(strConfig.toStdString()))
        std::fprintf(stderr, "cannot log to %s\n", qPrintable(strFile));
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int nTerminals = std::min(benchkit::intOption(args, QStringLiteral("--terminals"), 200), 254 * 254);
    const int nMegabytes = benchkit::intOption(args, QStringLiteral("--megabytes"), 20);
    benchkit::raiseOpenFileLimit(4 * nTerminals + 200); // links of both sides and the fetches
    const int nLimitSeconds = benchkit::intOption(args, QStringLiteral("--limit"), 900);
    const int iLog = args.indexOf(QStringLiteral("--log"));
    QString strServerLogFolder; // the publish server's log files go beside the client's
    if (iLog >= 0 && iLog + 1 < args.size()) {
        logTo(args.at(iLog + 1));
        strServerLogFolder = QFileInfo(args.at(iLog + 1)).absolutePath();
    }
    CBench bench(nTerminals, nMegabytes, nLimitSeconds, strServerLogFolder);
    const EExit eExit = bench.start() ? bench.run() : Unfinished;
    bench.stop();
    Keel::CLog::UninitLog();
    return eExit;
}

// lanprobe_panel_bench: the device page's discovery panel listing many
// simulated LAN terminals. Runs itself again inside a private network
// namespace (multicast on the loopback link, nothing reaches the machine's
// network), starts the terminals (termsimcore, default 500 on
// 127.0.1.x, in a child process), shows the panel with the real library
// (whose start sends the first inquiry) and then, for several rounds, runs
// the panel's rebuild (hidden and shown again, as when the operator leaves
// the page and comes back: the library stops, the table empties, the
// library starts with one inquiry) and measures the time until the table
// lists every terminal and the longest stall of the GUI event loop (the
// largest gap between two turns of a 1 ms timer) while the answers arrive
// and while the rebuild empties the table. Last, a
// neighbour floods the library with 200,000 Presences of new serials from
// 250 addresses while the panel is shown: the longest stall meanwhile, the
// rows, and the resident memory before, after the flood and after the
// rebuild that follows. A terminal that the flood pushes out of the panel
// fails the bench.
// Figures: docs/benchmarks.md.
//
//     build/bin/lanprobe_panel_bench [terminals] [rounds]
#include "ui/Lanprobe/LanprobeFrame.h"

#include <CLanTerminal.h>
#include <LanFlood.h>
#include <LanNamespaceExec.h>
#include <Lanprobe/LanprobeSettings.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardItemModel>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kInside = "LANPROBE_PANEL_BENCH_NAMESPACE";

const char* const kSerialPrefix = "SN-BENCH-";

// Terminal i on 127.0.(1 + i / 250).(1 + i % 250).
std::string address(int i)
{
    return "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
}

// Rows of the simulated terminals (not of the flood's serials).
int terminalRows(const Fleetdeck::LanprobeFrame& panel)
{
    const QStandardItemModel* pModel = panel.deviceModel();
    int nRows = 0;
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        const QString strSerial = pModel->index(nRow, 0).data(Fleetdeck::LanprobeFrame::RoleSerial).toString();
        nRows += strSerial.startsWith(QLatin1String(kSerialPrefix)) ? 1 : 0;
    }
    return nRows;
}

struct SRound
{
    qint64 nListedMs = -1;
    qint64 nLongestStallMs = 0;
    qint64 nStallAtMs = 0; // when the longest stall ended, from the round's start
    qint64 nRebuildMs = 0; // the rebuild call itself (library stopped, table emptied, library started)
};

// The panel's one rebuild of its list: a refresh only asks again and keeps
// the rows, hiding empties them and showing starts the library anew.
void rebuild(Fleetdeck::LanprobeFrame& panel)
{
    panel.hide();
    panel.show();
}

// One round: asks (shows the panel, or rebuilds it), then runs the event
// loop until every terminal is listed (at most 10 s), then 2 s more for the
// inquiry's repeats, measuring the stalls.
SRound runRound(Fleetdeck::LanprobeFrame& panel, int nTerminals, const std::function<void()>& ask)
{
    SRound round;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 nGap = gap.restart();
        if (nGap > round.nLongestStallMs) {
            round.nLongestStallMs = nGap;
            round.nStallAtMs = clock.elapsed();
        }
        if (round.nListedMs < 0 && panel.deviceModel()->rowCount() >= nTerminals)
            round.nListedMs = clock.elapsed();
        const qint64 nEnd = round.nListedMs < 0 ? 10000 : round.nListedMs + 2000;
        if (clock.elapsed() > nEnd)
            loop.quit();
    });
    clock.start();
    gap.start();
    tick.start();
    ask();
    round.nRebuildMs = clock.elapsed();
    loop.exec();
    return round;
}

// The flood: sends on a thread of its own while the event loop runs, until
// 2 s after the last sending; nListedMs is when the sending ended.
SRound runFlood(const uplinqwire::SEndpoint& library, size_t& nSent)
{
    SRound round;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    std::atomic<bool> bDone{false};
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 nGap = gap.restart();
        if (nGap > round.nLongestStallMs) {
            round.nLongestStallMs = nGap;
            round.nStallAtMs = clock.elapsed();
        }
        if (round.nListedMs < 0 && bDone)
            round.nListedMs = clock.elapsed();
        if (round.nListedMs >= 0 && clock.elapsed() > round.nListedMs + 2000)
            loop.quit();
    });
    clock.start();
    gap.start();
    tick.start();
    std::thread flooder([&] {
        nSent = lanprobebench::floodPresences(library, 0, 200000, 250);
        bDone = true;
    });
    loop.exec();
    flooder.join();
    return round;
}

// Runs the terminals in a child process of their own, so that their 500
// threads do not share the panel's process; answers its id, or -1. The
// child lives until the parent closes the pipe.
pid_t startTerminals(const Lanprobe::SSettings& settings, int nTerminals)
{
    int readyFds[2];
    int holdFds[2];
    if (pipe(readyFds) != 0 || pipe(holdFds) != 0)
        return -1;
    const pid_t nPid = fork();
    if (nPid != 0) {
        close(readyFds[1]);
        close(holdFds[0]);
        char cReady = 0;
        const bool bReady = read(readyFds[0], &cReady, 1) == 1 && cReady == 'y';
        close(readyFds[0]);
        return bReady ? nPid : -1;
    }
    close(readyFds[0]);
    close(holdFds[1]);
    std::vector<std::unique_ptr<termsim::CLanTerminal>> terminals;
    for (int i = 0; i < nTerminals; ++i) {
        termsim::SLanTerminalConfig config;
        config.strName = "LAN" + std::to_string(i);
        config.strIp = address(i);
        config.strGroup = settings.strGroup;
        config.nGroupPort = settings.nPort;
        config.strSerial = kSerialPrefix + std::to_string(i);
        char szMac[24];
        std::snprintf(szMac, sizeof(szMac), "02-4C-00-00-%02X-%02X", (i >> 8) & 0xFF, i & 0xFF);
        config.strMac = szMac;
        config.strPassword = "Admin#2026";
        config.bActivated = i % 10 != 0;
        terminals.push_back(std::make_unique<termsim::CLanTerminal>(config, [](const std::string&) {}));
        std::string strError;
        if (!terminals.back()->start(strError)) {
            std::cerr << "lanprobe_panel_bench: terminal " << i << " did not start: " << strError << "\n";
            _exit(1);
        }
    }
    const char cReady = 'y';
    if (write(readyFds[1], &cReady, 1) != 1)
        _exit(1);
    char cByte = 0;
    while (read(holdFds[0], &cByte, 1) > 0) { }
    terminals.clear();
    _exit(0);
}

int runInside(int argc, char* argv[], int nTerminals, int nRounds)
{
    Lanprobe::SSettings settings;
    settings.interfaces = {"127.0.0.1"};
    Lanprobe::setSettings(settings);
    const pid_t nTerminalsPid = startTerminals(settings, nTerminals);
    if (nTerminalsPid < 0) {
        std::cerr << "lanprobe_panel_bench: the terminals did not start\n";
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    uplinqwire::CDatagramSocket listener;
    std::string strError;
    if (!listener.open(settings.strGroup, settings.nPort, true, strError) ||
        !listener.joinGroup(settings.strGroup, "127.0.0.1", strError)) {
        std::cerr << "lanprobe_panel_bench: cannot listen to the group: " << strError << "\n";
        return 1;
    }
    Fleetdeck::LanprobeFrame panel;
    panel.resize(1400, Fleetdeck::LanprobeFrame::kExpandedHeight);
    std::cout << nTerminals << " terminals, spread " << settings.nSpreadMs << " ms, " << settings.nRepeats
              << " repeats every " << settings.nRepeatGapMs << " ms\n";
    // Round 0 shows the panel: the library's start and its own first inquiry
    // (with the panel's first paint); each later round is the rebuild.
    int nFailures = 0;
    for (int nRound = 0; nRound <= nRounds; ++nRound) {
        const SRound round = runRound(panel, nTerminals, [&panel, nRound] {
            if (nRound > 0) {
                rebuild(panel);
                return;
            }
            panel.show();
            panel.onExpendLANPROBETableClicked();
        });
        if (!panel.isStarted()) {
            std::cerr << "lanprobe_panel_bench: the panel could not start discovery\n";
            return 1;
        }
        std::cout << (nRound == 0 ? std::string("start") : "round " + std::to_string(nRound)) << ": "
                  << panel.deviceModel()->rowCount() << " rows, all listed after " << round.nListedMs << " ms, "
                  << (nRound == 0 ? "show call " : "rebuild call ") << round.nRebuildMs << " ms, longest stall "
                  << round.nLongestStallMs << " ms (ended at " << round.nStallAtMs << " ms)\n";
        nFailures += (round.nListedMs < 0 || round.nListedMs > 3000 || round.nLongestStallMs > 100) ? 1 : 0;
    }
    uplinqwire::SEndpoint library;
    if (!lanprobebench::findLibrary(listener, library)) {
        std::cerr << "lanprobe_panel_bench: the library's inquiry did not come\n";
        return 1;
    }
    const long nBeforeKiB = lanprobebench::residentKiB();
    const int nListedBefore = terminalRows(panel);
    // A row selected, as while the operator looks at a terminal: the 20 s
    // refresh waits meanwhile, so the rows counted after the flood are
    // those the flood left, none taken away by a gone-time.
    QAbstractItemView* pView = panel.findChild<QAbstractItemView*>();
    pView->selectionModel()->select(pView->model()->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const size_t nBookBefore = Lanprobe::statistics().nDevices;
    const uint64_t nDroppedBefore = Lanprobe::droppedDatagrams();
    size_t nSent = 0;
    const SRound flood = runFlood(library, nSent);
    const long nFloodKiB = lanprobebench::residentKiB();
    const int nListedAfter = terminalRows(panel);
    pView->selectionModel()->clearSelection();
    const Lanprobe::SStatistics statistics = Lanprobe::statistics();
    std::cout << "flood: " << nSent << " sent from 250 addresses in " << flood.nListedMs << " ms, "
              << panel.deviceModel()->rowCount() << " rows after it (" << nListedAfter << " of the " << nListedBefore
              << " terminals listed before), book " << statistics.nDevices << " serials, " << statistics.nEvicted
              << " pushed out, most waiting " << statistics.nMostQueued << ", longest stall " << flood.nLongestStallMs
              << " ms (ended at " << flood.nStallAtMs << " ms); resident " << nBeforeKiB / 1024 << " MiB before, "
              << nFloodKiB / 1024 << " MiB after\n";
    const SRound relisted = runRound(panel, nTerminals, [&panel] { rebuild(panel); });
    std::cout << "rebuild after the flood: " << panel.deviceModel()->rowCount() << " rows, all listed after "
              << relisted.nListedMs << " ms, longest stall " << relisted.nLongestStallMs << " ms; resident "
              << lanprobebench::residentKiB() / 1024 << " MiB\n";
    nFailures += (flood.nLongestStallMs > 100 || relisted.nListedMs < 0) ? 1 : 0;
    // A flood that reached the library grows its book or is dropped there.
    if (statistics.nDevices <= nBookBefore && Lanprobe::droppedDatagrams() == nDroppedBefore) {
        std::cerr << "lanprobe_panel_bench: the flood did not reach the library at " << library.text() << "\n";
        ++nFailures;
    }
    if (nListedAfter < nListedBefore) {
        std::cerr << "lanprobe_panel_bench: the flood pushed " << nListedBefore - nListedAfter << " of "
                  << nListedBefore << " listed terminals out of the panel\n";
        ++nFailures;
    }
    panel.hide();
    kill(nTerminalsPid, SIGTERM);
    waitpid(nTerminalsPid, nullptr, 0);
    std::cout << (nFailures ? "TARGET MISSED"
                            : "target met: all listed within 3 s, no stall over 100 ms, no terminal lost to the flood")
              << "\n";
    return nFailures ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const int nTerminals = argc > 1 ? std::atoi(argv[1]) : 500;
    const int nRounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (nTerminals < 1 || nTerminals > 60000 || nRounds < 1) {
        std::cerr << "usage: lanprobe_panel_bench [terminals 1..60000] [rounds]\n";
        return 2;
    }
    if (lanprobebench::insideLanNamespace(kInside))
        return runInside(argc, argv, nTerminals, nRounds);
    return lanprobebench::execInLanNamespace(kInside, "lanprobe_panel_bench", argv);
}

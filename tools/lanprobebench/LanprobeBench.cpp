// lanprobe_bench: discovery of many simulated LAN terminals by one inquiry.
// Runs itself again inside a private network namespace (multicast on the
// loopback link, nothing reaches the machine's network), starts termsim
// beside it with the terminals (default 500 on 127.0.1.x), and measures the
// time from the start (whose own inquiry is the first round), then for
// several rounds from one inquiry (after Lanprobe_Clearup), to the last
// distinct kind-1 callback, counting missing and repeated ones. Then a
// neighbour floods the library with 200,000 Presences of new serials, from
// one address and then from 250, and the bench reports what the library
// holds and the process's resident memory before, after each flood and
// after a clear-up. With --claimed the one flood is the book's largest
// records instead: 200,000 Presences from 250 addresses, each serial from
// four of them, every text at its longest.
// Figures: docs/benchmarks.md.
//
//     build/bin/lanprobe_bench [--claimed] [terminals] [rounds] [library log folder]
#include <Lanprobe/LanprobeSettings.h>

#include "LanFlood.h"
#include "LanNamespaceExec.h"

#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kInside = "LANPROBE_BENCH_NAMESPACE";

struct SRound
{
    std::mutex mutex;
    std::condition_variable condition;
    std::map<std::string, int> mapSeen; // kind-1 callbacks per serial
    Clock::time_point lastNew;
    size_t nFloodCallbacks = 0;
    Clock::time_point lastFlood;
};

SRound g_round;

void onDevice(const LANPROBE_DEVICE_INFO* pInfo, void*)
{
    std::lock_guard<std::mutex> lock(g_round.mutex);
    if (std::strncmp(pInfo->szSerialNo, "FLOOD", 5) == 0) {
        ++g_round.nFloodCallbacks;
        g_round.lastFlood = Clock::now();
        return;
    }
    if (pInfo->dwEventKind != LANPROBE_EVENT_FOUND && pInfo->dwEventKind != LANPROBE_EVENT_ANNOUNCED)
        return;
    if (++g_round.mapSeen[pInfo->szSerialNo] == 1)
        g_round.lastNew = Clock::now();
    g_round.condition.notify_all();
}

std::string machine()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string strLine;
    std::string strModel = "unknown processor";
    while (std::getline(cpuinfo, strLine)) {
        if (strLine.rfind("model name", 0) == 0) {
            strModel = strLine.substr(strLine.find(':') + 2);
            break;
        }
    }
    utsname name{};
    uname(&name);
    return strModel + ", " + std::to_string(std::thread::hardware_concurrency()) + " threads, Linux " + name.release;
}

// Starts termsim with the script; its output is read on a thread until the
// terminals listen. Answers its process id, or -1.
pid_t startSimulator(const std::string& strScript, int nTerminals)
{
    char szSelf[4096] = {};
    if (readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1) <= 0)
        return -1;
    std::string strTermsim = szSelf;
    strTermsim = strTermsim.substr(0, strTermsim.rfind('/') + 1) + "termsim";
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t nPid = fork();
    if (nPid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execl(strTermsim.c_str(), strTermsim.c_str(), "--script", strScript.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    // The reader keeps draining the simulator's log for the life of the bench.
    static std::mutex s_mutex;
    static std::condition_variable s_condition;
    static bool s_bReady = false;
    std::thread([nFd = pipeFds[0], nTerminals] {
        FILE* pFile = fdopen(nFd, "r");
        char szLine[1024];
        const std::string strWanted = std::to_string(nTerminals) + " LAN terminals listening";
        while (pFile && std::fgets(szLine, sizeof(szLine), pFile)) {
            if (std::strstr(szLine, strWanted.c_str())) {
                std::lock_guard<std::mutex> lock(s_mutex);
                s_bReady = true;
                s_condition.notify_all();
            }
        }
    }).detach();
    std::unique_lock<std::mutex> lock(s_mutex);
    if (!s_condition.wait_for(lock, std::chrono::seconds(60), [] { return s_bReady; })) {
        kill(nPid, SIGTERM);
        return -1;
    }
    return nPid;
}

// The floods: what the library holds and the resident memory after each.
void runFloods(const uplinqwire::SEndpoint& library, bool bClaimed)
{
    constexpr size_t kFlood = 200000;
    const auto report = [](const char* szWhen) {
        const Lanprobe::SStatistics statistics = Lanprobe::statistics();
        std::lock_guard<std::mutex> lock(g_round.mutex);
        std::cout << szWhen << ": resident " << lanprobebench::residentKiB() / 1024 << " MiB, book "
                  << statistics.nDevices << " serials, pushed out " << statistics.nEvicted << ", most waiting "
                  << statistics.nMostQueued << ", dropped " << Lanprobe::droppedDatagrams() << ", flood callbacks "
                  << g_round.nFloodCallbacks << "\n";
    };
    report("before the floods");
    const auto flood = [&](size_t nFirst, int nSources, lanprobebench::EFloodKind eKind) {
        const Clock::time_point start = Clock::now();
        const size_t nSent = lanprobebench::floodPresences(library, nFirst, kFlood, nSources, eKind);
        const Clock::time_point sent = Clock::now();
        // The library's thread takes up what is left in its socket.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::lock_guard<std::mutex> lock(g_round.mutex);
        std::cout << nSent << " sent from " << nSources << " addresses in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(sent - start).count()
                  << " ms; last flood callback "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(g_round.lastFlood - sent).count()
                  << " ms after the last sending\n";
    };
    if (bClaimed) {
        flood(0, 250, lanprobebench::EFloodKind::ClaimedSerials);
        report("after 200,000 Presences from 250 addresses, each serial from four, every text at its longest");
    } else {
        flood(0, 1, lanprobebench::EFloodKind::NewSerials);
        report("after 200,000 new serials from one address");
        flood(kFlood, 250, lanprobebench::EFloodKind::NewSerials);
        report("after 200,000 new serials from 250 addresses");
    }
    Lanprobe_Clearup();
    report("after the clear-up");
}

int runInside(int nTerminals, int nRounds, const char* szLogFolder, bool bClaimed)
{
    Lanprobe::SSettings settings;
    settings.interfaces = {"127.0.0.1"};
    settings.strLogFolder = szLogFolder ? szLogFolder : "";
    Lanprobe::setSettings(settings);
    char szScript[] = "/tmp/lanprobe-bench-XXXXXX";
    const int nScriptFd = mkstemp(szScript);
    if (nScriptFd < 0)
        return 1;
    const std::string strScript = "lan-group " + settings.strGroup + " " + std::to_string(settings.nPort) +
        "\nterminals " + std::to_string(nTerminals) + " LAN role=lan first-ip=127.0.1.1\nstay 3600000\n";
    const bool bWritten =
        write(nScriptFd, strScript.data(), strScript.size()) == static_cast<ssize_t>(strScript.size());
    close(nScriptFd);
    const pid_t nSimulator = bWritten ? startSimulator(szScript, nTerminals) : -1;
    unlink(szScript);
    if (nSimulator < 0) {
        std::cerr << "lanprobe_bench: termsim did not start its terminals\n";
        return 1;
    }
    uplinqwire::CDatagramSocket listener;
    std::string strError;
    if (!listener.open(settings.strGroup, settings.nPort, true, strError) ||
        !listener.joinGroup(settings.strGroup, "127.0.0.1", strError)) {
        std::cerr << "lanprobe_bench: cannot listen to the group: " << strError << "\n";
        kill(nSimulator, SIGTERM);
        return 1;
    }
    uplinqwire::SEndpoint library;
    std::cout << "Machine: " << machine() << "\n"
              << nTerminals << " terminals, spread " << settings.nSpreadMs << " ms, " << settings.nRepeats
              << " repeats every " << settings.nRepeatGapMs << " ms\n";
    // Round 0 is the start's own inquiry; each later one a clear-up and an inquiry.
    int nFailures = 0;
    for (int nRound = 0; nRound <= nRounds; ++nRound) {
        {
            std::lock_guard<std::mutex> lock(g_round.mutex);
            g_round.mapSeen.clear();
        }
        const Clock::time_point start = Clock::now();
        if (nRound == 0) {
            if (Lanprobe_Start_V30(&onDevice, 1, nullptr) != 1) {
                std::cerr << "lanprobe_bench: start failed, error " << Lanprobe_GetLastError() << "\n";
                kill(nSimulator, SIGTERM);
                return 1;
            }
            if (!lanprobebench::findLibrary(listener, library)) {
                std::cerr << "lanprobe_bench: the library's inquiry did not come\n";
                kill(nSimulator, SIGTERM);
                return 1;
            }
        } else {
            Lanprobe_Clearup();
            Lanprobe_SendInquiry();
        }
        {
            std::unique_lock<std::mutex> lock(g_round.mutex);
            g_round.condition.wait_for(lock, std::chrono::seconds(10),
                                       [&] { return g_round.mapSeen.size() >= static_cast<size_t>(nTerminals); });
        }
        // The repeats of the round go out and are answered (or not) before counting.
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.nRepeats * settings.nRepeatGapMs + 500));
        std::lock_guard<std::mutex> lock(g_round.mutex);
        size_t nRepeated = 0;
        for (const auto& seen : g_round.mapSeen)
            nRepeated += seen.second > 1 ? 1 : 0;
        const long nMissing = nTerminals - static_cast<long>(g_round.mapSeen.size());
        const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(g_round.lastNew - start).count();
        std::cout << (nRound == 0 ? std::string("start") : "round " + std::to_string(nRound)) << ": "
                  << g_round.mapSeen.size() << " found, last after " << nMs << " ms, missing " << nMissing
                  << ", reported twice " << nRepeated << "\n";
        nFailures += (nMissing != 0 || nRepeated != 0 || nMs > 3000) ? 1 : 0;
    }
    std::cout << "dropped datagrams: " << Lanprobe::droppedDatagrams() << "\n";
    runFloods(library, bClaimed);
    Lanprobe_Stop();
    kill(nSimulator, SIGTERM);
    waitpid(nSimulator, nullptr, 0);
    std::cout << (nFailures ? "TARGET MISSED" : "target met: all found within 3 s, none missing, none twice") << "\n";
    return nFailures ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool bClaimed = argc > 1 && std::strcmp(argv[1], "--claimed") == 0;
    const int nFirst = bClaimed ? 2 : 1; // the first positional argument
    const int nTerminals = argc > nFirst ? std::atoi(argv[nFirst]) : 500;
    const int nRounds = argc > nFirst + 1 ? std::atoi(argv[nFirst + 1]) : 5;
    if (nTerminals < 1 || nTerminals > 60000 || nRounds < 1) {
        std::cerr << "usage: lanprobe_bench [--claimed] [terminals 1..60000] [rounds] [library log folder]\n";
        return 2;
    }
    if (lanprobebench::insideLanNamespace(kInside))
        return runInside(nTerminals, nRounds, argc > nFirst + 2 ? argv[nFirst + 2] : nullptr, bClaimed);
    return lanprobebench::execInLanNamespace(kInside, "lanprobe_bench", argv);
}

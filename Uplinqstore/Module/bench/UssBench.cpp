// Loopback benchmark: the storage server against nginx with the same files.
// Downloads a 100 MB stored file and uploads 100 MB and 10 KB files (VRB
// dialect on our side, the server keeping the files in its own folder; WebDAV
// PUT on nginx), prints the times (of the 100 MB transfers the median of nine
// rounds, as one takes only about 0.1 s), rates and ratios; the 10 KB uploads go
// to three servers whose indexes hold 0, 50,000 and 200,000 rows. Every server,
// ours as nginx, runs in a process of its own, and their rounds take turns. A
// separate server process takes a 1 GB upload and reports its peak resident
// memory. nginx runs with its own configuration in a temporary folder; without
// nginx only our numbers are printed. Any failed request makes the run fail.
//
//   uss_bench [nginx binary (default: nginx on PATH)] [rounds of the 10 KB upload (default 200)]
//   uss_bench --start <stored files>   (the time from a start to listening)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Uplinqstore/NetUssInterface.h>

namespace {

std::string g_strFolder;

size_t Discard(char *, size_t uSize, size_t uCount, void *pUser)
{
    *static_cast<size_t *>(pUser) += uSize * uCount;
    return uSize * uCount;
}

size_t Keep(char *pData, size_t uSize, size_t uCount, void *pUser)
{
    static_cast<std::string *>(pUser)->append(pData, uSize * uCount);
    return uSize * uCount;
}

bool g_bFailed = false;

// Generates a body of the asked length without holding it.
struct SGeneratedBody
{
    uint64_t qwLeft;
    static size_t Read(char *pBuffer, size_t uSize, size_t uCount, void *pUser)
    {
        auto *pSelf = static_cast<SGeneratedBody *>(pUser);
        const size_t uGive = static_cast<size_t>(std::min<uint64_t>(pSelf->qwLeft, uSize * uCount));
        std::memset(pBuffer, 'g', uGive);
        pSelf->qwLeft -= uGive;
        return uGive;
    }
};

// One request; answers the seconds taken (a failure is reported and fails the run).
double Transfer(const std::string &strUrl, const char *szMethod, const std::string *pBody, std::string *pAnswer,
                SGeneratedBody *pGenerated = nullptr)
{
    CURL *pCurl = curl_easy_init();
    size_t uReceived = 0;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, szMethod);
    curl_slist *pHeaders = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    if (pAnswer != nullptr) {
        curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Keep);
        curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, pAnswer);
    } else {
        curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &uReceived);
    }
    if (pBody != nullptr) {
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, pBody->data());
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pBody->size()));
    } else if (pGenerated != nullptr) {
        curl_easy_setopt(pCurl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(pCurl, CURLOPT_READFUNCTION, &SGeneratedBody::Read);
        curl_easy_setopt(pCurl, CURLOPT_READDATA, pGenerated);
        curl_easy_setopt(pCurl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(pGenerated->qwLeft));
    }
    const auto start = std::chrono::steady_clock::now();
    const CURLcode eCode = curl_easy_perform(pCurl);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long lStatus = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &lStatus);
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    const bool bFailed = eCode != CURLE_OK || lStatus < 200 || lStatus >= 300 ||
        (pAnswer != nullptr && (pAnswer->empty() || *pAnswer == "fail"));
    if (bFailed) {
        std::fprintf(stderr, "%s %s failed: %s, status %ld\n", szMethod, strUrl.c_str(), curl_easy_strerror(eCode),
                     lStatus);
        g_bFailed = true;
    }
    return dSeconds;
}

// With two processors or more in the affinity the benchmark was started with
// (taskset), the client runs on the first of them and every server, ours and
// nginx alike, on the second: where the scheduler put each server process
// otherwise moved its rate by up to a fifth against the others.
constexpr size_t kClientCpu = 0;
constexpr size_t kServerCpu = 1;

// The processors of the affinity the benchmark was started with.
std::vector<int> g_vecCpus;

void TakeGivenCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return;
    }
    for (int iCpu = 0; iCpu < CPU_SETSIZE; ++iCpu) {
        if (CPU_ISSET(iCpu, &set)) {
            g_vecCpus.push_back(iCpu);
        }
    }
}

void PinTo(size_t uNth)
{
    if (g_vecCpus.size() < 2) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(g_vecCpus[uNth], &set);
    sched_setaffinity(0, sizeof(set), &set);
}

uint16_t FreePort()
{
    const int iSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t uLength = sizeof(addr);
    bind(iSocket, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    getsockname(iSocket, reinterpret_cast<sockaddr *>(&addr), &uLength);
    close(iSocket);
    return ntohs(addr.sin_port);
}

pid_t StartNginx(const std::string &strBinary, uint16_t wPort)
{
    const std::string strConf = g_strFolder + "/nginx.conf";
    std::ofstream conf(strConf);
    conf << "daemon off;\nmaster_process off;\nerror_log " << g_strFolder << "/nginx-error.log;\npid " << g_strFolder
         << "/nginx.pid;\nevents { worker_connections 64; }\nhttp {\n access_log off;\n client_body_temp_path "
         << g_strFolder
         << "/nginx-body;\n client_max_body_size 0;\n sendfile on;\n server {\n  listen 127.0.0.1:" << wPort
         << ";\n  root " << g_strFolder << "/nginx;\n  location / { dav_methods PUT DELETE; "
         << "create_full_put_path on; }\n }\n}\n";
    conf.close();
    const pid_t pid = fork();
    if (pid == 0) {
        PinTo(kServerCpu);
        execlp(strBinary.c_str(), strBinary.c_str(), "-p", g_strFolder.c_str(), "-c", strConf.c_str(), nullptr);
        _exit(127);
    }
    return pid;
}

bool WaitForPort(uint16_t wPort)
{
    for (int i = 0; i < 100; ++i) {
        const int iSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(wPort);
        const bool bUp = connect(iSocket, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
        close(iSocket);
        if (bUp) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Peak resident memory of this process in KiB.
long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmHWM:", 0) == 0) {
            return std::atol(strLine.c_str() + 6);
        }
    }
    return -1;
}

// Starts the storage server keeping files in <folder>/files; the listen port or 0.
uint16_t StartServer(const std::string &strFolder, int32_t &lListen)
{
    static std::string s_strIndexFolder;
    static std::string s_strFileFolder;
    s_strIndexFolder = strFolder + "/";
    s_strFileFolder = strFolder + "/files";
    NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(s_strIndexFolder.c_str()));
    NET_USS_SetSDKInitCfg(NET_USS_CFG_FILE_FOLDER, reinterpret_cast<uintptr_t>(s_strFileFolder.c_str()));
    NET_USS_LISTEN_PARAM struListen{};
    std::strcpy(struListen.szAddress, "127.0.0.1");
    if (NET_USS_Init() == 0 || (lListen = NET_USS_StartListen(&struListen)) < 0) {
        std::fprintf(stderr, "storage server failed to start (error %u)\n", NET_USS_GetLastError());
        return 0;
    }
    return NET_USS_GetListenPort(lListen);
}

// A storage server in a process of its own, as nginx runs in its own: the
// client's threads and memory then share nothing with the server's.
struct SServerProcess
{
    pid_t pid = -1;
    int iAskFd = -1;    // to the server: 'p' asks for its peak resident size
    int iAnswerFd = -1; // from the server: its port, then the sizes asked for
    uint16_t wPort = 0;
    std::string strUrl;
};

// The pipe ends this process holds to its server processes. A server process
// closes those it inherits: a server sees its end of the run when its ask pipe
// has no writer left.
std::vector<int> g_vecServerPipes;

void ServeUntilClosed(const std::string &strFolder, int iAsk, int iAnswer)
{
    for (int iFd : g_vecServerPipes) {
        close(iFd);
    }
    int32_t lListen = -1;
    const uint16_t wPort = StartServer(strFolder, lListen);
    const long lBefore = PeakResidentKiB();
    if (write(iAnswer, &wPort, sizeof(wPort)) != sizeof(wPort) || wPort == 0) {
        _exit(1);
    }
    char cAsk = 0;
    while (read(iAsk, &cAsk, 1) == 1) {
        const long alPeak[2] = {lBefore, PeakResidentKiB()};
        if (write(iAnswer, alPeak, sizeof(alPeak)) != sizeof(alPeak)) {
            break;
        }
    }
    NET_USS_StopListen(lListen);
    NET_USS_Fini();
    _exit(0);
}

bool StartServerProcess(const std::string &strFolder, SServerProcess &server)
{
    int aiAsk[2];
    int aiAnswer[2];
    // Closed on exec, so that nginx holds none of them.
    if (pipe2(aiAsk, O_CLOEXEC) != 0 || pipe2(aiAnswer, O_CLOEXEC) != 0) {
        return false;
    }
    server.pid = fork();
    if (server.pid == 0) {
        close(aiAsk[1]);
        close(aiAnswer[0]);
        PinTo(kServerCpu);
        ServeUntilClosed(strFolder, aiAsk[0], aiAnswer[1]);
    }
    close(aiAsk[0]);
    close(aiAnswer[1]);
    server.iAskFd = aiAsk[1];
    server.iAnswerFd = aiAnswer[0];
    g_vecServerPipes.push_back(server.iAskFd);
    g_vecServerPipes.push_back(server.iAnswerFd);
    if (server.pid < 0 || read(server.iAnswerFd, &server.wPort, sizeof(server.wPort)) != sizeof(server.wPort) ||
        server.wPort == 0) {
        std::fprintf(stderr, "the storage server process for %s did not start\n", strFolder.c_str());
        return false;
    }
    server.strUrl = "http://127.0.0.1:" + std::to_string(server.wPort);
    return true;
}

// The server's peak resident size in KiB, and the size it had once started.
bool AskPeakResident(const SServerProcess &server, long alPeak[2])
{
    return write(server.iAskFd, "p", 1) == 1 &&
        read(server.iAnswerFd, alPeak, 2 * sizeof(long)) == static_cast<ssize_t>(2 * sizeof(long));
}

void StopServerProcess(SServerProcess &server)
{
    g_vecServerPipes.erase(std::remove_if(g_vecServerPipes.begin(), g_vecServerPipes.end(),
                                          [&](int iFd) { return iFd == server.iAskFd || iFd == server.iAnswerFd; }),
                           g_vecServerPipes.end());
    close(server.iAskFd);
    close(server.iAnswerFd);
    if (server.pid > 0) {
        waitpid(server.pid, nullptr, 0);
    }
    server = SServerProcess{};
}

// Writes uFiles stored files of 1 KB into <folder>/files with an index row
// naming each (the server stopped), as uploads would have left them.
bool FillStoredFiles(const std::string &strFolder, size_t uFiles)
{
    sqlite3 *pDb = nullptr;
    const std::string strDb = strFolder + "/PictrueStorageServer.db";
    if (sqlite3_open(strDb.c_str(), &pDb) != SQLITE_OK) {
        return false;
    }
    sqlite3_exec(pDb, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *pInsert = nullptr;
    sqlite3_prepare_v2(pDb, "insert into picture_path_uri(FILE_PATH,URI,URI_SHA256,IS_TOKEN) values(?1,?2,?3,0)", -1,
                       &pInsert, nullptr);
    const std::string strBytes(1024, 's');
    std::string strEncodedFolder;
    for (char c : strFolder + "/files/") {
        strEncodedFolder += c == '/' ? std::string("%2F") : std::string(1, c);
    }
    bool bGood = pInsert != nullptr;
    for (size_t i = 0; bGood && i < uFiles; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof(szName), "%032zXs.jpg", i);
        const int iFd = open((strFolder + "/files/" + szName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bGood = iFd >= 0 && write(iFd, strBytes.data(), strBytes.size()) == static_cast<ssize_t>(strBytes.size());
        if (iFd >= 0) {
            close(iFd);
        }
        char szKey[65];
        std::snprintf(szKey, sizeof(szKey), "%064zx", i);
        const std::string strPath = strEncodedFolder + szName;
        const std::string strUri = std::string("/") + szName;
        sqlite3_bind_text(pInsert, 1, strPath.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 2, strUri.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 3, szKey, -1, SQLITE_TRANSIENT);
        bGood = bGood && sqlite3_step(pInsert) == SQLITE_DONE;
        sqlite3_reset(pInsert);
    }
    sqlite3_finalize(pInsert);
    bGood = sqlite3_exec(pDb, "commit", nullptr, nullptr, nullptr) == SQLITE_OK && bGood;
    sqlite3_close(pDb);
    return bGood;
}

// The time a fresh server process takes from its start to listening when
// the folder holds uFiles stored files, each named by an index row.
int MeasureStart(size_t uFiles)
{
    const std::string strFolder = g_strFolder + "/start";
    SServerProcess server;
    if (mkdir(strFolder.c_str(), 0700) != 0 || !StartServerProcess(strFolder, server)) {
        return 1;
    }
    StopServerProcess(server);
    if (!FillStoredFiles(strFolder, uFiles)) {
        std::fprintf(stderr, "the stored files could not be made in %s\n", strFolder.c_str());
        return 1;
    }
    sync();
    const auto start = std::chrono::steady_clock::now();
    if (!StartServerProcess(strFolder, server)) {
        return 1;
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    StopServerProcess(server);
    std::printf("start with %zu stored files: %.3f s to listening\n", uFiles, dSeconds);
    return 0;
}

// Adds rows to the index file (the server stopped) until it holds uRows.
bool FillIndex(const std::string &strFolder, size_t uRows)
{
    sqlite3 *pDb = nullptr;
    const std::string strDb = strFolder + "/PictrueStorageServer.db";
    if (sqlite3_open(strDb.c_str(), &pDb) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt *pCount = nullptr;
    sqlite3_prepare_v2(pDb, "select count(*) from picture_path_uri", -1, &pCount, nullptr);
    size_t uHave = sqlite3_step(pCount) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(pCount, 0)) : 0;
    sqlite3_finalize(pCount);
    sqlite3_exec(pDb, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *pInsert = nullptr;
    sqlite3_prepare_v2(pDb, "insert into picture_path_uri(FILE_PATH,URI,URI_SHA256,IS_TOKEN) values(?1,?2,?3,0)", -1,
                       &pInsert, nullptr);
    bool bGood = pInsert != nullptr;
    for (; bGood && uHave < uRows; ++uHave) {
        char szKey[65];
        std::snprintf(szKey, sizeof(szKey), "%064zx", uHave);
        const std::string strUri = "/filler" + std::to_string(uHave);
        sqlite3_bind_text(pInsert, 1, "%2Fnowhere", -1, SQLITE_STATIC);
        sqlite3_bind_text(pInsert, 2, strUri.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pInsert, 3, szKey, -1, SQLITE_TRANSIENT);
        bGood = sqlite3_step(pInsert) == SQLITE_DONE;
        sqlite3_reset(pInsert);
    }
    sqlite3_finalize(pInsert);
    bGood = sqlite3_exec(pDb, "commit", nullptr, nullptr, nullptr) == SQLITE_OK && bGood;
    sqlite3_close(pDb);
    return bGood;
}

// A server on a folder whose index holds uRows rows: started once to make the
// index, filled while stopped, started again.
bool StartServerWithRows(const std::string &strFolder, size_t uRows, SServerProcess &server)
{
    if (uRows > 0) {
        if (!StartServerProcess(strFolder, server)) {
            return false;
        }
        StopServerProcess(server);
        if (!FillIndex(strFolder, uRows)) {
            std::fprintf(stderr, "the index in %s could not be filled\n", strFolder.c_str());
            return false;
        }
    }
    return StartServerProcess(strFolder, server);
}

// In a fresh server process: a 1 GB VRB upload; prints its time and the
// server's peak resident memory.
void MeasureLargeUpload(const std::string &strFolder)
{
    SServerProcess server;
    if (!StartServerProcess(strFolder, server)) {
        StopServerProcess(server);
        g_bFailed = true;
        return;
    }
    const std::string strLine = "filename=huge.bin&code=1\r\n";
    SGeneratedBody body{(1ull << 30) + strLine.size()};
    // The generated body starts with 'g's, so the first line is sent first by hand.
    struct SPrefixed
    {
        std::string strLine;
        size_t uSent;
        SGeneratedBody *pRest;
        static size_t Read(char *pBuffer, size_t uSize, size_t uCount, void *pUser)
        {
            auto *pSelf = static_cast<SPrefixed *>(pUser);
            if (pSelf->uSent < pSelf->strLine.size()) {
                const size_t uGive = std::min(uSize * uCount, pSelf->strLine.size() - pSelf->uSent);
                std::memcpy(pBuffer, pSelf->strLine.data() + pSelf->uSent, uGive);
                pSelf->uSent += uGive;
                pSelf->pRest->qwLeft -= uGive;
                return uGive;
            }
            return SGeneratedBody::Read(pBuffer, uSize, uCount, pSelf->pRest);
        }
    } prefixed{strLine, 0, &body};
    const std::string strUrl = server.strUrl + "/sdk.post";
    CURL *pCurl = curl_easy_init();
    std::string strAnswer;
    curl_slist *pHeaders = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_READFUNCTION, &SPrefixed::Read);
    curl_easy_setopt(pCurl, CURLOPT_READDATA, &prefixed);
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.qwLeft));
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strAnswer);
    const auto start = std::chrono::steady_clock::now();
    const CURLcode eCode = curl_easy_perform(pCurl);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    long alPeak[2] = {-1, -1};
    if (!AskPeakResident(server, alPeak)) {
        g_bFailed = true;
    }
    StopServerProcess(server);
    if (eCode != CURLE_OK || strAnswer.empty() || strAnswer == "fail") {
        std::fprintf(stderr, "the 1 GB upload failed: %s %s\n", curl_easy_strerror(eCode), strAnswer.c_str());
        g_bFailed = true;
    }
    std::printf("upload 1 GB (VRB)             ours %9.4f s   server peak resident %ld MiB (%ld MiB before)\n",
                dSeconds, alPeak[1] / 1024, alPeak[0] / 1024);
}

constexpr int kBigRounds = 9;
constexpr int kSmallBatches = 10;

double Median(std::vector<double> vecSeconds)
{
    std::sort(vecSeconds.begin(), vecSeconds.end());
    return vecSeconds[vecSeconds.size() / 2];
}

// The medians of both servers' rounds, and the range of the speed ratio of
// the rounds taken side by side.
void Report(const char *szWhat, const std::vector<double> &vecOurs, const std::vector<double> &vecNginx)
{
    const double dOurs = Median(vecOurs);
    if (vecNginx.empty()) {
        std::printf("%-28s ours %9.4f s   nginx        n/a\n", szWhat, dOurs);
        return;
    }
    double dLow = 1e9;
    double dHigh = 0;
    for (size_t i = 0; i < vecOurs.size() && i < vecNginx.size(); ++i) {
        dLow = std::min(dLow, vecNginx[i] / vecOurs[i]);
        dHigh = std::max(dHigh, vecNginx[i] / vecOurs[i]);
    }
    const double dNginx = Median(vecNginx);
    std::printf("%-28s ours %9.4f s   nginx %9.4f s   speed ours/nginx %5.2f (rounds %.2f to %.2f)\n", szWhat, dOurs,
                dNginx, dNginx / dOurs, dLow, dHigh);
}

void ReportRate(const char *szWhat, int iRounds, double dOurs, double dNginx)
{
    const double dOurRate = iRounds / dOurs;
    if (dNginx > 0) {
        const double dNginxRate = iRounds / dNginx;
        std::printf("%-28s ours %7.0f /s   nginx %7.0f /s   ours/nginx %5.2f\n", szWhat, dOurRate, dNginxRate,
                    dOurRate / dNginxRate);
    } else {
        std::printf("%-28s ours %7.0f /s\n", szWhat, dOurRate);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string strNginx = argc > 1 ? argv[1] : "nginx";
    const int iRounds = argc > 2 ? std::atoi(argv[2]) : 200;
    if (iRounds < kSmallBatches) {
        std::fprintf(stderr, "at least %d rounds of the 10 KB upload\n", kSmallBatches);
        return 2;
    }
    char szTemplate[] = "/tmp/uss_bench_XXXXXX";
    g_strFolder = mkdtemp(szTemplate);
    TakeGivenCpus();
    if (strNginx == "--start") {
        const int iResult = MeasureStart(static_cast<size_t>(iRounds));
        const std::string strClean = "rm -rf '" + g_strFolder + "'";
        return std::system(strClean.c_str()) == 0 ? iResult : 1;
    }
    const size_t auRows[] = {0, 50000, 200000};
    std::string strMake =
        "mkdir -p '" + g_strFolder + "/huge' '" + g_strFolder + "/nginx' '" + g_strFolder + "/nginx-body'";
    for (size_t uRows : auRows) {
        strMake += " '" + g_strFolder + "/uss" + std::to_string(uRows) + "'";
    }
    if (std::system(strMake.c_str()) != 0) {
        return 1;
    }
    PinTo(kClientCpu);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // First, before this process holds any large buffer.
    MeasureLargeUpload(g_strFolder + "/huge");

    std::string strBig(100u * 1024 * 1024, '\0');
    for (size_t i = 0; i < strBig.size(); ++i) {
        strBig[i] = static_cast<char>((i * 2654435761u) >> 24);
    }
    const std::string strSmall = strBig.substr(0, 10 * 1024);
    const std::string strBigBody = "filename=big.bin&code=1\r\n" + strBig;
    const std::string strSmallBody = "filename=small.bin&code=1\r\n" + strSmall;

    // Every server runs throughout, and their rounds take turns, so that each
    // meets the same state of the machine (its load, the pages being written
    // back) rather than the one of its own minute.
    SServerProcess aServers[3];
    bool bStarted = true;
    for (size_t i = 0; i < 3 && bStarted; ++i) {
        bStarted = StartServerWithRows(g_strFolder + "/uss" + std::to_string(auRows[i]), auRows[i], aServers[i]);
    }
    const uint16_t wNginxPort = FreePort();
    const pid_t pidNginx = bStarted ? StartNginx(strNginx, wNginxPort) : -1;
    const bool bNginx = pidNginx > 0 && WaitForPort(wNginxPort);
    if (bStarted && !bNginx) {
        std::fprintf(stderr, "nginx (%s) did not start; printing the storage server alone\n", strNginx.c_str());
    }
    const std::string strNginxUrl = "http://127.0.0.1:" + std::to_string(wNginxPort);

    // 10 KB uploads in batches, each server's batch in turn, the first turning each batch.
    double adSmall[4] = {0, 0, 0, 0}; // ours at the three row counts, nginx
    const int iTargets = bNginx ? 4 : 3;
    int iNginxSmall = 0;
    for (int iBatch = 0; bStarted && iBatch < kSmallBatches; ++iBatch) {
        const int iCount = iRounds / kSmallBatches + (iBatch < iRounds % kSmallBatches ? 1 : 0);
        sync();
        for (int k = 0; k < iTargets; ++k) {
            const int iTarget = (iBatch + k) % iTargets;
            for (int n = 0; n < iCount; ++n) {
                std::string strIgnored;
                adSmall[iTarget] += iTarget < 3
                    ? Transfer(aServers[iTarget].strUrl + "/sdk.post", "POST", &strSmallBody, &strIgnored)
                    : Transfer(strNginxUrl + "/small" + std::to_string(iNginxSmall++) + ".bin", "PUT", &strSmall,
                               nullptr);
            }
        }
    }

    // 100 MB uploads, then downloads, ours and nginx's in turn, the first
    // alternating; a sync before each upload so that none waits on the
    // pages of the one before. Each upload is a new file on both servers.
    std::vector<double> vecOurUp, vecNginxUp, vecOurDown, vecNginxDown;
    std::string strOurFile;
    for (int iRound = 0; bStarted && iRound < kBigRounds; ++iRound) {
        for (int k = 0; k < 2; ++k) {
            sync();
            if ((iRound + k) % 2 == 0) {
                strOurFile.clear();
                vecOurUp.push_back(Transfer(aServers[0].strUrl + "/sdk.post", "POST", &strBigBody, &strOurFile));
            } else if (bNginx) {
                vecNginxUp.push_back(
                    Transfer(strNginxUrl + "/big" + std::to_string(iRound) + ".bin", "PUT", &strBig, nullptr));
            }
        }
    }
    for (int iRound = 0; bStarted && iRound < kBigRounds; ++iRound) {
        for (int k = 0; k < 2; ++k) {
            if ((iRound + k) % 2 == 0) {
                vecOurDown.push_back(Transfer(aServers[0].strUrl + strOurFile, "GET", nullptr, nullptr));
            } else if (bNginx) {
                vecNginxDown.push_back(Transfer(strNginxUrl + "/big0.bin", "GET", nullptr, nullptr));
            }
        }
    }

    for (SServerProcess &server : aServers) {
        StopServerProcess(server);
    }
    if (pidNginx > 0) {
        kill(pidNginx, SIGTERM);
        waitpid(pidNginx, nullptr, 0);
    }
    if (bStarted) {
        std::printf("loopback, one connection per request, each server in its own process\n");
        Report("download 100 MB", vecOurDown, vecNginxDown);
        Report("upload 100 MB", vecOurUp, vecNginxUp);
        for (size_t i = 0; i < 3; ++i) {
            const std::string strLabel = "upload 10 KB, " + std::to_string(auRows[i]) + " rows";
            ReportRate(strLabel.c_str(), iRounds, adSmall[i], bNginx ? adSmall[3] : -1);
        }
        const double dSlowest = *std::max_element(adSmall, adSmall + 3);
        const double dFastest = *std::min_element(adSmall, adSmall + 3);
        std::printf("10 KB rates at the three row counts within %.0f %% of the highest\n",
                    100.0 * (dSlowest - dFastest) / dSlowest);
    }

    const std::string strClean = "rm -rf '" + g_strFolder + "'";
    if (std::system(strClean.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", g_strFolder.c_str());
    }
    curl_global_cleanup();
    return g_bFailed || !bStarted ? 1 : 0;
}

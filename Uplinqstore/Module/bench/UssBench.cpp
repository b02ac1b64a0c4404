// Loopback benchmark: the storage server against nginx with the same files.
// Downloads a 100 MB stored file and uploads 100 MB and 10 KB files (VRB
// dialect on our side, the server keeping the files in its own folder; WebDAV
// PUT on nginx), prints the times (of the 100 MB transfers the median of five
// rounds, as one takes only about 0.1 s), rates and ratios; the 10 KB uploads run
// again with 50,000 and 200,000 rows in the index. A separate server process
// takes a 1 GB upload and reports its peak resident memory. nginx runs with
// its own configuration in a temporary folder; without nginx only our numbers
// are printed. Any failed request makes the run fail.
//
//   uss_bench [nginx binary (default: nginx on PATH)] [rounds of the 10 KB upload (default 200)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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

void StopServer(int32_t lListen)
{
    NET_USS_StopListen(lListen);
    NET_USS_Fini();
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

// In a fresh server process: a 1 GB VRB upload; prints its time and the
// server's peak resident memory.
void MeasureLargeUpload(const std::string &strFolder)
{
    int aiPort[2];
    int aiDone[2];
    if (pipe(aiPort) != 0 || pipe(aiDone) != 0) {
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        int32_t lListen = -1;
        const uint16_t wPort = StartServer(strFolder, lListen);
        const long lBefore = PeakResidentKiB();
        if (write(aiPort[1], &wPort, sizeof(wPort)) != sizeof(wPort)) {
            _exit(1);
        }
        char cDone = 0;
        if (read(aiDone[0], &cDone, 1) != 1) {
            _exit(1);
        }
        const long alPeak[2] = {lBefore, PeakResidentKiB()};
        if (write(aiPort[1], alPeak, sizeof(alPeak)) != sizeof(alPeak)) {
            _exit(1);
        }
        StopServer(lListen);
        _exit(0);
    }
    uint16_t wPort = 0;
    if (pid < 0 || read(aiPort[0], &wPort, sizeof(wPort)) != sizeof(wPort) || wPort == 0) {
        std::fprintf(stderr, "the server process for the large upload did not start\n");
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
    const std::string strUrl = "http://127.0.0.1:" + std::to_string(wPort) + "/sdk.post";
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
    if (write(aiDone[1], "x", 1) != 1 || read(aiPort[0], alPeak, sizeof(alPeak)) != sizeof(alPeak)) {
        g_bFailed = true;
    }
    waitpid(pid, nullptr, 0);
    if (eCode != CURLE_OK || strAnswer.empty() || strAnswer == "fail") {
        std::fprintf(stderr, "the 1 GB upload failed: %s %s\n", curl_easy_strerror(eCode), strAnswer.c_str());
        g_bFailed = true;
    }
    std::printf("upload 1 GB (VRB)             ours %9.4f s   server peak resident %ld MiB (%ld MiB before)\n",
                dSeconds, alPeak[1] / 1024, alPeak[0] / 1024);
}

constexpr int kBigRounds = 5;

// The median of kBigRounds runs of a transfer.
template <typename Run> double MedianOfBigRounds(Run run)
{
    double adSeconds[kBigRounds];
    for (double &dSeconds : adSeconds) {
        dSeconds = run();
    }
    std::sort(adSeconds, adSeconds + kBigRounds);
    return adSeconds[kBigRounds / 2];
}

void Report(const char *szWhat, double dOurs, double dNginx)
{
    if (dNginx > 0) {
        std::printf("%-28s ours %9.4f s   nginx %9.4f s   speed ours/nginx %5.2f\n", szWhat, dOurs, dNginx,
                    dNginx / dOurs);
    } else {
        std::printf("%-28s ours %9.4f s   nginx        n/a\n", szWhat, dOurs);
    }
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
    char szTemplate[] = "/tmp/uss_bench_XXXXXX";
    g_strFolder = mkdtemp(szTemplate);
    const std::string strMake = "mkdir -p '" + g_strFolder + "/uss' '" + g_strFolder + "/huge' '" + g_strFolder +
        "/nginx' '" + g_strFolder + "/nginx-body' '" + g_strFolder + "/logs'";
    if (std::system(strMake.c_str()) != 0) {
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // First, before this process holds any large buffer or thread.
    MeasureLargeUpload(g_strFolder + "/huge");

    std::string strBig(100u * 1024 * 1024, '\0');
    for (size_t i = 0; i < strBig.size(); ++i) {
        strBig[i] = static_cast<char>((i * 2654435761u) >> 24);
    }
    const std::string strSmall = strBig.substr(0, 10 * 1024);
    const std::string strBigBody = "filename=big.bin&code=1\r\n" + strBig;
    const std::string strSmallBody = "filename=small.bin&code=1\r\n" + strSmall;
    const std::string strUssFolder = g_strFolder + "/uss";
    auto smallUploads = [&](const std::string &strBase) {
        double dSeconds = 0;
        for (int i = 0; i < iRounds; ++i) {
            std::string strIgnored;
            dSeconds += Transfer(strBase + "/sdk.post", "POST", &strSmallBody, &strIgnored);
        }
        return dSeconds;
    };

    int32_t lListen = -1;
    uint16_t wPort = StartServer(strUssFolder, lListen);
    if (wPort == 0) {
        return 1;
    }
    std::string strOurs = "http://127.0.0.1:" + std::to_string(wPort);
    // The small uploads go first, on both servers: the large files' pages
    // written back to the disk meanwhile would slow whatever runs after them.
    const size_t auRows[] = {0, 50000, 200000};
    double adOurSmall[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            StopServer(lListen);
            if (!FillIndex(strUssFolder, auRows[i])) {
                std::fprintf(stderr, "the index could not be filled\n");
                return 1;
            }
            wPort = StartServer(strUssFolder, lListen);
            strOurs = "http://127.0.0.1:" + std::to_string(wPort);
        }
        sync();
        adOurSmall[i] = smallUploads(strOurs);
    }
    sync();
    std::string strUrl;
    const double dOurUpBig = MedianOfBigRounds([&] {
        strUrl.clear();
        return Transfer(strOurs + "/sdk.post", "POST", &strBigBody, &strUrl);
    });
    const double dOurDown = MedianOfBigRounds([&] { return Transfer(strOurs + strUrl, "GET", nullptr, nullptr); });
    StopServer(lListen);

    double dNginxUpBig = -1;
    double dNginxDown = -1;
    double dNginxUpSmall = -1;
    const uint16_t wNginxPort = FreePort();
    const pid_t pidNginx = StartNginx(strNginx, wNginxPort);
    if (pidNginx > 0 && WaitForPort(wNginxPort)) {
        const std::string strNginxUrl = "http://127.0.0.1:" + std::to_string(wNginxPort);
        sync();
        dNginxUpSmall = 0;
        for (int i = 0; i < iRounds; ++i) {
            dNginxUpSmall += Transfer(strNginxUrl + "/small" + std::to_string(i) + ".bin", "PUT", &strSmall, nullptr);
        }
        sync();
        // Each round a new file, as our server stores each upload as a new one.
        int iBig = 0;
        dNginxUpBig = MedianOfBigRounds([&] {
            return Transfer(strNginxUrl + "/big" + std::to_string(iBig++) + ".bin", "PUT", &strBig, nullptr);
        });
        dNginxDown = MedianOfBigRounds([&] { return Transfer(strNginxUrl + "/big0.bin", "GET", nullptr, nullptr); });
    } else {
        std::fprintf(stderr, "nginx (%s) did not start; printing the storage server alone\n", strNginx.c_str());
    }
    if (pidNginx > 0) {
        kill(pidNginx, SIGTERM);
        waitpid(pidNginx, nullptr, 0);
    }
    std::printf("loopback, one connection per request\n");
    Report("download 100 MB", dOurDown, dNginxDown);
    Report("upload 100 MB", dOurUpBig, dNginxUpBig);
    for (size_t i = 0; i < 3; ++i) {
        const std::string strLabel = "upload 10 KB, " + std::to_string(auRows[i]) + " rows";
        ReportRate(strLabel.c_str(), iRounds, adOurSmall[i], dNginxUpSmall);
    }

    const std::string strClean = "rm -rf '" + g_strFolder + "'";
    if (std::system(strClean.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", g_strFolder.c_str());
    }
    curl_global_cleanup();
    return g_bFailed ? 1 : 0;
}

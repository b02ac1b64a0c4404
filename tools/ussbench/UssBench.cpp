// Loopback benchmark: the storage server against nginx with the same files.
// Downloads a 100 MB stored file and uploads 100 MB files (VRB dialect on our
// side, the server keeping the files in its own folder; WebDAV PUT on nginx)
// with libcurl, the median of nine rounds each. The 10 KB uploads are made by
// one C client for both servers, wrk (one connection per request, then 16
// keep-alive connections), against a server starting empty and one holding N
// stored files that real uploads put there (ours: random ids, real files;
// nginx: as many PUTs of new names). It prints the time a fresh server
// takes from its start to listening with those N files, and the peak
// resident memory of a separate server process taking a 1 GB VRB upload and
// a 1 GB Tomcat (multipart) upload. Every server, ours as nginx, runs in a
// process of its own, and their rounds take turns. nginx runs with its own
// configuration in a temporary folder; without nginx only our numbers are
// printed, without wrk no 10 KB figures. Any failed request fails the run.
//
//   uss_bench [nginx binary (default: nginx on PATH)] [stored files N (default 200000)] [seconds per wrk run (default 3)]
//   uss_bench --start <stored files>   (the time from a start to listening)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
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

size_t Discard(char*, size_t uSize, size_t uCount, void* pUser)
{
    *static_cast<size_t*>(pUser) += uSize * uCount;
    return uSize * uCount;
}

size_t Keep(char* pData, size_t uSize, size_t uCount, void* pUser)
{
    static_cast<std::string*>(pUser)->append(pData, uSize * uCount);
    return uSize * uCount;
}

bool g_bFailed = false;

// Generates a body of the asked length without holding it.
struct SGeneratedBody
{
    uint64_t qwLeft;
    static size_t Read(char* pBuffer, size_t uSize, size_t uCount, void* pUser)
    {
        auto* pSelf = static_cast<SGeneratedBody*>(pUser);
        const size_t uGive = static_cast<size_t>(std::min<uint64_t>(pSelf->qwLeft, uSize * uCount));
        std::memset(pBuffer, 'g', uGive);
        pSelf->qwLeft -= uGive;
        return uGive;
    }
};

// One request; answers the seconds taken (a failure is reported and fails the run).
double Transfer(const std::string& strUrl, const char* szMethod, const std::string* pBody, std::string* pAnswer,
                SGeneratedBody* pGenerated = nullptr)
{
    CURL* pCurl = curl_easy_init();
    size_t uReceived = 0;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, szMethod);
    curl_slist* pHeaders = curl_slist_append(nullptr, "Expect:");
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
    bind(iSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    getsockname(iSocket, reinterpret_cast<sockaddr*>(&addr), &uLength);
    close(iSocket);
    return ntohs(addr.sin_port);
}

pid_t StartNginx(const std::string& strBinary, uint16_t wPort)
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
        const bool bUp = connect(iSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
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
uint16_t StartServer(const std::string& strFolder, int32_t& lListen)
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

void ServeUntilClosed(const std::string& strFolder, int iAsk, int iAnswer)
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

bool StartServerProcess(const std::string& strFolder, SServerProcess& server)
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
bool AskPeakResident(const SServerProcess& server, long alPeak[2])
{
    return write(server.iAskFd, "p", 1) == 1 &&
        read(server.iAnswerFd, alPeak, 2 * sizeof(long)) == static_cast<ssize_t>(2 * sizeof(long));
}

void StopServerProcess(SServerProcess& server)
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

// Uploads uFiles files to a running server on a few keep-alive connections
// at once; false when any upload failed. Ours gets them as terminals send
// them (VRB, each stored under a random id the server draws); nginx by PUTs
// of new names, as in its rounds, so that both servers' folders, and the
// folders their uploads pass through, hold what their own uploads left.
bool FillByUploads(const std::string& strUrl, size_t uFiles, const std::string& strBody, bool bNginx)
{
    constexpr int kConnections = 4;
    std::atomic<size_t> uNext{0};
    std::atomic<bool> bGood{true};
    std::vector<std::thread> vecThreads;
    for (int i = 0; i < kConnections; ++i) {
        vecThreads.emplace_back([&] {
            CURL* pCurl = curl_easy_init();
            curl_slist* pHeaders = curl_slist_append(nullptr, "Expect:");
            std::string strAnswer;
            curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
            curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.data());
            curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(strBody.size()));
            curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Keep);
            curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strAnswer);
            if (bNginx) {
                curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, "PUT");
            }
            size_t uNumber = 0;
            while (bGood && (uNumber = uNext++) < uFiles) {
                const std::string strTarget =
                    bNginx ? strUrl + "/full/fill-" + std::to_string(uNumber) + ".bin" : strUrl + "/sdk.post";
                curl_easy_setopt(pCurl, CURLOPT_URL, strTarget.c_str());
                strAnswer.clear();
                long lStatus = 0;
                const CURLcode eCode = curl_easy_perform(pCurl);
                curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &lStatus);
                const bool bStored =
                    bNginx ? lStatus == 201 : lStatus == 200 && !strAnswer.empty() && strAnswer != "fail";
                if (eCode != CURLE_OK || !bStored) {
                    std::fprintf(stderr, "a filling upload to %s failed: %s, status %ld\n", strTarget.c_str(),
                                 curl_easy_strerror(eCode), lStatus);
                    bGood = false;
                }
            }
            curl_slist_free_all(pHeaders);
            curl_easy_cleanup(pCurl);
        });
    }
    for (std::thread& thread : vecThreads) {
        thread.join();
    }
    return bGood;
}

// The processor time a process has used, in clock ticks, or -1.
long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string strStat((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces: state is the
    // third field, utime the 14th and stime the 15th.
    const size_t uEnd = strStat.rfind(')');
    if (uEnd == std::string::npos) {
        return -1;
    }
    std::istringstream fields(strStat.substr(uEnd + 2));
    std::string strField;
    long lTicks = 0;
    for (int iField = 3; iField <= 15 && fields >> strField; ++iField) {
        if (iField >= 14) {
            lTicks += std::atol(strField.c_str());
        }
    }
    return lTicks;
}

// A freshly started server walks its stored files in the background (the
// removal of leftovers) while it already serves. Waits until the process has
// used no more than a tick of processor time in a second, so that its rounds
// measure the uploads and not the walk; answers the seconds waited, or -1
// when it did not settle within five minutes.
double WaitUntilIdle(pid_t pid)
{
    const auto start = std::chrono::steady_clock::now();
    long lLast = CpuTicks(pid);
    while (lLast >= 0 && std::chrono::steady_clock::now() - start < std::chrono::minutes(5)) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long lNow = CpuTicks(pid);
        if (lNow >= 0 && lNow - lLast <= 1) {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        lLast = lNow;
    }
    return -1;
}

// A server holding uFiles stored files that uploads put there: started,
// filled, stopped and started again; answers the seconds of that last start
// (from the start of the fresh process to listening), or -1.
double StartServerWithFiles(const std::string& strFolder, size_t uFiles, const std::string& strBody,
                            SServerProcess& server)
{
    const auto fill = std::chrono::steady_clock::now();
    if (!StartServerProcess(strFolder, server) || !FillByUploads(server.strUrl, uFiles, strBody, false)) {
        std::fprintf(stderr, "the stored files could not be uploaded to %s\n", strFolder.c_str());
        return -1;
    }
    std::printf("%zu stored files uploaded on 4 connections in %.1f s\n", uFiles,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - fill).count());
    StopServerProcess(server);
    sync();
    const auto start = std::chrono::steady_clock::now();
    if (!StartServerProcess(strFolder, server)) {
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time a fresh server process takes from its start to listening when
// the folder holds uFiles stored files of 10 KB that uploads put there.
int MeasureStart(size_t uFiles)
{
    const std::string strFolder = g_strFolder + "/start";
    SServerProcess server;
    if (mkdir(strFolder.c_str(), 0700) != 0) {
        return 1;
    }
    PinTo(kClientCpu);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const double dSeconds =
        StartServerWithFiles(strFolder, uFiles, "filename=stored.jpg&code=1\r\n" + std::string(10240, 's'), server);
    StopServerProcess(server);
    curl_global_cleanup();
    if (dSeconds < 0) {
        return 1;
    }
    std::printf("start with %zu stored files: %.3f s to listening\n", uFiles, dSeconds);
    return 0;
}

// Sends the generated bytes of a 1 GB multipart part.
size_t ReadGenerated(char* pBuffer, size_t uSize, size_t uCount, void* pUser)
{
    return SGeneratedBody::Read(pBuffer, uSize, uCount, pUser);
}

// In a fresh server process: a 1 GB upload, VRB or Tomcat (one multipart
// part); prints its time and the server's peak resident memory.
void MeasureLargeUpload(const std::string& strFolder, bool bMultipart)
{
    SServerProcess server;
    if (mkdir(strFolder.c_str(), 0700) != 0 || !StartServerProcess(strFolder, server)) {
        StopServerProcess(server);
        g_bFailed = true;
        return;
    }
    const std::string strLine = "filename=huge.bin&code=1\r\n";
    SGeneratedBody body{(1ull << 30) + (bMultipart ? 0 : strLine.size())};
    // The generated body starts with 'g's, so the first line is sent first by hand.
    struct SPrefixed
    {
        std::string strLine;
        size_t uSent;
        SGeneratedBody* pRest;
        static size_t Read(char* pBuffer, size_t uSize, size_t uCount, void* pUser)
        {
            auto* pSelf = static_cast<SPrefixed*>(pUser);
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
    const std::string strUrl = server.strUrl + (bMultipart ? "/service/upload_pic.php" : "/sdk.post");
    CURL* pCurl = curl_easy_init();
    std::string strAnswer;
    curl_slist* pHeaders = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_mime* pMime = nullptr;
    if (bMultipart) {
        pMime = curl_mime_init(pCurl);
        curl_mimepart* pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "file");
        curl_mime_filename(pPart, "huge.bin");
        curl_mime_data_cb(pPart, static_cast<curl_off_t>(body.qwLeft), &ReadGenerated, nullptr, nullptr, &body);
        curl_easy_setopt(pCurl, CURLOPT_MIMEPOST, pMime);
    } else {
        curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
        curl_easy_setopt(pCurl, CURLOPT_READFUNCTION, &SPrefixed::Read);
        curl_easy_setopt(pCurl, CURLOPT_READDATA, &prefixed);
        curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.qwLeft));
    }
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strAnswer);
    const auto start = std::chrono::steady_clock::now();
    const CURLcode eCode = curl_easy_perform(pCurl);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    curl_mime_free(pMime);
    long alPeak[2] = {-1, -1};
    if (!AskPeakResident(server, alPeak)) {
        g_bFailed = true;
    }
    StopServerProcess(server);
    const bool bStored = bMultipart ? strAnswer == "UploadResult: Result=1" : !strAnswer.empty() && strAnswer != "fail";
    if (eCode != CURLE_OK || !bStored) {
        std::fprintf(stderr, "the 1 GB upload failed: %s %s\n", curl_easy_strerror(eCode), strAnswer.c_str());
        g_bFailed = true;
    }
    std::printf("upload 1 GB (%-9s)         ours %9.4f s   server peak resident %ld MiB (%ld MiB before)\n",
                bMultipart ? "multipart" : "VRB", dSeconds, alPeak[1] / 1024, alPeak[0] / 1024);
}

// One wrk run of 10 KB uploads: the requests per second, or -1 (a failed
// request, or no wrk). The script sends the body file with the method to
// the path (with a running number and ".bin" appended when bNumbered, so
// that every PUT makes a new file), with "Connection: close" unless
// bKeepAlive.
double RunWrk(const std::string& strUrl, const std::string& strMethod, const std::string& strPath, bool bNumbered,
              const std::string& strBodyFile, bool bKeepAlive, int iSeconds)
{
    static int s_iRun = 0;
    const std::string strScript = g_strFolder + "/wrk" + std::to_string(++s_iRun) + ".lua";
    std::ofstream script(strScript);
    script << "local f = io.open(\"" << strBodyFile << "\", \"rb\")\nlocal body = f:read(\"*a\")\nf:close()\n"
           << "local headers = {" << (bKeepAlive ? "" : "[\"Connection\"] = \"close\"") << "}\nlocal n = 0\n"
           << "request = function()\n  n = n + 1\n  return wrk.format(\"" << strMethod << "\", \"" << strPath << "\""
           << (bNumbered ? " .. n .. \".bin\"" : "") << ", headers, body)\nend\n";
    script.close();
    const std::string strCommand = "wrk -t1 -c" + std::string(bKeepAlive ? "16" : "1") + " -d" +
        std::to_string(iSeconds) + "s -s '" + strScript + "' '" + strUrl + "' 2>&1";
    FILE* pOutput = popen(strCommand.c_str(), "r");
    if (pOutput == nullptr) {
        return -1;
    }
    std::string strOutput;
    char szLine[512];
    while (std::fgets(szLine, sizeof(szLine), pOutput) != nullptr) {
        strOutput += szLine;
    }
    const int iStatus = pclose(pOutput);
    const size_t uRate = strOutput.find("Requests/sec:");
    if (iStatus != 0 || uRate == std::string::npos || strOutput.find("Non-2xx") != std::string::npos ||
        strOutput.find("Socket errors") != std::string::npos) {
        std::fprintf(stderr, "wrk against %s%s failed:\n%s", strUrl.c_str(), strPath.c_str(), strOutput.c_str());
        g_bFailed = true;
        return -1;
    }
    return std::atof(strOutput.c_str() + uRate + 13);
}

constexpr int kBigRounds = 9;

double Median(std::vector<double> vecSeconds)
{
    std::sort(vecSeconds.begin(), vecSeconds.end());
    return vecSeconds[vecSeconds.size() / 2];
}

// The medians of both servers' rounds, and the range of the speed ratio of
// the rounds taken side by side.
void Report(const char* szWhat, const std::vector<double>& vecOurs, const std::vector<double>& vecNginx)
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

// The rates of the 10 KB uploads of one connection kind (medians of the
// rounds): ours and nginx's, each starting empty and holding N files.
void ReportRates(const char* szWhat, size_t uFiles, const std::vector<double> avecRates[4], bool bNginx)
{
    const double dOurEmpty = Median(avecRates[0]);
    const double dOurFull = Median(avecRates[1]);
    std::printf("10 KB uploads, wrk, %s\n", szWhat);
    const char* const aszWhere[2] = {"starting empty", "with the stored files"};
    for (int i = 0; i < 2; ++i) {
        const double dOurs = Median(avecRates[i]);
        if (bNginx) {
            const double dNginx = Median(avecRates[2 + i]);
            std::printf("  %-22s ours %7.0f /s   nginx %7.0f /s   ours/nginx %5.2f\n", aszWhere[i], dOurs, dNginx,
                        dOurs / dNginx);
        } else {
            std::printf("  %-22s ours %7.0f /s\n", aszWhere[i], dOurs);
        }
    }
    std::printf("  ours with %zu stored files / ours starting empty: %.2f\n", uFiles, dOurFull / dOurEmpty);
}

std::string LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    std::string strOne;
    std::string strFive;
    load >> strOne >> strFive;
    return strOne + " (1 min), " + strFive + " (5 min)";
}

bool WriteBodyFile(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream file(strPath, std::ios::binary);
    file << strBytes;
    return file.good();
}

constexpr int kWrkRounds = 3;

} // namespace

int main(int argc, char** argv)
{
    const std::string strNginx = argc > 1 ? argv[1] : "nginx";
    const long long llFiles = argc > 2 ? std::atoll(argv[2]) : 200000;
    const int iSeconds = argc > 3 ? std::atoi(argv[3]) : 3;
    if (llFiles < 0 || iSeconds < 1) {
        std::fprintf(stderr, "uss_bench [nginx] [stored files, 0 or more] [seconds per wrk run, 1 or more]\n");
        return 2;
    }
    const size_t uFiles = static_cast<size_t>(llFiles);
    char szTemplate[] = "/tmp/uss_bench_XXXXXX";
    g_strFolder = mkdtemp(szTemplate);
    TakeGivenCpus();
    if (strNginx == "--start") {
        const int iResult = MeasureStart(uFiles);
        const std::string strClean = "rm -rf '" + g_strFolder + "'";
        return std::system(strClean.c_str()) == 0 ? iResult : 1;
    }
    const std::string strMake = "mkdir -p '" + g_strFolder + "/big' '" + g_strFolder + "/full' '" + g_strFolder +
        "/nginx/full' '" + g_strFolder + "/nginx-body'";
    if (std::system(strMake.c_str()) != 0) {
        return 1;
    }
    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    PinTo(kClientCpu);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // First, before this process holds any large buffer.
    MeasureLargeUpload(g_strFolder + "/huge-vrb", false);
    MeasureLargeUpload(g_strFolder + "/huge-multipart", true);

    std::string strBig(100u * 1024 * 1024, '\0');
    for (size_t i = 0; i < strBig.size(); ++i) {
        strBig[i] = static_cast<char>((i * 2654435761u) >> 24);
    }
    const std::string strSmall = strBig.substr(0, 10 * 1024);
    const std::string strBigBody = "filename=big.bin&code=1\r\n" + strBig;
    const std::string strSmallBody = "filename=small.bin&code=1\r\n" + strSmall;
    const std::string strSmallBodyFile = g_strFolder + "/small-vrb.body";
    const std::string strSmallFile = g_strFolder + "/small.body";
    if (!WriteBodyFile(strSmallBodyFile, strSmallBody) || !WriteBodyFile(strSmallFile, strSmall)) {
        return 1;
    }

    // nginx, our server for the 100 MB transfers, and ours holding the N
    // stored files (uploaded, then a fresh start timed); nginx gets as many
    // by its own PUTs meanwhile.
    const uint16_t wNginxPort = FreePort();
    const pid_t pidNginx = StartNginx(strNginx, wNginxPort);
    const bool bNginx = pidNginx > 0 && WaitForPort(wNginxPort);
    if (!bNginx) {
        std::fprintf(stderr, "nginx (%s) did not start; printing the storage server alone\n", strNginx.c_str());
    }
    const std::string strNginxUrl = "http://127.0.0.1:" + std::to_string(wNginxPort);
    SServerProcess big;
    SServerProcess full;
    bool bStarted = StartServerProcess(g_strFolder + "/big", big);
    const double dStart = bStarted ? StartServerWithFiles(g_strFolder + "/full", uFiles, strSmallBody, full) : -1;
    bStarted = bStarted && dStart >= 0;
    if (bStarted && bNginx && !FillByUploads(strNginxUrl, uFiles, strSmall, true)) {
        std::fprintf(stderr, "the stored files could not be uploaded to nginx\n");
        bStarted = false;
    }
    const double dSettled = bStarted ? WaitUntilIdle(full.pid) : -1;
    if (bStarted && dSettled < 0) {
        std::fprintf(stderr, "the server holding the stored files did not settle after its start\n");
        bStarted = false;
    }

    // 10 KB uploads with wrk, every server's run in turn, the first turning
    // each round: ours starting empty (a fresh server each run), ours with
    // the files, nginx into a new folder, nginx into the folder of files.
    const bool bWrk = std::system("command -v wrk > /dev/null") == 0;
    if (bStarted && !bWrk) {
        std::fprintf(stderr, "wrk is not installed: no 10 KB figures\n");
    }
    std::vector<double> aavecRates[2][4];
    const int iTargets = bNginx ? 4 : 2;
    int iRun = 0;
    for (int iRound = 0; bStarted && bWrk && iRound < kWrkRounds; ++iRound) {
        for (int iKind = 0; iKind < 2; ++iKind) {
            const bool bKeepAlive = iKind == 1;
            for (int k = 0; k < iTargets; ++k) {
                const int iTarget = (iRound + k) % iTargets;
                sync();
                ++iRun;
                double dRate = -1;
                if (iTarget == 0) {
                    const std::string strEmpty = g_strFolder + "/empty" + std::to_string(iRun);
                    SServerProcess empty;
                    if (mkdir(strEmpty.c_str(), 0700) == 0 && StartServerProcess(strEmpty, empty)) {
                        dRate =
                            RunWrk(empty.strUrl, "POST", "/sdk.post", false, strSmallBodyFile, bKeepAlive, iSeconds);
                    }
                    StopServerProcess(empty);
                } else if (iTarget == 1) {
                    dRate = RunWrk(full.strUrl, "POST", "/sdk.post", false, strSmallBodyFile, bKeepAlive, iSeconds);
                } else {
                    const std::string strRun = std::to_string(iRun);
                    const std::string strPath = iTarget == 2 ? "/empty" + strRun + "/" : "/full/" + strRun + "-";
                    dRate = RunWrk(strNginxUrl, "PUT", strPath, true, strSmallFile, bKeepAlive, iSeconds);
                }
                if (dRate <= 0) {
                    bStarted = false;
                    break;
                }
                aavecRates[iKind][iTarget].push_back(dRate);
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
                vecOurUp.push_back(Transfer(big.strUrl + "/sdk.post", "POST", &strBigBody, &strOurFile));
            } else if (bNginx) {
                vecNginxUp.push_back(
                    Transfer(strNginxUrl + "/big" + std::to_string(iRound) + ".bin", "PUT", &strBig, nullptr));
            }
        }
    }
    for (int iRound = 0; bStarted && iRound < kBigRounds; ++iRound) {
        for (int k = 0; k < 2; ++k) {
            if ((iRound + k) % 2 == 0) {
                vecOurDown.push_back(Transfer(big.strUrl + strOurFile, "GET", nullptr, nullptr));
            } else if (bNginx) {
                vecNginxDown.push_back(Transfer(strNginxUrl + "/big0.bin", "GET", nullptr, nullptr));
            }
        }
    }

    StopServerProcess(big);
    StopServerProcess(full);
    if (pidNginx > 0) {
        kill(pidNginx, SIGTERM);
        waitpid(pidNginx, nullptr, 0);
    }
    if (bStarted) {
        std::printf("start with %zu stored files: %.3f s to listening\n", uFiles, dStart);
        std::printf("its start-up walk over them: the server was idle %.0f s after nginx's files were uploaded "
                    "(1 s is the least this can show); the rounds began then\n",
                    dSettled);
        std::printf("loopback, each server in its own process\n");
        Report("download 100 MB", vecOurDown, vecNginxDown);
        Report("upload 100 MB", vecOurUp, vecNginxUp);
        if (bWrk) {
            ReportRates("one connection per request", uFiles, aavecRates[0], bNginx);
            ReportRates("16 keep-alive connections", uFiles, aavecRates[1], bNginx);
        }
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());

    const std::string strClean = "rm -rf '" + g_strFolder + "'";
    if (std::system(strClean.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", g_strFolder.c_str());
    }
    curl_global_cleanup();
    return g_bFailed || !bStarted ? 1 : 0;
}

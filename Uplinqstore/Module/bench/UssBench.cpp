// Loopback benchmark: the storage server against nginx with the same files.
// Downloads a 100 MB stored file and uploads 100 MB and 10 KB files (VRB
// dialect on our side, WebDAV PUT on nginx), prints the times and the ratios.
// nginx runs with its own configuration in a temporary folder; without nginx
// only our numbers are printed.
//
//   uss_bench [nginx binary (default: nginx on PATH)] [rounds of the 10 KB upload (default 200)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Uplinqstore/NetUssInterface.h>

namespace {

std::string g_strFolder;

int StoreFile(int32_t, const char *szName, const void *pData, uint32_t dwLength, char *szPathOut, void *)
{
    const std::string strPath = g_strFolder + "/uss/" + szName;
    std::ofstream file(strPath, std::ios::binary);
    file.write(static_cast<const char *>(pData), dwLength);
    if (!file) {
        return 0;
    }
    std::snprintf(szPathOut, NET_USS_PATH_OUT_SIZE, "%s", strPath.c_str());
    return 1;
}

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

// One request; answers the seconds taken, or -1 when it failed.
double Transfer(const std::string &strUrl, const char *szMethod, const std::string *pBody, std::string *pAnswer)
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
    }
    const auto start = std::chrono::steady_clock::now();
    const CURLcode eCode = curl_easy_perform(pCurl);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long lStatus = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &lStatus);
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);
    return eCode == CURLE_OK && lStatus >= 200 && lStatus < 300 ? dSeconds : -1.0;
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

void Report(const char *szWhat, double dOurs, double dNginx)
{
    if (dNginx > 0) {
        std::printf("%-28s ours %9.4f s   nginx %9.4f s   ratio ours/nginx %6.2f\n", szWhat, dOurs, dNginx,
                    dOurs / dNginx);
    } else {
        std::printf("%-28s ours %9.4f s   nginx        n/a\n", szWhat, dOurs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string strNginx = argc > 1 ? argv[1] : "nginx";
    const int iRounds = argc > 2 ? std::atoi(argv[2]) : 200;
    char szTemplate[] = "/tmp/uss_bench_XXXXXX";
    g_strFolder = mkdtemp(szTemplate);
    const std::string strMake = "mkdir -p '" + g_strFolder + "/uss' '" + g_strFolder + "/nginx' '" + g_strFolder +
        "/nginx-body' '" + g_strFolder + "/logs'";
    if (std::system(strMake.c_str()) != 0) {
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::string strBig(100u * 1024 * 1024, '\0');
    for (size_t i = 0; i < strBig.size(); ++i) {
        strBig[i] = static_cast<char>((i * 2654435761u) >> 24);
    }
    const std::string strSmall = strBig.substr(0, 10 * 1024);

    const std::string strFolder = g_strFolder + "/";
    NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strFolder.c_str()));
    NET_USS_LISTEN_PARAM struListen{};
    std::strcpy(struListen.szAddress, "127.0.0.1");
    struListen.fnStorageCb = &StoreFile;
    int32_t lListen = -1;
    if (NET_USS_Init() == 0 || (lListen = NET_USS_StartListen(&struListen)) < 0) {
        std::fprintf(stderr, "storage server failed to start (error %u)\n", NET_USS_GetLastError());
        return 1;
    }
    const std::string strOurs = "http://127.0.0.1:" + std::to_string(NET_USS_GetListenPort(lListen));

    const std::string strBigBody = "filename=big.bin&code=1\r\n" + strBig;
    const std::string strSmallBody = "filename=small.bin&code=1\r\n" + strSmall;
    std::string strUrl;
    const double dOurUpBig = Transfer(strOurs + "/sdk.post", "POST", &strBigBody, &strUrl);
    const double dOurDown = Transfer(strOurs + strUrl, "GET", nullptr, nullptr);
    double dOurUpSmall = 0;
    for (int i = 0; i < iRounds; ++i) {
        std::string strIgnored;
        dOurUpSmall += Transfer(strOurs + "/sdk.post", "POST", &strSmallBody, &strIgnored);
    }

    double dNginxUpBig = -1;
    double dNginxDown = -1;
    double dNginxUpSmall = -1;
    const uint16_t wNginxPort = FreePort();
    const pid_t pidNginx = StartNginx(strNginx, wNginxPort);
    if (pidNginx > 0 && WaitForPort(wNginxPort)) {
        const std::string strNginxUrl = "http://127.0.0.1:" + std::to_string(wNginxPort);
        dNginxUpBig = Transfer(strNginxUrl + "/big.bin", "PUT", &strBig, nullptr);
        dNginxDown = Transfer(strNginxUrl + "/big.bin", "GET", nullptr, nullptr);
        dNginxUpSmall = 0;
        for (int i = 0; i < iRounds; ++i) {
            dNginxUpSmall += Transfer(strNginxUrl + "/small" + std::to_string(i) + ".bin", "PUT", &strSmall, nullptr);
        }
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
    const std::string strSmallLabel = "upload 10 KB x " + std::to_string(iRounds);
    Report(strSmallLabel.c_str(), dOurUpSmall, dNginxUpSmall);

    NET_USS_StopListen(lListen);
    NET_USS_Fini();
    const std::string strClean = "rm -rf '" + g_strFolder + "'";
    if (std::system(strClean.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", g_strFolder.c_str());
    }
    curl_global_cleanup();
    return dOurDown > 0 && dOurUpBig > 0 ? 0 : 1;
}

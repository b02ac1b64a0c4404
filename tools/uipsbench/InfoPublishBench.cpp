// Streams one material (default 1 GiB) from an information-publish listener to
// a terminal on loopback, then copies the same file over a plain TCP socket,
// and prints both rates and their ratio. Not run by ctest.
//   uips_bench [MiB] [large|small] [sleep|poll]
//     large|small: pieces of 36860 bytes, or of 1448 with the network-environment
//                  setting;
//     sleep|poll:  the terminal sleeps in each read until data arrives (the
//                  default), or tries its socket for 50 us first, as the
//                  server's sender does. The protocol makes the terminal wait
//                  for every piece and length, so on a machine whose idle
//                  processors are slow to wake the sleeping terminal's wake-ups
//                  dominate; the polling terminal shows the server's own cost.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include <Uplinqstore/UplinqInfoPublish.h>

namespace {

NET_UIPS_FILE_ENTRY g_entry{};

int Callback(int, uint32_t dwType, void*, uint32_t, void* pOut, uint32_t, void*)
{
    if (dwType == NET_UIPS_CB_PUBLISH) {
        auto* pDesc = static_cast<NET_UIPS_PUBLISH_DESC*>(pOut);
        pDesc->wCount = 1;
        pDesc->pEntries = &g_entry;
    }
    return 1;
}

int Connect(int iPort)
{
    const int iSock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(iPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(iSock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(iSock);
        return -1;
    }
    int iOne = 1;
    setsockopt(iSock, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
    timeval tv{10, 0};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    return iSock;
}

bool g_bPollingTerminal = false;

// One read; the polling terminal tries the socket for 50 us before it sleeps.
ssize_t Receive(int iSock, char* pBuf, size_t n)
{
    if (g_bPollingTerminal) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        do {
            const ssize_t r = recv(iSock, pBuf, n, MSG_DONTWAIT);
            if (r >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                return r;
            }
        } while (std::chrono::steady_clock::now() < tEnd);
    }
    return recv(iSock, pBuf, n, 0);
}

bool ReadN(int iSock, char* pBuf, size_t n)
{
    for (size_t nDone = 0; nDone < n;) {
        const ssize_t r = Receive(iSock, pBuf + nDone, n - nDone);
        if (r <= 0) {
            return false;
        }
        nDone += static_cast<size_t>(r);
    }
    return true;
}

void PutWord(char* p, uint32_t v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

uint32_t Word(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// Round trips of the terminal: from its answer to the server's next message, in microseconds.
std::vector<double> g_vecRoundTrips;

double Micros(std::chrono::steady_clock::time_point t0, std::chrono::steady_clock::time_point t1)
{
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// The terminal side of a program publish with one material; the material bytes received.
uint64_t RunTerminal(int iPort)
{
    const int iSock = Connect(iPort);
    if (iSock < 0) {
        return 0;
    }
    char req[96] = {};
    PutWord(req + 12, 717401);
    PutWord(req + 32, 2);
    send(iSock, req, sizeof(req), MSG_NOSIGNAL);
    char head[56];
    if (!ReadN(iSock, head, 24 + 32)) {
        close(iSock);
        return 0;
    }
    char resume[32] = {};
    PutWord(resume + 4, 1);
    send(iSock, resume, sizeof(resume), MSG_NOSIGNAL);
    char ok[8];
    PutWord(ok, 8);
    PutWord(ok + 4, 1);
    std::vector<char> buf(1 << 20);
    uint64_t qwGot = 0;
    g_vecRoundTrips.clear();
    auto tAnswered = std::chrono::steady_clock::now();
    for (;;) {
        char len[4];
        if (!ReadN(iSock, len, 4)) {
            break;
        }
        g_vecRoundTrips.push_back(Micros(tAnswered, std::chrono::steady_clock::now()));
        const uint32_t dwLen = Word(len);
        if (dwLen == 5) {
            // The end header starts with kind 5 (no material piece is 5 bytes here).
            char rest[28];
            ReadN(iSock, rest, sizeof(rest));
            break;
        }
        send(iSock, ok, sizeof(ok), MSG_NOSIGNAL);
        tAnswered = std::chrono::steady_clock::now();
        // The first byte of the piece ends this round trip.
        if (dwLen > buf.size() || !ReadN(iSock, buf.data(), 1)) {
            break;
        }
        g_vecRoundTrips.push_back(Micros(tAnswered, std::chrono::steady_clock::now()));
        if (!ReadN(iSock, buf.data() + 1, dwLen - 1)) {
            break;
        }
        qwGot += dwLen;
        send(iSock, ok, sizeof(ok), MSG_NOSIGNAL);
        tAnswered = std::chrono::steady_clock::now();
    }
    close(iSock);
    return qwGot;
}

uint64_t PlainCopy(const char* szPath, uint64_t qwSize)
{
    const int iListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(iListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    listen(iListen, 1);
    socklen_t len = sizeof(addr);
    getsockname(iListen, reinterpret_cast<sockaddr*>(&addr), &len);
    std::thread sender([&] {
        const int iConn = accept(iListen, nullptr, nullptr);
        const int iFile = open(szPath, O_RDONLY);
        std::vector<char> buf(0x9000 - 4);
        ssize_t r;
        while ((r = read(iFile, buf.data(), buf.size())) > 0) {
            if (send(iConn, buf.data(), static_cast<size_t>(r), MSG_NOSIGNAL) != r) {
                break;
            }
        }
        close(iFile);
        close(iConn);
    });
    const int iSock = Connect(ntohs(addr.sin_port));
    std::vector<char> buf(1 << 20);
    uint64_t qwGot = 0;
    ssize_t r;
    while (qwGot < qwSize && (r = recv(iSock, buf.data(), buf.size(), 0)) > 0) {
        qwGot += static_cast<uint64_t>(r);
    }
    sender.join();
    close(iSock);
    close(iListen);
    return qwGot;
}

// Writes the material (real bytes, no holes) and reads it once, so that both
// transfers read it from the page cache.
bool FillAndWarm(int iFd, uint64_t qwSize)
{
    std::vector<char> buf(1 << 20);
    for (size_t i = 0; i < buf.size(); ++i) {
        buf[i] = char(i * 131 + 7);
    }
    for (uint64_t qwDone = 0; qwDone < qwSize; qwDone += buf.size()) {
        const size_t nLen = static_cast<size_t>(std::min<uint64_t>(buf.size(), qwSize - qwDone));
        if (write(iFd, buf.data(), nLen) != static_cast<ssize_t>(nLen)) {
            return false;
        }
    }
    for (uint64_t qwDone = 0; qwDone < qwSize; qwDone += buf.size()) {
        if (pread(iFd, buf.data(), buf.size(), static_cast<off_t>(qwDone)) <= 0) {
            return false;
        }
    }
    return true;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t qwMiB = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
    const uint64_t qwSize = qwMiB << 20;
    if (qwSize == 0 || qwSize > 0xFFFFFFFFull) {
        std::fprintf(stderr, "size must be 1..4095 MiB\n");
        return 2;
    }
    const bool bSmallPieces = argc > 2 && std::strcmp(argv[2], "small") == 0;
    g_bPollingTerminal = argc > 3 && std::strcmp(argv[3], "poll") == 0;
    char szPath[] = "/tmp/uips_benchXXXXXX";
    const int iFd = mkstemp(szPath);
    if (iFd < 0 || !FillAndWarm(iFd, qwSize)) {
        std::fprintf(stderr, "cannot create the material file\n");
        unlink(szPath);
        return 1;
    }
    close(iFd);
    g_entry.dwKind = 4;
    g_entry.dwId = 1;
    g_entry.dwLength = static_cast<uint32_t>(qwSize);
    std::snprintf(g_entry.szPath, sizeof(g_entry.szPath), "%s", szPath);

    NET_UIPS_Init();
    CoreBase_SetNetworkEnvironment(bSmallPieces ? 1 : 0);
    NET_UIPS_LISTEN_PARAM param{};
    std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
    param.fnCallback = &Callback;
    const int iHandle = NET_UIPS_InfoPublishListen(&param);
    if (iHandle < 0) {
        std::fprintf(stderr, "listen failed: %u\n", NET_UIPS_GetLastError());
        unlink(szPath);
        return 1;
    }
    auto t0 = std::chrono::steady_clock::now();
    const uint64_t qwPublished = RunTerminal(NET_UIPS_GetListenPort(iHandle));
    const double dPublish = Seconds(t0);
    NET_UIPS_StopInfoPublisListen(iHandle);
    NET_UIPS_Fini();

    t0 = std::chrono::steady_clock::now();
    const uint64_t qwCopied = PlainCopy(szPath, qwSize);
    const double dPlain = Seconds(t0);
    unlink(szPath);

    const double dPubRate = static_cast<double>(qwPublished) / (1 << 20) / dPublish;
    const double dPlainRate = static_cast<double>(qwCopied) / (1 << 20) / dPlain;
    std::printf("publish: %llu bytes in %.3f s (%.1f MiB/s)\n", static_cast<unsigned long long>(qwPublished), dPublish,
                dPubRate);
    std::printf("plain TCP: %llu bytes in %.3f s (%.1f MiB/s)\n", static_cast<unsigned long long>(qwCopied), dPlain,
                dPlainRate);
    std::printf("terminal: %s\n", g_bPollingTerminal ? "polls 50 us before it sleeps" : "sleeps until data arrives");
    std::printf("ratio publish/plain: %.3f\n", dPlainRate > 0 ? dPubRate / dPlainRate : 0.0);
    if (!g_vecRoundTrips.empty()) {
        std::sort(g_vecRoundTrips.begin(), g_vecRoundTrips.end());
        const auto at = [](double dShare) {
            return g_vecRoundTrips[size_t(dShare * double(g_vecRoundTrips.size() - 1))];
        };
        std::printf("round trips: %zu, median %.1f us, 90th percentile %.1f us, 99th percentile %.1f us\n",
                    g_vecRoundTrips.size(), at(0.5), at(0.9), at(0.99));
    }
    return qwPublished == qwSize && qwCopied == qwSize ? 0 : 1;
}

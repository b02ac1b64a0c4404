// Measures the TCP server link on loopback: echo throughput through
// CoreBase_ServerLinkSendData, and the rate of connect-and-close cycles the
// link accepts and serves to their close event. Prints the numbers.
//
//   uplinqstore_bench [megabytes per client] [clients] [connections]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <Uplinqstore/ComInterfaceCoreBase.h>

namespace {

// Shared by main and the link's callback, which gets its address through pUserData, so it has to
// outlive the link. main fills iHandle before it starts a client.
struct Counters
{
    int iHandle = -1;
    std::atomic<long> lCloses{0};
    std::mutex lock;
    std::condition_variable cv;
};

// The link's callback: data (dwEvent 1) goes back on the socket it came from, and a close (dwEvent
// 2) is counted and wakes main. The send's result is dropped, so a failed echo shows only as
// missing bytes in EchoClient.
int Echo(void* pUser, SERVER_LINK_DATA* pData)
{
    auto* p = static_cast<Counters*>(pUser);
    if (pData->dwEvent == 1 && pData->dwLength > 0) {
        INTER_LINK_MSG msg{};
        msg.pData = pData->pData;
        msg.dwDataLen = pData->dwLength;
        msg.iSocket = pData->iSocket;
        CoreBase_ServerLinkSendData(p->iHandle, &msg);
    } else if (pData->dwEvent == 2) {
        ++p->lCloses;
        p->cv.notify_all();
    }
    return 1;
}

int Connect(int iPort)
{
    const int iSock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(iPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(iSock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(iSock);
        return -1;
    }
    return iSock;
}

// Sends uBytes in 16 KiB pieces while a reader takes the echo back; true when all came back.
bool EchoClient(int iPort, size_t uBytes)
{
    const int iSock = Connect(iPort);
    if (iSock < 0) {
        return false;
    }
    timeval tv{10, 0};
    // Bounds each recv to 10 s, so that the reader gives up and the join below returns when echoes
    // stop coming.
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    bool bAllBack = false;
    // Reading has to run beside the sending: with the echo left unread, the socket buffers could
    // fill and stall both directions. bAllBack needs no atomic, as it is read after the join.
    std::thread reader([&] {
        std::vector<char> buf(65536);
        size_t uGot = 0;
        while (uGot < uBytes) {
            const ssize_t r = recv(iSock, buf.data(), buf.size(), 0);
            if (r <= 0) {
                break;
            }
            uGot += static_cast<size_t>(r);
        }
        bAllBack = uGot == uBytes;
    });
    std::vector<char> piece(16384, 'x');
    for (size_t uSent = 0; uSent < uBytes;) {
        // After a short send the next one starts at the front of piece again, which changes
        // nothing: its bytes are all 'x', and the reader only counts.
        const ssize_t s = send(iSock, piece.data(), std::min(piece.size(), uBytes - uSent), MSG_NOSIGNAL);
        if (s <= 0) {
            break;
        }
        uSent += static_cast<size_t>(s);
    }
    reader.join();
    close(iSock);
    return bAllBack;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const size_t uMegabytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 64;
    const int iClients = argc > 2 ? std::atoi(argv[2]) : 4;
    const long lConnections = argc > 3 ? std::atol(argv[3]) : 5000;
    if (CoreBase_Init() != 1) {
        std::fprintf(stderr, "CoreBase_Init failed: %u\n", CoreBase_GetLastError());
        return 1;
    }
    Counters counters;
    SERVER_LINK_PARAM param{};
    param.szListenAddr = "127.0.0.1";
    param.fnCallback = &Echo;
    param.pUserData = &counters;
    counters.iHandle = CoreBase_CreateServerLink(&param);
    if (counters.iHandle < 0) {
        std::fprintf(stderr, "CoreBase_CreateServerLink failed: %u\n", CoreBase_GetLastError());
        CoreBase_Fini();
        return 1;
    }
    const int iPort = CoreBase_GetServerLinkPort(counters.iHandle);

    auto start = std::chrono::steady_clock::now();
    std::atomic<int> iFailed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < iClients; ++i) {
        clients.emplace_back([&] {
            if (!EchoClient(iPort, uMegabytes << 20)) {
                ++iFailed;
            }
        });
    }
    for (std::thread& t : clients) {
        t.join();
    }
    const double dEcho = Seconds(start);
    // Counts each byte once though it travels both ways: 4 clients x 64 MiB make 256 MiB, which in
    // 2 s prints 128.0 MiB/s.
    const double dMegabytes = static_cast<double>(uMegabytes) * iClients;
    std::printf("echo: %d clients x %zu MiB in %.3f s = %.1f MiB/s each way%s\n", iClients, uMegabytes, dEcho,
                dMegabytes / dEcho, iFailed != 0 ? " (some clients failed)" : "");

    {
        std::unique_lock<std::mutex> lock(counters.lock);
        // Lets the echo clients' closes arrive before lBase is taken, so that they do not count as
        // connections below; gives up after 10 s.
        counters.cv.wait_for(lock, std::chrono::seconds(10), [&] { return counters.lCloses >= iClients; });
    }
    const long lBase = counters.lCloses;
    start = std::chrono::steady_clock::now();
    for (long i = 0; i < lConnections; ++i) {
        const int iSock = Connect(iPort);
        if (iSock >= 0) {
            close(iSock);
        }
    }
    {
        std::unique_lock<std::mutex> lock(counters.lock);
        // A connect can succeed before the link accepts it, so the time runs on to the last close
        // event. With lBase 4 and 5000 connections this waits for lCloses to reach 5004; a failed
        // connect brings no close, and the wait then lasts its full 60 s.
        counters.cv.wait_for(lock, std::chrono::seconds(60), [&] { return counters.lCloses - lBase >= lConnections; });
    }
    const double dConnect = Seconds(start);
    std::printf("connections: %ld served to their close in %.3f s = %.0f per second\n", counters.lCloses - lBase,
                dConnect, static_cast<double>(counters.lCloses - lBase) / dConnect);

    // Ends the link while counters, which its callback uses, still exists.
    CoreBase_DestroyServerLink(counters.iHandle);
    CoreBase_Fini();
    return 0;
}

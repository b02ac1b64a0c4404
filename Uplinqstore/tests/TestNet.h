// Loopback helpers of the network tests: raw sockets and a waitable event log.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include <WaitUntil.h>

namespace nettest {

// To 127.0.0.1, from the loopback source address when one is given.
inline int ConnectLoopback(int iPort, const char *szSource = nullptr)
{
    const int iSock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (szSource != nullptr &&
        (inet_pton(AF_INET, szSource, &addr.sin_addr) != 1 ||
         bind(iSock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)) {
        close(iSock);
        return -1;
    }
    addr.sin_port = htons(static_cast<uint16_t>(iPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(iSock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        close(iSock);
        return -1;
    }
    return iSock;
}

// A listening loopback socket on a port the system picks.
inline int ListenLoopback(int iType, int *pPort)
{
    const int iSock = socket(AF_INET, iType | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(iSock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    if (iType == SOCK_STREAM) {
        listen(iSock, 64);
    }
    socklen_t len = sizeof(addr);
    getsockname(iSock, reinterpret_cast<sockaddr *>(&addr), &len);
    *pPort = ntohs(addr.sin_port);
    return iSock;
}

// Reads exactly n bytes with a time-out; the bytes read.
inline std::string ReadExactly(int iSock, size_t n, int iTimeoutMs = vlmtest::kHangBoundMs)
{
    timeval tv{iTimeoutMs / 1000, (iTimeoutMs % 1000) * 1000};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    std::string out;
    char buf[4096];
    while (out.size() < n) {
        const ssize_t r = recv(iSock, buf, std::min(sizeof(buf), n - out.size()), 0);
        if (r <= 0) {
            break;
        }
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

// Waits until a predicate over shared state holds (or the time-out passes).
class Waiter
{
public:
    template<typename F>
    void Update(F f)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            f();
        }
        m_cv.notify_all();
    }
    bool WaitFor(const std::function<bool()> &pred, int iTimeoutMs = vlmtest::kHangBoundMs)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cv.wait_for(lock, std::chrono::milliseconds(iTimeoutMs), pred);
    }
    std::mutex &Lock() { return m_lock; }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
};

} // namespace nettest

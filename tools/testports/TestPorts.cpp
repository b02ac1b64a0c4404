#include "TestPorts.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

namespace vlmtest {

namespace {

constexpr int kFirstPort = 20000;
// Where Linux starts handing out ports for port 0 (net.ipv4.ip_local_port_range).
constexpr int kEndPort = 32768;
// The distance between the places where two processes start their search.
constexpr int kStride = 16;

// Whether no socket holds the port on any address: a bind to the
// any-address then succeeds (nothing listens; the socket is closed at once).
bool isFree(int nPort)
{
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bBound = ::bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(nSocket);
    return bBound;
}

} // namespace

int freeLoopbackPort()
{
    static std::mutex s_mutex;
    static int s_nNext = -1; // offset from kFirstPort of the next port to try
    std::lock_guard<std::mutex> lock(s_mutex);
    constexpr int kSpan = kEndPort - kFirstPort;
    if (s_nNext < 0)
        s_nNext = static_cast<int>(::getpid() % (kSpan / kStride)) * kStride;
    for (int i = 0; i < kSpan; ++i) {
        const int nPort = kFirstPort + s_nNext;
        s_nNext = (s_nNext + 1) % kSpan;
        if (isFree(nPort))
            return nPort;
    }
    return 0;
}

} // namespace vlmtest

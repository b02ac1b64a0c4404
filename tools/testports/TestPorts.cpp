#include "TestPorts.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>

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

// The user's folder of port reservations; empty when it cannot be had (a
// name there that is not the user's own folder is never followed).
const std::string& reservationFolder()
{
    static const std::string s_strFolder = [] {
        const std::string strFolder = "/tmp/vlmtest-ports-" + std::to_string(::getuid());
        ::mkdir(strFolder.c_str(), 0700);
        struct stat status
        { };
        if (::lstat(strFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            return std::string();
        return strFolder;
    }();
    return s_strFolder;
}

// Reserves the port for this process's life: false when another living
// process holds it. The lock ends with the process; its descriptor stays
// open until then (and is not handed to programs the process starts).
bool reserve(int nPort)
{
    const std::string& strFolder = reservationFolder();
    if (strFolder.empty())
        return true; // no reservations: the search places alone keep processes apart
    const std::string strPath = strFolder + "/" + std::to_string(nPort);
    const int nFile = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (nFile < 0)
        return false;
    if (::flock(nFile, LOCK_EX | LOCK_NB) != 0) {
        ::close(nFile);
        return false;
    }
    return true;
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
        if (isFree(nPort) && reserve(nPort))
            return nPort;
    }
    return 0;
}

} // namespace vlmtest

// A TCP port a LAN neighbour listens on in the panel's LAN tests, to see
// whether a login reached it. Test thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace fleetdecktest {

// A TCP port that a neighbour listens on for the logins that reach it.
class CLoginPort
{
public:
    ~CLoginPort()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    bool listen(const char* szIp, uint16_t nPort)
    {
        m_nFd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int nOn = 1;
        ::setsockopt(m_nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(nPort);
        ::inet_pton(AF_INET, szIp, &address.sin_addr);
        return m_nFd >= 0 && ::bind(m_nFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_nFd, 8) == 0;
    }
    // A connection is waiting to be accepted.
    bool connected() const
    {
        pollfd entry{m_nFd, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }

private:
    int m_nFd = -1;
};

} // namespace fleetdecktest

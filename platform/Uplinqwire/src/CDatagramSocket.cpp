/*
 * Wraps one IPv4 UDP socket: binding, multicast membership, sending, and receiving with a timeout.
 * open() must succeed before the other calls are of use, and the object owns the descriptor until
 * close() or destruction. Endpoints hold the address in network byte order but the port in host
 * order, so the port is converted wherever it crosses into or out of a sockaddr_in. Failures come
 * back as false, with a text where the caller passes a string for it.
 */
#include <Uplinqwire/CDatagramSocket.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace uplinqwire {

namespace {

// Larger than any UDP payload over IPv4, so a received datagram is not cut short.
constexpr size_t kMaxDatagram = 65536;

sockaddr_in toAddress(const SEndpoint& endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.nAddress;
    address.sin_port = htons(endpoint.nPort);
    return address;
}

} // namespace

std::string SEndpoint::ip() const
{
    in_addr address{};
    address.s_addr = nAddress;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

std::string SEndpoint::text() const
{
    return ip() + ":" + std::to_string(nPort);
}

bool parseIpv4(const std::string& strIp, uint32_t& nAddress)
{
    in_addr address{};
    // inet_pton gives 1 only for a full dotted address; host names and short forms are refused and
    // nAddress stays untouched.
    if (inet_pton(AF_INET, strIp.c_str(), &address) != 1)
        return false;
    nAddress = address.s_addr;
    return true;
}

CDatagramSocket::~CDatagramSocket()
{
    close();
}

bool CDatagramSocket::open(const std::string& strIp, uint16_t nPort, bool bShared, std::string& strError)
{
    // Drops an earlier socket first, so opening again does not leak its descriptor.
    close();
    SEndpoint endpoint;
    endpoint.nPort = nPort;
    if (!parseIpv4(strIp, endpoint.nAddress)) {
        strError = "not an IPv4 address: " + strIp;
        return false;
    }
    m_nFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int nOn = 1;
    // SO_REUSEADDR has to be set before bind to count; it lets several sockets share one port, as
    // multicast listeners on the same host need.
    if (m_nFd >= 0 && bShared)
        ::setsockopt(m_nFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    const sockaddr_in address = toAddress(endpoint);
    if (m_nFd < 0 || ::bind(m_nFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // The text is built before close(), which could overwrite errno.
        strError = "cannot bind " + endpoint.text() + ": " + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void CDatagramSocket::close()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
    // The -1 makes a second close() harmless, so the destructor may follow an explicit call.
    m_nFd = -1;
}

bool CDatagramSocket::joinGroup(const std::string& strGroup, const std::string& strInterface, std::string& strError)
{
    ip_mreq request{};
    uint32_t nGroup = 0;
    uint32_t nInterface = 0;
    if (!parseIpv4(strGroup, nGroup) || !parseIpv4(strInterface, nInterface)) {
        strError = "bad group or interface address";
        return false;
    }
    request.imr_multiaddr.s_addr = nGroup;
    request.imr_interface.s_addr = nInterface;
    if (::setsockopt(m_nFd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)) != 0) {
        strError = "cannot join " + strGroup + " on " + strInterface + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CDatagramSocket::setMulticastInterface(const std::string& strInterface)
{
    in_addr address{};
    if (!parseIpv4(strInterface, address.s_addr))
        return false;
    // Loopback lets group members on this same host hear what this socket sends.
    const unsigned char nLoop = 1;
    ::setsockopt(m_nFd, IPPROTO_IP, IP_MULTICAST_LOOP, &nLoop, sizeof(nLoop));
    return ::setsockopt(m_nFd, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof(address)) == 0;
}

int CDatagramSocket::setReceiveBuffer(int nBytes)
{
    // The forcing form passes the system's cap where the caller may raise it.
    if (::setsockopt(m_nFd, SOL_SOCKET, SO_RCVBUFFORCE, &nBytes, sizeof(nBytes)) != 0)
        ::setsockopt(m_nFd, SOL_SOCKET, SO_RCVBUF, &nBytes, sizeof(nBytes));
    int nGranted = 0;
    socklen_t nLength = sizeof(nGranted);
    ::getsockopt(m_nFd, SOL_SOCKET, SO_RCVBUF, &nGranted, &nLength);
    // Linux reports twice the size that was set, to count its own bookkeeping, so a granted
    // request for 100000 reads back as 200000.
    return nGranted;
}

bool CDatagramSocket::connectTo(const SEndpoint& peer)
{
    const sockaddr_in address = toAddress(peer);
    // Sends nothing on UDP: it fixes the peer that send() uses and makes the kernel drop datagrams
    // from other addresses.
    return ::connect(m_nFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool CDatagramSocket::sendTo(const SEndpoint& peer, const std::vector<uint8_t>& data)
{
    const sockaddr_in address = toAddress(peer);
    return ::sendto(m_nFd, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                    sizeof(address)) == static_cast<ssize_t>(data.size());
}

bool CDatagramSocket::send(const std::vector<uint8_t>& data)
{
    return ::send(m_nFd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

bool CDatagramSocket::receive(std::vector<uint8_t>& data, SEndpoint& from, int nTimeoutMs)
{
    if (m_nFd < 0)
        return false;
    pollfd item{m_nFd, POLLIN, 0};
    // A timeout and a poll error, an interrupting signal included, both end as false; a negative
    // nTimeoutMs waits without limit.
    if (::poll(&item, 1, nTimeoutMs) <= 0)
        return false;
    // Grown to full size for the read and cut to the real length afterwards, so data is meaningful
    // only when the result is true.
    data.resize(kMaxDatagram);
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    // MSG_DONTWAIT matters because Linux may report a datagram as readable and then discard it for
    // a bad checksum; a blocking read would then outlast the timeout.
    const ssize_t nRead =
        ::recvfrom(m_nFd, data.data(), data.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &nLength);
    if (nRead < 0)
        return false;
    // An empty datagram is valid: it returns true with data empty.
    data.resize(static_cast<size_t>(nRead));
    from.nAddress = address.sin_addr.s_addr;
    from.nPort = ntohs(address.sin_port);
    return true;
}

SEndpoint CDatagramSocket::local() const
{
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    SEndpoint endpoint;
    // After binding to port 0 this gives the port the kernel picked. A closed socket gives a
    // default endpoint.
    if (m_nFd >= 0 && ::getsockname(m_nFd, reinterpret_cast<sockaddr*>(&address), &nLength) == 0) {
        endpoint.nAddress = address.sin_addr.s_addr;
        endpoint.nPort = ntohs(address.sin_port);
    }
    return endpoint;
}

} // namespace uplinqwire

// One IPv4 UDP socket of the LAN discovery protocol: bind, multicast group
// membership and sending interface, one datagram per send and receive.
// Owned by one side; send and receive may run on different threads.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

namespace uplinqwire {

struct SEndpoint
{
    uint32_t nAddress = 0; // network order
    uint16_t nPort = 0;    // host order

    std::string text() const; // "a.b.c.d:port"
    std::string ip() const;
    bool operator==(const SEndpoint& other) const { return nAddress == other.nAddress && nPort == other.nPort; }
    bool operator<(const SEndpoint& other) const
    {
        return nAddress != other.nAddress ? nAddress < other.nAddress : nPort < other.nPort;
    }
};

// Reads a dotted IPv4 address; false when it is not one.
bool parseIpv4(const std::string& strIp, uint32_t& nAddress);

class CDatagramSocket
{
public:
    CDatagramSocket() = default;
    ~CDatagramSocket();
    CDatagramSocket(const CDatagramSocket&) = delete;
    CDatagramSocket& operator=(const CDatagramSocket&) = delete;

    // Opens and binds; bShared lets several sockets bind one group port.
    bool open(const std::string& strIp, uint16_t nPort, bool bShared, std::string& strError);
    void close();
    bool joinGroup(const std::string& strGroup, const std::string& strInterface, std::string& strError);
    bool setMulticastInterface(const std::string& strInterface);
    // Asks for a receive buffer of nBytes (the kernel may give less); the size granted.
    int setReceiveBuffer(int nBytes);
    bool connectTo(const SEndpoint& peer);
    bool sendTo(const SEndpoint& peer, const std::vector<uint8_t>& data);
    bool send(const std::vector<uint8_t>& data); // to the connected peer
    // Waits up to nTimeoutMs (0: no wait) for one datagram; false when none came.
    bool receive(std::vector<uint8_t>& data, SEndpoint& from, int nTimeoutMs);
    int fd() const { return m_nFd; }
    SEndpoint local() const;

private:
    int m_nFd = -1;
};

} // namespace uplinqwire

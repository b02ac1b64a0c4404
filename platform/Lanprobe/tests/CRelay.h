// A host between the client and a terminal: it announces the terminal's
// serial from its own address, passes every exchange datagram on to the
// terminal and the terminal's answers back (dropping some on the way when
// a test asks, as a lossy link would, or holding them back until the test
// lets them go, as a slow one would), and keeps what each exchange showed
// it (CapturedExchange.h). Its own thread passes them on.
#pragma once

#include "CapturedExchange.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lanprobetest {

class CRelay
{
public:
    ~CRelay() { stop(); }

    // On strIp (any free port), passing exchanges to the terminal's endpoint.
    bool start(const std::string& strIp, const uplinqwire::SEndpoint& terminal, std::string& strError);
    void stop();
    void announce(const uplinqwire::SEndpoint& library, const uplinqwire::SPresence& presence);
    // Before start(): the first nCount datagrams of the type (either way) are lost.
    void dropFirst(uplinqwire::EFrameType eType, int nCount) { m_mapDrops[eType] = nCount; }
    // Any time: the terminal's datagrams of the type wait in the relay until release().
    void hold(uplinqwire::EFrameType eType);
    // Passes on what was held, in order, and holds nothing more.
    void release();
    // Any time: the terminal's datagrams waiting in the relay.
    size_t held() const;

    uplinqwire::SEndpoint local() const { return m_socket.local(); }
    // Any time: every exchange passed on, in order.
    std::vector<SCapturedExchange> contacts() const;
    // Any time: the datagrams of the type the terminal sent through it.
    size_t fromTerminal(uplinqwire::EFrameType eType) const;

private:
    void run();
    void capture(const uplinqwire::SFrame& frame, bool bFromTerminal);

    uplinqwire::CDatagramSocket m_socket;
    uplinqwire::SEndpoint m_terminal;
    std::thread m_thread;
    std::atomic<bool> m_bStopping{false};
    std::map<uplinqwire::EFrameType, int> m_mapDrops;
    mutable std::mutex m_mutex;                             // everything below
    std::map<uint32_t, uplinqwire::SEndpoint> m_mapClients; // by sequence
    std::map<uint32_t, SCapturedExchange> m_mapContacts;    // by sequence
    std::vector<uint32_t> m_vecOrder;
    std::map<uplinqwire::EFrameType, size_t> m_mapFromTerminal;
    bool m_bHolding = false;
    uplinqwire::EFrameType m_eHeld = uplinqwire::EFrameType::SealedAnswer;
    std::vector<std::pair<uplinqwire::SEndpoint, uplinqwire::Bytes>> m_vecHeld; // to whom, what
};

} // namespace lanprobetest

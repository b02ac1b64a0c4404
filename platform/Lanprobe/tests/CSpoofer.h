// A neighbour that speaks for serials it does not own: it announces what a
// test asks, answers every KeyOffer and ClientProof it gets as a terminal
// would (its own key, a proof made with a guessed secret), opens and
// answers with success any request sealed under those keys (a first
// password, which needs no secret), and keeps every datagram. Its own
// thread answers; announce from the test thread.
#pragma once

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lanprobetest {

using uplinqwire::Bytes;
using uplinqwire::CDatagramSocket;
using uplinqwire::CExchangeKeyPair;
using uplinqwire::EFrameType;
using uplinqwire::SClientProof;
using uplinqwire::SEndpoint;
using uplinqwire::SExchangeKeys;
using uplinqwire::SKeyMessage;
using uplinqwire::SPresence;

class CSpoofer
{
public:
    ~CSpoofer() { stop(); }

    // On strIp, port nPort (0: any free one).
    bool start(const std::string& strIp, std::string& strError, uint16_t nPort = 0)
    {
        if (!m_socket.open(strIp, nPort, false, strError))
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        m_bStopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    void announce(const SEndpoint& library, const SPresence& presence)
    {
        m_socket.sendTo(library,
                        uplinqwire::encodeFrame(EFrameType::Presence, 0, uplinqwire::encodePresence(presence)));
    }

    // The Presence in a datagram whose source is another host's address and
    // port (a raw socket: the test's namespace allows it), as any host on the
    // LAN can send; false when it could not be sent.
    static bool announceAs(const SEndpoint& source, const SEndpoint& library, const SPresence& presence);

    SEndpoint local() const { return m_socket.local(); }
    // Any time: the sealed requests it got, and the serial and password of
    // each it opened.
    size_t sealedRequests() const { return m_nSealedRequests; }
    // Any time: the datagrams it received (exchanges sent to it).
    size_t received() const { return m_nReceived; }
    // Any time: the exchanges begun with it (a repeated first datagram begins none).
    size_t exchanges() const { return m_nExchanges; }
    std::vector<std::pair<std::string, std::string>> opened() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecOpened;
    }
    std::vector<std::string> openedPasswords() const
    {
        std::vector<std::string> passwords;
        for (const auto& entry : opened())
            passwords.push_back(entry.second);
        return passwords;
    }

    // After stop(): what it received and the exchanges it answered.
    std::vector<Bytes> captured() const { return m_vecCaptured; }
    struct SCapturedProof
    {
        SKeyMessage offer;
        SKeyMessage accept;
        SClientProof proof;
        std::shared_ptr<CExchangeKeyPair> pKeyPair;
        SExchangeKeys keys;
        Bytes answer; // its TerminalProof
    };
    std::vector<SCapturedProof> proofs() const { return m_vecProofs; }

private:
    void run();

    CDatagramSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bStopping{false};
    std::vector<Bytes> m_vecCaptured;
    std::vector<SCapturedProof> m_vecProofs;
    mutable std::mutex m_mutex; // m_vecOpened
    std::vector<std::pair<std::string, std::string>> m_vecOpened;
    std::atomic<size_t> m_nSealedRequests{0};
    std::atomic<size_t> m_nReceived{0};
    std::atomic<size_t> m_nExchanges{0};
};

} // namespace lanprobetest

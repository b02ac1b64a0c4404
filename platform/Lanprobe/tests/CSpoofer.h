// A neighbour that speaks for serials it does not own: it announces what a
// test asks, answers every exchange it gets in the terminal's place (by
// default with a CPace share on one guessed secret, the empty one where the
// operation has none, and its own tag), opens and answers with success any
// request sealed under a key it could make (a first password, which needs
// no secret, or a secret it guessed right), and keeps every datagram and
// what each exchange left it (CapturedExchange.h). Its own thread answers;
// announce from the test thread.
#pragma once

#include "CapturedExchange.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lanprobetest {

using uplinqwire::Bytes;
using uplinqwire::CDatagramSocket;
using uplinqwire::EFrameType;
using uplinqwire::SEndpoint;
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
    // Any time: the sealed requests it got, and the target and password of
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

    // Before start(): how it plays each exchange. With a seed it picks a
    // move (EShareMove, X25519 aside) and a guess from the list at random
    // for each; without, it commits to the first guess with its share.
    void play(unsigned nSeed, std::vector<std::string> guesses)
    {
        m_random.seed(nSeed);
        m_bRandom = true;
        m_guesses = std::move(guesses);
    }
    void play(EShareMove eMove, std::vector<std::string> guesses)
    {
        m_eMove = eMove;
        m_bRandom = false;
        m_guesses = std::move(guesses);
    }

    // After stop(): what it received.
    std::vector<Bytes> captured() const { return m_vecCaptured; }
    // Any time: every exchange begun with it, in order.
    std::vector<SCapturedExchange> contacts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<SCapturedExchange> all;
        for (uint32_t nSequence : m_vecOrder)
            all.push_back(m_mapContacts.at(nSequence));
        return all;
    }
    // Any time: the exchanges in which the client's tag came.
    std::vector<SCapturedExchange> proofs() const
    {
        std::vector<SCapturedExchange> withProof;
        for (const SCapturedExchange& contact : contacts()) {
            if (contact.bClientProof)
                withProof.push_back(contact);
        }
        return withProof;
    }

private:
    void run();
    // The KeyAccept of a new exchange, made by its move (under m_mutex).
    void accept(SCapturedExchange& contact);
    // The TerminalProof for the client's tag (under m_mutex).
    Bytes answerProof(SCapturedExchange& contact, uint32_t nSequence);
    // The key it seals under in the exchange, false when it has none.
    bool sealKey(const SCapturedExchange& contact, uplinqwire::Digest& key) const;
    void onSealedRequest(const uplinqwire::SFrame& frame, const SEndpoint& from);

    CDatagramSocket m_socket;
    std::thread m_thread;
    std::atomic<bool> m_bStopping{false};
    std::vector<Bytes> m_vecCaptured;
    std::mt19937 m_random;
    bool m_bRandom = false;
    EShareMove m_eMove = EShareMove::Guess;
    std::vector<std::string> m_guesses{"Guess#1"};
    mutable std::mutex m_mutex; // everything below
    std::vector<std::pair<std::string, std::string>> m_vecOpened;
    std::map<uint32_t, SCapturedExchange> m_mapContacts; // by sequence
    std::map<uint32_t, Bytes> m_mapProofAnswers;         // its TerminalProof, by sequence
    std::vector<uint32_t> m_vecOrder;
    std::atomic<size_t> m_nSealedRequests{0};
    std::atomic<size_t> m_nReceived{0};
    std::atomic<size_t> m_nExchanges{0};
};

} // namespace lanprobetest

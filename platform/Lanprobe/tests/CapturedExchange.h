// What a host in a terminal's place (or between the client and the
// terminal) keeps of one exchange, and every offline test a reader would
// try against it with a word list: the words it finds right. A peer without
// the secret may find at most the one guess its share committed to.
#pragma once

#include <Uplinqwire/Discovery.h>

#include <string>
#include <vector>

namespace lanprobetest {

// How a host in the terminal's place answers a KeyOffer.
enum class EShareMove
{
    Guess,   // a CPace share on one guessed secret (its own run kept)
    Neutral, // the neutral element, as if the client would take it
    Reflect, // the client's own share sent back
    X25519   // an X25519 public key, as the exchange before CPace had it
};

struct SCapturedExchange
{
    uint32_t nSequence = 0;
    uplinqwire::SKeyOffer offer;          // the client's first datagram
    bool bClientProof = false;            // the client's tag came
    uplinqwire::SClientProof clientProof; // (its tag and the device it names)
    size_t nSealed = 0;                   // sealed requests the client sent in it

    // In the terminal's place: what it answered and kept.
    EShareMove eMove = EShareMove::Guess;
    std::string strGuess;             // the secret its share committed to (empty where none is proven)
    uplinqwire::CpaceScalar scalar{}; // its scalar (Guess)
    uplinqwire::Bytes x25519Private;  // its private key (X25519)
    uplinqwire::SKeyAccept accept;    // its answer

    // Between the client and the terminal: what the terminal answered.
    bool bTerminalSeen = false;
    uplinqwire::SKeyAccept terminalAccept;
    uplinqwire::STerminalProof terminalProof;
};

// The words that any offline test finds right against the capture: the
// proof of the exchange before CPace (X25519, scrypt and HKDF; where the
// host held an X25519 key), the client's share compared with each word's
// generator, a fresh responder run per word on the captured share and tag,
// the host's own scalar with each word, and (relayed) a fresh initiator run
// per word on the terminal's share and tag. Words are secrets' bytes.
std::vector<std::string> wordsMatching(const SCapturedExchange& capture, const std::vector<std::string>& words);

// The associated data the client's tag is bound to (its ClientProof's device).
uplinqwire::Bytes clientAdOf(const SCapturedExchange& capture);

// The terminal's confirmation tag and the seal key of the capture's run as
// they are when its shared point is the neutral element: what a host that
// sent the neutral element could forge, were a client to take it.
uplinqwire::CpaceTag neutralTerminalTag(const SCapturedExchange& capture);
uplinqwire::Digest neutralSealKey(const SCapturedExchange& capture);

} // namespace lanprobetest

// CPace, the balanced password-authenticated key exchange, in its suite
// CPACE-RISTR255-SHA512 (ristretto255, SHA-512; libsodium's primitives).
// Both sides hold the same secret (a password, a file's bytes) and each sends
// one public share; a peer without the secret learns from a share nothing it
// can test a guess against, and from a confirmation tag at most whether the
// one guess it committed to with its own share was right.
//
// One CCpaceParty is one side of one run: it owns its secret scalar and
// wipes it when it ends. Not shared between threads; the free functions are
// pure and thread-safe.
#pragma once

#include <Uplinqwire/Messages.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace uplinqwire {

constexpr size_t kCpaceShareSize = 32; // an encoded ristretto255 element
constexpr size_t kCpaceScalarSize = 32;
constexpr size_t kCpaceIskSize = 64; // the intermediate session key
constexpr size_t kCpaceTagSize = 64; // a confirmation tag, HMAC-SHA-512

using CpaceShare = std::array<uint8_t, kCpaceShareSize>;
using CpaceScalar = std::array<uint8_t, kCpaceScalarSize>;
using CpaceIsk = std::array<uint8_t, kCpaceIskSize>;
using CpaceTag = std::array<uint8_t, kCpaceTagSize>;

// The encodings the exchange is built from: LEB128 length before the data,
// several such in a row, and the ordered concatenation ("oc", the larger
// string first).
Bytes cpacePrependLen(const Bytes& data);
Bytes cpaceLvCat(std::initializer_list<Bytes> parts);
Bytes cpaceOrderedCat(const Bytes& first, const Bytes& second);

// lv_cat(DSI, PRS, zero padding to fill SHA-512's first block, CI, sid).
Bytes cpaceGeneratorString(const Bytes& prs, const Bytes& ci, const Bytes& sid);
// The encoded generator for that secret, channel identifier and session id.
CpaceShare cpaceGenerator(const Bytes& prs, const Bytes& ci, const Bytes& sid);
// y times the encoded element X; false (and the result zeroed) when X is no
// valid encoding or the result is the neutral element.
bool cpaceScalarMultVfy(const CpaceScalar& y, const CpaceShare& x, CpaceShare& result);

// The transcripts: initiator first (lv_cat(Ya, ADa) | lv_cat(Yb, ADb)), or
// ordered when neither side speaks first.
Bytes cpaceTranscriptIr(const CpaceShare& ya, const Bytes& adA, const CpaceShare& yb, const Bytes& adB);
Bytes cpaceTranscriptOc(const CpaceShare& ya, const Bytes& adA, const CpaceShare& yb, const Bytes& adB);
// ISK = SHA-512(lv_cat(DSI | "_ISK", sid, K) | transcript).
CpaceIsk cpaceIsk(const Bytes& sid, const CpaceShare& k, const Bytes& transcript);

// One side of a run in the initiator-responder setting.
class CCpaceParty
{
public:
    enum class ERole
    {
        Initiator, // sends the first share
        Responder
    };

    // Derives the generator from the secret, draws a fresh scalar and
    // computes this side's share. ok() is false when no usable scalar or
    // generator could be made (the secret itself may be empty).
    CCpaceParty(ERole eRole, const uint8_t* pSecret, size_t nSecret, const Bytes& ci, const Bytes& sid,
                const Bytes& ownAd);
    // The same with a given scalar: for the published test vectors only.
    CCpaceParty(ERole eRole, const Bytes& prs, const Bytes& ci, const Bytes& sid, const Bytes& ownAd,
                const CpaceScalar& scalar);
    ~CCpaceParty();
    CCpaceParty(const CCpaceParty&) = delete;
    CCpaceParty& operator=(const CCpaceParty&) = delete;

    bool ok() const { return m_bOk; }
    const CpaceShare& share() const { return m_share; }

    // Takes the peer's share and associated data. False when the share is no
    // valid element, is this side's own share reflected, or the shared point
    // is the neutral element: the run must then end without anything more
    // being sent. Called once.
    bool receive(const CpaceShare& peerShare, const Bytes& peerAd);

    // After receive(): the intermediate session key, and the confirmation
    // tags (HMAC-SHA-512 under SHA-512("CPaceMac" | sid | ISK) over each
    // side's lv_cat(share, AD)). Each side sends its own tag and checks the
    // peer's with checkPeerTag before it sends anything else.
    const CpaceIsk& isk() const { return m_isk; }
    CpaceTag ownTag() const;
    bool checkPeerTag(const uint8_t* pTag, size_t nSize) const;
    // A key for the layer above: HMAC-SHA-256(ISK, label | context).
    std::array<uint8_t, 32> deriveKey(const char* pLabel, const Bytes& context) const;

private:
    void start(const uint8_t* pSecret, size_t nSecret, const Bytes& ci, const CpaceScalar* pScalar);
    CpaceTag tagOf(const CpaceShare& share, const Bytes& ad) const;

    ERole m_eRole;
    Bytes m_sid;
    Bytes m_ownAd;
    Bytes m_peerAd;
    CpaceScalar m_scalar{};
    CpaceShare m_share{};
    CpaceShare m_peerShare{};
    CpaceIsk m_isk{};
    std::array<uint8_t, 64> m_macKey{};
    bool m_bOk = false;
    bool m_bReceived = false; // receive() was called
    bool m_bKeyed = false;    // and took the peer's share
};

} // namespace uplinqwire

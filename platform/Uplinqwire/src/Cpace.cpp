/*
 * Runs a password-based key exchange (CPace) over the ristretto255 group with SHA-512. The free
 * functions build the length-prefixed strings, the generator derived from the password, the
 * transcript and the session key. CCpaceParty holds one side: its constructor makes the scalar and
 * own share, receive takes the peer's share and derives the keys, and then ownTag, checkPeerTag
 * and deriveKey can be used. Both sides need the same secret, channel string and session id, or
 * their keys differ.
 */
#include <Uplinqwire/Cpace.h>

#include <Uplinqwire/Auth.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace uplinqwire {

namespace {

const char kDsi[] = "CPaceRistretto255";
constexpr size_t kSha512BlockSize = 128;

// An exception leaves the once flag unset, so after a failed start the next call tries again.
void ensureSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot start");
    });
}

Bytes text(const char* pText)
{
    return Bytes(pText, pText + std::strlen(pText));
}

Bytes bytesOf(const CpaceShare& share)
{
    return Bytes(share.begin(), share.end());
}

void sha512(const Bytes& data, uint8_t* pOut)
{
    crypto_hash_sha512(pOut, data.data(), data.size());
}

} // namespace

// Puts the length in front, seven bits per byte with the lowest first, and the top bit set while
// more follow. A length of 200 becomes C8 01. The loop body runs at least once, so empty data
// still gives one zero byte.
Bytes cpacePrependLen(const Bytes& data)
{
    Bytes out;
    size_t nLength = data.size();
    do {
        const uint8_t low = nLength & 0x7f;
        nLength >>= 7;
        out.push_back(nLength ? uint8_t(low | 0x80) : low);
    } while (nLength);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes cpaceLvCat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        const Bytes one = cpacePrependLen(part);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

// Putting the larger string first gives both sides the same bytes, whichever of them is named
// first.
Bytes cpaceOrderedCat(const Bytes& first, const Bytes& second)
{
    // Lexicographic order, a longer string larger than its own prefix.
    const bool bFirstLarger = std::lexicographical_compare(second.begin(), second.end(), first.begin(), first.end());
    Bytes out = text("oc");
    const Bytes& larger = bFirstLarger ? first : second;
    const Bytes& smaller = bFirstLarger ? second : first;
    out.insert(out.end(), larger.begin(), larger.end());
    out.insert(out.end(), smaller.begin(), smaller.end());
    return out;
}

Bytes cpaceGeneratorString(const Bytes& prs, const Bytes& ci, const Bytes& sid)
{
    const Bytes dsi = text(kDsi);
    // The extra 1 is the pad's own length byte. With an 8-byte secret this is 1 + 9 + 18 = 28, so
    // the pad is 100 bytes and label, secret and pad fill exactly one 128-byte hash block; ci and
    // sid start in the next. A long secret gets an empty pad.
    const size_t nUsed = 1 + cpacePrependLen(prs).size() + cpacePrependLen(dsi).size();
    const size_t nPad = nUsed < kSha512BlockSize ? kSha512BlockSize - nUsed : 0;
    return cpaceLvCat({dsi, prs, Bytes(nPad, 0), ci, sid});
}

CpaceShare cpaceGenerator(const Bytes& prs, const Bytes& ci, const Bytes& sid)
{
    ensureSodium();
    Bytes generatorString = cpaceGeneratorString(prs, ci, sid);
    uint8_t hash[crypto_core_ristretto255_HASHBYTES];
    sha512(generatorString, hash);
    // The string contains the secret in plain form, so it is wiped as soon as it is hashed.
    sodium_memzero(generatorString.data(), generatorString.size());
    CpaceShare generator{};
    crypto_core_ristretto255_from_hash(generator.data(), hash);
    sodium_memzero(hash, sizeof(hash));
    return generator;
}

bool cpaceScalarMultVfy(const CpaceScalar& y, const CpaceShare& x, CpaceShare& result)
{
    ensureSodium();
    // A canonical encoding is below the field's prime, so its top bit is
    // clear; libsodium 1.0.18 ignores that bit, which would let two strings
    // stand for one element. The call itself fails on an encoding that is no
    // element and on the neutral element.
    const bool bTopBitClear = (x[kCpaceShareSize - 1] & 0x80) == 0;
    if (!bTopBitClear || crypto_scalarmult_ristretto255(result.data(), y.data(), x.data()) != 0) {
        // Callers that miss the return value then find zeros here, not a half-written element.
        result.fill(0);
        return false;
    }
    return true;
}

// The order is fixed by role, so both sides must pass the initiator's share and data first.
// cpaceTranscriptOc is the form that needs no roles.
Bytes cpaceTranscriptIr(const CpaceShare& ya, const Bytes& adA, const CpaceShare& yb, const Bytes& adB)
{
    Bytes out = cpaceLvCat({bytesOf(ya), adA});
    const Bytes second = cpaceLvCat({bytesOf(yb), adB});
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

Bytes cpaceTranscriptOc(const CpaceShare& ya, const Bytes& adA, const CpaceShare& yb, const Bytes& adB)
{
    return cpaceOrderedCat(cpaceLvCat({bytesOf(ya), adA}), cpaceLvCat({bytesOf(yb), adB}));
}

CpaceIsk cpaceIsk(const Bytes& sid, const CpaceShare& k, const Bytes& transcript)
{
    Bytes label = text(kDsi);
    const Bytes suffix = text("_ISK");
    label.insert(label.end(), suffix.begin(), suffix.end());
    Bytes input = cpaceLvCat({label, sid, bytesOf(k)});
    // The transcript is appended without another length, as its parts already carry theirs.
    input.insert(input.end(), transcript.begin(), transcript.end());
    CpaceIsk isk{};
    sha512(input, isk.data());
    sodium_memzero(input.data(), input.size());
    return isk;
}

CCpaceParty::CCpaceParty(ERole eRole, const uint8_t* pSecret, size_t nSecret, const Bytes& ci, const Bytes& sid,
                         const Bytes& ownAd)
    : m_eRole(eRole), m_sid(sid), m_ownAd(ownAd)
{
    start(pSecret, nSecret, ci, nullptr);
}

// Takes the scalar from the caller instead of drawing it, so the same inputs give the same share.
CCpaceParty::CCpaceParty(ERole eRole, const Bytes& prs, const Bytes& ci, const Bytes& sid, const Bytes& ownAd,
                         const CpaceScalar& scalar)
    : m_eRole(eRole), m_sid(sid), m_ownAd(ownAd)
{
    start(prs.data(), prs.size(), ci, &scalar);
}

CCpaceParty::~CCpaceParty()
{
    sodium_memzero(m_scalar.data(), m_scalar.size());
    sodium_memzero(m_isk.data(), m_isk.size());
    sodium_memzero(m_macKey.data(), m_macKey.size());
}

// Reads m_sid, which the constructors set before calling this. m_bOk tells whether a usable share
// exists; receive refuses to work without it.
void CCpaceParty::start(const uint8_t* pSecret, size_t nSecret, const Bytes& ci, const CpaceScalar* pScalar)
{
    ensureSodium();
    Bytes prs(pSecret, pSecret + nSecret);
    const CpaceShare generator = cpaceGenerator(prs, ci, m_sid);
    sodium_memzero(prs.data(), prs.size());
    if (pScalar) {
        m_scalar = *pScalar;
        m_bOk = cpaceScalarMultVfy(m_scalar, generator, m_share);
        return;
    }
    // A scalar of zero gives the neutral element: draw again (bounded, as
    // that happens with a chance of about 2^-252).
    for (int nTry = 0; nTry < 4 && !m_bOk; ++nTry) {
        crypto_core_ristretto255_scalar_random(m_scalar.data());
        m_bOk = cpaceScalarMultVfy(m_scalar, generator, m_share);
    }
}

bool CCpaceParty::receive(const CpaceShare& peerShare, const Bytes& peerAd)
{
    if (!m_bOk || m_bReceived)
        return false;
    // Set before the checks, so a refused share uses up this party as well. A peer gets one try
    // per scalar, and a new attempt needs a new CCpaceParty.
    m_bReceived = true;
    // A share reflected back would make the peer's tag this side's own when
    // the associated data is reflected too: a peer that could not run the
    // exchange would seem to have confirmed it.
    if (peerShare == m_share)
        return false;
    CpaceShare k{};
    if (!cpaceScalarMultVfy(m_scalar, peerShare, k))
        return false;
    m_peerShare = peerShare;
    m_peerAd = peerAd;
    m_bKeyed = true;
    const bool bInitiator = m_eRole == ERole::Initiator;
    // The responder swaps the arguments, so both sides hash the initiator's part first and reach
    // the same key.
    const Bytes transcript = bInitiator ? cpaceTranscriptIr(m_share, m_ownAd, peerShare, peerAd)
                                        : cpaceTranscriptIr(peerShare, peerAd, m_share, m_ownAd);
    m_isk = cpaceIsk(m_sid, k, transcript);
    sodium_memzero(k.data(), k.size());

    // The tag key is hashed from the session key under its own label, so tags are not made with
    // m_isk itself.
    Bytes macInput = text("CPaceMac");
    macInput.insert(macInput.end(), m_sid.begin(), m_sid.end());
    macInput.insert(macInput.end(), m_isk.begin(), m_isk.end());
    sha512(macInput, m_macKey.data());
    sodium_memzero(macInput.data(), macInput.size());
    return true;
}

// Both sides hold the same MAC key; the share and associated data are what set one side's tag
// apart from the other's.
CpaceTag CCpaceParty::tagOf(const CpaceShare& share, const Bytes& ad) const
{
    const Bytes message = cpaceLvCat({bytesOf(share), ad});
    CpaceTag tag{};
    unsigned int nLength = 0;
    HMAC(EVP_sha512(), m_macKey.data(), int(m_macKey.size()), message.data(), message.size(), tag.data(), &nLength);
    return tag;
}

// Before receive has succeeded the result is a tag of zeros, which proves nothing, so check
// receive first.
CpaceTag CCpaceParty::ownTag() const
{
    if (!m_bKeyed)
        return CpaceTag{};
    return tagOf(m_share, m_ownAd);
}

bool CCpaceParty::checkPeerTag(const uint8_t* pTag, size_t nSize) const
{
    if (!m_bKeyed || !pTag || nSize != kCpaceTagSize)
        return false;
    const CpaceTag expected = tagOf(m_peerShare, m_peerAd);
    // The comparison time does not depend on where the first differing byte is, so it does not
    // tell how much of a guess was right.
    return CRYPTO_memcmp(expected.data(), pTag, kCpaceTagSize) == 0;
}

// Call it after receive has returned true, since m_isk is filled there. Different labels or
// contexts give separate keys from one exchange.
std::array<uint8_t, 32> CCpaceParty::deriveKey(const char* pLabel, const Bytes& context) const
{
    Bytes data = text(pLabel);
    data.insert(data.end(), context.begin(), context.end());
    return hmacSha256(m_isk.data(), m_isk.size(), data.data(), data.size());
}

} // namespace uplinqwire

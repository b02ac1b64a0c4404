/*
 * Derives the keys, masks and proofs of a link with HMAC-SHA256. Each derived value is an HMAC
 * over an ASCII label followed by fields in a fixed order, so one key gives unrelated results for
 * different uses. linkKey() turns a shared key string and the two nonces into the link digest,
 * which in turn keys the two masking functions. Both ends must feed the same bytes in the same
 * order, or their results differ.
 */
#include <Uplinqwire/Auth.h>

#include <Uplinqwire/ByteIo.h>
#include <Uplinqwire/Frame.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace uplinqwire {

namespace {

Digest hmacParts(const uint8_t* pKey, size_t nKeyLen, const char* pLabel, const CByteWriter& tail)
{
    CByteWriter writer;
    writer.bytes(pLabel, std::strlen(pLabel));
    std::vector<uint8_t> data = writer.take();
    // take() needs a writer it may change, and tail is const, so it works on a copy.
    std::vector<uint8_t> rest = CByteWriter(tail).take();
    data.insert(data.end(), rest.begin(), rest.end());
    return hmacSha256(pKey, nKeyLen, data.data(), data.size());
}

const uint8_t* keyBytes(const std::string& strKey)
{
    return reinterpret_cast<const uint8_t*>(strKey.data());
}

} // namespace

bool randomBytes(uint8_t* pOut, size_t nSize)
{
    // Only 1 means success in RAND_bytes; its other results, 0 and -1, both become false.
    return RAND_bytes(pOut, static_cast<int>(nSize)) == 1;
}

Nonce makeNonce()
{
    Nonce nonce{};
    // A nonce we cannot make unpredictable must not be used at all.
    if (!randomBytes(nonce.data(), nonce.size()))
        throw std::runtime_error("no random source");
    return nonce;
}

Digest hmacSha256(const uint8_t* pKey, size_t nKeyLen, const uint8_t* pData, size_t nLen)
{
    Digest out{};
    unsigned int nOut = 0;
    // Gives HMAC a valid address when a length is zero, as the caller's pointer may then be null.
    static const uint8_t kEmpty = 0;
    HMAC(EVP_sha256(), nKeyLen ? pKey : &kEmpty, static_cast<int>(nKeyLen), nLen ? pData : &kEmpty, nLen, out.data(),
         &nOut);
    return out;
}

std::string keyFromAnswer(const uint8_t* pAnswer, size_t nSize)
{
    const char* p = reinterpret_cast<const char*>(pAnswer);
    // The key ends at the first zero byte or at nSize, so a field filled to its last byte needs no
    // terminator.
    return std::string(p, strnlen(p, nSize));
}

Digest registrationProof(const std::string& strKey, const char* pDeviceIdField, const Nonce& clientNonce,
                         const Nonce& serverNonce)
{
    CByteWriter tail;
    // The whole field is hashed, padding included, so pDeviceIdField must point at kDeviceIdSize
    // readable bytes and both ends must pad alike.
    tail.bytes(pDeviceIdField, kDeviceIdSize);
    tail.bytes(clientNonce.data(), clientNonce.size());
    tail.bytes(serverNonce.data(), serverNonce.size());
    return hmacParts(keyBytes(strKey), strKey.size(), "UPLQ-REG-PROOF", tail);
}

Digest linkKey(const std::string& strKey, const Nonce& clientNonce, const Nonce& serverNonce)
{
    CByteWriter tail;
    tail.bytes(clientNonce.data(), clientNonce.size());
    tail.bytes(serverNonce.data(), serverNonce.size());
    return hmacParts(keyBytes(strKey), strKey.size(), "UPLQ-LINK", tail);
}

SessionKey maskSessionKey(const Digest& link, uint32_t nSequence, const SessionKey& key)
{
    CByteWriter tail;
    tail.u32(nSequence);
    // The sequence number changes the mask from one message to the next. XOR undoes itself, so the
    // same call with the same link and sequence unmasks.
    const Digest mask = hmacParts(link.data(), link.size(), "UPLQ-SKEY", tail);
    SessionKey out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(key[i] ^ mask[i]);
    return out;
}

void maskStorageLogin(const Digest& link, uint32_t nSequence, uint8_t* pData, size_t nSize)
{
    // Each block number gives a fresh 32-byte mask: 40 bytes use all of block 0 and the first 8
    // bytes of block 1. A second call with the same link and sequence restores the data in place.
    for (uint8_t nBlock = 0; nBlock < 4 && nSize > 0; ++nBlock) {
        CByteWriter tail;
        tail.u32(nSequence);
        tail.u8(nBlock);
        const Digest mask = hmacParts(link.data(), link.size(), "UPLQ-STORE", tail);
        const size_t nTake = std::min(nSize, mask.size());
        for (size_t i = 0; i < nTake; ++i)
            pData[i] ^= mask[i];
        pData += nTake;
        nSize -= nTake;
    }
}

Digest alarmProof(const SessionKey& key, const char* pDeviceIdField, const Nonce& clientNonce, const Nonce& serverNonce)
{
    CByteWriter tail;
    tail.bytes(pDeviceIdField, kDeviceIdSize);
    tail.bytes(clientNonce.data(), clientNonce.size());
    tail.bytes(serverNonce.data(), serverNonce.size());
    return hmacParts(key.data(), key.size(), "UPLQ-ALARM-PROOF", tail);
}

bool sameDigest(const Digest& a, const Digest& b)
{
    // CRYPTO_memcmp takes equally long wherever the digests differ, so timing does not tell how
    // many leading bytes match.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace uplinqwire

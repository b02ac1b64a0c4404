// Challenge and response of the uplink protocols (HMAC-SHA256) and the mask
// under which a session key crosses the registration link. Keys never leave
// these functions except as HMAC values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace uplinqwire {

using Nonce = std::array<uint8_t, 16>;
using Digest = std::array<uint8_t, 32>;
using SessionKey = std::array<uint8_t, 16>;

// Fills a buffer from the system's random source; false when it fails.
bool randomBytes(uint8_t* pOut, size_t nSize);
Nonce makeNonce();

Digest hmacSha256(const uint8_t* pKey, size_t nKeyLen, const uint8_t* pData, size_t nLen);

// The key text of a 32-byte zero-padded authentication answer.
std::string keyFromAnswer(const uint8_t* pAnswer, size_t nSize);

// Registration proof: HMAC(key, "UPLQ-REG-PROOF" | device id field (256) | Nc | Ns).
Digest registrationProof(const std::string& strKey, const char* pDeviceIdField, const Nonce& clientNonce,
                         const Nonce& serverNonce);
// Link key: HMAC(key, "UPLQ-LINK" | Nc | Ns); masks session keys on this link.
Digest linkKey(const std::string& strKey, const Nonce& clientNonce, const Nonce& serverNonce);
// XORs a session key with the first 16 bytes of HMAC(link key, "UPLQ-SKEY" | sequence);
// the same call masks and unmasks.
SessionKey maskSessionKey(const Digest& link, uint32_t nSequence, const SessionKey& key);
// XORs nSize (at most 128) bytes with HMAC(link key, "UPLQ-STORE" | sequence | block 0..3),
// the four 32-byte blocks in order; the same call masks and unmasks.
void maskStorageLogin(const Digest& link, uint32_t nSequence, uint8_t* pData, size_t nSize);
// Alarm proof: HMAC(session key, "UPLQ-ALARM-PROOF" | device id field (256) | Nc | Ns).
Digest alarmProof(const SessionKey& key, const char* pDeviceIdField, const Nonce& clientNonce,
                  const Nonce& serverNonce);

bool sameDigest(const Digest& a, const Digest& b);

} // namespace uplinqwire

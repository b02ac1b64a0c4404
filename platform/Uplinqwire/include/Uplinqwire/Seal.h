// Sealed records: secret fields that cross a link after its handshake travel
// encrypted and authenticated (AES-256-GCM) under a key derived from the
// link's key, one key per direction. A record sealed for one command or
// operation code cannot be opened as another.
#pragma once

#include <Uplinqwire/Auth.h>

#include <cstdint>
#include <vector>

namespace uplinqwire {

enum class ESealDirection : uint8_t
{
    ToTerminal = 1, // client -> terminal
    ToClient = 2    // terminal -> client
};

// Nonce (12) | ciphertext | tag (16).
constexpr size_t kSealOverhead = 12 + 16;

// Terminal command codes whose records travel sealed, both ways: both codes
// of the password change (0x0106), the camera associations (0x010A) and the
// key push (0x0146) pairs.
bool commandSealed(uint32_t nCommand);

// Seals a record for the direction and code; empty when the cipher fails.
std::vector<uint8_t> sealRecord(const Digest& link, ESealDirection eDirection, uint32_t nCode,
                                const std::vector<uint8_t>& plain);
// Opens a sealed record; false when it is short, altered, or sealed for
// another link, direction or code.
bool openRecord(const Digest& link, ESealDirection eDirection, uint32_t nCode, const std::vector<uint8_t>& sealed,
                std::vector<uint8_t>& plain);

} // namespace uplinqwire

/*
 * Encrypts and authenticates single command records with AES-256-GCM, laid out as nonce,
 * ciphertext, tag. commandSealed tells which command codes carry secrets. sealRecord and
 * openRecord derive the same per-direction key from the link key and feed the command code in as
 * associated data, so a record opens only under the link key, direction and code it was sealed
 * with. Nothing is kept between calls.
 */
#include <Uplinqwire/Seal.h>

#include <openssl/evp.h>
#include <openssl/crypto.h>

#include <cstring>
#include <memory>

namespace uplinqwire {

namespace {

constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// Write codes of the command pairs whose records carry secrets.
constexpr uint32_t kSetPassword = 0x0106;  // NET_UCMS_CMD_SET_PASSWORD: old and new password
constexpr uint32_t kSetIpcInfo = 0x010A;   // NET_UCMS_CMD_SET_IPC_INFO: camera passwords
constexpr uint32_t kSetUplinqKey = 0x0146; // NET_UCMS_CMD_SET_UPLINQ_KEY

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// HMAC(link key, "UPLQ-SEAL" | direction): one key per direction.
Digest directionKey(const Digest& link, ESealDirection eDirection)
{
    // Nine label bytes without their terminating zero, then one byte for the direction.
    uint8_t data[10];
    std::memcpy(data, "UPLQ-SEAL", 9);
    data[9] = static_cast<uint8_t>(eDirection);
    return hmacSha256(link.data(), link.size(), data, sizeof(data));
}

// Little-endian whatever the host's byte order, so both ends authenticate the same bytes: 0x0106
// becomes 06 01 00 00.
void codeBytes(uint32_t nCode, uint8_t* pOut)
{
    for (int i = 0; i < 4; ++i)
        pOut[i] = static_cast<uint8_t>(nCode >> (8 * i));
}

} // namespace

// Clearing the lowest bit maps an odd code to its even partner: 0x0107 gives 0x0106 and is sealed,
// while 0x0105 gives 0x0104 and is not.
bool commandSealed(uint32_t nCommand)
{
    // Both codes of a pair: the read answers the record the write carried.
    const uint32_t nWrite = nCommand & ~1u;
    return nWrite == kSetPassword || nWrite == kSetIpcInfo || nWrite == kSetUplinqKey;
}

std::vector<uint8_t> sealRecord(const Digest& link, ESealDirection eDirection, uint32_t nCode,
                                const std::vector<uint8_t>& plain)
{
    // Five bytes of text give 12 + 5 + 16 = 33. A sealed record is thus never empty, and an empty
    // result can only mean failure.
    std::vector<uint8_t> out(kNonceBytes + plain.size() + kTagBytes);
    if (!randomBytes(out.data(), kNonceBytes))
        return {};
    Digest key = directionKey(link, eDirection);
    uint8_t aad[4];
    codeBytes(nCode, aad);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int nLen = 0;
    int nFinal = 0;
    // GCM needs this order: associated data (null output) before the text, and the tag only after
    // the final call.
    const bool bOk = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &nLen, aad, sizeof(aad)) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out.data() + kNonceBytes, &nLen, plain.data(), static_cast<int>(plain.size())) ==
            1 &&
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceBytes + nLen, &nFinal) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kNonceBytes + plain.size()) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    return bOk ? out : std::vector<uint8_t>();
}

bool openRecord(const Digest& link, ESealDirection eDirection, uint32_t nCode, const std::vector<uint8_t>& sealed,
                std::vector<uint8_t>& plain)
{
    if (sealed.size() < kSealOverhead)
        return false;
    const size_t nText = sealed.size() - kSealOverhead;
    std::vector<uint8_t> out(nText);
    std::vector<uint8_t> tag(sealed.end() - kTagBytes, sealed.end());
    Digest key = directionKey(link, eDirection);
    uint8_t aad[4];
    codeBytes(nCode, aad);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int nLen = 0;
    int nFinal = 0;
    // An empty vector's data() may be null, and a null output would make OpenSSL take the input as
    // associated data.
    uint8_t nDummy = 0;
    const bool bOk = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &nLen, aad, sizeof(aad)) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nText ? out.data() : &nDummy, &nLen, sealed.data() + kNonceBytes,
                          static_cast<int>(nText)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), nText ? out.data() + nLen : &nDummy, &nFinal) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    // Decryption writes the text before the tag is checked, so unverified bytes are wiped and the
    // caller's plain stays untouched.
    if (!bOk) {
        OPENSSL_cleanse(out.data(), out.size());
        return false;
    }
    plain = std::move(out);
    return true;
}

} // namespace uplinqwire

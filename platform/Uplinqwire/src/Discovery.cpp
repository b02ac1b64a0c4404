#include <Uplinqwire/Discovery.h>

#include <Uplinqwire/ByteIo.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/sha.h>

#include <cstring>
#include <stdexcept>

namespace uplinqwire {

const size_t kPresenceTextWidth[kPresenceTexts] = {48, 20, 16, 16, 16, 46, 46, 48, 48, 48, 24};

namespace {

constexpr size_t kFilterBits = kInquiryFilterSize * 8;

// u8 length, then the bytes: no zero byte inside, shorter than nWidth.
bool putShortText(CByteWriter& writer, const std::string& strText, size_t nWidth)
{
    if (strText.size() >= nWidth || strText.size() > 255 || std::memchr(strText.data(), 0, strText.size()))
        return false;
    writer.u8(static_cast<uint8_t>(strText.size()));
    writer.text(strText);
    return true;
}

bool getShortText(CByteReader& reader, std::string& strText, size_t nWidth)
{
    const size_t nLength = reader.u8();
    if (reader.failed() || nLength >= nWidth || !reader.text(strText, nLength))
        return false;
    return std::memchr(strText.data(), 0, strText.size()) == nullptr;
}

void putBlob(CByteWriter& writer, const Bytes& data)
{
    writer.u32(static_cast<uint32_t>(data.size()));
    writer.bytes(data.data(), data.size());
}

bool getBlob(CByteReader& reader, Bytes& data, size_t nMax)
{
    const uint32_t nLength = reader.u32();
    if (reader.failed() || nLength > nMax || nLength > reader.remaining())
        return false;
    data.resize(nLength);
    return reader.bytes(data.data(), nLength);
}

// Every field the request does not carry is empty or 0, and it names no unknown field.
bool carriesOnlyItsFields(const SLanRequest& request)
{
    const auto absent = [&request](uint32_t nField, bool bEmpty) { return (request.nFields & nField) || bEmpty; };
    return (request.nFields & ~uint32_t(kNetFieldsAll)) == 0 && absent(kNetFieldIpv4, request.strIpv4.empty()) &&
        absent(kNetFieldMask, request.strMask.empty()) && absent(kNetFieldGateway, request.strGateway.empty()) &&
        absent(kNetFieldPort, request.nPort == 0) && absent(kNetFieldSecondPort, request.nAuxPort == 0);
}

void filterPositions(const std::string& strSerial, uint32_t positions[4])
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const uint8_t*>(strSerial.data()), strSerial.size(), digest);
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = digest + 4 * i;
        positions[i] = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)) % kFilterBits;
    }
}

} // namespace

bool SPresence::sameDevice(const SPresence& other) const
{
    for (size_t i = 0; i < kPresenceTexts; ++i) {
        if (texts[i] != other.texts[i])
            return false;
    }
    return bActivated == other.bActivated && std::memcmp(flags, other.flags, sizeof(flags)) == 0 &&
        nType == other.nType && nPort == other.nPort && nAuxPort == other.nAuxPort;
}

Bytes encodeInquiry(const SInquiry& inquiry)
{
    if (!inquiry.filter.empty() && inquiry.filter.size() != kInquiryFilterSize)
        return Bytes();
    CByteWriter writer;
    writer.u32(inquiry.nId);
    writer.u32(inquiry.nSpreadMs);
    putBlob(writer, inquiry.filter);
    return writer.take();
}

bool decodeInquiry(const Bytes& payload, SInquiry& inquiry)
{
    CByteReader reader(payload);
    inquiry.nId = reader.u32();
    inquiry.nSpreadMs = reader.u32();
    if (!getBlob(reader, inquiry.filter, kInquiryFilterSize) || !reader.done())
        return false;
    return inquiry.filter.empty() || inquiry.filter.size() == kInquiryFilterSize;
}

Bytes encodePresence(const SPresence& presence)
{
    CByteWriter writer;
    writer.u8(static_cast<uint8_t>(presence.eReason));
    writer.u8(presence.bActivated ? 1 : 0);
    writer.bytes(presence.flags, sizeof(presence.flags));
    writer.u8(0);
    writer.u32(presence.nInquiry);
    writer.u32(presence.nType);
    writer.u32(presence.nPort);
    writer.u16(presence.nAuxPort);
    writer.u16(0);
    for (size_t i = 0; i < kPresenceTexts; ++i) {
        if (!putShortText(writer, presence.texts[i], kPresenceTextWidth[i]))
            return Bytes();
    }
    return writer.take();
}

bool decodePresence(const Bytes& payload, SPresence& presence)
{
    CByteReader reader(payload);
    const uint8_t nReason = reader.u8();
    const uint8_t nActivated = reader.u8();
    reader.bytes(presence.flags, sizeof(presence.flags));
    const uint8_t nZero = reader.u8();
    presence.nInquiry = reader.u32();
    presence.nType = reader.u32();
    presence.nPort = reader.u32();
    presence.nAuxPort = reader.u16();
    const uint16_t nZero2 = reader.u16();
    if (reader.failed() || nReason < 1 || nReason > 4 || nActivated > 1 || nZero || nZero2)
        return false;
    presence.eReason = static_cast<EPresenceReason>(nReason);
    presence.bActivated = nActivated == 1;
    for (size_t i = 0; i < kPresenceTexts; ++i) {
        if (!getShortText(reader, presence.texts[i], kPresenceTextWidth[i]))
            return false;
    }
    return reader.done() && !presence.texts[kTextSerial].empty() && !presence.texts[kTextMac].empty();
}

Bytes encodeKeyMessage(const SKeyMessage& message)
{
    CByteWriter writer;
    writer.bytes(message.publicKey.data(), message.publicKey.size());
    writer.bytes(message.nonce.data(), message.nonce.size());
    return writer.take();
}

bool decodeKeyMessage(const Bytes& payload, SKeyMessage& message)
{
    CByteReader reader(payload);
    reader.bytes(message.publicKey.data(), message.publicKey.size());
    reader.bytes(message.nonce.data(), message.nonce.size());
    return reader.done();
}

Bytes encodeSealedMessage(const SSealedMessage& message)
{
    CByteWriter writer;
    writer.u32(message.nOperation);
    writer.bytes(message.sealed.data(), message.sealed.size());
    return writer.take();
}

bool decodeSealedMessage(const Bytes& payload, SSealedMessage& message)
{
    if (payload.size() < 4 + kSealOverhead)
        return false;
    CByteReader reader(payload);
    message.nOperation = reader.u32();
    message.sealed.assign(payload.begin() + 4, payload.end());
    return !reader.failed();
}

Bytes encodeClientProof(const SClientProof& message)
{
    CByteWriter writer;
    writer.u32(message.nOperation);
    if (!putShortText(writer, message.strSerial, kPresenceTextWidth[kTextSerial]) ||
        !putShortText(writer, message.strMac, kPresenceTextWidth[kTextMac]) || message.strSerial.empty() ||
        message.strMac.empty())
        return Bytes();
    writer.bytes(message.proof.data(), message.proof.size());
    return writer.take();
}

bool decodeClientProof(const Bytes& payload, SClientProof& message)
{
    CByteReader reader(payload);
    message.nOperation = reader.u32();
    return getShortText(reader, message.strSerial, kPresenceTextWidth[kTextSerial]) &&
        getShortText(reader, message.strMac, kPresenceTextWidth[kTextMac]) &&
        reader.bytes(message.proof.data(), message.proof.size()) && reader.done() && !message.strSerial.empty() &&
        !message.strMac.empty();
}

Bytes encodeTerminalProof(const STerminalProof& message)
{
    CByteWriter writer;
    writer.u32(message.nOperation);
    writer.u32(message.nResult);
    writer.u8(message.nAttemptsLeft);
    writer.u8(message.nLockMinutes);
    writer.u16(0);
    writer.bytes(message.proof.data(), message.proof.size());
    return writer.take();
}

bool decodeTerminalProof(const Bytes& payload, STerminalProof& message)
{
    CByteReader reader(payload);
    message.nOperation = reader.u32();
    message.nResult = reader.u32();
    message.nAttemptsLeft = reader.u8();
    message.nLockMinutes = reader.u8();
    const uint16_t nZero = reader.u16();
    return reader.bytes(message.proof.data(), message.proof.size()) && reader.done() && nZero == 0;
}

SExchangeKeys::~SExchangeKeys()
{
    OPENSSL_cleanse(clientProof.data(), clientProof.size());
    OPENSSL_cleanse(terminalProof.data(), terminalProof.size());
    OPENSSL_cleanse(seal.data(), seal.size());
}

bool operationProvesSecret(ELanOperation eOperation)
{
    return eOperation == ELanOperation::SetNetParams || eOperation == ELanOperation::ResetPassword;
}

Bytes encodeLanRequest(const SLanRequest& request)
{
    CByteWriter writer;
    const bool bFits = putShortText(writer, request.strTarget, kPresenceTextWidth[kTextSerial]) &&
        putShortText(writer, request.strPassword, kMaxLanPassword + 1) &&
        putShortText(writer, request.strIpv4, kPresenceTextWidth[kTextIpv4]) &&
        putShortText(writer, request.strMask, kPresenceTextWidth[kTextMask]) &&
        putShortText(writer, request.strGateway, kPresenceTextWidth[kTextGateway]) &&
        request.data.size() <= kMaxLanData && carriesOnlyItsFields(request);
    if (!bFits)
        return Bytes();
    writer.u16(request.nPort);
    writer.u16(request.nAuxPort);
    writer.u32(request.nConfigType);
    writer.u32(request.nFields);
    putBlob(writer, request.data);
    return writer.take();
}

bool decodeLanRequest(const Bytes& plain, SLanRequest& request)
{
    CByteReader reader(plain);
    if (!getShortText(reader, request.strTarget, kPresenceTextWidth[kTextSerial]) ||
        !getShortText(reader, request.strPassword, kMaxLanPassword + 1) ||
        !getShortText(reader, request.strIpv4, kPresenceTextWidth[kTextIpv4]) ||
        !getShortText(reader, request.strMask, kPresenceTextWidth[kTextMask]) ||
        !getShortText(reader, request.strGateway, kPresenceTextWidth[kTextGateway]))
        return false;
    request.nPort = reader.u16();
    request.nAuxPort = reader.u16();
    request.nConfigType = reader.u32();
    request.nFields = reader.u32();
    return !reader.failed() && carriesOnlyItsFields(request) && getBlob(reader, request.data, kMaxLanData) &&
        reader.done();
}

Bytes encodeLanAnswer(const SLanAnswer& answer)
{
    if (answer.data.size() > kMaxLanData)
        return Bytes();
    CByteWriter writer;
    writer.u32(answer.nResult);
    writer.u8(answer.nAttemptsLeft);
    writer.u8(answer.nLockMinutes);
    writer.u16(0);
    putBlob(writer, answer.data);
    return writer.take();
}

bool decodeLanAnswer(const Bytes& plain, SLanAnswer& answer)
{
    CByteReader reader(plain);
    answer.nResult = reader.u32();
    answer.nAttemptsLeft = reader.u8();
    answer.nLockMinutes = reader.u8();
    const uint16_t nZero = reader.u16();
    return !reader.failed() && nZero == 0 && getBlob(reader, answer.data, kMaxLanData) && reader.done();
}

bool decodeDatagram(const uint8_t* pData, size_t nSize, SFrame& frame)
{
    size_t nConsumed = 0;
    return decodeFrame(pData, nSize, frame, nConsumed) == EParse::Ok && nConsumed == nSize;
}

void filterAdd(Bytes& filter, const std::string& strSerial)
{
    if (filter.size() != kInquiryFilterSize)
        filter.assign(kInquiryFilterSize, 0);
    uint32_t positions[4];
    filterPositions(strSerial, positions);
    for (uint32_t nBit : positions)
        filter[nBit / 8] = static_cast<uint8_t>(filter[nBit / 8] | (1u << (nBit % 8)));
}

bool filterHas(const Bytes& filter, const std::string& strSerial)
{
    if (filter.size() != kInquiryFilterSize)
        return false;
    uint32_t positions[4];
    filterPositions(strSerial, positions);
    for (uint32_t nBit : positions) {
        if (!(filter[nBit / 8] & (1u << (nBit % 8))))
            return false;
    }
    return true;
}

struct CExchangeKeyPair::SPrivate
{
    EVP_PKEY* pKey = nullptr;
};

CExchangeKeyPair::CExchangeKeyPair() : m_p(std::make_unique<SPrivate>())
{
    EVP_PKEY_CTX* pCtx = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    size_t nLength = m_public.size();
    const bool bOk = pCtx && EVP_PKEY_keygen_init(pCtx) == 1 && EVP_PKEY_keygen(pCtx, &m_p->pKey) == 1 &&
        EVP_PKEY_get_raw_public_key(m_p->pKey, m_public.data(), &nLength) == 1 && nLength == m_public.size();
    EVP_PKEY_CTX_free(pCtx);
    if (!bOk) {
        EVP_PKEY_free(m_p->pKey);
        throw std::runtime_error("no exchange key");
    }
}

CExchangeKeyPair::~CExchangeKeyPair()
{
    EVP_PKEY_free(m_p->pKey);
}

namespace {

// HKDF-SHA256 (OpenSSL's) of the key material with the salt and label, into nOut bytes.
bool hkdf(const uint8_t* pKey, size_t nKey, const Digest& salt, const char* szLabel, uint8_t* pOut, size_t nOut)
{
    EVP_KDF* pKdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* pCtx = pKdf ? EVP_KDF_CTX_new(pKdf) : nullptr;
    char szDigest[] = "SHA256";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, szDigest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t*>(pKey), nKey),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<uint8_t*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(szLabel), std::strlen(szLabel)),
        OSSL_PARAM_construct_end()};
    const bool bOk = pCtx && EVP_KDF_derive(pCtx, pOut, nOut, params) == 1;
    EVP_KDF_CTX_free(pCtx);
    EVP_KDF_free(pKdf);
    return bOk;
}

Digest proofOf(const Digest& key, const char* szSide, const Digest& transcript)
{
    CByteWriter writer;
    writer.text(szSide);
    writer.bytes(transcript.data(), transcript.size());
    const Bytes data = writer.take();
    return hmacSha256(key.data(), key.size(), data.data(), data.size());
}

} // namespace

bool CExchangeKeyPair::deriveKeys(const SKeyMessage& offer, const SKeyMessage& accept, bool bClient,
                                  uint32_t nOperation, const std::string& strSerial, const std::string& strMac,
                                  const uint8_t* pSecret, size_t nSecret, SExchangeKeys& keys) const
{
    const ExchangeKey& peer = bClient ? accept.publicKey : offer.publicKey;
    EVP_PKEY* pPeer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peer.data(), peer.size());
    EVP_PKEY_CTX* pCtx = pPeer ? EVP_PKEY_CTX_new(m_p->pKey, nullptr) : nullptr;
    // The key material: the X25519 secret, then the slow key of the secret.
    uint8_t material[64];
    size_t nShared = 32;
    // OpenSSL refuses a peer key that gives the all-zero secret.
    bool bOk = pCtx && EVP_PKEY_derive_init(pCtx) == 1 && EVP_PKEY_derive_set_peer(pCtx, pPeer) == 1 &&
        EVP_PKEY_derive(pCtx, material, &nShared) == 1 && nShared == 32;
    EVP_PKEY_CTX_free(pCtx);
    EVP_PKEY_free(pPeer);

    CByteWriter writer;
    writer.text("LPRB-EXCHANGE-2");
    writer.u32(nOperation);
    writer.bytes(offer.publicKey.data(), offer.publicKey.size());
    writer.bytes(accept.publicKey.data(), accept.publicKey.size());
    writer.bytes(offer.nonce.data(), offer.nonce.size());
    writer.bytes(accept.nonce.data(), accept.nonce.size());
    writer.u8(static_cast<uint8_t>(strSerial.size()));
    writer.text(strSerial);
    writer.u8(static_cast<uint8_t>(strMac.size()));
    writer.text(strMac);
    const Bytes transcriptData = writer.take();
    Digest transcript{};
    SHA256(transcriptData.data(), transcriptData.size(), transcript.data());

    size_t nMaterial = nShared;
    if (bOk && pSecret) {
        // Salted by the terminal (its nonce of this exchange) and the device.
        CByteWriter salt;
        salt.text("LPRB-SALT");
        salt.bytes(accept.nonce.data(), accept.nonce.size());
        salt.text(strSerial);
        const Bytes saltData = salt.take();
        bOk = EVP_PBE_scrypt(reinterpret_cast<const char*>(pSecret), nSecret, saltData.data(), saltData.size(),
                             kProofScryptN, kProofScryptR, kProofScryptP, 64 * 1024 * 1024, material + 32, 32) == 1;
        nMaterial = sizeof(material);
    }
    uint8_t derived[96];
    bOk = bOk && hkdf(material, nMaterial, transcript, "LPRB-EXCHANGE-KEYS", derived, sizeof(derived));
    OPENSSL_cleanse(material, sizeof(material));
    if (!bOk) {
        OPENSSL_cleanse(derived, sizeof(derived));
        return false;
    }
    Digest clientKey{};
    Digest terminalKey{};
    std::memcpy(clientKey.data(), derived, 32);
    std::memcpy(terminalKey.data(), derived + 32, 32);
    std::memcpy(keys.seal.data(), derived + 64, 32);
    OPENSSL_cleanse(derived, sizeof(derived));
    keys.clientProof = proofOf(clientKey, "LPRB-CLIENT-PROOF", transcript);
    keys.terminalProof = proofOf(terminalKey, "LPRB-TERMINAL-PROOF", transcript);
    OPENSSL_cleanse(clientKey.data(), clientKey.size());
    OPENSSL_cleanse(terminalKey.data(), terminalKey.size());
    return true;
}

} // namespace uplinqwire

#include "CapturedExchange.h"

#include <Uplinqwire/ByteIo.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/sha.h>

#include <cstring>

using namespace uplinqwire;

namespace lanprobetest {

namespace {

Bytes bytesOf(const std::string& str)
{
    return Bytes(str.begin(), str.end());
}

template<typename T>
Bytes bytesOf(const T& value)
{
    return Bytes(value.begin(), value.end());
}

// The client proof of the exchange before CPace, as its formula was, for
// the host's X25519 key and a guessed secret; empty when it cannot be made.
Bytes oldClientProof(const SCapturedExchange& capture, const std::string& strWord)
{
    const SClientProof& proof = capture.clientProof;
    EVP_PKEY* pOwn = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, capture.x25519Private.data(),
                                                  capture.x25519Private.size());
    EVP_PKEY* pPeer =
        EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, capture.offer.share.data(), capture.offer.share.size());
    EVP_PKEY_CTX* pCtx = pOwn && pPeer ? EVP_PKEY_CTX_new(pOwn, nullptr) : nullptr;
    uint8_t material[64];
    size_t nShared = 32;
    bool bOk = pCtx && EVP_PKEY_derive_init(pCtx) == 1 && EVP_PKEY_derive_set_peer(pCtx, pPeer) == 1 &&
        EVP_PKEY_derive(pCtx, material, &nShared) == 1 && nShared == 32;
    EVP_PKEY_CTX_free(pCtx);
    EVP_PKEY_free(pPeer);
    EVP_PKEY_free(pOwn);

    CByteWriter writer;
    writer.text("LPRB-EXCHANGE-2");
    writer.u32(proof.nOperation);
    writer.bytes(capture.offer.share.data(), capture.offer.share.size());
    writer.bytes(capture.accept.share.data(), capture.accept.share.size());
    writer.bytes(capture.offer.nonce.data(), capture.offer.nonce.size());
    writer.bytes(capture.accept.nonce.data(), capture.accept.nonce.size());
    writer.u8(static_cast<uint8_t>(proof.strSerial.size()));
    writer.text(proof.strSerial);
    writer.u8(static_cast<uint8_t>(proof.strMac.size()));
    writer.text(proof.strMac);
    const Bytes transcriptData = writer.take();
    Digest transcript{};
    SHA256(transcriptData.data(), transcriptData.size(), transcript.data());

    CByteWriter salt;
    salt.text("LPRB-SALT");
    salt.bytes(capture.accept.nonce.data(), capture.accept.nonce.size());
    salt.text(proof.strSerial);
    const Bytes saltData = salt.take();
    bOk = bOk &&
        EVP_PBE_scrypt(strWord.data(), strWord.size(), saltData.data(), saltData.size(), uint64_t(1) << 15, 8, 1,
                       64 * 1024 * 1024, material + 32, 32) == 1;
    uint8_t derived[96];
    EVP_KDF* pKdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* pKdfCtx = pKdf ? EVP_KDF_CTX_new(pKdf) : nullptr;
    char szDigest[] = "SHA256";
    char szInfo[] = "LPRB-EXCHANGE-KEYS";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, szDigest, 0),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, material, sizeof(material)),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, transcript.data(), transcript.size()),
                           OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, szInfo, std::strlen(szInfo)),
                           OSSL_PARAM_construct_end()};
    bOk = bOk && pKdfCtx && EVP_KDF_derive(pKdfCtx, derived, sizeof(derived), params) == 1;
    EVP_KDF_CTX_free(pKdfCtx);
    EVP_KDF_free(pKdf);
    if (!bOk)
        return Bytes();
    CByteWriter proofData;
    proofData.text("LPRB-CLIENT-PROOF");
    proofData.bytes(transcript.data(), transcript.size());
    const Bytes data = proofData.take();
    const Digest clientProof = hmacSha256(derived, 32, data.data(), data.size());
    return bytesOf(clientProof);
}

// Whether a word's run with the captured client share and tag confirms it.
bool responderConfirms(const SCapturedExchange& capture, const std::string& strWord, const CpaceScalar* pScalar)
{
    const Bytes word = bytesOf(strWord);
    const Bytes ci = lanCpaceChannel(capture.offer.nOperation);
    const Bytes sid = bytesOf(capture.offer.nonce);
    const Bytes ownAd = bytesOf(capture.accept.nonce);
    const auto check = [&](CCpaceParty& party) {
        return party.receive(capture.offer.share, clientAdOf(capture)) &&
            party.checkPeerTag(capture.clientProof.tag.data(), capture.clientProof.tag.size());
    };
    if (pScalar) {
        CCpaceParty party(CCpaceParty::ERole::Responder, word, ci, sid, ownAd, *pScalar);
        return check(party);
    }
    CCpaceParty party(CCpaceParty::ERole::Responder, word.data(), word.size(), ci, sid, ownAd);
    return check(party);
}

// Whether a word's fresh initiator run with the terminal's share and tag (as a relay saw them) confirms it.
bool initiatorConfirms(const SCapturedExchange& capture, const std::string& strWord)
{
    const Bytes word = bytesOf(strWord);
    CCpaceParty party(CCpaceParty::ERole::Initiator, word.data(), word.size(),
                      lanCpaceChannel(capture.offer.nOperation), bytesOf(capture.offer.nonce), clientAdOf(capture));
    return party.receive(capture.terminalAccept.share, bytesOf(capture.terminalAccept.nonce)) &&
        party.checkPeerTag(capture.terminalProof.tag.data(), capture.terminalProof.tag.size());
}

bool anyTestConfirms(const SCapturedExchange& capture, const std::string& strWord)
{
    const Bytes ci = lanCpaceChannel(capture.offer.nOperation);
    if (cpaceGenerator(bytesOf(strWord), ci, bytesOf(capture.offer.nonce)) == capture.offer.share)
        return true;
    if (!capture.bClientProof)
        return false;
    if (capture.eMove == EShareMove::X25519) {
        const Bytes proof = oldClientProof(capture, strWord);
        if (!proof.empty() && std::memcmp(proof.data(), capture.clientProof.tag.data(), proof.size()) == 0)
            return true;
    }
    if (responderConfirms(capture, strWord, nullptr))
        return true;
    if (capture.eMove == EShareMove::Guess && responderConfirms(capture, strWord, &capture.scalar))
        return true;
    return capture.bTerminalSeen && capture.terminalProof.nResult == kLanOk && initiatorConfirms(capture, strWord);
}

// SHA-512("CPaceMac" | sid | ISK) and the ISK of a neutral shared point.
void neutralKeys(const SCapturedExchange& capture, CpaceIsk& isk, std::array<uint8_t, 64>& macKey)
{
    const Bytes sid = bytesOf(capture.offer.nonce);
    isk = cpaceIsk(sid, CpaceShare{},
                   cpaceTranscriptIr(capture.offer.share, clientAdOf(capture), capture.accept.share,
                                     bytesOf(capture.accept.nonce)));
    Bytes input = bytesOf(std::string("CPaceMac"));
    input.insert(input.end(), sid.begin(), sid.end());
    input.insert(input.end(), isk.begin(), isk.end());
    SHA512(input.data(), input.size(), macKey.data());
}

} // namespace

Bytes clientAdOf(const SCapturedExchange& capture)
{
    return lanClientAd(capture.clientProof.strSerial, capture.clientProof.strMac);
}

std::vector<std::string> wordsMatching(const SCapturedExchange& capture, const std::vector<std::string>& words)
{
    std::vector<std::string> matching;
    for (const std::string& strWord : words) {
        if (anyTestConfirms(capture, strWord))
            matching.push_back(strWord);
    }
    return matching;
}

CpaceTag neutralTerminalTag(const SCapturedExchange& capture)
{
    CpaceIsk isk{};
    std::array<uint8_t, 64> macKey{};
    neutralKeys(capture, isk, macKey);
    const Bytes message = cpaceLvCat({bytesOf(capture.accept.share), bytesOf(capture.accept.nonce)});
    CpaceTag tag{};
    unsigned int nLength = 0;
    HMAC(EVP_sha512(), macKey.data(), int(macKey.size()), message.data(), message.size(), tag.data(), &nLength);
    return tag;
}

Digest neutralSealKey(const SCapturedExchange& capture)
{
    CpaceIsk isk{};
    std::array<uint8_t, 64> macKey{};
    neutralKeys(capture, isk, macKey);
    Bytes data = bytesOf(std::string("LPRB-SEAL"));
    const Bytes ad = clientAdOf(capture);
    data.insert(data.end(), ad.begin(), ad.end());
    return hmacSha256(isk.data(), isk.size(), data.data(), data.size());
}

} // namespace lanprobetest

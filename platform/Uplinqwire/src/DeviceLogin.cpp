#include <Uplinqwire/DeviceLogin.h>

#include <Uplinqwire/ByteIo.h>

#include <cstring>

namespace uplinqwire {

namespace {

Digest passwordHmac(const std::string& strPassword, const char* pLabel, const std::string* pUser,
                    const Nonce& clientNonce, const Nonce& serverNonce)
{
    CByteWriter writer;
    writer.bytes(pLabel, std::strlen(pLabel));
    if (pUser) {
        char field[kLoginUserFieldSize] = {};
        std::memcpy(field, pUser->data(), std::min(pUser->size(), sizeof(field) - 1));
        writer.bytes(field, sizeof(field));
    }
    writer.bytes(clientNonce.data(), clientNonce.size());
    writer.bytes(serverNonce.data(), serverNonce.size());
    const Bytes data = writer.take();
    return hmacSha256(reinterpret_cast<const uint8_t*>(strPassword.data()), strPassword.size(), data.data(),
                      data.size());
}

} // namespace

Digest loginProof(const std::string& strPassword, const std::string& strUser, const Nonce& clientNonce,
                  const Nonce& serverNonce)
{
    return passwordHmac(strPassword, "UPLQ-LOGIN-PROOF", &strUser, clientNonce, serverNonce);
}

Digest loginAcceptProof(const std::string& strPassword, const std::string& strUser, const Nonce& clientNonce,
                        const Nonce& serverNonce)
{
    return passwordHmac(strPassword, "UPLQ-LOGIN-ACCEPT", &strUser, clientNonce, serverNonce);
}

Digest loginLinkKey(const std::string& strPassword, const Nonce& clientNonce, const Nonce& serverNonce)
{
    return passwordHmac(strPassword, "UPLQ-LOGIN-LINK", nullptr, clientNonce, serverNonce);
}

Bytes encodeLoginHello(const SLoginHello& hello)
{
    char field[kLoginUserFieldSize] = {};
    if (!putText(field, sizeof(field), hello.strUser))
        return {};
    CByteWriter writer;
    writer.bytes(field, sizeof(field));
    writer.bytes(hello.clientNonce.data(), hello.clientNonce.size());
    return writer.take();
}

bool decodeLoginHello(const Bytes& payload, SLoginHello& hello)
{
    CByteReader reader(payload);
    char field[kLoginUserFieldSize] = {};
    if (!reader.bytes(field, sizeof(field)) || !terminated(field, sizeof(field)) ||
        !reader.bytes(hello.clientNonce.data(), hello.clientNonce.size()) || !reader.done())
        return false;
    hello.strUser = field;
    return true;
}

Bytes encodeDeviceMessage(const SDeviceMessage& message)
{
    CByteWriter writer;
    writer.u32(message.nValue);
    writer.bytes(message.body.data(), message.body.size());
    return writer.take();
}

bool decodeDeviceMessage(const Bytes& payload, SDeviceMessage& message)
{
    if (payload.size() < 4 || payload.size() > 4 + kMaxDeviceBody)
        return false;
    CByteReader reader(payload);
    message.nValue = reader.u32();
    message.body.assign(payload.begin() + 4, payload.end());
    return !reader.failed();
}

} // namespace uplinqwire

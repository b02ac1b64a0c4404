/*
 * Ties the password exchange to a device login and packs its messages. The client starts with
 * startClientLogin and sends a hello with user, nonce and share; the terminal answers through
 * startTerminalLogin with its own nonce and share. After each side has called receive, they swap
 * tags, and loginLinkKey gives both the key for the link. Encoders return empty bytes on failure,
 * while decoders return false and may leave their output partly filled.
 */
#include <Uplinqwire/DeviceLogin.h>

#include <Uplinqwire/ByteIo.h>

#include <cstring>

namespace uplinqwire {

namespace {

Bytes labelBytes(const char* pText)
{
    return Bytes(pText, pText + std::strlen(pText));
}

// The user's text field as it travels, zero padding included; empty when the
// user does not fit.
Bytes userField(const std::string& strUser)
{
    char field[kLoginUserFieldSize] = {};
    if (!putText(field, sizeof(field), strUser))
        return {};
    return Bytes(field, field + sizeof(field));
}

// The user field goes into the channel string and the client nonce serves as session id, so sides
// that disagree on either get different generators and their tags do not match. Returns null when
// the user does not fit or the party could not make a share.
std::unique_ptr<CCpaceParty> startLogin(CCpaceParty::ERole eRole, const uint8_t* pSecret, size_t nSecret,
                                        const std::string& strUser, const Nonce& clientNonce, const Bytes& ownAd)
{
    const Bytes field = userField(strUser);
    if (field.empty())
        return nullptr;
    const Bytes ci = cpaceLvCat({labelBytes("UPLQ-LOGIN-CLIENT"), labelBytes("UPLQ-LOGIN-TERMINAL"), field});
    auto party = std::make_unique<CCpaceParty>(eRole, pSecret, nSecret, ci,
                                               Bytes(clientNonce.begin(), clientNonce.end()), ownAd);
    return party->ok() ? std::move(party) : nullptr;
}

} // namespace

// The client has no associated data, so the terminal must pass empty bytes as the peer's data to
// receive.
std::unique_ptr<CCpaceParty> startClientLogin(const std::string& strPassword, const std::string& strUser,
                                              const Nonce& clientNonce)
{
    return startLogin(CCpaceParty::ERole::Initiator, reinterpret_cast<const uint8_t*>(strPassword.data()),
                      strPassword.size(), strUser, clientNonce, Bytes());
}

// The secret must be the same bytes the client uses as password, or the tags will not match.
std::unique_ptr<CCpaceParty> startTerminalLogin(const uint8_t* pSecret, size_t nSecret, const std::string& strUser,
                                                const Nonce& clientNonce, const Nonce& serverNonce)
{
    return startLogin(CCpaceParty::ERole::Responder, pSecret, nSecret, strUser, clientNonce,
                      loginTerminalAd(serverNonce));
}

// The client must pass this same value to receive as the terminal's data; a changed server nonce
// then makes the tags differ.
Bytes loginTerminalAd(const Nonce& serverNonce)
{
    return Bytes(serverNonce.begin(), serverNonce.end());
}

// Needs a party whose receive succeeded. Both sides must keep the client nonce first.
Digest loginLinkKey(const CCpaceParty& party, const Nonce& clientNonce, const Nonce& serverNonce)
{
    Bytes context(clientNonce.begin(), clientNonce.end());
    context.insert(context.end(), serverNonce.begin(), serverNonce.end());
    return party.deriveKey("UPLQ-LOGIN-LINK", context);
}

Bytes encodeLoginHello(const SLoginHello& hello)
{
    const Bytes field = userField(hello.strUser);
    if (field.empty())
        return {};
    CByteWriter writer;
    writer.bytes(field.data(), field.size());
    writer.bytes(hello.clientNonce.data(), hello.clientNonce.size());
    writer.bytes(hello.share.data(), hello.share.size());
    return writer.take();
}

bool decodeLoginHello(const Bytes& payload, SLoginHello& hello)
{
    CByteReader reader(payload);
    char field[kLoginUserFieldSize] = {};
    // The terminator is checked here because the field is later assigned to strUser as a C string.
    // done() refuses trailing bytes.
    if (!reader.bytes(field, sizeof(field)) || !terminated(field, sizeof(field)) ||
        !reader.bytes(hello.clientNonce.data(), hello.clientNonce.size()) ||
        !reader.bytes(hello.share.data(), hello.share.size()) || !reader.done())
        return false;
    hello.strUser = field;
    return true;
}

Bytes encodeLoginChallenge(const SLoginChallenge& challenge)
{
    CByteWriter writer;
    writer.bytes(challenge.serverNonce.data(), challenge.serverNonce.size());
    writer.bytes(challenge.share.data(), challenge.share.size());
    return writer.take();
}

bool decodeLoginChallenge(const Bytes& payload, SLoginChallenge& challenge)
{
    CByteReader reader(payload);
    return reader.bytes(challenge.serverNonce.data(), challenge.serverNonce.size()) &&
        reader.bytes(challenge.share.data(), challenge.share.size()) && reader.done();
}

Bytes encodeLoginTag(const CpaceTag& tag)
{
    return Bytes(tag.begin(), tag.end());
}

bool decodeLoginTag(const Bytes& payload, CpaceTag& tag)
{
    CByteReader reader(payload);
    return reader.bytes(tag.data(), tag.size()) && reader.done();
}

// The body has no length of its own; it runs to the end of the payload.
Bytes encodeDeviceMessage(const SDeviceMessage& message)
{
    CByteWriter writer;
    writer.u32(message.nValue);
    writer.bytes(message.body.data(), message.body.size());
    return writer.take();
}

bool decodeDeviceMessage(const Bytes& payload, SDeviceMessage& message)
{
    // The lower bound must come first, as the body is taken from begin() + 4. A payload of exactly
    // 4 bytes gives an empty body.
    if (payload.size() < 4 || payload.size() > 4 + kMaxDeviceBody)
        return false;
    CByteReader reader(payload);
    message.nValue = reader.u32();
    message.body.assign(payload.begin() + 4, payload.end());
    return !reader.failed();
}

} // namespace uplinqwire

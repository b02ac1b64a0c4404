/*
 * Turns the link's message structures into byte payloads and back. Encoders append fields to a
 * CByteWriter or copy a whole array, and the matching decoder takes the same fields in the same
 * order, so both sides of a pair must change together. Decoders return false on a payload of the
 * wrong form and may already have written part of the caller's object by then, so its contents
 * count only after true. No state is kept between calls; the storage login alone also depends on a
 * link digest and a sequence number, which must be equal on both ends.
 */
#include <Uplinqwire/Messages.h>

#include <Uplinqwire/ByteIo.h>

#include <openssl/crypto.h>

#include <cstring>

namespace uplinqwire {

namespace {

// The payload is the object's memory as it stands, so T has to be trivially copyable and both ends
// need the same layout and byte order.
template<typename T>
Bytes encodeRaw(const T& value)
{
    CByteWriter writer;
    writer.bytes(&value, sizeof(value));
    return writer.take();
}

// The size must match exactly: a short payload fails the read, and a leftover byte fails done().
template<typename T>
bool decodeRaw(const Bytes& payload, T& value)
{
    CByteReader reader(payload);
    return reader.bytes(&value, sizeof(value)) && reader.done();
}

bool hasNul(const std::string& strText)
{
    return strText.find('\0') != std::string::npos;
}

} // namespace

// Searches the nSize bytes and no further, so it can be asked about a received field before that
// field is used as a C string.
bool terminated(const char* pField, size_t nSize)
{
    return std::memchr(pField, 0, nSize) != nullptr;
}

// At least one zero must remain after the text: a field of 4 takes "abc" but not "abcd". A text
// with an embedded zero is refused because a reader would stop there and see less than was sent.
// On false the field is left untouched.
bool putText(char* pField, size_t nSize, const std::string& strText)
{
    if (strText.size() >= nSize || hasNul(strText))
        return false;
    // Clearing the whole field supplies the terminator and keeps old memory contents out of the
    // payload.
    std::memset(pField, 0, nSize);
    std::memcpy(pField, strText.data(), strText.size());
    return true;
}

Bytes encodeHello(const SHello& hello)
{
    CByteWriter writer;
    writer.bytes(&hello.reg, sizeof(hello.reg));
    writer.bytes(hello.clientNonce.data(), hello.clientNonce.size());
    return writer.take();
}

bool decodeHello(const Bytes& payload, SHello& hello)
{
    CByteReader reader(payload);
    if (!reader.bytes(&hello.reg, sizeof(hello.reg)) || !reader.bytes(hello.clientNonce.data(), kNonceSize) ||
        !reader.done())
        return false;
    // dwSize must equal this build's structure size, which turns away a peer with a different
    // layout. The three texts must end inside their fields, and the device ID must not be empty.
    return hello.reg.dwSize == sizeof(NET_UPLINQ_DEV_REG_INFO) &&
        terminated(hello.reg.szDeviceID, sizeof(hello.reg.szDeviceID)) && hello.reg.szDeviceID[0] != 0 &&
        terminated(hello.reg.szDevAddress, sizeof(hello.reg.szDevAddress)) &&
        terminated(hello.reg.szModel, sizeof(hello.reg.szModel));
}

Bytes encodeNonce(const Nonce& nonce)
{
    return Bytes(nonce.begin(), nonce.end());
}

bool decodeNonce(const Bytes& payload, Nonce& nonce)
{
    return decodeRaw(payload, nonce);
}

Bytes encodeAuthReply(const SAuthReply& reply)
{
    CByteWriter writer;
    writer.bytes(reply.proof.data(), reply.proof.size());
    writer.bytes(reply.maskedKey.data(), reply.maskedKey.size());
    return writer.take();
}

// The single reads are not checked, so the verdict rests on done(), which has to be false after a
// failed read as well as on leftover bytes.
bool decodeAuthReply(const Bytes& payload, SAuthReply& reply)
{
    CByteReader reader(payload);
    reader.bytes(reply.proof.data(), reply.proof.size());
    reader.bytes(reply.maskedKey.data(), reply.maskedKey.size());
    return reader.done();
}

Bytes encodeRegAnswer(const NET_UPLINQ_DEV_REG_ANSWER& answer)
{
    return encodeRaw(answer);
}

bool decodeRegAnswer(const Bytes& payload, NET_UPLINQ_DEV_REG_ANSWER& answer)
{
    return decodeRaw(payload, answer);
}

Bytes encodeU32(uint32_t nValue)
{
    CByteWriter writer;
    writer.u32(nValue);
    return writer.take();
}

bool decodeU32(const Bytes& payload, uint32_t& nValue)
{
    CByteReader reader(payload);
    nValue = reader.u32();
    return reader.done();
}

Bytes encodeSessionKey(const SessionKey& key)
{
    return Bytes(key.begin(), key.end());
}

bool decodeSessionKey(const Bytes& payload, SessionKey& key)
{
    return decodeRaw(payload, key);
}

// An empty result means the address did not fit; a good one has exactly kAddressFieldSize bytes,
// zero-padded.
Bytes encodeAddressField(const std::string& strAddress)
{
    char field[kAddressFieldSize];
    if (!putText(field, sizeof(field), strAddress))
        return Bytes();
    return Bytes(field, field + sizeof(field));
}

bool decodeAddressField(const Bytes& payload, std::string& strAddress)
{
    // The size comes first because the search for the terminator below covers kAddressFieldSize
    // bytes of the payload.
    if (payload.size() != kAddressFieldSize)
        return false;
    const char* p = reinterpret_cast<const char*>(payload.data());
    if (!terminated(p, kAddressFieldSize))
        return false;
    strAddress.assign(p);
    return true;
}

// The whole payload is the text, with no length or terminator, so an empty payload is a valid
// empty text.
bool decodeAddressAnswer(const Bytes& payload, std::string& strText)
{
    strText.assign(payload.begin(), payload.end());
    return !hasNul(strText);
}

Bytes encodeStorageLogin(const SStorageLogin& login, const Digest& link, uint32_t nSequence)
{
    char fields[2 * kStorageLoginFieldSize];
    if (!putText(fields, kStorageLoginFieldSize, login.strUser) ||
        !putText(fields + kStorageLoginFieldSize, kStorageLoginFieldSize, login.strPassword))
        return Bytes();
    // User and password are masked as one block, padding included, so the length of either text
    // does not show as a run of zeros. The result number is sent unmasked.
    maskStorageLogin(link, nSequence, reinterpret_cast<uint8_t*>(fields), sizeof(fields));
    CByteWriter writer;
    writer.u32(login.nResult);
    writer.bytes(fields, sizeof(fields));
    OPENSSL_cleanse(fields, sizeof(fields));
    return writer.take();
}

bool decodeStorageLogin(const Bytes& payload, const Digest& link, uint32_t nSequence, SStorageLogin& login)
{
    if (payload.size() != 4 + 2 * kStorageLoginFieldSize)
        return false;
    CByteReader reader(payload);
    login.nResult = reader.u32();
    char fields[2 * kStorageLoginFieldSize];
    std::memcpy(fields, payload.data() + 4, sizeof(fields));
    // Encoding and decoding make the same call, so the mask has to undo itself when applied twice
    // with the same digest and sequence number.
    maskStorageLogin(link, nSequence, reinterpret_cast<uint8_t*>(fields), sizeof(fields));
    const bool bOk = terminated(fields, kStorageLoginFieldSize) &&
        terminated(fields + kStorageLoginFieldSize, kStorageLoginFieldSize);
    if (bOk) {
        login.strUser.assign(fields);
        login.strPassword.assign(fields + kStorageLoginFieldSize);
    }
    // Runs on both outcomes, since the buffer holds the unmasked password. The optimiser may drop
    // a plain memset on a buffer that is about to go away, but not this call.
    OPENSSL_cleanse(fields, sizeof(fields));
    return bOk;
}

// Both lengths precede both texts so the decoder can split them: a URL of 10 bytes and a body of 5
// make 12 + 15 = 27 bytes.
Bytes encodeXmlRequest(const SXmlRequest& request)
{
    CByteWriter writer;
    writer.u32(static_cast<uint32_t>(request.eMethod));
    writer.u32(static_cast<uint32_t>(request.strUrl.size()));
    writer.u32(static_cast<uint32_t>(request.strBody.size()));
    writer.text(request.strUrl);
    writer.text(request.strBody);
    return writer.take();
}

bool decodeXmlRequest(const Bytes& payload, SXmlRequest& request)
{
    CByteReader reader(payload);
    const uint32_t nMethod = reader.u32();
    const uint32_t nUrl = reader.u32();
    const uint32_t nBody = reader.u32();
    // The lengths are added in 64 bits so that they cannot wrap to a small sum, and must account
    // for every byte left. The method is range-checked before it is cast to the enum.
    if (reader.failed() || nMethod > static_cast<uint32_t>(EXmlMethod::Transfer) || nUrl > kMaxXmlUrl ||
        nBody > kMaxXmlBody || uint64_t(nUrl) + nBody != reader.remaining())
        return false;
    request.eMethod = static_cast<EXmlMethod>(nMethod);
    return reader.text(request.strUrl, nUrl) && reader.text(request.strBody, nBody) && reader.done();
}

Bytes encodeXmlAnswer(const SXmlAnswer& answer)
{
    CByteWriter writer;
    writer.u32(answer.nResult);
    writer.text(answer.strText);
    return writer.take();
}

bool decodeXmlAnswer(const Bytes& payload, SXmlAnswer& answer)
{
    CByteReader reader(payload);
    answer.nResult = reader.u32();
    if (reader.failed() || reader.remaining() > kMaxXmlAnswer)
        return false;
    // The text has no length of its own and runs to the end of the payload.
    return reader.text(answer.strText, reader.remaining()) && !hasNul(answer.strText);
}

Bytes encodeCommand(const SCommand& command)
{
    CByteWriter writer;
    writer.u32(command.nCommand);
    writer.bytes(command.record.data(), command.record.size());
    return writer.take();
}

bool decodeCommand(const Bytes& payload, SCommand& command)
{
    CByteReader reader(payload);
    command.nCommand = reader.u32();
    if (reader.failed() || reader.remaining() > kMaxCommandRecord)
        return false;
    // Skipping 4 bytes is valid only because the failed() check above has ruled out a payload
    // shorter than the command number.
    command.record.assign(payload.begin() + 4, payload.end());
    return true;
}

// An answer has the layout of a command, with the result in the place of the command number.
Bytes encodeCommandAnswer(const SCommandAnswer& answer)
{
    return encodeCommand(SCommand{answer.nResult, answer.record});
}

bool decodeCommandAnswer(const Bytes& payload, SCommandAnswer& answer)
{
    // Decoding into a local first leaves the caller's answer unchanged when the payload is
    // refused.
    SCommand raw;
    if (!decodeCommand(payload, raw))
        return false;
    answer.nResult = raw.nCommand;
    answer.record = std::move(raw.record);
    return true;
}

Bytes encodeAlarmHello(const SAlarmHello& hello)
{
    CByteWriter writer;
    writer.bytes(hello.szDeviceId, sizeof(hello.szDeviceId));
    writer.bytes(hello.clientNonce.data(), hello.clientNonce.size());
    return writer.take();
}

bool decodeAlarmHello(const Bytes& payload, SAlarmHello& hello)
{
    CByteReader reader(payload);
    reader.bytes(hello.szDeviceId, sizeof(hello.szDeviceId));
    reader.bytes(hello.clientNonce.data(), hello.clientNonce.size());
    return reader.done() && terminated(hello.szDeviceId, sizeof(hello.szDeviceId)) && hello.szDeviceId[0] != 0;
}

Bytes encodeDigest(const Digest& digest)
{
    return Bytes(digest.begin(), digest.end());
}

bool decodeDigest(const Bytes& payload, Digest& digest)
{
    return decodeRaw(payload, digest);
}

Bytes encodeAlarm(const SAlarm& alarm)
{
    CByteWriter writer;
    writer.u32(alarm.nType);
    writer.u8(alarm.nDataKind);
    // These three zero bytes make the lengths start at byte 8 and the texts at byte 20;
    // decodeAlarm skips them without looking at their values.
    writer.u8(0);
    writer.u16(0);
    writer.u32(static_cast<uint32_t>(alarm.strText.size()));
    writer.u32(static_cast<uint32_t>(alarm.strSecond.size()));
    writer.u32(static_cast<uint32_t>(alarm.strThird.size()));
    writer.text(alarm.strText);
    writer.text(alarm.strSecond);
    writer.text(alarm.strThird);
    return writer.take();
}

bool decodeAlarm(const Bytes& payload, SAlarm& alarm)
{
    CByteReader reader(payload);
    alarm.nType = reader.u32();
    alarm.nDataKind = reader.u8();
    reader.u8();
    reader.u16();
    const uint32_t nText = reader.u32();
    const uint32_t nSecond = reader.u32();
    const uint32_t nThird = reader.u32();
    // Each part is limited by itself, then the 64-bit sum must equal the bytes left, so no part
    // can reach into another or past the end.
    if (reader.failed() || nText > kMaxAlarmPart || nSecond > kMaxAlarmPart || nThird > kMaxAlarmPart ||
        uint64_t(nText) + nSecond + nThird != reader.remaining())
        return false;
    return reader.text(alarm.strText, nText) && reader.text(alarm.strSecond, nSecond) &&
        reader.text(alarm.strThird, nThird) && reader.done();
}

} // namespace uplinqwire

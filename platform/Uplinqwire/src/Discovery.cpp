/*
 * Packs and unpacks the messages for finding devices on the local network and for changing their
 * settings. An inquiry may carry a Bloom filter of serials, and a presence describes one device.
 * Key offer, key accept and the two proofs carry the password exchange, whose channel string,
 * client data and seal key are built here too; LAN requests and answers are the plain content for
 * the sealed messages. Encoders that check their input return empty bytes when it does not fit.
 * Each decoder reads in its encoder's order, so the two must change together.
 */
#include <Uplinqwire/Discovery.h>

#include <Uplinqwire/ByteIo.h>

#include <openssl/sha.h>

#include <cstring>

namespace uplinqwire {

// Widths count a terminator that is not sent: a width of 48 admits at most 47 bytes. Encoder and
// decoder walk this table in index order, so its order is part of the wire format.
const size_t kPresenceTextWidth[kPresenceTexts] = {48, 20, 16, 16, 16, 46, 46, 48, 48, 48, 24};

namespace {

constexpr size_t kFilterBits = kInquiryFilterSize * 8;

// u8 length, then the bytes: no zero byte inside, shorter than nWidth.
bool putShortText(CByteWriter& writer, const std::string& strText, size_t nWidth)
{
    // The length travels in one byte, hence the limit of 255 beside the width.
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
    // Zero bytes are refused on reading as well, so a text keeps its full length when it is later
    // handled as a C string.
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
    // Both limits are checked before the resize, so a large claimed length cannot cause an
    // allocation beyond the bytes that really arrived.
    if (reader.failed() || nLength > nMax || nLength > reader.remaining())
        return false;
    data.resize(nLength);
    return reader.bytes(data.data(), nLength);
}

// Every field the request does not carry is empty or 0, and it names no unknown field.
bool carriesOnlyItsFields(const SLanRequest& request)
{
    // True when the field's bit is set or its value is empty, so a value without its bit makes the
    // request invalid. A set bit with an empty value passes.
    const auto absent = [&request](uint32_t nField, bool bEmpty) { return (request.nFields & nField) || bEmpty; };
    return (request.nFields & ~uint32_t(kNetFieldsAll)) == 0 && absent(kNetFieldIpv4, request.strIpv4.empty()) &&
        absent(kNetFieldMask, request.strMask.empty()) && absent(kNetFieldGateway, request.strGateway.empty()) &&
        absent(kNetFieldPort, request.nPort == 0) && absent(kNetFieldSecondPort, request.nAuxPort == 0);
}

// Splits the first 16 digest bytes into four little-endian numbers and reduces each to a bit
// index. Bytes 01 02 00 00 give 513 before the remainder. Sender and receiver must compute this
// alike, or the filter lookups fail.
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

// Leaves out eReason and nInquiry, so two announcements of an unchanged device are equal even when
// sent for different causes.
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
    // An empty filter is valid and means the inquiry carries none; other sizes than the full one
    // are refused.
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
    // getBlob only sets an upper limit, so a filter that is too short is caught here.
    return inquiry.filter.empty() || inquiry.filter.size() == kInquiryFilterSize;
}

Bytes encodePresence(const SPresence& presence)
{
    CByteWriter writer;
    writer.u8(static_cast<uint8_t>(presence.eReason));
    writer.u8(presence.bActivated ? 1 : 0);
    writer.bytes(presence.flags, sizeof(presence.flags));
    // This byte and the 16-bit zero further down are fixed at zero, and decodePresence refuses
    // other values.
    writer.u8(0);
    writer.u32(presence.nInquiry);
    writer.u32(presence.nType);
    writer.u32(presence.nPort);
    writer.u16(presence.nAuxPort);
    writer.u16(0);
    for (size_t i = 0; i < kPresenceTexts; ++i) {
        // One text that does not fit voids the whole message, so a shortened presence is not sent.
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
    // Checked before the texts are read and before nReason is cast, so eReason only gets a value
    // from 1 to 4.
    if (reader.failed() || nReason < 1 || nReason > 4 || nActivated > 1 || nZero || nZero2)
        return false;
    presence.eReason = static_cast<EPresenceReason>(nReason);
    presence.bActivated = nActivated == 1;
    for (size_t i = 0; i < kPresenceTexts; ++i) {
        if (!getShortText(reader, presence.texts[i], kPresenceTextWidth[i]))
            return false;
    }
    // Serial and MAC must be filled in. encodePresence does not check this, so the sender has to
    // see to it.
    return reader.done() && !presence.texts[kTextSerial].empty() && !presence.texts[kTextMac].empty();
}

Bytes encodeKeyOffer(const SKeyOffer& message)
{
    CByteWriter writer;
    writer.u32(message.nOperation);
    writer.bytes(message.share.data(), message.share.size());
    writer.bytes(message.nonce.data(), message.nonce.size());
    return writer.take();
}

bool decodeKeyOffer(const Bytes& payload, SKeyOffer& message)
{
    CByteReader reader(payload);
    message.nOperation = reader.u32();
    reader.bytes(message.share.data(), message.share.size());
    reader.bytes(message.nonce.data(), message.nonce.size());
    // The fields have fixed sizes, so done() is the one test for both a short and an overlong
    // payload.
    return reader.done();
}

Bytes encodeKeyAccept(const SKeyAccept& message)
{
    CByteWriter writer;
    writer.bytes(message.share.data(), message.share.size());
    writer.bytes(message.nonce.data(), message.nonce.size());
    return writer.take();
}

bool decodeKeyAccept(const Bytes& payload, SKeyAccept& message)
{
    CByteReader reader(payload);
    reader.bytes(message.share.data(), message.share.size());
    reader.bytes(message.nonce.data(), message.nonce.size());
    return reader.done();
}

// The sealed part carries no length and must stay last, as the decoder takes all that follows the
// operation number.
Bytes encodeSealedMessage(const SSealedMessage& message)
{
    CByteWriter writer;
    writer.u32(message.nOperation);
    writer.bytes(message.sealed.data(), message.sealed.size());
    return writer.take();
}

bool decodeSealedMessage(const Bytes& payload, SSealedMessage& message)
{
    // Anything shorter cannot hold the operation number and the overhead of sealing, so it is
    // dropped before decryption is tried.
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
    // Uses the widths of the presence texts, so a serial or MAC that fits a presence fits here as
    // well.
    if (!putShortText(writer, message.strSerial, kPresenceTextWidth[kTextSerial]) ||
        !putShortText(writer, message.strMac, kPresenceTextWidth[kTextMac]) || message.strSerial.empty() ||
        message.strMac.empty())
        return Bytes();
    writer.bytes(message.tag.data(), message.tag.size());
    return writer.take();
}

bool decodeClientProof(const Bytes& payload, SClientProof& message)
{
    CByteReader reader(payload);
    message.nOperation = reader.u32();
    // The operands run from left to right and each read moves the reader on, so their order is the
    // wire order.
    return getShortText(reader, message.strSerial, kPresenceTextWidth[kTextSerial]) &&
        getShortText(reader, message.strMac, kPresenceTextWidth[kTextMac]) &&
        reader.bytes(message.tag.data(), message.tag.size()) && reader.done() && !message.strSerial.empty() &&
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
    writer.bytes(message.tag.data(), message.tag.size());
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
    // The 16 bits after the lock minutes must be zero, as encodeTerminalProof writes them.
    return reader.bytes(message.tag.data(), message.tag.size()) && reader.done() && nZero == 0;
}

// The operation number is part of the channel string, so sides that disagree on the operation
// derive different keys.
Bytes lanCpaceChannel(uint32_t nOperation)
{
    const auto text = [](const char* pText) { return Bytes(pText, pText + std::strlen(pText)); };
    CByteWriter operation;
    operation.u32(nOperation);
    return cpaceLvCat({text("LPRB-CLIENT"), text("LPRB-TERMINAL"), operation.take()});
}

// The length prefixes keep the border between the two texts: "AB" with "C" gives other bytes than
// "A" with "BC".
Bytes lanClientAd(const std::string& strSerial, const std::string& strMac)
{
    return cpaceLvCat({Bytes(strSerial.begin(), strSerial.end()), Bytes(strMac.begin(), strMac.end())});
}

// Needs a party whose receive succeeded. Both sides must pass the same client data, or what one
// seals the other cannot open.
Digest lanSealKey(const CCpaceParty& party, const Bytes& clientAd)
{
    return party.deriveKey("LPRB-SEAL", clientAd);
}

// True for the two operations listed; the others give false.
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
    // carriesOnlyItsFields applies the sender's own rule again on receipt, once all the fields it
    // looks at have been read.
    return !reader.failed() && carriesOnlyItsFields(request) && getBlob(reader, request.data, kMaxLanData) &&
        reader.done();
}

Bytes encodeLanAnswer(const SLanAnswer& answer)
{
    // The same limit is applied in decodeLanAnswer, so an oversized answer fails here and not at
    // the receiver.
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

// A datagram must hold exactly one whole frame. Bytes left after it make it invalid, whereas on a
// stream they would belong to the next frame.
bool decodeDatagram(const uint8_t* pData, size_t nSize, SFrame& frame)
{
    size_t nConsumed = 0;
    return decodeFrame(pData, nSize, frame, nConsumed) == EParse::Ok && nConsumed == nSize;
}

// A filter of the wrong size, such as an empty one, is replaced by a zeroed one, and its former
// content is lost.
void filterAdd(Bytes& filter, const std::string& strSerial)
{
    if (filter.size() != kInquiryFilterSize)
        filter.assign(kInquiryFilterSize, 0);
    uint32_t positions[4];
    filterPositions(strSerial, positions);
    // Bit 13 is found in byte 13 / 8 = 1 under the mask 1 << 5, which is 0x20. filterHas must use
    // the same mapping.
    for (uint32_t nBit : positions)
        filter[nBit / 8] = static_cast<uint8_t>(filter[nBit / 8] | (1u << (nBit % 8)));
}

// A serial that was added is always found in that filter, but another may seem present when its
// four bits were set by others. An empty or wrongly sized filter holds nothing.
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

} // namespace uplinqwire

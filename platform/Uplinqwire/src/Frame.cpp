/*
 * Turns messages into frames and back: a fixed header with magic, version, type, sequence and
 * length, then the payload. One table gives the name and payload limits of each type, and
 * parseHeader uses it to refuse a bad header before the payload has arrived. decodeFrame builds on
 * parseHeader and reports how many bytes it used, so a caller can take frames one after another
 * from a growing buffer. No state is kept between calls.
 */
#include <Uplinqwire/Frame.h>

#include <Uplinqwire/ByteIo.h>
#include <Uplinqwire/Cpace.h>

namespace uplinqwire {

namespace {

// Both limits are inclusive and count the payload alone, without the header.
struct SFrameRule
{
    EFrameType eType;
    const char* pName;
    uint32_t nMin;
    uint32_t nMax;
};

constexpr uint32_t kHelloSize = 524 + kNonceSize;
// Must equal what encodeLoginHello writes: user field, client nonce and share. If one changes
// alone, parseHeader refuses the login hello.
constexpr uint32_t kLoginHelloSize = kLoginUserFieldSize + kNonceSize + kCpaceShareSize;
constexpr uint32_t kLoginChallengeSize = kNonceSize + kCpaceShareSize;

// Equal limits mean a fixed size. A type without a row here is refused as unknown on receipt, so a
// new frame type needs its row, and a changed message layout needs its limits adjusted. These
// limits are only a first check; the message decoders still check the content.
const SFrameRule kRules[] = {
    {EFrameType::Hello, "Hello", kHelloSize, kHelloSize},
    {EFrameType::Challenge, "Challenge", kNonceSize, kNonceSize},
    {EFrameType::Auth, "Auth", kProofSize + kSessionKeySize, kProofSize + kSessionKeySize},
    {EFrameType::Registered, "Registered", 280, 280},
    {EFrameType::Refused, "Refused", 4, 4},
    {EFrameType::Heartbeat, "Heartbeat", 0, 0},
    {EFrameType::HeartbeatAck, "HeartbeatAck", 0, 0},
    {EFrameType::SessionKey, "SessionKey", kSessionKeySize, kSessionKeySize},
    {EFrameType::SessionKeyAck, "SessionKeyAck", 4, 4},
    {EFrameType::AddressQuery, "AddressQuery", 0, 0},
    {EFrameType::AddressAnswer, "AddressAnswer", 0, 1023},
    {EFrameType::AddressChanged, "AddressChanged", kAddressFieldSize, kAddressFieldSize},
    {EFrameType::AddressChangedAck, "AddressChangedAck", 0, 0},
    {EFrameType::Offline, "Offline", 0, 0},
    {EFrameType::ForceLogout, "ForceLogout", 0, 0},
    {EFrameType::StorageLoginQuery, "StorageLoginQuery", 0, 0},
    {EFrameType::StorageLoginAnswer, "StorageLoginAnswer", 4 + 2 * kStorageLoginFieldSize,
     4 + 2 * kStorageLoginFieldSize},
    {EFrameType::XmlRequest, "XmlRequest", 12, 12 + kMaxXmlUrl + kMaxXmlBody},
    {EFrameType::XmlAnswer, "XmlAnswer", 4, 4 + kMaxXmlAnswer},
    {EFrameType::Command, "Command", 4, 4 + kMaxCommandRecord},
    {EFrameType::CommandAnswer, "CommandAnswer", 4, 4 + kMaxCommandRecord},
    {EFrameType::AlarmHello, "AlarmHello", kDeviceIdSize + kNonceSize, kDeviceIdSize + kNonceSize},
    {EFrameType::AlarmChallenge, "AlarmChallenge", kNonceSize, kNonceSize},
    {EFrameType::AlarmAuth, "AlarmAuth", kProofSize, kProofSize},
    {EFrameType::AlarmAccepted, "AlarmAccepted", 0, 0},
    {EFrameType::AlarmRefused, "AlarmRefused", 4, 4},
    {EFrameType::Alarm, "Alarm", 20, 20 + 3 * kMaxAlarmPart},
    {EFrameType::AlarmAck, "AlarmAck", 0, 0},
    {EFrameType::LoginHello, "LoginHello", kLoginHelloSize, kLoginHelloSize},
    {EFrameType::LoginChallenge, "LoginChallenge", kLoginChallengeSize, kLoginChallengeSize},
    {EFrameType::LoginProof, "LoginProof", kCpaceTagSize, kCpaceTagSize},
    {EFrameType::LoginAccepted, "LoginAccepted", kCpaceTagSize, kCpaceTagSize},
    {EFrameType::LoginRefused, "LoginRefused", 4, 4},
    {EFrameType::DeviceRequest, "DeviceRequest", 4, 4 + kMaxDeviceBody},
    {EFrameType::DeviceAnswer, "DeviceAnswer", 4, 4 + kMaxDeviceBody},
    {EFrameType::Inquiry, "Inquiry", 12, 12 + kInquiryFilterSize},
    {EFrameType::Presence, "Presence", 24 + 11, kMaxPresence},
    {EFrameType::KeyOffer, "KeyOffer", 4 + kExchangeShareSize + kNonceSize, 4 + kExchangeShareSize + kNonceSize},
    {EFrameType::KeyAccept, "KeyAccept", kExchangeShareSize + kNonceSize, kExchangeShareSize + kNonceSize},
    {EFrameType::SealedRequest, "SealedRequest", 4 + 28, 4 + 28 + kMaxExchangePlain},
    {EFrameType::SealedAnswer, "SealedAnswer", 4 + 28, 4 + 28 + kMaxExchangePlain},
    {EFrameType::ClientProof, "ClientProof", 4 + 2 + 2 + kExchangeTagSize, 4 + 48 + 20 + kExchangeTagSize},
    {EFrameType::TerminalProof, "TerminalProof", 12 + kExchangeTagSize, 12 + kExchangeTagSize},
};

// Takes the raw number, as a type read from the wire may match no enumerator. Null means there is
// no such row.
const SFrameRule* findRule(uint16_t nType)
{
    for (const SFrameRule& rule : kRules) {
        if (static_cast<uint16_t>(rule.eType) == nType)
            return &rule;
    }
    return nullptr;
}

} // namespace

const char* parseText(EParse eResult)
{
    switch (eResult) {
    case EParse::Ok: return "ok";
    case EParse::NeedMore: return "incomplete frame";
    case EParse::BadMagic: return "bad magic";
    case EParse::BadVersion: return "unsupported version";
    case EParse::UnknownType: return "unknown frame type";
    case EParse::BadLength: return "payload length out of range";
    }
    // Reached for a value outside the listed cases. Without a default label, compilers can warn
    // when a new result is left out of the switch.
    return "?";
}

const char* frameTypeName(EFrameType eType)
{
    const SFrameRule* pRule = findRule(static_cast<uint16_t>(eType));
    return pRule ? pRule->pName : "?";
}

// Leaves nMin and nMax untouched when the type is unknown.
bool payloadLimits(uint16_t nType, uint32_t& nMin, uint32_t& nMax)
{
    const SFrameRule* pRule = findRule(nType);
    if (!pRule)
        return false;
    nMin = pRule->nMin;
    nMax = pRule->nMax;
    return true;
}

// Reads 4 + 2 + 2 + 4 + 4 = 16 bytes of header. Its fields are filled before they are checked, so
// after an error other than NeedMore they show what was received, but they must not be relied on.
EParse parseHeader(const uint8_t* pData, size_t nSize, SFrameHeader& header)
{
    if (!pData || nSize < kHeaderSize)
        return EParse::NeedMore;
    CByteReader reader(pData, kHeaderSize);
    header.nMagic = reader.u32();
    header.nVersion = reader.u16();
    header.nType = reader.u16();
    header.nSequence = reader.u32();
    header.nLength = reader.u32();
    // The magic and version come first, because type and length mean nothing if the bytes are not
    // a header of this format.
    if (header.nMagic != kFrameMagic)
        return EParse::BadMagic;
    if (header.nVersion != kFrameVersion)
        return EParse::BadVersion;
    uint32_t nMin = 0;
    uint32_t nMax = 0;
    if (!payloadLimits(header.nType, nMin, nMax))
        return EParse::UnknownType;
    // An impossible length is refused from the header alone, so the caller need not collect a
    // payload that would be rejected later.
    if (header.nLength < nMin || header.nLength > nMax)
        return EParse::BadLength;
    return EParse::Ok;
}

// nConsumed stays 0 unless a whole frame was decoded, and frame is not touched before that. On
// NeedMore the caller keeps its bytes and calls again with more; the other errors do not go away
// with more data.
EParse decodeFrame(const uint8_t* pData, size_t nSize, SFrame& frame, size_t& nConsumed)
{
    nConsumed = 0;
    SFrameHeader header;
    const EParse eHeader = parseHeader(pData, nSize, header);
    if (eHeader != EParse::Ok)
        return eHeader;
    // parseHeader has made sure that nSize is at least kHeaderSize, so the subtraction cannot
    // wrap. With 10 bytes after the header and a length of 12, more data is needed.
    if (nSize - kHeaderSize < header.nLength)
        return EParse::NeedMore;
    frame.eType = static_cast<EFrameType>(header.nType);
    frame.nSequence = header.nSequence;
    frame.payload.assign(pData + kHeaderSize, pData + kHeaderSize + header.nLength);
    // Bytes beyond this count belong to the next frame and must stay in the buffer.
    nConsumed = kHeaderSize + header.nLength;
    return EParse::Ok;
}

// Does not check the payload against the table. The empty result of a failed encoder would go out
// as a frame of length 0, which the receiver refuses for types with a higher minimum, so callers
// must test for it first.
std::vector<uint8_t> encodeFrame(EFrameType eType, uint32_t nSequence, const std::vector<uint8_t>& payload)
{
    CByteWriter writer;
    writer.u32(kFrameMagic);
    writer.u16(kFrameVersion);
    writer.u16(static_cast<uint16_t>(eType));
    writer.u32(nSequence);
    writer.u32(static_cast<uint32_t>(payload.size()));
    writer.bytes(payload.data(), payload.size());
    return writer.take();
}

} // namespace uplinqwire

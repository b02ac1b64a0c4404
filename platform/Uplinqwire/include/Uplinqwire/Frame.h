// Frames of the uplink protocols: a fixed 16-byte little-endian header
// (magic, version, frame type, sequence, payload length) and the payload.
// Every header is checked against the frame table before its payload is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace uplinqwire {

constexpr uint32_t kFrameMagic = 0x46514C55; // bytes 'U' 'L' 'Q' 'F'
constexpr uint16_t kFrameVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kNonceSize = 16;
constexpr size_t kProofSize = 32;
constexpr size_t kSessionKeySize = 16;
constexpr size_t kDeviceIdSize = 256;
constexpr size_t kAddressFieldSize = 132;
constexpr size_t kStorageLoginFieldSize = 64;   // user name or password text field
constexpr uint32_t kMaxXmlAnswer = 1024 * 1024; // answer text, terminator excluded
constexpr uint32_t kMaxXmlUrl = 64 * 1024;
constexpr uint32_t kMaxXmlBody = 1024 * 1024;
constexpr uint32_t kMaxCommandRecord = 64 * 1024;
constexpr uint32_t kMaxAlarmPart = 64 * 1024;
constexpr size_t kLoginUserFieldSize = 64;
constexpr uint32_t kMaxDeviceBody = 64 * 1024;
constexpr uint32_t kInquiryFilterSize = 2048;     // bytes of an inquiry's filter of answered serials
constexpr uint32_t kMaxPresence = 24 + 11 * 256;  // fixed part and eleven length-prefixed texts
constexpr uint32_t kExchangeShareSize = 32;       // a discovery exchange's CPace share (ristretto255 element)
constexpr uint32_t kExchangeTagSize = 64;         // its key-confirmation tag (HMAC-SHA-512)
constexpr uint32_t kMaxExchangePlain = 20 * 1024; // an exchange's request or answer before sealing

enum class EFrameType : uint16_t
{
    // registration and command channel
    Hello = 0x0001,
    Challenge = 0x0002,
    Auth = 0x0003,
    Registered = 0x0004,
    Refused = 0x0005,
    Heartbeat = 0x0010,
    HeartbeatAck = 0x0011,
    SessionKey = 0x0012,
    SessionKeyAck = 0x0013,
    AddressQuery = 0x0014,
    AddressAnswer = 0x0015,
    AddressChanged = 0x0016,
    AddressChangedAck = 0x0017,
    Offline = 0x0018,
    ForceLogout = 0x0019,
    StorageLoginQuery = 0x001A,
    StorageLoginAnswer = 0x001B,
    XmlRequest = 0x0020,
    XmlAnswer = 0x0021,
    Command = 0x0022,
    CommandAnswer = 0x0023,
    // alarm channel
    AlarmHello = 0x0101,
    AlarmChallenge = 0x0102,
    AlarmAuth = 0x0103,
    AlarmAccepted = 0x0104,
    AlarmRefused = 0x0105,
    Alarm = 0x0110,
    AlarmAck = 0x0111,
    // direct device login (DeviceLogin.h)
    LoginHello = 0x0201,
    LoginChallenge = 0x0202,
    LoginProof = 0x0203,
    LoginAccepted = 0x0204,
    LoginRefused = 0x0205,
    DeviceRequest = 0x0210,
    DeviceAnswer = 0x0211,
    // LAN discovery (Discovery.h), one frame per UDP datagram
    Inquiry = 0x0301,
    Presence = 0x0302,
    KeyOffer = 0x0310,
    KeyAccept = 0x0311,
    SealedRequest = 0x0312,
    SealedAnswer = 0x0313,
    ClientProof = 0x0314,
    TerminalProof = 0x0315
};

struct SFrameHeader
{
    uint32_t nMagic = 0;
    uint16_t nVersion = 0;
    uint16_t nType = 0;
    uint32_t nSequence = 0;
    uint32_t nLength = 0;
};

struct SFrame
{
    EFrameType eType = EFrameType::Heartbeat;
    uint32_t nSequence = 0;
    std::vector<uint8_t> payload;
};

enum class EParse
{
    Ok,
    NeedMore,
    BadMagic,
    BadVersion,
    UnknownType,
    BadLength
};

const char* parseText(EParse eResult);
const char* frameTypeName(EFrameType eType);

// The smallest and largest payload a frame type may carry; false for an unknown type.
bool payloadLimits(uint16_t nType, uint32_t& nMin, uint32_t& nMax);

// Reads and checks a header from at least kHeaderSize bytes.
EParse parseHeader(const uint8_t* pData, size_t nSize, SFrameHeader& header);

// Decodes one whole frame from the start of a buffer; on Ok, nConsumed tells
// how many bytes it took.
EParse decodeFrame(const uint8_t* pData, size_t nSize, SFrame& frame, size_t& nConsumed);

std::vector<uint8_t> encodeFrame(EFrameType eType, uint32_t nSequence, const std::vector<uint8_t>& payload);

} // namespace uplinqwire

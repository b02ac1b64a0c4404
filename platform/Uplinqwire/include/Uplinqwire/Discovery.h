// LAN discovery (docs/terminal-protocols.md, section 9): one frame per UDP
// datagram. The client's inquiry goes to a multicast group; terminals answer
// and announce themselves by unicast (Presence). Activation, network
// parameters, configuration reads and password resets run as a unicast
// exchange: an ephemeral X25519 key agreement, then one sealed request and
// one sealed answer (AES-256-GCM, Seal.h). Payload codecs, the inquiry's
// filter of answered serials and the key agreement; shared by the Lanprobe
// library and the simulator. Decoders check every length before use.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Messages.h>
#include <Uplinqwire/Seal.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace uplinqwire {

using ExchangeKey = std::array<uint8_t, kExchangeKeySize>;

// Text widths of the client's found-device record; a text travels only when
// it fits its field with a terminator.
enum EPresenceText : size_t
{
    kTextSerial,
    kTextMac,
    kTextIpv4,
    kTextMask,
    kTextGateway,
    kTextIpv6,
    kTextIpv6Gateway,
    kTextVersion,
    kTextSecondVersion,
    kTextExtra,
    kTextDescription,
    kPresenceTexts
};
extern const size_t kPresenceTextWidth[kPresenceTexts];

enum class EPresenceReason : uint8_t
{
    Answer = 1,  // answers an inquiry
    Hello = 2,   // the terminal announces itself (start, or a client it has not answered yet)
    Changed = 3, // its address, activation or parameters changed
    Farewell = 4 // it leaves the network
};

struct SInquiry
{
    uint32_t nId = 0;       // the round: repeats of one round carry the same id
    uint32_t nSpreadMs = 0; // answers are spread at random over this time
    Bytes filter;           // empty, or kInquiryFilterSize bytes: serials that need not answer
};

struct SPresence
{
    EPresenceReason eReason = EPresenceReason::Answer;
    bool bActivated = false;
    uint8_t flags[5] = {}; // record bytes 432, 433, 434, 435 and 484
    uint32_t nInquiry = 0; // the inquiry answered; 0 for announcements
    uint32_t nType = 0;
    uint32_t nPort = 0; // direct-login port
    uint16_t nAuxPort = 0;
    std::string texts[kPresenceTexts];

    // Equal in everything a client reports (not reason or inquiry).
    bool sameDevice(const SPresence& other) const;
};

// Operations of a sealed exchange (the additional data of both seals).
enum class ELanOperation : uint32_t
{
    Activate = 1,     // target serial, the first password
    SetNetParams = 2, // target MAC, manager password, address, mask, gateway, port, second port
    ReadConfig = 3,   // target serial, configuration type, input
    ResetPassword = 4 // target serial, reset file content, new password
};

// Results in a sealed answer (the library's last error where not 0).
enum ELanResult : uint32_t
{
    kLanOk = 0,
    kLanLocked = 2018,
    kLanWrongPassword = 2024,
    kLanNotForMe = 3003, // the target is another device
    kLanResetFileRefused = 3005,
    kLanBadRequest = 3010,
    kLanAlreadyActivated = 3012,
    kLanRefused = 3013,
    kLanUnsupported = 3014,
    kLanNotActivated = 3018
};

constexpr size_t kMaxLanPassword = 64;
constexpr size_t kMaxLanData = 16 * 1024; // configuration data and reset files

struct SLanRequest
{
    std::string strTarget; // serial, or MAC for SetNetParams
    std::string strPassword;
    std::string strIpv4, strMask, strGateway;
    uint16_t nPort = 0, nAuxPort = 0;
    uint32_t nConfigType = 0;
    Bytes data; // configuration input or reset file
};

struct SLanAnswer
{
    uint32_t nResult = kLanOk;
    uint8_t nAttemptsLeft = 0;
    uint8_t nLockMinutes = 0;
    Bytes data;
};

struct SKeyMessage
{
    ExchangeKey publicKey{};
    Nonce nonce{};
};

struct SSealedMessage
{
    uint32_t nOperation = 0;
    Bytes sealed;
};

Bytes encodeInquiry(const SInquiry& inquiry);
bool decodeInquiry(const Bytes& payload, SInquiry& inquiry);
Bytes encodePresence(const SPresence& presence); // empty when a text does not fit
bool decodePresence(const Bytes& payload, SPresence& presence);
Bytes encodeKeyMessage(const SKeyMessage& message);
bool decodeKeyMessage(const Bytes& payload, SKeyMessage& message);
Bytes encodeSealedMessage(const SSealedMessage& message);
bool decodeSealedMessage(const Bytes& payload, SSealedMessage& message);
Bytes encodeLanRequest(const SLanRequest& request); // empty when a field does not fit
bool decodeLanRequest(const Bytes& plain, SLanRequest& request);
Bytes encodeLanAnswer(const SLanAnswer& answer);
bool decodeLanAnswer(const Bytes& plain, SLanAnswer& answer);

// Exactly one whole frame filling the datagram; false otherwise.
bool decodeDatagram(const uint8_t* pData, size_t nSize, SFrame& frame);

// The inquiry filter: four bit positions from SHA-256 of the serial.
void filterAdd(Bytes& filter, const std::string& strSerial);
bool filterHas(const Bytes& filter, const std::string& strSerial);

// One side's ephemeral X25519 key pair; the private half never leaves it.
class CExchangeKeyPair
{
public:
    CExchangeKeyPair(); // throws when no key can be made
    ~CExchangeKeyPair();
    CExchangeKeyPair(const CExchangeKeyPair&) = delete;
    CExchangeKeyPair& operator=(const CExchangeKeyPair&) = delete;

    const ExchangeKey& publicKey() const { return m_public; }
    // The exchange key: HMAC(X25519 secret, "LPRB-EXCHANGE" | client key | terminal key | Nc | Nt);
    // false when the peer's key is unusable.
    bool agree(const ExchangeKey& peer, bool bClient, const Nonce& clientNonce, const Nonce& terminalNonce,
               Digest& key) const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_p;
    ExchangeKey m_public{};
};

} // namespace uplinqwire

// LAN discovery (docs/terminal-protocols.md, section 9): one frame per UDP
// datagram. The client's inquiry goes to a multicast group; terminals answer
// and announce themselves by unicast (Presence). Activation, network
// parameters, configuration reads and password resets run as a unicast
// exchange: an ephemeral X25519 key agreement mixed with a slow key from
// the secret the operation proves (the manager password, the reset file),
// proofs of the keys both ways, then one sealed request and one sealed
// answer (AES-256-GCM, Seal.h). Payload codecs, the inquiry's filter of
// answered serials and the key derivation; shared by the Lanprobe library
// and the simulator. Decoders check every length before use.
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
    SetNetParams = 2, // target MAC, manager password, the fields it carries (ENetField) and their values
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

// The fields a network-parameter change carries (SLanRequest::nFields): the
// terminal takes these and keeps every other as it is. Other operations
// carry none.
enum ENetField : uint32_t
{
    kNetFieldIpv4 = 0x01,
    kNetFieldMask = 0x02,
    kNetFieldGateway = 0x04,
    kNetFieldPort = 0x08,
    kNetFieldSecondPort = 0x10,
    kNetFieldsAll = 0x1F
};

// A field not carried travels empty (a text) or 0 (a port): the codecs
// refuse anything else, and any bit of nFields beyond kNetFieldsAll.
struct SLanRequest
{
    std::string strTarget; // serial, or MAC for SetNetParams
    std::string strPassword;
    std::string strIpv4, strMask, strGateway;
    uint16_t nPort = 0, nAuxPort = 0;
    uint32_t nConfigType = 0;
    uint32_t nFields = 0; // ENetField bits
    Bytes data;           // configuration input or reset file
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

// The client's key proof, and the device it means (serial and MAC of the
// Presence it reached the terminal through).
struct SClientProof
{
    uint32_t nOperation = 0;
    std::string strSerial;
    std::string strMac;
    Digest proof{};
};

// The terminal's answer to it: its own key proof when nResult is kLanOk;
// otherwise why it goes no further (not its serial or MAC, a wrong or
// locked password, a refused reset file, already activated), proof zero.
struct STerminalProof
{
    uint32_t nOperation = 0;
    uint32_t nResult = kLanOk;
    uint8_t nAttemptsLeft = 0;
    uint8_t nLockMinutes = 0;
    Digest proof{};
};

// The keys of one exchange; wiped when it ends.
struct SExchangeKeys
{
    Digest clientProof{};   // sent by the client
    Digest terminalProof{}; // sent by the terminal
    Digest seal{};          // the request and the answer are sealed under it
    SExchangeKeys() = default;
    SExchangeKeys(const SExchangeKeys&) = default;
    SExchangeKeys& operator=(const SExchangeKeys&) = default;
    ~SExchangeKeys();
};

// The slow function over the proven secret: scrypt with N = 2^15, r = 8,
// p = 1 (32 MiB), so each guess of a password costs that much again.
constexpr uint64_t kProofScryptN = uint64_t(1) << 15;
constexpr uint32_t kProofScryptR = 8;
constexpr uint32_t kProofScryptP = 1;

// True for the operations whose secret the terminal already has and both
// sides prove: network parameters (the manager password) and the reset
// (the reset file). The others run trust-on-first-use.
bool operationProvesSecret(ELanOperation eOperation);

Bytes encodeInquiry(const SInquiry& inquiry);
bool decodeInquiry(const Bytes& payload, SInquiry& inquiry);
Bytes encodePresence(const SPresence& presence); // empty when a text does not fit
bool decodePresence(const Bytes& payload, SPresence& presence);
Bytes encodeKeyMessage(const SKeyMessage& message);
bool decodeKeyMessage(const Bytes& payload, SKeyMessage& message);
Bytes encodeSealedMessage(const SSealedMessage& message);
bool decodeSealedMessage(const Bytes& payload, SSealedMessage& message);
Bytes encodeClientProof(const SClientProof& message); // empty when a text does not fit
bool decodeClientProof(const Bytes& payload, SClientProof& message);
Bytes encodeTerminalProof(const STerminalProof& message);
bool decodeTerminalProof(const Bytes& payload, STerminalProof& message);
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
    // The keys of the exchange of offer and accept (one of them this pair's)
    // for the operation on the device with that serial and MAC
    // (docs/terminal-protocols.md, 9.4): the X25519 secret, and with a
    // secret (pSecret not null) scrypt of it salted with the terminal's
    // nonce and the serial, through HKDF-SHA256 over the transcript. False
    // when the peer's key is unusable or a function fails.
    bool deriveKeys(const SKeyMessage& offer, const SKeyMessage& accept, bool bClient, uint32_t nOperation,
                    const std::string& strSerial, const std::string& strMac, const uint8_t* pSecret, size_t nSecret,
                    SExchangeKeys& keys) const;

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_p;
    ExchangeKey m_public{};
};

} // namespace uplinqwire

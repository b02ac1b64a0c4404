// LAN discovery (docs/terminal-protocols.md, section 9): one frame per UDP
// datagram. The client's inquiry goes to a multicast group; terminals answer
// and announce themselves by unicast (Presence). Activation, network
// parameters, configuration reads and password resets run as a unicast
// exchange: a CPace run (Cpace.h) on the secret the operation proves (the
// manager password, the reset file; none for activation and the
// configuration read), its confirmation tags both ways, then one sealed
// request and one sealed answer (AES-256-GCM, Seal.h) under a key from its
// shared key. Payload codecs, the inquiry's filter of answered serials and
// the exchange's CPace inputs; shared by the Lanprobe library and the
// simulator. Decoders check every length before use.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Cpace.h>
#include <Uplinqwire/Messages.h>
#include <Uplinqwire/Seal.h>

#include <cstdint>
#include <string>

namespace uplinqwire {

static_assert(kExchangeShareSize == kCpaceShareSize && kExchangeTagSize == kCpaceTagSize,
              "the frame table's sizes are CPace's");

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

// The client's first datagram: the operation and its CPace share (the
// initiator's), with its nonce Nc (the run's session id).
struct SKeyOffer
{
    uint32_t nOperation = 0;
    CpaceShare share{};
    Nonce nonce{};
};

// The terminal's answer: its CPace share (the responder's) and its nonce Nt
// (its associated data).
struct SKeyAccept
{
    CpaceShare share{};
    Nonce nonce{};
};

struct SSealedMessage
{
    uint32_t nOperation = 0;
    Bytes sealed;
};

// The client's confirmation tag, and the device it means (serial and MAC of
// the Presence it reached the terminal through: the client's associated
// data).
struct SClientProof
{
    uint32_t nOperation = 0;
    std::string strSerial;
    std::string strMac;
    CpaceTag tag{};
};

// The terminal's answer to it: its own confirmation tag when nResult is
// kLanOk; otherwise why it goes no further (not its serial or MAC, a wrong
// or locked password, a refused reset file, already activated), tag zero.
struct STerminalProof
{
    uint32_t nOperation = 0;
    uint32_t nResult = kLanOk;
    uint8_t nAttemptsLeft = 0;
    uint8_t nLockMinutes = 0;
    CpaceTag tag{};
};

// The CPace inputs of an exchange (9.4): the channel identifier
// lv_cat("LPRB-CLIENT", "LPRB-TERMINAL", uint32 operation), the client's
// associated data lv_cat(serial, MAC), and the key both seals are made
// under, deriveKey("LPRB-SEAL", that associated data), from a party that
// took the peer's share.
Bytes lanCpaceChannel(uint32_t nOperation);
Bytes lanClientAd(const std::string& strSerial, const std::string& strMac);
Digest lanSealKey(const CCpaceParty& party, const Bytes& clientAd);

bool operationProvesSecret(ELanOperation eOperation);

Bytes encodeInquiry(const SInquiry& inquiry);
bool decodeInquiry(const Bytes& payload, SInquiry& inquiry);
Bytes encodePresence(const SPresence& presence); // empty when a text does not fit
bool decodePresence(const Bytes& payload, SPresence& presence);
Bytes encodeKeyOffer(const SKeyOffer& message);
bool decodeKeyOffer(const Bytes& payload, SKeyOffer& message);
Bytes encodeKeyAccept(const SKeyAccept& message);
bool decodeKeyAccept(const Bytes& payload, SKeyAccept& message);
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

} // namespace uplinqwire

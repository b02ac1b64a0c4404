// Direct device login (docs/terminal-protocols.md, section 7): client and
// terminal run CPace on the terminal's password, each checks the other's
// confirmation tag before it sends anything else, and both derive the
// login's link key from the shared key; the secret records of the
// operations travel sealed under it. Payload codecs and the login's CPace
// inputs; the password only ever enters CPace's generator, so nothing on the
// wire lets a peer test a guess offline.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Cpace.h>
#include <Uplinqwire/Messages.h>

#include <Uplinqrecords/UplinqDeviceLoginRecords.h>

#include <memory>
#include <string>

namespace uplinqwire {

// Operations of a DeviceRequest.
enum class EDeviceOperation : uint32_t
{
    Capability = 1,      // answer: NET_UPLINQ_TERMINAL_CAP
    Information = 2,     // answer: NET_UPLINQ_TERMINAL_INFO
    SetRegistration = 3, // body: NET_UPLINQ_CMS_REGISTER, sealed; answer empty
    GetRegistration = 4, // answer: NET_UPLINQ_CMS_REGISTER, sealed
    Logout = 5           // answer empty; the terminal then closes
};

// LoginHello: user text field [64] | Nc | the client's share.
struct SLoginHello
{
    std::string strUser;
    Nonce clientNonce{};
    CpaceShare share{};
};

// LoginChallenge: Ns | the terminal's share.
struct SLoginChallenge
{
    Nonce serverNonce{};
    CpaceShare share{};
};

struct SDeviceMessage
{
    uint32_t nValue = 0; // the operation of a request, the result of an answer
    Bytes body;
};

// The client's side of a login's CPace run: the initiator, PRS the password,
// CI lv_cat("UPLQ-LOGIN-CLIENT", "UPLQ-LOGIN-TERMINAL", user field (64)),
// sid Nc, its associated data empty. Null when the user does not fit its
// field or no share could be made. The peer's share is taken with
// receive(challenge share, loginTerminalAd(Ns)).
std::unique_ptr<CCpaceParty> startClientLogin(const std::string& strPassword, const std::string& strUser,
                                              const Nonce& clientNonce);
// The terminal's side: the responder on the same inputs, its associated data
// Ns. pSecret is the password, or fresh random bytes for a user the terminal
// does not know (its share then tells the peer nothing). The client's share
// is taken with receive(hello share, {}).
std::unique_ptr<CCpaceParty> startTerminalLogin(const uint8_t* pSecret, size_t nSecret, const std::string& strUser,
                                                const Nonce& clientNonce, const Nonce& serverNonce);
// The terminal's associated data: Ns.
Bytes loginTerminalAd(const Nonce& serverNonce);
// The login's link key: deriveKey("UPLQ-LOGIN-LINK", Nc | Ns) of a party that
// took the peer's share.
Digest loginLinkKey(const CCpaceParty& party, const Nonce& clientNonce, const Nonce& serverNonce);

Bytes encodeLoginHello(const SLoginHello& hello); // empty when the user does not fit
bool decodeLoginHello(const Bytes& payload, SLoginHello& hello);
Bytes encodeLoginChallenge(const SLoginChallenge& challenge);
bool decodeLoginChallenge(const Bytes& payload, SLoginChallenge& challenge);
// LoginProof and LoginAccepted: a confirmation tag.
Bytes encodeLoginTag(const CpaceTag& tag);
bool decodeLoginTag(const Bytes& payload, CpaceTag& tag);
Bytes encodeDeviceMessage(const SDeviceMessage& message);
bool decodeDeviceMessage(const Bytes& payload, SDeviceMessage& message);

} // namespace uplinqwire

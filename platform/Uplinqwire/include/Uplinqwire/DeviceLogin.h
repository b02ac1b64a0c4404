// Direct device login (docs/terminal-protocols.md, section 6): the client
// proves the terminal's password by challenge and response, the terminal
// proves it back, and both derive the login's link key, under which the
// secret records of the operations travel sealed. Payload codecs and proofs;
// the password never leaves these functions except as HMAC values.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Messages.h>

#include <Uplinqrecords/UplinqDeviceLoginRecords.h>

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

struct SLoginHello
{
    std::string strUser;
    Nonce clientNonce{};
};

struct SDeviceMessage
{
    uint32_t nValue = 0; // the operation of a request, the result of an answer
    Bytes body;
};

// LoginProof: HMAC(password, "UPLQ-LOGIN-PROOF" | user field (64) | Nc | Ns).
Digest loginProof(const std::string& strPassword, const std::string& strUser, const Nonce& clientNonce,
                  const Nonce& serverNonce);
// LoginAccepted: HMAC(password, "UPLQ-LOGIN-ACCEPT" | user field (64) | Nc | Ns).
Digest loginAcceptProof(const std::string& strPassword, const std::string& strUser, const Nonce& clientNonce,
                        const Nonce& serverNonce);
// The login's link key: HMAC(password, "UPLQ-LOGIN-LINK" | Nc | Ns).
Digest loginLinkKey(const std::string& strPassword, const Nonce& clientNonce, const Nonce& serverNonce);

Bytes encodeLoginHello(const SLoginHello& hello); // empty when the user does not fit
bool decodeLoginHello(const Bytes& payload, SLoginHello& hello);
Bytes encodeDeviceMessage(const SDeviceMessage& message);
bool decodeDeviceMessage(const Bytes& payload, SDeviceMessage& message);

} // namespace uplinqwire

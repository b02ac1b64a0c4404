/*
 * Runs one operation against a device as up to three round trips on one connected UDP socket: key
 * offer and accept, the two proofs, then the sealed request and answer. The steps share one
 * sequence number, one deadline and one CPace party. Each step runs only while nError is 0, and a
 * refusal in the terminal's proof ends the run early as an answer. The outer function turns
 * exceptions into an error code.
 */
#include "Exchange.h"

#include <Lanprobe/Lanprobe.h>

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Seal.h>

#include <openssl/crypto.h>

#include <chrono>
#include <stdexcept>

using namespace uplinqwire;

namespace Lanprobe {

namespace {

using Clock = std::chrono::steady_clock;

// Sends a datagram and waits for the frame of the given type with the same
// sequence; sends again after each retry period until the deadline.
bool roundTrip(CDatagramSocket& socket, const Bytes& datagram, EFrameType eAnswer, uint32_t nSequence,
               Clock::time_point deadline, uint32_t nRetryMs, SFrame& frame)
{
    // A deadline already used up by earlier steps fails here before anything is sent.
    while (Clock::now() < deadline) {
        if (!socket.send(datagram))
            return false;
        // The last period is cut to the time left: with a retry of 300 ms and 200 ms to go, it
        // waits 200 ms.
        const Clock::time_point resend = std::min(deadline, Clock::now() + std::chrono::milliseconds(nRetryMs));
        Bytes data;
        SEndpoint from;
        // A datagram that does not match leaves the period running, so stray traffic neither
        // triggers an early resend nor prolongs the wait.
        for (auto now = Clock::now(); now < resend; now = Clock::now()) {
            const auto nWait = std::chrono::duration_cast<std::chrono::milliseconds>(resend - now).count();
            // The count is truncated to whole milliseconds, so 0.4 ms left would give a wait of 0;
            // adding 1 avoids spinning through that last fraction.
            if (!socket.receive(data, from, static_cast<int>(nWait) + 1))
                continue;
            // The type check matters because all steps use the same sequence: a repeated answer to
            // an earlier step, caused by a resend, is passed over here.
            if (decodeDatagram(data.data(), data.size(), frame) && frame.eType == eAnswer &&
                frame.nSequence == nSequence)
                return true;
        }
    }
    return false;
}

// The secret the operation proves: the manager password, the reset file,
// or none (an empty one: activation and the configuration read).
Bytes secretOf(ELanOperation eOperation, const SLanRequest& request)
{
    if (eOperation == ELanOperation::SetNetParams)
        return Bytes(request.strPassword.begin(), request.strPassword.end());
    if (eOperation == ELanOperation::ResetPassword)
        return request.data;
    return Bytes();
}

// The terminal's answer to the client's tag, into answer (a refusal) or
// checked (its own tag): 0 when the sealed request may go.
uint32_t takeTerminalProof(const STerminalProof& proof, const CCpaceParty& party, SLanAnswer& answer, bool& bAnswered)
{
    // Both outcomes below can return 0, so the caller needs bAnswered to tell a refusal, which is
    // final, from a tag that held, after which the request goes out.
    bAnswered = proof.nResult != kLanOk;
    if (bAnswered) {
        // The terminal went no further (wrong password, lock, refused file,
        // another device, activated): nothing of the request was sent.
        answer = SLanAnswer();
        answer.nResult = proof.nResult;
        answer.nAttemptsLeft = proof.nAttemptsLeft;
        answer.nLockMinutes = proof.nLockMinutes;
        return 0;
    }
    return party.checkPeerTag(proof.tag.data(), proof.tag.size()) ? 0 : LANPROBE_ERR_NOT_PROVEN;
}

// Returns 0 with answer filled, either by a refusal or by the opened sealed answer; on an error
// code, answer is not to be used.
uint32_t exchangeOnce(const SDeviceAddress& device, ELanOperation eOperation, const SLanRequest& request,
                      SLanAnswer& answer, const SSettings& settings, CWireLog& log)
{
    // Encoded before the socket is opened, so a request that does not fit fails without any
    // traffic.
    Bytes plain = encodeLanRequest(request);
    if (plain.empty())
        return LANPROBE_ERR_TEXT_TOO_LONG;
    const SEndpoint& peer = device.endpoint;
    CDatagramSocket socket;
    std::string strError;
    const uint32_t nOperation = static_cast<uint32_t>(eOperation);
    SKeyOffer offer;
    offer.nOperation = nOperation;
    // The same nonce goes into the party below and out in the offer; both sides must work from
    // equal values or the tags will not match.
    offer.nonce = makeNonce();
    const Bytes clientAd = lanClientAd(device.strSerial, device.strMac);
    Bytes secret = secretOf(eOperation, request);
    CCpaceParty party(CCpaceParty::ERole::Initiator, secret.data(), secret.size(), lanCpaceChannel(nOperation),
                      Bytes(offer.nonce.begin(), offer.nonce.end()), clientAd);
    // The party has been built from this copy, so it is wiped at once; the caller's request keeps
    // its own.
    OPENSSL_cleanse(secret.data(), secret.size());
    // The party is checked first, since its share is read only after this point.
    if (!party.ok() || !socket.open("0.0.0.0", 0, false, strError) || !socket.connectTo(peer)) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return LANPROBE_ERR_NETWORK;
    }
    offer.share = party.share();
    // One deadline covers all the round trips: with a time-out of 3000 ms, a first step that takes
    // 2500 ms leaves 500 ms for the other two together.
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings.nExchangeTimeoutMs);
    uint32_t nSequence = 0;
    randomBytes(reinterpret_cast<uint8_t*>(&nSequence), sizeof(nSequence));

    uint32_t nError = 0;
    bool bAnswered = false;
    SFrame frame;
    SKeyAccept accept;
    STerminalProof terminalProof;
    SSealedMessage sealedAnswer;
    Bytes answerPlain;
    // The order of this chain counts: the peer's share must be taken in by receive() before the
    // party is asked for its tag or the seal key.
    if (!roundTrip(socket, encodeFrame(EFrameType::KeyOffer, nSequence, encodeKeyOffer(offer)), EFrameType::KeyAccept,
                   nSequence, deadline, settings.nRetryMs, frame))
        nError = LANPROBE_ERR_NO_ANSWER;
    else if (!decodeKeyAccept(frame.payload, accept) ||
             !party.receive(accept.share, Bytes(accept.nonce.begin(), accept.nonce.end()))) {
        log.write(kLogError, "operation %u: the device at %s answered no valid share; nothing more was sent",
                  nOperation, peer.text().c_str());
        nError = LANPROBE_ERR_BAD_ANSWER;
    }
    if (!nError) {
        SClientProof clientProof;
        clientProof.nOperation = nOperation;
        clientProof.strSerial = device.strSerial;
        clientProof.strMac = device.strMac;
        clientProof.tag = party.ownTag();
        const Bytes proofPayload = encodeClientProof(clientProof);
        // An empty payload means that the proof could not be encoded, so it is not sent.
        if (proofPayload.empty())
            nError = LANPROBE_ERR_TEXT_TOO_LONG;
        else if (!roundTrip(socket, encodeFrame(EFrameType::ClientProof, nSequence, proofPayload),
                            EFrameType::TerminalProof, nSequence, deadline, settings.nRetryMs, frame))
            nError = LANPROBE_ERR_NO_ANSWER;
        else if (!decodeTerminalProof(frame.payload, terminalProof) || terminalProof.nOperation != nOperation)
            nError = LANPROBE_ERR_BAD_ANSWER;
        else
            nError = takeTerminalProof(terminalProof, party, answer, bAnswered);
    }
    if (nError == LANPROBE_ERR_NOT_PROVEN)
        log.write(kLogError,
                  "operation %u: the device at %s could not %s for %s; another device may be answering in its "
                  "place; the request was not sent, and it learned at most whether one guess was right",
                  nOperation, peer.text().c_str(),
                  operationProvesSecret(eOperation) ? "prove the password or reset file" : "confirm the exchange",
                  device.strSerial.c_str());
    // Reached with no error and no refusal only when the terminal's tag held.
    if (!nError && !bAnswered) {
        Digest sealKey = lanSealKey(party, clientAd);
        SSealedMessage sealedRequest;
        sealedRequest.nOperation = nOperation;
        // The direction and operation are given to the seal, and the answer is opened with the
        // opposite direction and the same operation.
        sealedRequest.sealed = sealRecord(sealKey, ESealDirection::ToTerminal, nOperation, plain);
        if (sealedRequest.sealed.empty())
            nError = LANPROBE_ERR_NETWORK;
        else if (!roundTrip(socket,
                            encodeFrame(EFrameType::SealedRequest, nSequence, encodeSealedMessage(sealedRequest)),
                            EFrameType::SealedAnswer, nSequence, deadline, settings.nRetryMs, frame))
            nError = LANPROBE_ERR_NO_ANSWER;
        else if (!decodeSealedMessage(frame.payload, sealedAnswer) || sealedAnswer.nOperation != nOperation ||
                 !openRecord(sealKey, ESealDirection::ToClient, nOperation, sealedAnswer.sealed, answerPlain) ||
                 !decodeLanAnswer(answerPlain, answer))
            nError = LANPROBE_ERR_BAD_ANSWER;
        // Failures above only set nError, so they too come through this wipe.
        OPENSSL_cleanse(sealKey.data(), sealKey.size());
    }
    // For the same reason the steps after the socket opened set nError instead of returning: the
    // plain request is wiped here whether or not it was sent.
    OPENSSL_cleanse(plain.data(), plain.size());
    return nError;
}

} // namespace

uint32_t runExchange(const SDeviceAddress& device, ELanOperation eOperation, const SLanRequest& request,
                     SLanAnswer& answer, const SSettings& settings)
{
    // No exception leaves the C interface: a key or nonce that cannot be made fails the call.
    try {
        return exchangeOnce(device, eOperation, request, answer, settings, CDiscoveryEngine::instance().log());
    } catch (const std::exception&) {
        // The same code as for a socket that cannot be opened, so the caller cannot tell the two
        // apart.
        return LANPROBE_ERR_NETWORK;
    }
}

} // namespace Lanprobe

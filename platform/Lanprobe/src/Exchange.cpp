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
    while (Clock::now() < deadline) {
        if (!socket.send(datagram))
            return false;
        const Clock::time_point resend = std::min(deadline, Clock::now() + std::chrono::milliseconds(nRetryMs));
        Bytes data;
        SEndpoint from;
        for (auto now = Clock::now(); now < resend; now = Clock::now()) {
            const auto nWait = std::chrono::duration_cast<std::chrono::milliseconds>(resend - now).count();
            if (!socket.receive(data, from, static_cast<int>(nWait) + 1))
                continue;
            if (decodeDatagram(data.data(), data.size(), frame) && frame.eType == eAnswer &&
                frame.nSequence == nSequence)
                return true;
        }
    }
    return false;
}

// The secret the operation proves: the manager password, the reset file, or none.
void secretOf(ELanOperation eOperation, const SLanRequest& request, const uint8_t*& pSecret, size_t& nSecret)
{
    pSecret = nullptr;
    nSecret = 0;
    if (eOperation == ELanOperation::SetNetParams) {
        pSecret = reinterpret_cast<const uint8_t*>(request.strPassword.data());
        nSecret = request.strPassword.size();
    } else if (eOperation == ELanOperation::ResetPassword) {
        pSecret = request.data.data();
        nSecret = request.data.size();
    }
}

uint32_t exchangeOnce(const SDeviceAddress& device, ELanOperation eOperation, const SLanRequest& request,
                      SLanAnswer& answer, const SSettings& settings, CWireLog& log)
{
    Bytes plain = encodeLanRequest(request);
    if (plain.empty())
        return LANPROBE_ERR_TEXT_TOO_LONG;
    const SEndpoint& peer = device.endpoint;
    CDatagramSocket socket;
    std::string strError;
    if (!socket.open("0.0.0.0", 0, false, strError) || !socket.connectTo(peer)) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return LANPROBE_ERR_NETWORK;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings.nExchangeTimeoutMs);
    const uint32_t nOperation = static_cast<uint32_t>(eOperation);
    uint32_t nSequence = 0;
    randomBytes(reinterpret_cast<uint8_t*>(&nSequence), sizeof(nSequence));
    const CExchangeKeyPair keyPair;
    SKeyMessage offer;
    offer.publicKey = keyPair.publicKey();
    offer.nonce = makeNonce();
    const uint8_t* pSecret = nullptr;
    size_t nSecret = 0;
    secretOf(eOperation, request, pSecret, nSecret);

    uint32_t nError = 0;
    SFrame frame;
    SKeyMessage accept;
    SExchangeKeys keys;
    STerminalProof terminalProof;
    SSealedMessage sealedAnswer;
    Bytes answerPlain;
    if (!roundTrip(socket, encodeFrame(EFrameType::KeyOffer, nSequence, encodeKeyMessage(offer)), EFrameType::KeyAccept,
                   nSequence, deadline, settings.nRetryMs, frame))
        nError = LANPROBE_ERR_NO_ANSWER;
    else if (!decodeKeyMessage(frame.payload, accept) ||
             !keyPair.deriveKeys(offer, accept, true, nOperation, device.strSerial, device.strMac, pSecret, nSecret,
                                 keys))
        nError = LANPROBE_ERR_BAD_ANSWER;
    if (!nError) {
        SClientProof clientProof;
        clientProof.nOperation = nOperation;
        clientProof.strSerial = device.strSerial;
        clientProof.strMac = device.strMac;
        clientProof.proof = keys.clientProof;
        const Bytes proofPayload = encodeClientProof(clientProof);
        if (proofPayload.empty())
            nError = LANPROBE_ERR_TEXT_TOO_LONG;
        else if (!roundTrip(socket, encodeFrame(EFrameType::ClientProof, nSequence, proofPayload),
                            EFrameType::TerminalProof, nSequence, deadline, settings.nRetryMs, frame))
            nError = LANPROBE_ERR_NO_ANSWER;
        else if (!decodeTerminalProof(frame.payload, terminalProof) || terminalProof.nOperation != nOperation)
            nError = LANPROBE_ERR_BAD_ANSWER;
    }
    if (!nError && terminalProof.nResult != kLanOk) {
        // The terminal went no further (wrong password, lock, refused file,
        // another device, activated): nothing of the request was sent.
        answer = SLanAnswer();
        answer.nResult = terminalProof.nResult;
        answer.nAttemptsLeft = terminalProof.nAttemptsLeft;
        answer.nLockMinutes = terminalProof.nLockMinutes;
    } else if (!nError && !sameDigest(terminalProof.proof, keys.terminalProof)) {
        log.write(kLogError,
                  "operation %u: the device at %s could not prove %s for %s; another device may be answering in its "
                  "place; the request was not sent, it got only the client's proof",
                  nOperation, peer.text().c_str(), pSecret ? "the secret" : "the exchange key",
                  device.strSerial.c_str());
        nError = LANPROBE_ERR_NOT_PROVEN;
    } else if (!nError) {
        SSealedMessage sealedRequest;
        sealedRequest.nOperation = nOperation;
        sealedRequest.sealed = sealRecord(keys.seal, ESealDirection::ToTerminal, nOperation, plain);
        if (sealedRequest.sealed.empty())
            nError = LANPROBE_ERR_NETWORK;
        else if (!roundTrip(socket,
                            encodeFrame(EFrameType::SealedRequest, nSequence, encodeSealedMessage(sealedRequest)),
                            EFrameType::SealedAnswer, nSequence, deadline, settings.nRetryMs, frame))
            nError = LANPROBE_ERR_NO_ANSWER;
        else if (!decodeSealedMessage(frame.payload, sealedAnswer) || sealedAnswer.nOperation != nOperation ||
                 !openRecord(keys.seal, ESealDirection::ToClient, nOperation, sealedAnswer.sealed, answerPlain) ||
                 !decodeLanAnswer(answerPlain, answer))
            nError = LANPROBE_ERR_BAD_ANSWER;
    }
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
        return LANPROBE_ERR_NETWORK;
    }
}

} // namespace Lanprobe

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

uint32_t exchangeOnce(const SEndpoint& peer, ELanOperation eOperation, const SLanRequest& request, SLanAnswer& answer,
                      const SSettings& settings)
{
    Bytes plain = encodeLanRequest(request);
    if (plain.empty())
        return LANPROBE_ERR_TEXT_TOO_LONG;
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
    const CExchangeKeyPair keys;
    SKeyMessage offer;
    offer.publicKey = keys.publicKey();
    offer.nonce = makeNonce();

    uint32_t nError = 0;
    SFrame frame;
    SKeyMessage accept;
    Digest key{};
    SSealedMessage sealedAnswer;
    Bytes answerPlain;
    if (!roundTrip(socket, encodeFrame(EFrameType::KeyOffer, nSequence, encodeKeyMessage(offer)), EFrameType::KeyAccept,
                   nSequence, deadline, settings.nRetryMs, frame))
        nError = LANPROBE_ERR_NO_ANSWER;
    else if (!decodeKeyMessage(frame.payload, accept) ||
             !keys.agree(accept.publicKey, true, offer.nonce, accept.nonce, key))
        nError = LANPROBE_ERR_BAD_ANSWER;
    if (!nError) {
        SSealedMessage sealedRequest;
        sealedRequest.nOperation = nOperation;
        sealedRequest.sealed = sealRecord(key, ESealDirection::ToTerminal, nOperation, plain);
        if (sealedRequest.sealed.empty())
            nError = LANPROBE_ERR_NETWORK;
        else if (!roundTrip(socket,
                            encodeFrame(EFrameType::SealedRequest, nSequence, encodeSealedMessage(sealedRequest)),
                            EFrameType::SealedAnswer, nSequence, deadline, settings.nRetryMs, frame))
            nError = LANPROBE_ERR_NO_ANSWER;
        else if (!decodeSealedMessage(frame.payload, sealedAnswer) || sealedAnswer.nOperation != nOperation ||
                 !openRecord(key, ESealDirection::ToClient, nOperation, sealedAnswer.sealed, answerPlain) ||
                 !decodeLanAnswer(answerPlain, answer))
            nError = LANPROBE_ERR_BAD_ANSWER;
    }
    OPENSSL_cleanse(plain.data(), plain.size());
    OPENSSL_cleanse(key.data(), key.size());
    return nError;
}

} // namespace

uint32_t runExchange(const SEndpoint& peer, ELanOperation eOperation, const SLanRequest& request, SLanAnswer& answer,
                     const SSettings& settings)
{
    // No exception leaves the C interface: a key or nonce that cannot be made fails the call.
    try {
        return exchangeOnce(peer, eOperation, request, answer, settings);
    } catch (const std::exception&) {
        return LANPROBE_ERR_NETWORK;
    }
}

} // namespace Lanprobe

// Fuzz target of the discovery datagram parser: each input is one datagram
// from a LAN neighbour, read as a whole frame and then by every discovery
// decoder, and as the opened plain text of a sealed request and answer. A
// decoded frame must be the datagram's bytes, and the texts a decoder passes
// on must fit their fields. See docs/terminal-protocols.md for the libFuzzer build.
#include <Uplinqwire/Discovery.h>
#include <Uplinqwire/Frame.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace uplinqwire;

namespace {

void check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

void decodeDiscoveryPayload(const Bytes& payload)
{
    SInquiry inquiry;
    if (decodeInquiry(payload, inquiry))
        check(inquiry.filter.empty() || inquiry.filter.size() == kInquiryFilterSize);
    SPresence presence;
    if (decodePresence(payload, presence)) {
        for (size_t i = 0; i < kPresenceTexts; ++i)
            check(presence.texts[i].size() < kPresenceTextWidth[i] &&
                  presence.texts[i].find('\0') == std::string::npos);
    }
    SKeyOffer offer;
    check(decodeKeyOffer(payload, offer) == (payload.size() == 4 + kExchangeShareSize + kNonceSize));
    SKeyAccept accept;
    check(decodeKeyAccept(payload, accept) == (payload.size() == kExchangeShareSize + kNonceSize));
    SSealedMessage sealed;
    decodeSealedMessage(payload, sealed);
    SClientProof clientProof;
    if (decodeClientProof(payload, clientProof))
        check(clientProof.strSerial.size() < kPresenceTextWidth[kTextSerial] &&
              clientProof.strMac.size() < kPresenceTextWidth[kTextMac] &&
              payload.size() == 4 + 2 + clientProof.strSerial.size() + clientProof.strMac.size() + kExchangeTagSize);
    STerminalProof terminalProof;
    if (decodeTerminalProof(payload, terminalProof))
        check(payload.size() == 12 + kExchangeTagSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const Bytes data(pData, pData + nSize);
    SLanRequest request;
    decodeLanRequest(data, request);
    SLanAnswer answer;
    decodeLanAnswer(data, answer);
    SFrame frame;
    if (!decodeDatagram(pData, nSize, frame))
        return 0;
    check(encodeFrame(frame.eType, frame.nSequence, frame.payload) == data);
    decodeDiscoveryPayload(frame.payload);
    return 0;
}

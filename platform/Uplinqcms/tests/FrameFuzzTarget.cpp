/*
 * Feeds arbitrary bytes to the frame parser and aborts as soon as a result breaks a rule the wire
 * code has to keep. The input is read as a run of frames up to the first one that does not parse.
 * Each good frame is checked for its size and for encoding back to the same bytes, then its
 * payload goes through the payload decoders whatever the frame's type.
 */
#include "FrameFuzzTarget.h"

#include <Uplinqwire/DeviceLogin.h>
#include <Uplinqwire/Messages.h>

#include <cstdlib>

using namespace uplinqwire;

namespace {

// Aborts rather than using assert, so the checks also work in builds with NDEBUG and a fuzzer sees
// a crash.
void check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}

void decodePayload(const SFrame& frame)
{
    SHello hello;
    Nonce nonce;
    SAuthReply reply;
    NET_UPLINQ_DEV_REG_ANSWER answer;
    uint32_t nValue = 0;
    SessionKey key;
    std::string strText;
    SXmlRequest request;
    SXmlAnswer xmlAnswer;
    SCommand command;
    SCommandAnswer commandAnswer;
    SAlarmHello alarmHello;
    Digest digest;
    SAlarm alarm;
    SStorageLogin login;
    // Every decoder sees every payload: none may read outside it.
    decodeHello(frame.payload, hello);
    decodeNonce(frame.payload, nonce);
    decodeAuthReply(frame.payload, reply);
    decodeRegAnswer(frame.payload, answer);
    decodeU32(frame.payload, nValue);
    decodeSessionKey(frame.payload, key);
    decodeAddressField(frame.payload, strText);
    decodeAddressAnswer(frame.payload, strText);
    // What decodes has to encode back to the same bytes, so a decoder cannot accept two spellings
    // of one message or ignore trailing bytes.
    if (decodeXmlRequest(frame.payload, request))
        check(encodeXmlRequest(request) == frame.payload);
    if (decodeXmlAnswer(frame.payload, xmlAnswer))
        check(encodeXmlAnswer(xmlAnswer) == frame.payload);
    if (decodeCommand(frame.payload, command))
        check(encodeCommand(command) == frame.payload);
    decodeCommandAnswer(frame.payload, commandAnswer);
    decodeAlarmHello(frame.payload, alarmHello);
    decodeDigest(frame.payload, digest);
    decodeStorageLogin(frame.payload, digest, frame.nSequence, login);
    // Checked by size alone: texts of 9, 6 and 5 bytes need a payload of exactly 40, so no byte
    // goes unaccounted for.
    if (decodeAlarm(frame.payload, alarm))
        check(alarm.strText.size() + alarm.strSecond.size() + alarm.strThird.size() + 20 == frame.payload.size());
    SLoginHello loginHello;
    if (decodeLoginHello(frame.payload, loginHello))
        check(loginHello.strUser.size() < kLoginUserFieldSize &&
              encodeLoginHello(loginHello).size() == frame.payload.size());
    SLoginChallenge loginChallenge;
    if (decodeLoginChallenge(frame.payload, loginChallenge))
        check(encodeLoginChallenge(loginChallenge) == frame.payload);
    CpaceTag tag{};
    if (decodeLoginTag(frame.payload, tag))
        check(encodeLoginTag(tag) == frame.payload);
    SDeviceMessage deviceMessage;
    // Four bytes come on top of the body, so a 10-byte body means a 14-byte payload.
    if (decodeDeviceMessage(frame.payload, deviceMessage))
        check(deviceMessage.body.size() + 4 == frame.payload.size());
}

} // namespace

void exerciseFrameParser(const uint8_t* pData, size_t nSize)
{
    size_t nOffset = 0;
    while (nOffset < nSize) {
        SFrame frame;
        size_t nConsumed = 0;
        const EParse eResult = decodeFrame(pData + nOffset, nSize - nOffset, frame, nConsumed);
        if (eResult != EParse::Ok) {
            // A failed parse must report nothing consumed, so a caller can keep its offset and try
            // again once more bytes arrive.
            check(nConsumed == 0);
            return;
        }
        uint32_t nMin = 0;
        uint32_t nMax = 0;
        // Every type decodeFrame accepts must also have limits here, so a new frame type has to be
        // known to both.
        check(payloadLimits(static_cast<uint16_t>(frame.eType), nMin, nMax));
        check(frame.payload.size() >= nMin && frame.payload.size() <= nMax);
        // The second half keeps nOffset from passing nSize, which would make the unsigned
        // subtraction above wrap.
        check(nConsumed == kHeaderSize + frame.payload.size() && nConsumed <= nSize - nOffset);
        check(encodeFrame(frame.eType, frame.nSequence, frame.payload) ==
              std::vector<uint8_t>(pData + nOffset, pData + nOffset + nConsumed));
        decodePayload(frame);
        nOffset += nConsumed;
    }
}

// The shared protocol code: frame header checks, payload decoders, HMAC and
// the session-key mask.
#include <Uplinqwire/Auth.h>
#include <Uplinqwire/Messages.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace uplinqwire;

// Checks the protocol code on byte buffers in memory, without a connection or a host. The
// cryptographic tests compare HMAC with a published vector and show which inputs change a proof or
// a mask. The frame tests encode a frame, alter single bytes and look at the parser's verdict and
// at how many bytes it consumed. The decoder tests start from payloads made by the matching
// encoder where they can, so that one changed byte is the only reason for a refusal.
TEST(UplinqWire, HmacSha256MatchesTheStandardVector)
{
    const std::string strKey = "Jefe";
    const std::string strData = "what do ya want for nothing?";
    const Digest digest = hmacSha256(reinterpret_cast<const uint8_t*>(strKey.data()), strKey.size(),
                                     reinterpret_cast<const uint8_t*>(strData.data()), strData.size());
    const uint8_t expected[32] = {0x5b, 0xdc, 0xc1, 0x46, 0xbf, 0x60, 0x75, 0x4e, 0x6a, 0x04, 0x24,
                                  0x26, 0x08, 0x95, 0x75, 0xc7, 0x5a, 0x00, 0x3f, 0x08, 0x9d, 0x27,
                                  0x39, 0x83, 0x9d, 0xec, 0x58, 0xb9, 0x64, 0xec, 0x38, 0x43};
    EXPECT_EQ(std::memcmp(digest.data(), expected, 32), 0);
}

// Changes one input at a time against the same proof, so each refusal can be put down to that
// input alone.
TEST(UplinqWire, ProofsDependOnKeyNoncesAndDevice)
{
    char device[kDeviceIdSize] = "DEV";
    char other[kDeviceIdSize] = "DEW";
    const Nonce a = makeNonce();
    const Nonce b = makeNonce();
    const Digest proof = registrationProof("key", device, a, b);
    EXPECT_TRUE(sameDigest(proof, registrationProof("key", device, a, b)));
    EXPECT_FALSE(sameDigest(proof, registrationProof("kez", device, a, b)));
    EXPECT_FALSE(sameDigest(proof, registrationProof("key", other, a, b)));
    // The same two nonces in swapped order must give another proof, so each side's nonce has its
    // fixed place.
    EXPECT_FALSE(sameDigest(proof, registrationProof("key", device, b, a)));
    SessionKey key{};
    key[0] = 1;
    // The alarm proof is keyed by the session key instead of the key text, and must differ even
    // for the same device and nonces.
    EXPECT_FALSE(sameDigest(alarmProof(key, device, a, b), proof));
}

TEST(UplinqWire, SessionKeyMaskHidesTheKeyAndUndoesItself)
{
    const Digest link = linkKey("key", makeNonce(), makeNonce());
    SessionKey key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i);
    const SessionKey masked = maskSessionKey(link, 7, key);
    EXPECT_NE(masked, key);
    EXPECT_NE(masked, maskSessionKey(link, 8, key)); // a fresh mask per frame
    // Masking twice with the same link key and number gives back the original, so one function
    // serves both directions.
    EXPECT_EQ(maskSessionKey(link, 7, masked), key);
}

TEST(UplinqWire, HeaderChecks)
{
    // One row per outcome: edit alters a valid frame in place, and eExpected is the verdict for
    // the result.
    struct SCase
    {
        const char* pName;
        std::function<void(std::vector<uint8_t>&)> edit;
        EParse eExpected;
    };
    const SCase cases[] = {
        {"valid", [](std::vector<uint8_t>&) {}, EParse::Ok},
        {"magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, EParse::BadMagic},
        {"version", [](std::vector<uint8_t>& b) { b[4] = 2; }, EParse::BadVersion},
        {"type", [](std::vector<uint8_t>& b) { b[6] = 0x77; }, EParse::UnknownType},
        {"too long", [](std::vector<uint8_t>& b) { b[12] = 17; }, EParse::BadLength},
        {"too short", [](std::vector<uint8_t>& b) { b[12] = 15; }, EParse::BadLength},
        {"cut", [](std::vector<uint8_t>& b) { b.resize(20); }, EParse::NeedMore},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.pName);
        // A 16-byte header and a 16-byte payload, 32 bytes in all. Byte 12 is the low byte of the
        // payload length, so 17 and 15 both contradict the size of a Challenge. Cutting to 20
        // bytes leaves a valid header with 4 payload bytes, which asks for more data instead.
        std::vector<uint8_t> bytes = encodeFrame(EFrameType::Challenge, 9, Bytes(16, 0xAB));
        testCase.edit(bytes);
        SFrame frame;
        // Starts at a value no case expects, so a parser that leaves it unset is noticed.
        size_t nConsumed = 99;
        EXPECT_EQ(decodeFrame(bytes.data(), bytes.size(), frame, nConsumed), testCase.eExpected);
        EXPECT_EQ(nConsumed, testCase.eExpected == EParse::Ok ? 32u : 0u);
        if (testCase.eExpected == EParse::Ok) {
            EXPECT_EQ(frame.eType, EFrameType::Challenge);
            EXPECT_EQ(frame.nSequence, 9u);
            EXPECT_EQ(frame.payload, Bytes(16, 0xAB));
        }
    }
}

TEST(UplinqWire, HeaderIsLittleEndianWithTheFixedLayout)
{
    const std::vector<uint8_t> bytes = encodeFrame(EFrameType::SessionKeyAck, 0x01020304, encodeU32(0x0A0B0C0D));
    // Four magic bytes, version 1, type 0x13, the sequence number with its lowest byte first, the
    // payload length 4, then the payload, also lowest byte first.
    const std::vector<uint8_t> expected = {'U', 'L', 'Q', 'F', 1, 0, 0x13, 0,    4,    3,
                                           2,   1,   4,   0,   0, 0, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(bytes, expected);
}

TEST(UplinqWire, DecodersRefuseInconsistentPayloads)
{
    SHello hello;
    // The decoder compares this size with the record's, so it must be set for the good payload to
    // pass.
    hello.reg.dwSize = sizeof(hello.reg);
    std::strcpy(hello.reg.szDeviceID, "D");
    Bytes good = encodeHello(hello);
    EXPECT_TRUE(decodeHello(good, hello));
    Bytes bad = good;
    // The field starts at byte 8 and is filled to its last byte, leaving no room for a NUL.
    std::memset(bad.data() + 8, 'x', 256); // device id without terminator
    EXPECT_FALSE(decodeHello(bad, hello));
    bad = good;
    bad[0] = 0; // wrong record size
    EXPECT_FALSE(decodeHello(bad, hello));
    bad = good;
    bad[8] = 0; // empty device id
    EXPECT_FALSE(decodeHello(bad, hello));

    SXmlRequest request;
    Bytes xml = encodeXmlRequest(SXmlRequest{EXmlMethod::Post, "/u", "body"});
    EXPECT_TRUE(decodeXmlRequest(xml, request));
    // One byte after the body is enough for a refusal: the lengths must account for the whole
    // payload.
    xml.push_back('!');
    EXPECT_FALSE(decodeXmlRequest(xml, request));
    xml = encodeXmlRequest(SXmlRequest{EXmlMethod::Post, "/u", "body"});
    xml[0] = 9; // unknown method
    EXPECT_FALSE(decodeXmlRequest(xml, request));

    SAlarm alarm;
    Bytes alarmBytes = encodeAlarm(SAlarm{13, 2, "json", "", ""});
    EXPECT_TRUE(decodeAlarm(alarmBytes, alarm));
    // The low byte of the length of "json" goes from 4 to 200, far more than the payload holds.
    alarmBytes[8] = 200; // text length past the end
    EXPECT_FALSE(decodeAlarm(alarmBytes, alarm));

    std::string strText;
    EXPECT_FALSE(decodeAddressField(Bytes(kAddressFieldSize, 'a'), strText));
    // A NUL inside the text is refused, not taken as its end.
    EXPECT_FALSE(decodeAddressAnswer(Bytes{'a', 0, 'b'}, strText));
    SXmlAnswer answer;
    EXPECT_FALSE(decodeXmlAnswer(Bytes{0, 0, 0}, answer));
    EXPECT_FALSE(decodeXmlAnswer(Bytes{0, 0, 0, 0, 'a', 0}, answer));
    // A text as long as the field leaves no place for the terminator, and the encoder reports this
    // with an empty result.
    EXPECT_TRUE(encodeAddressField(std::string(kAddressFieldSize, 'a')).empty());
}

// Bounded fuzzing of the direct-login frames (fixed seed): random and
// mutated frames through the frame parser and every direct-login payload
// decoder, each login frame's size swept, and sealed registration records that must not open once altered.
#include <Uplinqwire/DeviceLogin.h>
#include <Uplinqwire/Seal.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace uplinqwire;

namespace {

// seedLoginFrame picks from this table by index. A type added here without a branch there gets a
// random payload of its minimum size.
const EFrameType kLoginTypes[] = {EFrameType::LoginHello,    EFrameType::LoginChallenge, EFrameType::LoginProof,
                                  EFrameType::LoginAccepted, EFrameType::LoginRefused,   EFrameType::DeviceRequest,
                                  EFrameType::DeviceAnswer};

// Spends one generator draw per byte and keeps its low eight bits; size 0 gives an empty buffer
// and spends none.
Bytes randomBytes(std::mt19937& random, size_t nSize)
{
    Bytes bytes(nSize);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Half of them a real share (a party's), half random bytes.
CpaceShare randomShare(std::mt19937& random)
{
    CpaceShare share{};
    if (random() % 2) {
        // The secret is 0 to 11 bytes long, so a party is also built from an empty one.
        const Bytes secret = randomBytes(random, random() % 12);
        CCpaceParty party(CCpaceParty::ERole::Initiator, secret.data(), secret.size(), {}, {}, {});
        return party.share();
    }
    // Sized from the share itself, so the copy below fills it exactly.
    const Bytes bytes = randomBytes(random, share.size());
    std::copy(bytes.begin(), bytes.end(), share.begin());
    return share;
}

Bytes seedLoginFrame(std::mt19937& random)
{
    const EFrameType eType = kLoginTypes[random() % (sizeof(kLoginTypes) / sizeof(kLoginTypes[0]))];
    Bytes payload;
    if (eType == EFrameType::LoginHello) {
        SLoginHello hello;
        hello.strUser = std::string(random() % 70, 'a');
        hello.share = randomShare(random);
        payload = encodeLoginHello(hello);
    } else if (eType == EFrameType::LoginChallenge) {
        // makeNonce is not handed the seeded generator, unlike the other random parts of this
        // frame.
        payload = encodeLoginChallenge({makeNonce(), randomShare(random)});
    } else if (eType == EFrameType::DeviceRequest || eType == EFrameType::DeviceAnswer) {
        // Braces evaluate their elements left to right, so the number is drawn before the body and
        // a seed keeps giving the same message.
        payload = encodeDeviceMessage(
            SDeviceMessage{static_cast<uint32_t>(random() % 7), randomBytes(random, random() % 900)});
    } else {
        // Proof, accepted and refused frames end up here. The size test below expects a single
        // valid size for each, so the minimum is enough and nMax goes unused.
        uint32_t nMin = 0;
        uint32_t nMax = 0;
        payloadLimits(static_cast<uint16_t>(eType), nMin, nMax);
        payload = randomBytes(random, nMin);
    }
    return encodeFrame(eType, random(), payload);
}

// Applies one to four edits in place. They can cancel out, for instance by flipping the same bit
// twice, so a caller that needs a real change must compare with the original.
void mutateLogin(Bytes& bytes, std::mt19937& random)
{
    // A cut can leave nothing; the loop then stops, because the edits take a remainder by the size
    // and index into the buffer.
    for (int nEdits = 1 + static_cast<int>(random() % 4); nEdits > 0 && !bytes.empty(); --nEdits) {
        switch (random() % 4) {
        case 0: bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
        // The new length is always shorter than the old: 40 bytes become 0 to 39.
        case 1: bytes.resize(random() % bytes.size()); break;
        case 2: {
            const Bytes noise = randomBytes(random, random() % 32);
            bytes.insert(bytes.end(), noise.begin(), noise.end());
            break;
        }
        default: // a header byte
            // The smaller of the two sizes keeps the index inside a frame cut below 16 bytes; with
            // 5 left it is 0 to 4.
            bytes[random() % std::min<size_t>(bytes.size(), 16)] = static_cast<uint8_t>(random());
            break;
        }
    }
}

// Every decoder that a direct-login frame may reach; none may read outside
// its payload (the sanitizer build checks that), and a decoded hello's
// user fits its field.
void parseLogin(const Bytes& input)
{
    SFrame frame;
    size_t nConsumed = 0;
    // A refusal is a valid outcome for fuzzed input; only accepted frames go on to the decoders.
    if (decodeFrame(input.data(), input.size(), frame, nConsumed) != EParse::Ok)
        return;
    EXPECT_LE(nConsumed, input.size());
    // The frame's type is not looked at: each decoder gets every accepted payload, including those
    // meant for another.
    SLoginHello hello;
    if (decodeLoginHello(frame.payload, hello)) {
        EXPECT_LT(hello.strUser.size(), kLoginUserFieldSize);
        // Only the size is compared here, while a challenge or tag must encode back to the very
        // same bytes.
        EXPECT_EQ(encodeLoginHello(hello).size(), frame.payload.size());
    }
    SLoginChallenge challenge;
    if (decodeLoginChallenge(frame.payload, challenge)) {
        EXPECT_EQ(encodeLoginChallenge(challenge), frame.payload);
    }
    CpaceTag tag{};
    if (decodeLoginTag(frame.payload, tag)) {
        EXPECT_EQ(encodeLoginTag(tag), frame.payload);
    }
    SDeviceMessage message;
    if (decodeDeviceMessage(frame.payload, message)) {
        // Four bytes precede the body, so a 14-byte payload holds a body of 10.
        EXPECT_EQ(message.body.size() + 4, frame.payload.size());
    }
    Nonce nonce{};
    // The results from here on are ignored; these calls only have to stay within their input.
    decodeNonce(frame.payload, nonce);
    Digest digest{};
    decodeDigest(frame.payload, digest);
    uint32_t nValue = 0;
    decodeU32(frame.payload, nValue);
    Bytes plain;
    openRecord(Digest{}, ESealDirection::ToTerminal, 3, message.body, plain);
}

} // namespace

TEST(LoginFrameFuzz, RandomAndMutatedFramesNeverBreakTheParser)
{
    std::mt19937 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        // Of every 12 rounds, 3 are raw noise (0, 4, 8), 3 are intact frames (3, 6, 9) and 6 are
        // mutated frames.
        Bytes input = i % 4 == 0 ? randomBytes(random, random() % 200) : seedLoginFrame(random);
        if (i % 4 != 0 && i % 3 != 0)
            mutateLogin(input, random);
        parseLogin(input);
    }
}

// The login frames have one payload size each: the header check and the
// payload's decoder take exactly that size and refuse every other one.
TEST(LoginFrameFuzz, EachLoginFrameTakesExactlyItsSize)
{
    struct SCase
    {
        EFrameType eType;
        size_t nSize;
        std::function<bool(const Bytes&)> decode;
    };
    // The lambdas below capture these by reference and overwrite them on each call; only the
    // returned bool is checked.
    SLoginHello hello;
    SLoginChallenge challenge;
    CpaceTag tag{};
    uint32_t nValue = 0;
    const SCase cases[] = {
        {EFrameType::LoginHello, 112, [&](const Bytes& p) { return decodeLoginHello(p, hello); }},
        {EFrameType::LoginChallenge, 48, [&](const Bytes& p) { return decodeLoginChallenge(p, challenge); }},
        {EFrameType::LoginProof, 64, [&](const Bytes& p) { return decodeLoginTag(p, tag); }},
        {EFrameType::LoginAccepted, 64, [&](const Bytes& p) { return decodeLoginTag(p, tag); }},
        {EFrameType::LoginRefused, 4, [&](const Bytes& p) { return decodeU32(p, nValue); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(frameTypeName(c.eType));
        // The sweep runs past the largest expected size, 112, so each decoder meets payloads both
        // too short and too long.
        for (size_t nSize = 0; nSize <= 200; ++nSize) {
            const Bytes payload(nSize, 0);
            SFrame frame;
            size_t nConsumed = 0;
            const Bytes bytes = encodeFrame(c.eType, 1, payload);
            const EParse eResult = decodeFrame(bytes.data(), bytes.size(), frame, nConsumed);
            // Comparing two bools checks both directions: the right size must pass and any other
            // must fail.
            EXPECT_EQ(eResult == EParse::Ok, nSize == c.nSize) << nSize;
            // The decoder gets the payload directly, so its own size check is tested even where
            // decodeFrame refused the frame.
            EXPECT_EQ(c.decode(payload), nSize == c.nSize) << nSize;
        }
    }
}

TEST(LoginFrameFuzz, AlteredSealedRecordsNeverOpen)
{
    std::mt19937 random(7);
    const Digest link = hmacSha256(reinterpret_cast<const uint8_t*>("k"), 1, nullptr, 0);
    const Bytes plain = randomBytes(random, 720);
    const Bytes sealed = sealRecord(link, ESealDirection::ToTerminal, 3, plain);
    Bytes opened;
    // Fatal on failure: if the untouched record did not open, the refusals below would prove
    // nothing.
    ASSERT_TRUE(openRecord(link, ESealDirection::ToTerminal, 3, sealed, opened));
    EXPECT_EQ(opened, plain);
    // The bytes are unchanged in these two calls; a different direction or number alone must make
    // the opening fail.
    EXPECT_FALSE(openRecord(link, ESealDirection::ToClient, 3, sealed, opened));
    EXPECT_FALSE(openRecord(link, ESealDirection::ToTerminal, 4, sealed, opened));
    for (int i = 0; i < 2000; ++i) {
        // A fresh copy each round keeps edits from piling up over the rounds.
        Bytes altered = sealed;
        mutateLogin(altered, random);
        // Edits that cancelled out leave a valid record, which would rightly open, so such rounds
        // are skipped.
        if (altered != sealed) {
            EXPECT_FALSE(openRecord(link, ESealDirection::ToTerminal, 3, altered, opened)) << i;
        }
    }
}

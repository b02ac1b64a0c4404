// Bounded fuzzing of the direct-login frames (fixed seed): random and
// mutated frames through the frame parser and every direct-login payload
// decoder, and sealed registration records that must not open once altered.
#include <Uplinqwire/DeviceLogin.h>
#include <Uplinqwire/Seal.h>

#include <gtest/gtest.h>

#include <random>

using namespace uplinqwire;

namespace {

const EFrameType kLoginTypes[] = {EFrameType::LoginHello,    EFrameType::LoginChallenge, EFrameType::LoginProof,
                                  EFrameType::LoginAccepted, EFrameType::LoginRefused,   EFrameType::DeviceRequest,
                                  EFrameType::DeviceAnswer};

Bytes randomBytes(std::mt19937& random, size_t nSize)
{
    Bytes bytes(nSize);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

Bytes seedLoginFrame(std::mt19937& random)
{
    const EFrameType eType = kLoginTypes[random() % (sizeof(kLoginTypes) / sizeof(kLoginTypes[0]))];
    Bytes payload;
    if (eType == EFrameType::LoginHello) {
        SLoginHello hello;
        hello.strUser = std::string(random() % 70, 'a');
        payload = encodeLoginHello(hello);
    } else if (eType == EFrameType::DeviceRequest || eType == EFrameType::DeviceAnswer) {
        payload = encodeDeviceMessage(
            SDeviceMessage{static_cast<uint32_t>(random() % 7), randomBytes(random, random() % 900)});
    } else {
        uint32_t nMin = 0;
        uint32_t nMax = 0;
        payloadLimits(static_cast<uint16_t>(eType), nMin, nMax);
        payload = randomBytes(random, nMin);
    }
    return encodeFrame(eType, random(), payload);
}

void mutateLogin(Bytes& bytes, std::mt19937& random)
{
    for (int nEdits = 1 + static_cast<int>(random() % 4); nEdits > 0 && !bytes.empty(); --nEdits) {
        switch (random() % 4) {
        case 0: bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
        case 1: bytes.resize(random() % bytes.size()); break;
        case 2: {
            const Bytes noise = randomBytes(random, random() % 32);
            bytes.insert(bytes.end(), noise.begin(), noise.end());
            break;
        }
        default: // a header byte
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
    if (decodeFrame(input.data(), input.size(), frame, nConsumed) != EParse::Ok)
        return;
    EXPECT_LE(nConsumed, input.size());
    SLoginHello hello;
    if (decodeLoginHello(frame.payload, hello)) {
        EXPECT_LT(hello.strUser.size(), kLoginUserFieldSize);
    }
    SDeviceMessage message;
    if (decodeDeviceMessage(frame.payload, message)) {
        EXPECT_EQ(message.body.size() + 4, frame.payload.size());
    }
    Nonce nonce{};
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
        Bytes input = i % 4 == 0 ? randomBytes(random, random() % 200) : seedLoginFrame(random);
        if (i % 4 != 0 && i % 3 != 0)
            mutateLogin(input, random);
        parseLogin(input);
    }
}

TEST(LoginFrameFuzz, AlteredSealedRecordsNeverOpen)
{
    std::mt19937 random(7);
    const Digest link = hmacSha256(reinterpret_cast<const uint8_t*>("k"), 1, nullptr, 0);
    const Bytes plain = randomBytes(random, 720);
    const Bytes sealed = sealRecord(link, ESealDirection::ToTerminal, 3, plain);
    Bytes opened;
    ASSERT_TRUE(openRecord(link, ESealDirection::ToTerminal, 3, sealed, opened));
    EXPECT_EQ(opened, plain);
    EXPECT_FALSE(openRecord(link, ESealDirection::ToClient, 3, sealed, opened));
    EXPECT_FALSE(openRecord(link, ESealDirection::ToTerminal, 4, sealed, opened));
    for (int i = 0; i < 2000; ++i) {
        Bytes altered = sealed;
        mutateLogin(altered, random);
        if (altered != sealed) {
            EXPECT_FALSE(openRecord(link, ESealDirection::ToTerminal, 3, altered, opened)) << i;
        }
    }
}

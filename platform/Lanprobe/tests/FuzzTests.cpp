// Bounded fuzzing of the discovery datagram parser (fixed seed): random and
// mutated datagrams through the decoders, and against a running library,
// which must drop and count what fails and never hand it to the callback.
#include "CLanFixture.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <cstring>
#include <functional>
#include <random>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

SPresence samplePresence(const std::string& strSerial)
{
    SPresence presence;
    presence.nType = 0x9820;
    presence.nPort = 8000;
    presence.texts[kTextSerial] = strSerial;
    presence.texts[kTextMac] = "02-4C-00-00-00-01";
    presence.texts[kTextIpv4] = "127.0.0.1";
    presence.texts[kTextDescription] = "DS-FUZZ";
    return presence;
}

// Valid datagrams of every discovery frame, the seeds of the mutations.
std::vector<Bytes> seeds()
{
    SInquiry inquiry{7, 100, {}};
    SInquiry filtered{8, 100, {}};
    filterAdd(filtered.filter, "SN1");
    SLanRequest request;
    request.strTarget = "SN1";
    request.strPassword = "pw";
    request.data = {1, 2, 3};
    SLanRequest change; // a parameter change that carries some of its fields
    change.strTarget = "02-4C-00-00-00-01";
    change.strPassword = "pw";
    change.strIpv4 = "127.0.0.9";
    change.strGateway = "127.0.0.1";
    change.nPort = 8100;
    change.nFields = kNetFieldIpv4 | kNetFieldGateway | kNetFieldPort;
    SLanAnswer answer;
    answer.data = {4, 5};
    return {
        encodeFrame(EFrameType::Inquiry, 1, encodeInquiry(inquiry)),
        encodeFrame(EFrameType::Inquiry, 2, encodeInquiry(filtered)),
        encodeFrame(EFrameType::Presence, 3, encodePresence(samplePresence("SN1"))),
        encodeFrame(EFrameType::KeyOffer, 4, encodeKeyOffer(SKeyOffer{2, {}, {}})),
        encodeFrame(EFrameType::KeyAccept, 4, encodeKeyAccept(SKeyAccept{})),
        encodeFrame(EFrameType::SealedRequest, 5, encodeSealedMessage(SSealedMessage{1, Bytes(40, 9)})),
        encodeFrame(EFrameType::ClientProof, 6, encodeClientProof(SClientProof{2, "SN1", "02-4C-00-00-00-01", {}})),
        encodeFrame(EFrameType::TerminalProof, 7, encodeTerminalProof(STerminalProof{2, 2024, 1, 0, {}})),
        encodeLanRequest(request),
        encodeLanRequest(change),
        encodeLanAnswer(answer),
    };
}

Bytes mutate(std::mt19937& random, const std::vector<Bytes>& pool)
{
    Bytes data = pool[random() % pool.size()];
    switch (random() % 5) {
    case 0: // pure noise
        data.assign(random() % 300, 0);
        for (uint8_t& byte : data)
            byte = static_cast<uint8_t>(random());
        break;
    case 1: // flipped bytes
        for (int n = 1 + random() % 4; n > 0 && !data.empty(); --n)
            data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        break;
    case 2: // cut
        data.resize(random() % (data.size() + 1));
        break;
    case 3: // grown
        data.resize(data.size() + 1 + random() % 64, static_cast<uint8_t>(random()));
        break;
    default: // a length or count byte set to an extreme
        if (data.size() > 16)
            data[16 + random() % (data.size() - 16)] = (random() & 1) ? 0xFF : 0x30;
        break;
    }
    return data;
}

bool recordWhole(const LANPROBE_DEVICE_INFO& info)
{
    const std::pair<size_t, size_t> texts[] = {{12, 48},  {60, 20},  {80, 16},  {96, 16},  {128, 48}, {176, 48},
                                               {224, 48}, {276, 24}, {324, 16}, {340, 46}, {386, 46}};
    for (const auto& text : texts) {
        if (!std::memchr(reinterpret_cast<const char*>(&info) + text.first, 0, text.second))
            return false;
    }
    return info.dwEventKind >= 1 && info.dwEventKind <= 4;
}

class DatagramFuzzTest : public CLanFixture
{ };

} // namespace

TEST(DatagramParserFuzz, RandomAndMutatedDatagramsNeverReadOutsideOrPassUncheckedTexts)
{
    std::mt19937 random(20261214);
    const std::vector<Bytes> pool = seeds();
    size_t nAccepted = 0;
    size_t nRequests = 0;
    for (int n = 0; n < 20000; ++n) {
        const Bytes data = mutate(random, pool);
        SLanRequest request;
        SLanAnswer answer;
        if (decodeLanRequest(data, request)) {
            // It names only the fields there are, and every field it does not carry is empty.
            EXPECT_EQ(0u, request.nFields & ~uint32_t(kNetFieldsAll));
            EXPECT_TRUE((request.nFields & kNetFieldIpv4) || request.strIpv4.empty());
            EXPECT_TRUE((request.nFields & kNetFieldMask) || request.strMask.empty());
            EXPECT_TRUE((request.nFields & kNetFieldGateway) || request.strGateway.empty());
            EXPECT_TRUE((request.nFields & kNetFieldPort) || request.nPort == 0);
            EXPECT_TRUE((request.nFields & kNetFieldSecondPort) || request.nAuxPort == 0);
            ++nRequests;
        }
        decodeLanAnswer(data, answer);
        SFrame frame;
        if (!decodeDatagram(data.data(), data.size(), frame))
            continue;
        ++nAccepted;
        SInquiry inquiry;
        SPresence presence;
        SKeyOffer offer;
        SKeyAccept accept;
        SSealedMessage sealed;
        if (decodeInquiry(frame.payload, inquiry)) {
            EXPECT_TRUE(inquiry.filter.empty() || inquiry.filter.size() == kInquiryFilterSize);
        }
        // The key messages take exactly their size, nothing shorter or longer.
        EXPECT_EQ(decodeKeyOffer(frame.payload, offer), frame.payload.size() == 4 + kExchangeShareSize + kNonceSize);
        EXPECT_EQ(decodeKeyAccept(frame.payload, accept), frame.payload.size() == kExchangeShareSize + kNonceSize);
        decodeSealedMessage(frame.payload, sealed);
        SClientProof clientProof;
        STerminalProof terminalProof;
        if (decodeClientProof(frame.payload, clientProof)) {
            EXPECT_LT(clientProof.strSerial.size(), kPresenceTextWidth[kTextSerial]);
            EXPECT_LT(clientProof.strMac.size(), kPresenceTextWidth[kTextMac]);
            EXPECT_EQ(4 + 2 + clientProof.strSerial.size() + clientProof.strMac.size() + kExchangeTagSize,
                      frame.payload.size());
        }
        if (decodeTerminalProof(frame.payload, terminalProof)) {
            EXPECT_EQ(12 + kExchangeTagSize, frame.payload.size());
        }
        if (decodePresence(frame.payload, presence)) {
            for (size_t i = 0; i < kPresenceTexts; ++i) {
                EXPECT_LT(presence.texts[i].size(), kPresenceTextWidth[i]);
                EXPECT_EQ(std::string::npos, presence.texts[i].find('\0'));
            }
        }
    }
    EXPECT_GT(nAccepted, 100u); // the mutations keep some frames whole
    EXPECT_GT(nRequests, 100u); // and some requests
}

// The plain request's field mask, byte for byte: a change carries the
// fields it names and travels with the others empty; every set of fields
// comes through both codecs as it went in, and a value of a field not
// named or an unknown bit is refused, by the encoder and by the decoder.
TEST(LanRequestFields, TheMaskSaysWhichFieldsAChangeCarriesAndNothingElseTravels)
{
    SLanRequest change;
    change.strTarget = "02-4C-00-00-00-01";
    change.strPassword = "pw";
    change.strMask = "255.255.255.0";
    change.nAuxPort = 7000;
    change.nFields = kNetFieldMask | kNetFieldSecondPort;
    const Bytes plain = encodeLanRequest(change);
    const Bytes expected = {17, '0', '2', '-',  '4',  'C', '-', '0', '0', '-',  '0', '0', '-', '0', '0', '-', '0', '1',
                            2,  'p', 'w', 0,    13,   '2', '5', '5', '.', '2',  '5', '5', '.', '2', '5', '5', '.', '0',
                            0,  0,   0,   0x58, 0x1B, 0,   0,   0,   0,   0x12, 0,   0,   0,   0,   0,   0,   0};
    EXPECT_EQ(expected, plain);
    SLanRequest decoded;
    ASSERT_TRUE(decodeLanRequest(plain, decoded));
    EXPECT_EQ(change.nFields, decoded.nFields);
    EXPECT_EQ("255.255.255.0", decoded.strMask);
    EXPECT_EQ(7000, decoded.nAuxPort);
    EXPECT_TRUE(decoded.strIpv4.empty() && decoded.strGateway.empty() && decoded.nPort == 0);

    // Every subset of the fields, each carried with a value and the others empty.
    for (uint32_t nFields = 0; nFields <= kNetFieldsAll; ++nFields) {
        SCOPED_TRACE("fields " + std::to_string(nFields));
        SLanRequest request;
        request.strTarget = "02-4C-00-00-00-01";
        request.nFields = nFields;
        request.strIpv4 = nFields & kNetFieldIpv4 ? "127.0.0.9" : "";
        request.strMask = nFields & kNetFieldMask ? "255.0.0.0" : "";
        request.strGateway = nFields & kNetFieldGateway ? "127.0.0.1" : "";
        request.nPort = nFields & kNetFieldPort ? 8100 : 0;
        request.nAuxPort = nFields & kNetFieldSecondPort ? 1 : 0;
        SLanRequest back;
        ASSERT_TRUE(decodeLanRequest(encodeLanRequest(request), back));
        EXPECT_EQ(nFields, back.nFields);
        EXPECT_EQ(request.strIpv4, back.strIpv4);
        EXPECT_EQ(request.strMask, back.strMask);
        EXPECT_EQ(request.strGateway, back.strGateway);
        EXPECT_EQ(request.nPort, back.nPort);
        EXPECT_EQ(request.nAuxPort, back.nAuxPort);
    }

    // What the codecs refuse: a value of a field not named, a bit beyond the fields.
    const size_t nFieldsAt = plain.size() - 8; // the mask, before the data length
    struct Case
    {
        const char* szWhat;
        std::function<void(SLanRequest&)> change;
        uint32_t nWireFields;
    };
    const Case cases[] = {
        {"an address not named", [](SLanRequest& r) { r.strIpv4 = "127.0.0.9"; }, 0},
        {"a gateway not named", [](SLanRequest& r) { r.strGateway = "127.0.0.1"; }, 0},
        {"a port not named", [](SLanRequest& r) { r.nPort = 8100; }, 0},
        {"an unknown bit", [](SLanRequest& r) { r.nFields |= 0x20; }, 0x32},
        {"the highest bit", [](SLanRequest& r) { r.nFields |= 0x80000000u; }, 0x80000012u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SLanRequest bad = change;
        c.change(bad);
        EXPECT_TRUE(encodeLanRequest(bad).empty()) << "the encoder sent it";
        if (c.nWireFields == 0)
            continue;
        Bytes wire = plain;
        std::memcpy(&wire[nFieldsAt], &c.nWireFields, sizeof(c.nWireFields));
        EXPECT_FALSE(decodeLanRequest(wire, decoded)) << "the decoder took it";
    }
    // On the wire: a mask that does not name the mask field while its text is there.
    Bytes unnamed = plain;
    const uint32_t nWithoutMask = kNetFieldSecondPort;
    std::memcpy(&unnamed[nFieldsAt], &nWithoutMask, sizeof(nWithoutMask));
    EXPECT_FALSE(decodeLanRequest(unnamed, decoded));
    // Cut inside the mask.
    EXPECT_FALSE(decodeLanRequest(Bytes(plain.begin(), plain.begin() + static_cast<long>(nFieldsAt) + 2), decoded));
}

TEST_F(DatagramFuzzTest, ARunningLibraryDropsAndCountsWhatFailsItsChecks)
{
    LANPROBE_IN_NAMESPACE();
    CDatagramSocket listener;
    std::string strError;
    ASSERT_NO_FATAL_FAILURE(listenToInquiries(listener));
    ASSERT_TRUE(start());
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    Bytes data;
    SEndpoint library;
    ASSERT_TRUE(listener.receive(data, library, 5000));

    CDatagramSocket sender;
    ASSERT_TRUE(sender.open("127.0.0.77", 0, false, strError)) << strError;
    std::mt19937 random(424242);
    std::vector<Bytes> pool = seeds();
    // A whole presence except that its serial fills its field without room for the terminator.
    Bytes overlong = encodeFrame(EFrameType::Presence, 9, encodePresence(samplePresence("SN-OVERLONG")));
    const size_t nSerialAt = kHeaderSize + 24; // the serial's length byte, after the fixed part
    ASSERT_EQ(11u, overlong[nSerialAt]);
    overlong[nSerialAt] = 48;
    overlong.insert(overlong.begin() + nSerialAt + 1 + 11, 48 - 11, 'X');
    const uint32_t nPayload = static_cast<uint32_t>(overlong.size() - kHeaderSize);
    std::memcpy(&overlong[12], &nPayload, sizeof(nPayload)); // little-endian on this machine, as on the wire
    pool.push_back(overlong);

    uint64_t nExpectedDrops = 0;
    for (int nBatch = 0; nBatch < 40; ++nBatch) {
        for (int n = 0; n < 50; ++n) {
            const Bytes fuzz = n == 0 && nBatch == 0 ? overlong : mutate(random, pool);
            SFrame frame;
            SPresence presence;
            const bool bWhole = decodeDatagram(fuzz.data(), fuzz.size(), frame) &&
                frame.eType == EFrameType::Presence && decodePresence(frame.payload, presence);
            nExpectedDrops += bWhole ? 0 : 1;
            ASSERT_TRUE(sender.sendTo(library, fuzz));
        }
        // A marker after each batch: once it is reported, the batch has been read.
        const std::string strMarker = "MARK" + std::to_string(nBatch);
        SPresence marker = samplePresence(strMarker);
        marker.eReason = EPresenceReason::Hello;
        ASSERT_TRUE(sender.sendTo(library, encodeFrame(EFrameType::Presence, 0, encodePresence(marker))));
        LANPROBE_DEVICE_INFO info;
        ASSERT_TRUE(waitForKind(4, strMarker, info)) << strMarker;
    }
    EXPECT_EQ(nExpectedDrops, Lanprobe::droppedDatagrams());
    EXPECT_GT(nExpectedDrops, 1000u);
    for (const SCallback& callback : callbacks()) {
        EXPECT_TRUE(recordWhole(callback.info));
        EXPECT_STRNE("SN-OVERLONG", callback.info.szSerialNo);
    }
}

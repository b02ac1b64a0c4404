// Bounded fuzzing of the frame parser: random and mutated frames through the
// parser entry point (fixed seed), and mutated frames against a live
// listener, which must close only the offending connections.
#include "CUplinqFixture.h"
#include "FrameFuzzTarget.h"

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/Messages.h>

#include <random>
#include <sys/socket.h>

using namespace uplinqwire;

namespace {

const EFrameType kTypes[] = {EFrameType::Hello,      EFrameType::Auth,           EFrameType::Registered,
                             EFrameType::SessionKey, EFrameType::AddressChanged, EFrameType::XmlRequest,
                             EFrameType::XmlAnswer,  EFrameType::Command,        EFrameType::AlarmHello,
                             EFrameType::Alarm,      EFrameType::Heartbeat};

// A well-formed frame of a random type whose payload is random or a real encoding.
std::vector<uint8_t> seedFrame(std::mt19937& random)
{
    const EFrameType eType = kTypes[random() % (sizeof(kTypes) / sizeof(kTypes[0]))];
    Bytes payload;
    switch (eType) {
    case EFrameType::XmlRequest:
        payload = encodeXmlRequest(SXmlRequest{EXmlMethod::Put, "/url", std::string(random() % 64, 'b')});
        break;
    case EFrameType::Alarm:
        payload = encodeAlarm(SAlarm{13, 2, "{\"a\":1}", std::string(random() % 8, 's'), "t"});
        break;
    default: {
        uint32_t nMin = 0;
        uint32_t nMax = 0;
        payloadLimits(static_cast<uint16_t>(eType), nMin, nMax);
        payload.resize(nMin + (nMax > nMin ? random() % std::min<uint32_t>(nMax - nMin + 1, 300) : 0));
        for (uint8_t& byte : payload)
            byte = static_cast<uint8_t>(random());
        break;
    }
    }
    return encodeFrame(eType, random(), payload);
}

void mutate(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    const int nEdits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < nEdits && !bytes.empty(); ++i) {
        switch (random() % 5) {
        case 0: // flip a bit, often in the header
            bytes[random() % std::min<size_t>(bytes.size(), random() % 2 ? 16 : bytes.size())] ^=
                static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1: // cut
            bytes.resize(random() % bytes.size());
            break;
        case 2: // append noise
            for (int n = static_cast<int>(random() % 32); n > 0; --n)
                bytes.push_back(static_cast<uint8_t>(random()));
            break;
        case 3: // overwrite a length byte
            if (bytes.size() >= 16)
                bytes[12 + random() % 4] = static_cast<uint8_t>(random());
            break;
        default: // overwrite a random byte of the payload
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            break;
        }
    }
}

} // namespace

TEST(FrameFuzz, RandomAndMutatedFramesNeverBreakTheParser)
{
    std::mt19937 random(20261213);
    for (int nRound = 0; nRound < 20000; ++nRound) {
        std::vector<uint8_t> bytes;
        if (nRound % 10 == 0) {
            bytes.resize(random() % 128);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(random());
        } else {
            bytes = seedFrame(random);
            if (nRound % 3 == 0) // two frames back to back
            {
                const std::vector<uint8_t> second = seedFrame(random);
                bytes.insert(bytes.end(), second.begin(), second.end());
            }
            mutate(bytes, random);
        }
        exerciseFrameParser(bytes.data(), bytes.size());
    }
}

TEST_F(CUplinqFixture, MutatedFramesCloseOnlyTheirOwnConnections)
{
    termsim::CTerminal& good = onlineTerminal("FUZZ-GOOD", 40);
    std::mt19937 random(7);
    for (int nRound = 0; nRound < 60; ++nRound) {
        std::vector<uint8_t> bytes = seedFrame(random);
        mutate(bytes, random);
        std::string strError;
        auto link = CFrameLink::connectTo("127.0.0.41", "127.0.0.1", m_nCmsPort, 2000, strError);
        ASSERT_TRUE(link) << strError;
        ::send(link->nativeSocket(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(link->nativeSocket(), SHUT_WR);
        // Whatever the SDK makes of it, the link ends within the time-outs.
        SFrame frame;
        ERecv eResult = ERecv::Ok;
        for (int n = 0; n < 3 && eResult == ERecv::Ok; ++n)
            eResult = link->receive(frame, 12000);
        EXPECT_NE(eResult, ERecv::Timeout);
    }
    std::string strAnswer;
    EXPECT_TRUE(good.queryAddress(strAnswer));
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).empty());
}

// A neighbour that floods the library with Presences of invented serials:
// the address book, the records waiting for the callback and the serials
// taken from one source stay within their bounds, the callbacks keep up,
// and a clear-up ends the listing while the book keeps what it remembers
// of each serial within its bound.
#include "CAnswerFlood.h"
#include "HeldClock.h"
#include "CLanFixture.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

// Counts what the flood brings instead of keeping every record.
struct SFloodCounts
{
    std::mutex mutex;
    std::condition_variable condition;
    std::set<std::string> markers; // software versions the marker "MARK" was reported with
    size_t nFloodFound = 0;
    size_t nFloodGone = 0;
    std::set<std::string> realFound; // serials of the simulated terminals
    std::set<std::string> realGone;
};

void onFloodDevice(const LANPROBE_DEVICE_INFO* pInfo, void* pUser)
{
    auto* pCounts = static_cast<SFloodCounts*>(pUser);
    const std::string strSerial(pInfo->szSerialNo, ::strnlen(pInfo->szSerialNo, sizeof(pInfo->szSerialNo)));
    std::lock_guard<std::mutex> lock(pCounts->mutex);
    const bool bGone = pInfo->dwEventKind == LANPROBE_EVENT_GONE;
    if (strSerial.rfind("FLOOD", 0) == 0)
        ++(bGone ? pCounts->nFloodGone : pCounts->nFloodFound);
    else if (strSerial == "MARK" && !bGone)
        pCounts->markers.insert(std::string(pInfo->szSoftwareVersion,
                                            ::strnlen(pInfo->szSoftwareVersion, sizeof(pInfo->szSoftwareVersion))));
    else if (strSerial.rfind("SN", 0) == 0)
        (bGone ? pCounts->realGone : pCounts->realFound).insert(strSerial);
    pCounts->condition.notify_all();
}

class FloodTest : public CLanFixture
{
protected:
    // Starts the library with the test's settings and learns its address from its first inquiry.
    void startAndFindLibrary()
    {
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
        Lanprobe::setSettings(m_settings);
        ASSERT_EQ(1, Lanprobe_Start_V30(&onFloodDevice, 1, &m_counts));
        Bytes data;
        ASSERT_TRUE(m_listener.receive(data, m_library, 5000));
        SFrame inquiry;
        ASSERT_TRUE(decodeDatagram(data.data(), data.size(), inquiry));
        m_nRound = inquiry.nSequence;
    }

    // No real terminal was reported gone, and each is still reachable by its serial.
    void expectListedAndReachable(const std::set<std::string>& terminals)
    {
        {
            std::lock_guard<std::mutex> lock(m_counts.mutex);
            EXPECT_TRUE(m_counts.realGone.empty());
        }
        for (const std::string& strSerial : terminals) {
            LANPROBE_RESET_REQUEST request;
            EXPECT_EQ(1,
                      Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                               sizeof(request)))
                << strSerial << ": error " << Lanprobe_GetLastError();
        }
    }

    // The marker wait of CAnswerFlood.
    bool markerReported(const std::string& strVersion)
    {
        std::unique_lock<std::mutex> lock(m_counts.mutex);
        return m_counts.condition.wait_for(lock, std::chrono::seconds(10),
                                           [&] { return m_counts.markers.count(strVersion) > 0; });
    }

    // Sends nCount Presences of new serials from the flooder's address in
    // batches, each after the marker serial "MARK" with a new software
    // version from the marker's address, and the marker once more at the
    // end; waits until each version is reported, so the socket never
    // overflows. The
    // flood's Presences say hello, or claim to answer an inquiry of round nRound.
    void flood(CDatagramSocket& flooder, CDatagramSocket& marker, size_t nCount, size_t nBatch,
               EPresenceReason eReason = EPresenceReason::Hello, uint32_t nRound = 0)
    {
        SPresence presence;
        presence.eReason = eReason;
        presence.nInquiry = nRound;
        presence.nType = 0x9820;
        presence.texts[kTextMac] = "02-4C-00-00-FF-FF";
        presence.texts[kTextIpv4] = "127.0.0.77";
        for (size_t nSent = 0;;) {
            const std::string strMarker = "M" + std::to_string(m_nMarker++);
            SPresence mark = presence;
            mark.eReason = EPresenceReason::Hello;
            mark.texts[kTextSerial] = "MARK";
            mark.texts[kTextVersion] = strMarker;
            ASSERT_TRUE(marker.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(mark))));
            ASSERT_TRUE(markerReported(strMarker)) << strMarker;
            const Lanprobe::SStatistics statistics = Lanprobe::statistics();
            ASSERT_LE(statistics.nDevices, m_settings.nMaxDevices + statistics.nKnownTerminals);
            if (nSent == nCount)
                break;
            for (size_t n = 0; n < nBatch && nSent < nCount; ++n, ++nSent) {
                presence.texts[kTextSerial] = "FLOOD" + std::to_string(m_nFloodSerial++);
                ASSERT_TRUE(flooder.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence))));
            }
        }
    }

    // Waits (at most 10 s) until the predicate holds; it is also checked
    // between callbacks, for what it reads of the library's statistics.
    template<typename Predicate>
    bool waitCounts(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(m_counts.mutex);
        for (int n = 0; n < 1000; ++n) {
            if (m_counts.condition.wait_for(lock, std::chrono::milliseconds(10), [&] { return predicate(m_counts); }))
                return true;
        }
        return false;
    }

    SFloodCounts m_counts;
    CDatagramSocket m_listener;
    SEndpoint m_library;
    uint32_t m_nRound = 0; // of the library's first inquiry
    size_t m_nFloodSerial = 0;
    size_t m_nMarker = 0;
};

} // namespace

TEST_F(FloodTest, TwoHundredThousandNewSerialsKeepTheBookAndQueueBoundedAndClearupEndsTheListing)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nSourceBurst = 0; // no rate per source: the book's own bound is under test
    addTerminal(11);
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    ASSERT_TRUE(waitCounts([](const SFloodCounts& counts) { return counts.realFound.count("SN11") > 0; }));

    CDatagramSocket flooder;
    CDatagramSocket marker;
    std::string strError;
    ASSERT_TRUE(flooder.open("127.0.0.77", 0, false, strError)) << strError;
    ASSERT_TRUE(marker.open("127.0.0.78", 0, false, strError)) << strError;
    ASSERT_NO_FATAL_FAILURE(flood(flooder, marker, 200000, 500));

    // The terminal only said it is activated: a claim, in the bounded book
    // like the others, where it keeps its place while it is heard. It, the
    // marker and the first flood serials fill the book, the rest are dropped.
    const Lanprobe::SStatistics statistics = Lanprobe::statistics();
    EXPECT_EQ(0u, statistics.nKnownTerminals);
    EXPECT_EQ(4096u, statistics.nDevices);
    EXPECT_LE(statistics.nMostQueued, 512u);
    EXPECT_EQ(0u, statistics.nEvicted);
    EXPECT_EQ(200000u - 4094, Lanprobe::droppedDatagrams());
    {
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        EXPECT_EQ(4094u, m_counts.nFloodFound);
        EXPECT_EQ(0u, m_counts.nFloodGone);
        EXPECT_EQ(0u, m_counts.realGone.count("SN11"));
    }

    ASSERT_EQ(1, Lanprobe_Clearup());
    EXPECT_EQ(0u, Lanprobe::statistics().nDevices);
    // What the book remembers of each serial outlives the clear-up, within the same bound.
    EXPECT_EQ(4096u, Lanprobe::statistics().nKnown);
    {
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        m_counts.realFound.clear();
    }
    // The terminal answers the next inquiry again.
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitCounts([](const SFloodCounts& counts) { return counts.realFound.count("SN11") > 0; }));
    EXPECT_EQ(1u, Lanprobe::statistics().nDevices);
    EXPECT_EQ(4096u, Lanprobe::statistics().nKnown);
}

// A burst of 256 new serials from one address, then 64 a second on the
// library's clock, the bucket never holding more than the burst: each step
// moves the clock on and floods 1000 new serials.
TEST_F(FloodTest, OneSourceAddsNewSerialsOnlyAtItsRateAndTheRestAreCountedAsDropped)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nSourceBurst = 256;
    m_settings.nSourceRate = 64;
    heldClockNs() = 0;
    m_settings.fnNow = &heldClockNow;
    addTerminal(12);
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    ASSERT_TRUE(waitCounts([](const SFloodCounts& counts) { return counts.realFound.count("SN12") > 0; }));

    CDatagramSocket flooder;
    CDatagramSocket marker;
    std::string strError;
    ASSERT_TRUE(flooder.open("127.0.0.77", 0, false, strError)) << strError;
    ASSERT_TRUE(marker.open("127.0.0.78", 0, false, strError)) << strError;
    struct SStep
    {
        std::chrono::nanoseconds clockMoves;
        size_t nTaken;
    };
    using std::chrono::milliseconds;
    const SStep steps[] = {
        {std::chrono::nanoseconds(0), 256},    // the burst
        {std::chrono::nanoseconds(0), 0},      // the clock still: nothing more
        {std::chrono::microseconds(15624), 0}, // short of one serial's time
        {std::chrono::nanoseconds(1000), 1},   // 1/64 s in all
        {milliseconds(500), 32},
        {milliseconds(4000), 256},         // refilled whole
        {std::chrono::seconds(3600), 256}, // an hour fills no more than the burst
        {milliseconds(3999), 255},         // 255.9 serials' time
    };
    size_t nSent = 0;
    size_t nTakenBefore = 0;
    for (const SStep& step : steps) {
        SCOPED_TRACE(std::to_string(step.clockMoves.count()) + " ns later");
        heldClockNs() += step.clockMoves.count();
        ASSERT_NO_FATAL_FAILURE(flood(flooder, marker, 1000, 1000));
        nSent += 1000;
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        EXPECT_EQ(m_counts.nFloodFound - nTakenBefore, step.nTaken);
        EXPECT_EQ(0u, m_counts.realGone.size());
        nTakenBefore = m_counts.nFloodFound;
    }
    EXPECT_EQ(nSent - nTakenBefore, Lanprobe::droppedDatagrams());
    EXPECT_EQ(nTakenBefore + 2, Lanprobe::statistics().nDevices); // and the terminal and the marker
    // The flood pushed nothing out: the terminal is still reachable by its serial.
    EXPECT_EQ(0u, Lanprobe::statistics().nEvicted);
}

// While the book is full, a new serial pushes out one that never answered
// an inquiry of this library before any terminal that did, whether the
// flood says hello or claims to answer a round the library never sent.
TEST_F(FloodTest, TerminalsThatAnsweredAnInquiryOutlastAFloodOfNewSerials)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nSourceBurst = 0;
    m_settings.nMaxDevices = 64;
    m_settings.nRepeats = 0;
    const std::set<std::string> terminals = {"SN11", "SN12", "SN13", "SN14", "SN15"};
    for (int nHost = 11; nHost <= 15; ++nHost)
        addTerminal(nHost, [](termsim::SLanTerminalConfig& c) { c.resetRequest = {7, 7, 7}; });
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    ASSERT_TRUE(waitCounts([&](const SFloodCounts& counts) { return counts.realFound == terminals; }));

    CDatagramSocket flooder;
    CDatagramSocket marker;
    std::string strError;
    ASSERT_TRUE(flooder.open("127.0.0.77", 0, false, strError)) << strError;
    ASSERT_TRUE(marker.open("127.0.0.78", 0, false, strError)) << strError;
    struct Case
    {
        const char* szName;
        EPresenceReason eReason;
        uint32_t nRound;
    };
    const Case cases[] = {
        {"hello", EPresenceReason::Hello, 0},
        {"an answer to a round never sent", EPresenceReason::Answer, 0x5EEDF00Du},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        ASSERT_NO_FATAL_FAILURE(flood(flooder, marker, 2000, 100, test.eReason, test.nRound));
        EXPECT_EQ(64u + Lanprobe::statistics().nKnownTerminals, Lanprobe::statistics().nDevices);
        expectListedAndReachable(terminals);
    }
}

// The round id of the library's inquiry is multicast, so any host can echo
// it: 8,192 answers for new serials that carry the current one, from 64
// addresses (128 each, under the per-address burst), whether they say they
// are activated or not, leave every terminal that answered listed and
// reachable, activated or in its factory state. The book takes newcomers
// only while it has room; serials that claim activation take at most their
// share of the known terminals.
TEST_F(FloodTest, AnswersCarryingTheCurrentRoundIdNeverPushTheListedTerminalsOut)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nRepeats = 0;
    const std::set<std::string> terminals = {"SN11", "SN12", "SN13", "SN14", "SN15"};
    for (int nHost = 11; nHost <= 15; ++nHost) {
        addTerminal(nHost, [nHost](termsim::SLanTerminalConfig& c) {
            c.bActivated = nHost <= 12;
            c.resetRequest = {7, 7, 7};
        });
    }
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    ASSERT_TRUE(waitCounts([&](const SFloodCounts& counts) { return counts.realFound == terminals; }));

    CAnswerFlood crowd;
    ASSERT_TRUE(crowd.open(64));
    const auto wait = [this](const std::string& strVersion) { return markerReported(strVersion); };
    ASSERT_TRUE(crowd.announceMarker(m_library, wait));
    for (const bool bActivated : {false, true}) {
        SCOPED_TRACE(bActivated ? "saying they are activated" : "in their factory state");
        ASSERT_TRUE(crowd.send(m_library, m_nRound, 128, 256, bActivated, wait));
        const Lanprobe::SStatistics statistics = Lanprobe::statistics();
        EXPECT_EQ(0u, statistics.nEvicted);
        EXPECT_LE(statistics.nKnownTerminals, 512u);
        expectListedAndReachable(terminals);
    }
}

// A full book takes a new terminal once the serials that filled it fell
// silent through as many inquiries as make a listed device gone.
TEST_F(FloodTest, ANewTerminalFindsRoomOnceTheFloodFellSilent)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nRepeats = 0;
    m_settings.nMaxDevices = 64;
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    CAnswerFlood crowd;
    ASSERT_TRUE(crowd.open(64));
    const auto wait = [this](const std::string& strVersion) { return markerReported(strVersion); };
    ASSERT_TRUE(crowd.announceMarker(m_library, wait));
    ASSERT_TRUE(crowd.send(m_library, m_nRound, 2, 64, false, wait));
    ASSERT_EQ(64u, Lanprobe::statistics().nDevices);

    addTerminal(16, [](termsim::SLanTerminalConfig& c) { c.bActivated = false; });
    // Each inquiry brings one answer of the terminal: taken, or dropped while the flood is recent.
    uint32_t nInquiries = 0;
    bool bFound = false;
    while (!bFound && nInquiries <= m_settings.nGoneAfter + 1) {
        const uint64_t nDropped = Lanprobe::droppedDatagrams();
        ASSERT_EQ(1, Lanprobe_SendInquiry());
        ++nInquiries;
        ASSERT_TRUE(waitCounts([&](const SFloodCounts& counts) {
            return counts.realFound.count("SN16") > 0 || Lanprobe::droppedDatagrams() > nDropped;
        }));
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        bFound = m_counts.realFound.count("SN16") > 0;
    }
    EXPECT_TRUE(bFound);
    EXPECT_EQ(m_settings.nGoneAfter + 1, nInquiries);
}

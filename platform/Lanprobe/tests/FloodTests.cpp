// A neighbour that floods the library with Presences of invented serials:
// the address book, the records waiting for the callback and the serials
// taken from one source stay within their bounds, the callbacks keep up,
// and a clear-up ends the listing while the book keeps what it remembers
// of each serial within its bound.
#include "CLanFixture.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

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
    std::set<std::string> markers;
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
    else if (strSerial.rfind("MARK", 0) == 0 && !bGone)
        pCounts->markers.insert(strSerial);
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
        std::string strError;
        ASSERT_TRUE(m_listener.open(m_settings.strGroup, m_settings.nPort, true, strError)) << strError;
        ASSERT_TRUE(m_listener.joinGroup(m_settings.strGroup, "127.0.0.1", strError)) << strError;
        Lanprobe::setSettings(m_settings);
        ASSERT_EQ(1, Lanprobe_Start_V30(&onFloodDevice, 1, &m_counts));
        Bytes data;
        ASSERT_TRUE(m_listener.receive(data, m_library, 5000));
    }

    // Sends nCount Presences of new serials from the flooder's address in
    // batches, each followed by a marker from the marker's address; waits
    // until each marker is reported, so the socket never overflows. The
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
        for (size_t nSent = 0; nSent < nCount;) {
            for (size_t n = 0; n < nBatch && nSent < nCount; ++n, ++nSent) {
                presence.texts[kTextSerial] = "FLOOD" + std::to_string(m_nFloodSerial++);
                ASSERT_TRUE(flooder.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence))));
            }
            const std::string strMarker = "MARK" + std::to_string(m_nMarker++);
            presence.texts[kTextSerial] = strMarker;
            ASSERT_TRUE(marker.sendTo(m_library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence))));
            std::unique_lock<std::mutex> lock(m_counts.mutex);
            ASSERT_TRUE(m_counts.condition.wait_for(lock, std::chrono::seconds(10), [&] {
                return m_counts.markers.count(strMarker) > 0;
            })) << strMarker;
            lock.unlock();
            const Lanprobe::SStatistics statistics = Lanprobe::statistics();
            ASSERT_LE(statistics.nDevices, m_settings.nMaxDevices);
        }
    }

    template<typename Predicate>
    bool waitCounts(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(m_counts.mutex);
        return m_counts.condition.wait_for(lock, std::chrono::seconds(10), [&] { return predicate(m_counts); });
    }

    SFloodCounts m_counts;
    CDatagramSocket m_listener;
    SEndpoint m_library;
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

    const Lanprobe::SStatistics statistics = Lanprobe::statistics();
    EXPECT_EQ(4096u, statistics.nDevices);
    // One turn reads at most 256 datagrams: each a found record, and the gone
    // record of the serial it pushed out.
    EXPECT_LE(statistics.nMostQueued, 512u);
    EXPECT_EQ(200000u + m_nMarker + 1 - 4096, statistics.nEvicted);
    EXPECT_EQ(0u, Lanprobe::droppedDatagrams());
    {
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        // Every flood serial reported, and all but the newest reported gone when pushed out.
        EXPECT_EQ(200000u, m_counts.nFloodFound);
        EXPECT_GE(m_counts.nFloodGone, 200000u - 4096);
        // The terminal answered an inquiry: the serials that never did went first.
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

TEST_F(FloodTest, OneSourceAddsNewSerialsOnlyAtItsRateAndTheRestAreCountedAsDropped)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nSourceBurst = 256;
    m_settings.nSourceRate = 64;
    addTerminal(12);
    ASSERT_NO_FATAL_FAILURE(startAndFindLibrary());
    ASSERT_TRUE(waitCounts([](const SFloodCounts& counts) { return counts.realFound.count("SN12") > 0; }));

    CDatagramSocket flooder;
    CDatagramSocket marker;
    std::string strError;
    ASSERT_TRUE(flooder.open("127.0.0.77", 0, false, strError)) << strError;
    ASSERT_TRUE(marker.open("127.0.0.78", 0, false, strError)) << strError;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(flood(flooder, marker, 20000, 1000));
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    size_t nTaken = 0;
    {
        std::lock_guard<std::mutex> lock(m_counts.mutex);
        nTaken = m_counts.nFloodFound;
        EXPECT_EQ(0u, m_counts.realGone.size());
    }
    EXPECT_GE(nTaken, 256u);
    EXPECT_LE(static_cast<double>(nTaken), 256 + 64 * dSeconds + 1);
    EXPECT_EQ(20000u - nTaken, Lanprobe::droppedDatagrams());
    EXPECT_EQ(nTaken + m_nMarker + 1, Lanprobe::statistics().nDevices);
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
        EXPECT_EQ(64u, Lanprobe::statistics().nDevices);
        {
            std::lock_guard<std::mutex> lock(m_counts.mutex);
            EXPECT_TRUE(m_counts.realGone.empty());
        }
        // Still reachable by serial.
        for (const std::string& strSerial : terminals) {
            LANPROBE_RESET_REQUEST request;
            EXPECT_EQ(1,
                      Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                               sizeof(request)))
                << strSerial << ": error " << Lanprobe_GetLastError();
        }
    }
}

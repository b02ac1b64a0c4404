// Uploads whose bodies trickle in: they cannot hold every connection of the
// storage server against a normal upload and a GET (when they hold the whole
// table and its reserve, the slowest makes room and its upload file is
// removed), and one that stays under the minimum body rate is closed and its
// upload file removed. At the wire, raw requests from several loopback
// addresses.
#include <gtest/gtest.h>

#include <Fieldutil/NetUtils.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>

#include "CUssTestHost.h"
#include "tests/TestNet.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kNever = 600000; // a rate window no test reaches

// The start of a VRB upload that announces a large body and sends one byte of its file, or more.
std::string SlowVrb(size_t uNo, size_t uFileBytes = 1)
{
    return "POST /sdk.post HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000000\r\n\r\nfilename=slow" +
        std::to_string(uNo) + ".jpg&code=7\r\n" + std::string(uFileBytes, 'x');
}

// A connection to the server from the loopback source address that has sent the bytes.
class CPeer
{
public:
    CPeer(uint16_t wPort, const char *szSource, const std::string &strSent)
        : m_iSocket(nettest::ConnectLoopback(wPort, szSource))
    {
        m_bSent = m_iSocket >= 0 &&
            send(m_iSocket, strSent.data(), strSent.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strSent.size());
    }
    ~CPeer()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
    }
    CPeer(const CPeer &) = delete;
    CPeer &operator=(const CPeer &) = delete;
    bool Sent() const { return m_bSent; }
    int Fd() const { return m_iSocket; }
    // Whether the server closed the connection within 20 s without answering.
    bool ClosedWithoutAnswer() const
    {
        char byData = 0;
        return nettest::ReadExactly(m_iSocket, 1, 20000).empty() && recv(m_iSocket, &byData, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_iSocket;
    bool m_bSent = false;
};

class UssSlowBody : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(NET_UTILS_GetLimits(&m_savedLimits)); }
    void TearDown() override
    {
        m_host.Stop();
        NET_UTILS_SetLimits(&m_savedLimits);
    }

    void StartWith(uint32_t dwMinRate, uint32_t dwWindowMs, uint32_t dwMaxConnections = 4, uint32_t dwReserved = 2,
                   uint32_t dwRequestsPerPeer = 2)
    {
        NET_UTILS_LIMITS limits = m_savedLimits;
        limits.dwMaxConnections = dwMaxConnections;
        limits.dwRequestsPerPeer = dwRequestsPerPeer;
        limits.dwReservedConnections = dwReserved;
        limits.dwMinBodyRate = dwMinRate;
        limits.dwBodyRateWindowMs = dwWindowMs;
        ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
        m_host.m_bServerKeepsFiles = true;
        ASSERT_TRUE(m_host.Start());
    }

    // Unfinished uploads.
    size_t CountUploads() const
    {
        std::error_code error;
        const fs::directory_iterator uploads(fs::path(m_host.FileFolder()) / ".uss-upload", error);
        return error ? 0 : static_cast<size_t>(std::distance(uploads, fs::directory_iterator()));
    }

    // Waits (bounded) until the count of unfinished uploads is the given one.
    bool WaitForUploads(size_t uCount) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CountUploads() != uCount && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return CountUploads() == uCount;
    }

    NET_UTILS_LIMITS m_savedLimits{};
    CUssTestHost m_host;
};

} // namespace

TEST_F(UssSlowBody, ANormalUploadAndAGetAreServedWhileSlowBodiesHoldTheRest)
{
    StartWith(1024, kNever);
    // Two addresses hold every connection with uploads that trickle in; each
    // upload file appears once its body has begun.
    std::vector<std::unique_ptr<CPeer>> vecSlow;
    for (int i = 0; i < 4; ++i) {
        vecSlow.push_back(std::make_unique<CPeer>(m_host.Port(), i < 2 ? "127.0.3.1" : "127.0.3.2", SlowVrb(i)));
        ASSERT_TRUE(vecSlow.back()->Sent()) << i;
    }
    ASSERT_TRUE(WaitForUploads(4));

    const std::string strUpload = "filename=normal.jpg&code=7\r\n" + std::string(20000, 'n');
    const std::string strUrl = BodyOf(m_host.Raw("POST /sdk.post HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
                                                 "Content-Length: " +
                                                 std::to_string(strUpload.size()) + "\r\n\r\n" + strUpload));
    ASSERT_EQ(strUrl.size(), 1 + 32 + std::strlen("normal.jpg")) << strUrl;
    const std::string strGet = m_host.Raw("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(BodyOf(strGet), std::string(20000, 'n'));
    EXPECT_EQ(CountUploads(), 4u) << "the slow uploads are still in progress";

    // Cut off by their clients, they leave nothing behind.
    vecSlow.clear();
    EXPECT_TRUE(WaitForUploads(0));
    EXPECT_EQ(m_host.IndexRows().size(), 1u);
}

TEST_F(UssSlowBody, WhileSlowBodiesHoldTheTableAndItsReserveTheSlowestMakesRoom)
{
    // Addresses that each hold their cap of uploads fill the table, and
    // addresses with one upload each the reserve beyond it; every body stays
    // above the minimum rate (its window never ends). The first has brought
    // the fewest bytes in the longest time.
    constexpr int kHolders = 8;
    constexpr int kPerHolder = 8;
    constexpr int kSingles = 4;
    StartWith(1024, kNever, kHolders * kPerHolder, kSingles, kPerHolder);
    std::vector<std::string> vecSources;
    std::vector<std::unique_ptr<CPeer>> vecSlow;
    size_t uStarted = 0;
    auto startSlow = [&](size_t uAt) {
        vecSlow[uAt] =
            std::make_unique<CPeer>(m_host.Port(), vecSources[uAt].c_str(), SlowVrb(uStarted, uStarted ? 4000 : 1));
        ++uStarted;
        return vecSlow[uAt]->Sent();
    };
    auto addSlow = [&](const std::string &strSource) {
        vecSources.push_back(strSource);
        vecSlow.emplace_back();
        return startSlow(vecSlow.size() - 1);
    };
    for (int i = 0; i < kHolders * kPerHolder; ++i)
        ASSERT_TRUE(addSlow("127.0.4." + std::to_string(1 + i / kPerHolder))) << i;
    ASSERT_TRUE(WaitForUploads(vecSlow.size())); // their bodies have begun
    // One at a time, each in its body before the next comes.
    for (int i = 0; i < kSingles; ++i) {
        ASSERT_TRUE(addSlow("127.0.5." + std::to_string(1 + i))) << i;
        ASSERT_TRUE(WaitForUploads(vecSlow.size())) << i;
    }

    // The crowd keeps the table full: a connection the server closes is
    // opened again at once from its address with a new slow upload.
    std::atomic<bool> bStop{false};
    bool bFirstClosed = false;
    std::thread crowd([&] {
        while (!bStop) {
            std::vector<pollfd> vecPoll;
            for (const auto &pPeer : vecSlow)
                vecPoll.push_back(pollfd{pPeer->Fd(), POLLIN, 0});
            if (poll(vecPoll.data(), vecPoll.size(), 100) <= 0)
                continue;
            for (size_t i = 0; i < vecPoll.size(); ++i) {
                char byData = 0;
                if ((vecPoll[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                    recv(vecPoll[i].fd, &byData, 1, MSG_DONTWAIT) <= 0) {
                    bFirstClosed = bFirstClosed || i == 0;
                    startSlow(i);
                }
            }
        }
    });

    // Normal uploads and GETs from addresses of their own are served.
    for (int iRound = 0; iRound < 3; ++iRound) {
        SCOPED_TRACE(iRound);
        const std::string strFile(20000, static_cast<char>('a' + iRound));
        const std::string strUpload = "filename=normal.jpg&code=7\r\n" + strFile;
        const std::string strUrl = BodyOf(m_host.Raw("POST /sdk.post HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
                                                     "Content-Length: " +
                                                         std::to_string(strUpload.size()) + "\r\n\r\n" + strUpload,
                                                     "127.0.6.1"));
        EXPECT_EQ(strUrl.size(), 1 + 32 + std::strlen("normal.jpg")) << strUrl;
        const std::string strGet =
            m_host.Raw("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "127.0.6.2");
        EXPECT_EQ(BodyOf(strGet), strFile);
    }
    bStop = true;
    crowd.join();
    EXPECT_TRUE(bFirstClosed || vecSlow.front()->ClosedWithoutAnswer()) << "the slowest upload made room first";

    // Every upload cut off to make room left no file behind.
    vecSlow.clear();
    EXPECT_TRUE(WaitForUploads(0));
    EXPECT_EQ(m_host.IndexRows().size(), 3u);
}

TEST_F(UssSlowBody, AnUploadUnderTheMinimumRateIsClosedAndItsFileRemoved)
{
    StartWith(1000, 300);
    const CPeer slow(m_host.Port(), "127.0.0.1", SlowVrb(0));
    ASSERT_TRUE(slow.Sent());
    EXPECT_TRUE(slow.ClosedWithoutAnswer());
    EXPECT_TRUE(WaitForUploads(0));
    EXPECT_TRUE(m_host.IndexRows().empty());
}

// Idle and slow connections at the wire: they close after their deadlines and
// never shut a new request out, whatever the caps.
#include "CCurlPeer.h"
#include "CTestServer.h"
#include "RawSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <vector>

using namespace FieldutilTest;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(NET_UTILS_GetLimits(&m_savedLimits)); }
    void TearDown() override { NET_UTILS_SetLimits(&m_savedLimits); }

    // A cap of 0 keeps the default.
    void StartWith(uint32_t dwHeaderMs, uint32_t dwWaitMs, uint32_t dwMaxConnections = 0)
    {
        NET_UTILS_LIMITS limits = m_savedLimits;
        limits.dwMaxConnections = dwMaxConnections;
        limits.dwHeaderTimeoutMs = dwHeaderMs;
        limits.dwWaitTimeoutMs = dwWaitMs;
        ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
        ASSERT_TRUE(m_server.Start());
    }

    void ExpectFreshGetServed()
    {
        const SCurlAnswer answer = CCurlPeer().Perform(m_server.Url("/fresh"));
        EXPECT_EQ(answer.code, CURLE_OK);
        EXPECT_EQ(answer.lStatus, 200);
        EXPECT_EQ(answer.strBody, "echo:/fresh");
    }

    NET_UTILS_LIMITS m_savedLimits{};
    CTestServer m_server;
};

constexpr uint32_t kLong = 600000; // a deadline no test reaches
// Fewer idle connections under a sanitizer, so the test stays well inside its time.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kIdleConnections = 3000;
#else
constexpr size_t kIdleConnections = 10000;
#endif
const char kPartialHeaders[] = "GET /slow HTTP/1.1\r\nHost: a\r\n";

// As many descriptors as the hard limit allows.
rlim_t RaiseDescriptorLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// Waits until the server has closed at least nCount of the connections
// (each is counted once), or the time runs out; answers whether it did.
bool WaitForClosed(const std::vector<std::unique_ptr<CRawSocket>> &vecSockets, size_t nCount,
                   std::chrono::seconds timeout)
{
    std::vector<pollfd> vecPoll;
    for (const auto &pSocket : vecSockets)
        vecPoll.push_back(pollfd{pSocket->Fd(), POLLIN, 0});
    size_t nClosed = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (nClosed < nCount && std::chrono::steady_clock::now() < deadline) {
        if (poll(vecPoll.data(), vecPoll.size(), 1000) <= 0)
            continue;
        for (pollfd &entry : vecPoll) {
            char byte = 0;
            if (entry.fd >= 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) &&
                recv(entry.fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                entry.fd = -1; // poll skips it from now on
                ++nClosed;
            }
        }
    }
    return nClosed >= nCount;
}

} // namespace

TEST_F(ConnectionTest, ManyIdleConnectionsAndASlowHeaderClientNeverShutANewGetOut)
{
    const size_t nCap = 1024; // well under the idle connections
    StartWith(kLong, kLong, nCap);
    // The server's side of each connection lives in this process too, and at
    // most about twice the cap of them (those still closing) at once.
    const rlim_t nDescriptors = RaiseDescriptorLimit();
    const size_t nIdle = std::min<size_t>(kIdleConnections, nDescriptors > 3000 ? nDescriptors - 3000 : 0);
    ASSERT_GT(nIdle, 1100u) << "the descriptor limit is too low for more connections than the cap";
    std::vector<std::unique_ptr<CRawSocket>> vecIdle;
    for (size_t i = 0; i < nIdle; ++i) {
        // 200 source addresses: each stays under the per-address cap.
        const std::string strSource = "127.0.1." + std::to_string(1 + i % 200);
        vecIdle.push_back(std::make_unique<CRawSocket>());
        ASSERT_TRUE(vecIdle.back()->Connect(m_server.Port(), strSource.c_str())) << i;
    }
    // Once the server has taken them all in, the oldest made room for the
    // newer ones: all but the cap are closed, and the rest stay open.
    ASSERT_TRUE(WaitForClosed(vecIdle, nIdle - nCap, std::chrono::seconds(300)));
    CRawSocket slow;
    ASSERT_TRUE(slow.Connect(m_server.Port()));
    ASSERT_TRUE(slow.Send(kPartialHeaders));

    ExpectFreshGetServed();
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(ConnectionTest, OnePeerFullOfSlowHeaderConnectionsStillGetsANewGetServed)
{
    StartWith(kLong, kLong);
    // Several event threads take connections in, in no fixed order: one more
    // than the cap, and once the first has been closed to make room the
    // server holds a full cap of them.
    std::vector<std::unique_ptr<CRawSocket>> vecSlow;
    for (uint32_t i = 0; i <= m_savedLimits.dwConnectionsPerPeer; ++i) {
        vecSlow.push_back(std::make_unique<CRawSocket>());
        ASSERT_TRUE(vecSlow.back()->Connect(m_server.Port()));
        ASSERT_TRUE(vecSlow.back()->Send(kPartialHeaders));
    }
    ASSERT_TRUE(WaitForClosed(vecSlow, 1, std::chrono::seconds(10)));
    ExpectFreshGetServed();
    EXPECT_TRUE(WaitForClosed(vecSlow, 2, std::chrono::seconds(10)));
}

TEST_F(ConnectionTest, SilentAndSlowConnectionsCloseAfterTheirDeadlines)
{
    struct SCase
    {
        const char *pWhat;
        uint32_t dwHeaderMs;
        uint32_t dwWaitMs;
        std::string strSent;
        const char *pAnswerStart; // what the connection got before it closed
    };
    const SCase cases[] = {
        {"headers never complete", 200, kLong, kPartialHeaders, ""},
        {"no request at all", kLong, 200, "", ""},
        {"no second request", kLong, 200, "GET /one HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const SCase &test : cases) {
        SCOPED_TRACE(test.pWhat);
        m_server.Stop();
        StartWith(test.dwHeaderMs, test.dwWaitMs);
        CRawSocket socket;
        ASSERT_TRUE(socket.Connect(m_server.Port()));
        ASSERT_TRUE(socket.Send(test.strSent));
        bool bClosed = false;
        const std::string strAnswer = socket.ReadUntilClosed(20000, &bClosed);
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(strAnswer.substr(0, strlen(test.pAnswerStart)), test.pAnswerStart);
        ExpectFreshGetServed();
    }
}

namespace {

// A request that announces a large body and sends almost none of it.
const char kSlowUpload[] = "POST /drip HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000000\r\n\r\nx";

} // namespace

TEST_F(ConnectionTest, SlowBodiesHoldingEveryConnectionNeverShutANewUploadOrGetOut)
{
    NET_UTILS_LIMITS limits = m_savedLimits;
    limits.dwMaxConnections = 4;
    limits.dwRequestsPerPeer = 2;
    limits.dwReservedConnections = 2;
    limits.dwBodyRateWindowMs = kLong;
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    m_server.AnnounceHeaders(); // a headers event tells that a body has begun
    ASSERT_TRUE(m_server.Start());
    const auto wait = std::chrono::seconds(20);

    // Two addresses take all four connections with bodies that trickle in.
    std::vector<std::unique_ptr<CRawSocket>> vecSlow;
    auto startSlow = [&](const char *pSource) {
        vecSlow.push_back(std::make_unique<CRawSocket>());
        return vecSlow.back()->Connect(m_server.Port(), pSource) && vecSlow.back()->Send(kSlowUpload);
    };
    ASSERT_TRUE(startSlow("127.0.2.1"));
    ASSERT_TRUE(startSlow("127.0.2.1"));
    ASSERT_TRUE(m_server.WaitForHeaders(2, wait));
    // A third request of that address is one too many in progress.
    CRawSocket third;
    ASSERT_TRUE(third.Connect(m_server.Port(), "127.0.2.1"));
    ASSERT_TRUE(third.Send(kSlowUpload));
    bool bClosed = false;
    const std::string strRefusal = third.ReadUntilClosed(20000, &bClosed);
    EXPECT_TRUE(bClosed);
    const std::string strText = "Too many requests in progress from this address.";
    EXPECT_EQ(strRefusal.substr(0, strlen("HTTP/1.1 503 Service Unavailable\r\n")),
              "HTTP/1.1 503 Service Unavailable\r\n");
    EXPECT_EQ(strRefusal.substr(strRefusal.size() - std::min(strRefusal.size(), strText.size())), strText);
    ASSERT_TRUE(m_server.WaitForCloses(1, wait)); // the refused one has left the count
    ASSERT_TRUE(startSlow("127.0.2.2"));
    ASSERT_TRUE(startSlow("127.0.2.2"));
    ASSERT_TRUE(m_server.WaitForHeaders(4, wait));

    // The cap is full: one more connection of a holding address is turned away.
    CRawSocket turnedAway;
    ASSERT_TRUE(turnedAway.Connect(m_server.Port(), "127.0.2.1"));
    turnedAway.Send("GET /more HTTP/1.1\r\nHost: a\r\n\r\n"); // may meet the closed connection already
    EXPECT_EQ(turnedAway.ReadUntilClosed(20000, &bClosed), "");
    EXPECT_TRUE(bClosed);

    // Addresses that hold none still get in, from the reserve: an upload,
    // then a GET while the upload's connection may still be finishing.
    const std::string strUpload(100000, 'u');
    CRawSocket uploader;
    ASSERT_TRUE(uploader.Connect(m_server.Port(), "127.0.2.3"));
    ASSERT_TRUE(uploader.Send("POST /upload HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                              std::to_string(strUpload.size()) + "\r\n\r\n" + strUpload));
    const std::string strAnswer = uploader.ReadAnswers(1, 20000);
    EXPECT_EQ(strAnswer.substr(0, strlen("HTTP/1.1 200 OK\r\n")), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(strAnswer.substr(strAnswer.size() - std::min<size_t>(strAnswer.size(), 12)), "echo:/upload");
    ExpectFreshGetServed();
    const std::vector<SRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u); // neither a slow body nor the refused request reached the callback
    EXPECT_EQ(requests[0].strBody, strUpload);
    for (const auto &pSlow : vecSlow) {
        pollfd entry{pSlow->Fd(), POLLIN, 0};
        EXPECT_EQ(poll(&entry, 1, 0), 0) << "a slow body was closed to make room";
    }
}

TEST_F(ConnectionTest, ABodyBelowTheMinimumRateClosesItsConnection)
{
    NET_UTILS_LIMITS limits = m_savedLimits;
    limits.dwMinBodyRate = 1000;
    limits.dwBodyRateWindowMs = 300;
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    ASSERT_TRUE(m_server.Start());
    CRawSocket slow;
    ASSERT_TRUE(slow.Connect(m_server.Port()));
    ASSERT_TRUE(slow.Send(kSlowUpload));
    bool bClosed = false;
    EXPECT_EQ(slow.ReadUntilClosed(20000, &bClosed), "");
    EXPECT_TRUE(bClosed);
    EXPECT_TRUE(m_server.WaitForCloses(1, std::chrono::seconds(20)));
    EXPECT_TRUE(m_server.Requests().empty());

    // A body that comes at once is served whatever the window.
    CRawSocket quick;
    ASSERT_TRUE(quick.Connect(m_server.Port()));
    ASSERT_TRUE(quick.Send("POST /whole HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc"));
    const std::string strAnswer = quick.ReadAnswers(1, 20000);
    EXPECT_EQ(strAnswer.substr(0, strlen("HTTP/1.1 200 OK\r\n")), "HTTP/1.1 200 OK\r\n");
    ASSERT_TRUE(m_server.WaitForRequests(1, std::chrono::seconds(20)));
    EXPECT_EQ(m_server.Requests()[0].strBody, "abc");
}

TEST_F(ConnectionTest, AListenerRaisesTheOpenFileLimitItsConnectionsNeed)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Two descriptors per connection of the default table and its reserve
    // would not fit under the lowered limit, but fit under the hard one.
    rlimit lowered = saved;
    lowered.rlim_cur = 600;
    ASSERT_GT(saved.rlim_max, 2 * (m_savedLimits.dwMaxConnections + m_savedLimits.dwReservedConnections) + 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const bool bStarted = m_server.Start();
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    ExpectFreshGetServed();
}

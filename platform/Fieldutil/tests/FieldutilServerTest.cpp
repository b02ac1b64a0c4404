// The HTTP server at the wire: libcurl and raw sockets on 127.0.0.1 as peers.
#include "CCurlPeer.h"
#include "CTestServer.h"
#include "RawSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <cstring>
#include <random>
#include <thread>

using namespace FieldutilTest;
using namespace std::chrono_literals;

namespace {

// Upper bound for waits on events from other threads. A wait returns as soon as its condition
// holds, so the ten seconds are spent only when something fails to happen.
const auto kWait = 10s;

// Gives a test its own running server and puts the limits back afterwards. The limits are set
// without naming a listener, so a changed value would otherwise carry over into later tests.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits are saved before the server starts, so TearDown has valid values to restore
        // even when Start fails.
        ASSERT_TRUE(NET_UTILS_GetLimits(&m_savedLimits));
        ASSERT_TRUE(m_server.Start());
    }
    void TearDown() override { NET_UTILS_SetLimits(&m_savedLimits); }

    // Limits apply to listeners started afterwards: restart with them.
    void RestartWith(const NET_UTILS_LIMITS &limits)
    {
        // The order matters: a listener takes the limits in force when it starts, so they are set
        // before the old server is stopped and the new one started. Tests ask for the URL or port
        // after this call.
        ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
        m_server.Stop();
        ASSERT_TRUE(m_server.Start());
    }

    // Also the base for tests that change limits: they copy this record and alter single fields,
    // which leaves the other limits as they were.
    NET_UTILS_LIMITS m_savedLimits{};
    CTestServer m_server;
};

// Repeatable binary data: the same size and seed give the same bytes in each run, so a failure can
// be reproduced. The bytes cover the full range, NUL and line breaks included, which shows up code
// that treats a body as text.
std::string RandomBytes(size_t nSize, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::string strBytes(nSize, '\0');
    for (char &c : strBytes)
        c = static_cast<char>(random() & 0xFF);
    return strBytes;
}

} // namespace

TEST_F(ServerTest, RequestReachesCallbackWithRawUrlMethodAndHeaders)
{
    struct SCase
    {
        const char *pMethod;
        uint8_t byMethod;
    };
    // HEAD and OPTIONS share one method code, so byMethod cannot tell them apart. The method's
    // text, checked as strMethod below, still does.
    const SCase cases[] = {{"GET", NET_HTTP_METHOD_GET},    {"PUT", NET_HTTP_METHOD_PUT},
                           {"POST", NET_HTTP_METHOD_POST},  {"DELETE", NET_HTTP_METHOD_DELETE},
                           {"HEAD", NET_HTTP_METHOD_OTHER}, {"OPTIONS", NET_HTTP_METHOD_OTHER}};
    CCurlPeer peer;
    peer.m_vecHeaders = {"X-Test: hello there", "Authorization: norvcstor key:c2ln"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(cases[i].pMethod);
        peer.m_strMethod = cases[i].pMethod;
        // The target mixes an escaped space, an escaped slash, an empty parameter between two
        // ampersands and a parameter without a value. Decoding or tidying the URL would change at
        // least one of them.
        const SCurlAnswer answer = peer.Perform(m_server.Url("/a/b%20c?x=1&token=AB%2Fcd&&y"));
        ASSERT_EQ(answer.code, CURLE_OK);
        EXPECT_EQ(answer.lStatus, 200);
        // The recorded requests pile up over the loop, so case i waits for i + 1 of them and then
        // reads entry i.
        ASSERT_TRUE(m_server.WaitForRequests(i + 1, kWait));
        const SRequest request = m_server.Requests()[i];
        EXPECT_EQ(request.strUrl, "/a/b%20c?x=1&token=AB%2Fcd&&y"); // as received, not decoded
        EXPECT_EQ(request.byMethod, cases[i].byMethod);
        EXPECT_EQ(request.strMethod, cases[i].pMethod);
        EXPECT_EQ(request.strPeer, "127.0.0.1");
        EXPECT_EQ(request.mapHeaders.at("X-Test"), "hello there");
        EXPECT_EQ(request.mapHeaders.at("Authorization"), "norvcstor key:c2ln");
        // The peer has no body in these cases, so a Content-Type header must be absent rather than
        // present and empty.
        EXPECT_EQ(request.mapHeaders.count("Content-Type"), 0u);
    }
}

TEST_F(ServerTest, BodyReachesCallbackWhole)
{
    CCurlPeer peer;
    peer.m_strMethod = "POST";
    peer.m_bHasBody = true;
    // The length is given because the text holds a NUL: 20 characters up to "code=", five control
    // or high bytes and the four of "tail" make 29. Without it the string would end before the
    // NUL, at 22.
    peer.m_strBody = std::string("filename=a.jpg&code=\r\n\0\x01\xFFtail", 29);
    ASSERT_EQ(peer.Perform(m_server.Url("/sdk.post")).code, CURLE_OK);
    ASSERT_TRUE(m_server.WaitForRequests(1, kWait));
    const SRequest request = m_server.Requests()[0];
    EXPECT_EQ(request.strBody, peer.m_strBody);
    EXPECT_TRUE(request.bBodyTerminated);
    EXPECT_EQ(request.byMethod, NET_HTTP_METHOD_POST);
}

TEST_F(ServerTest, MultipartPartsReachCallback)
{
    // The picture ends with the bytes that also begin a multipart delimiter line. A parser has to
    // hold them back until it sees that no boundary follows, and then still deliver them as data:
    // 200004 bytes in total.
    const std::string strPicture = RandomBytes(200000, 7) + std::string("\r\n--", 4);
    CCurlPeer peer;
    peer.m_strMethod = "POST";
    // Builds the form part by part. The Picture part gets an explicit size since its bytes may
    // contain NUL, while the short text part can rely on its terminator.
    peer.m_fnMime = [&](curl_mime *pMime) {
        curl_mimepart *pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "PoolID");
        curl_mime_data(pPart, "1", CURL_ZERO_TERMINATED);
        pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "Picture");
        curl_mime_filename(pPart, "photo 1.jpg");
        curl_mime_type(pPart, "image/jpeg");
        curl_mime_data(pPart, strPicture.data(), strPicture.size());
        for (int i = 0; i < 2; ++i) { // two empty parts of one name stay two parts
            pPart = curl_mime_addpart(pMime);
            curl_mime_name(pPart, "Empty");
            curl_mime_data(pPart, "", 0);
        }
    };
    const SCurlAnswer answer = peer.Perform(m_server.Url("/Norvcstor/Picture/Write"));
    ASSERT_EQ(answer.code, CURLE_OK);
    ASSERT_TRUE(m_server.WaitForRequests(1, kWait));
    const SRequest request = m_server.Requests()[0];
    // Searching backwards from position 0 tests for a prefix. libcurl makes up the boundary
    // itself, so the rest of the value cannot be known here.
    EXPECT_EQ(request.mapHeaders.at("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // PoolID, Picture and the two parts named Empty. A size of 3 would mean that parts of the same
    // name were merged.
    ASSERT_EQ(request.vecParts.size(), 4u);
    EXPECT_EQ(request.vecParts[0].strName, "PoolID");
    EXPECT_EQ(request.vecParts[0].strFileName, "");
    EXPECT_EQ(request.vecParts[0].strData, "1");
    EXPECT_EQ(request.vecParts[1].strName, "Picture");
    EXPECT_EQ(request.vecParts[1].strFileName, "photo 1.jpg");
    EXPECT_EQ(request.vecParts[1].strContentType, "image/jpeg");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 200 KB binary strings on a
    // mismatch.
    EXPECT_TRUE(request.vecParts[1].strData == strPicture);
    EXPECT_EQ(request.vecParts[2].strName, "Empty");
    EXPECT_EQ(request.vecParts[2].strData, "");
    EXPECT_EQ(request.vecParts[3].strName, "Empty");
    for (const SPart &part : request.vecParts)
        EXPECT_TRUE(part.bTerminated);
}

TEST_F(ServerTest, LaterAnswerValuesReplaceEarlierOnes)
{
    // Sets status, body and one header twice before replying. Option 1 takes the status as a
    // four-byte integer, 4 the body and 3 a header by name; nothing is final until ReplyV2.
    m_server.SetHandler([](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        const int32_t lNotFound = 404, lCreated = 201;
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 1, nullptr, 0, &lNotFound, 4);
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 4, nullptr, 0, "first", 5);
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 3, "X-Answer", 8, "one", 3);
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 1, nullptr, 0, &lCreated, 4);
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 4, nullptr, 0, "{\"ret\":0}", 9);
        // The name differs from the earlier one only in case and must still replace it. The answer
        // keeps the first spelling, so the client sees "X-Answer: two".
        NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, 3, "x-answer", 8, "two", 3);
        NET_HTTPSERVER_ReplyV2(hConnection, request.dwRequestNo, 0);
    });
    CCurlPeer peer;
    const SCurlAnswer answer = peer.Perform(m_server.Url("/x"));
    ASSERT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.lStatus, 201);
    EXPECT_EQ(answer.strBody, "{\"ret\":0}");
    EXPECT_NE(answer.strHead.find("X-Answer: two\r\n"), std::string::npos) << answer.strHead;
    // A second header line with the old value would also satisfy the check above, so the old value
    // must be gone from the whole head.
    EXPECT_EQ(answer.strHead.find("one"), std::string::npos);
}

TEST_F(ServerTest, CallsOutsideTheCallbackAndBadArgumentsFail)
{
    // Collects the outcome as bits, because the checks run inside the server's callback and not in
    // the test body. It is atomic since the two run on different threads.
    std::atomic<uint32_t> dwFailures{0};
    m_server.SetHandler([&](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        const uint32_t dwNo = request.dwRequestNo;
        // Too small on purpose: the X-Test header sent below has a value of 16 characters, so
        // reading it into four bytes must report a small buffer and not cut the value.
        char szSmall[4];
        // Just below the lowest three-digit status. It is tried once with the right size and once
        // with a size of 2, and both must be refused.
        const int32_t lBadStatus = 99;
        struct SCheck
        {
            int nResult;
            uint32_t dwError;
        };
        // Pairs a result with its error code. The argument is evaluated first and the error is
        // read right after it, before the next call can overwrite it.
        auto check = [](int nResult) { return SCheck{nResult, NET_UTILS_GetLastError()}; };
        // Elements of a braced list are evaluated from left to right, so the calls run in the
        // order written and index i matches kExpected[i]. The header value with a line break has
        // to be refused because it would otherwise add a second header to the answer;
        // Content-Length is refused as a name.
        const SCheck checks[] = {
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo + 1, 0, nullptr, 0, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(nullptr, dwNo, 0, nullptr, 0, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo, 0, nullptr, 0, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo, 255, "X-Missing", 9, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo, 255, "X-Test", 6, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo, 2, nullptr, 0, szSmall, 4)),
            check(NET_HTTPSERVER_GetParamV2(hConnection, dwNo, 7, nullptr, 0, szSmall, 4)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 1, nullptr, 0, &lBadStatus, 4)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 1, nullptr, 0, &lBadStatus, 2)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 4, nullptr, 0, nullptr, 5)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 3, "X-Bad", 5, "a\r\nSet-Cookie: x", 16)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 3, "Bad Name", 8, "a", 1)),
            check(NET_HTTPSERVER_SetParamV2(hConnection, dwNo, 3, "Content-Length", 14, "1", 1)),
            check(NET_HTTPSERVER_ReplyV2(hConnection, dwNo, 2)),
        };
        // Parallel to checks: a call added or moved there needs its error at the same position
        // here. The first two entries are the wrong request number and the null connection.
        const uint32_t kExpected[] = {NET_UTILS_ERR_HANDLE,    NET_UTILS_ERR_HANDLE,       NET_UTILS_ERR_BUFFER_SMALL,
                                      NET_UTILS_ERR_NOT_FOUND, NET_UTILS_ERR_BUFFER_SMALL, NET_UTILS_ERR_NOT_FOUND,
                                      NET_UTILS_ERR_PARAMETER, NET_UTILS_ERR_PARAMETER,    NET_UTILS_ERR_PARAMETER,
                                      NET_UTILS_ERR_PARAMETER, NET_UTILS_ERR_PARAMETER,    NET_UTILS_ERR_PARAMETER,
                                      NET_UTILS_ERR_PARAMETER, NET_UTILS_ERR_PARAMETER};
        for (size_t i = 0; i < sizeof(checks) / sizeof(checks[0]); ++i) {
            // A check passes when the call returned 0 and left the expected error. If check 4 goes
            // wrong, bit 4 is set and the test reports 16; the 14 checks use bits 0 to 13, which
            // leaves bit 31 free for the one after the answer.
            if (checks[i].nResult != 0 || checks[i].dwError != kExpected[i])
                dwFailures |= 1u << i;
        }
        // The failed calls before this must have left the request usable: it still accepts a
        // normal answer, and the peer checks for "done".
        CTestServer::Answer(hConnection, dwNo, 200, "done");
        // Answered: the request no longer takes values.
        if (NET_HTTPSERVER_ReplyV2(hConnection, dwNo, 0) || NET_UTILS_GetLastError() != NET_UTILS_ERR_STATE)
            dwFailures |= 1u << 31;
    });
    CCurlPeer peer;
    peer.m_vecHeaders = {"X-Test: longer than four"};
    const SCurlAnswer answer = peer.Perform(m_server.Url("/x"));
    ASSERT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.strBody, "done");
    EXPECT_EQ(dwFailures.load(), 0u) << "bit i = check i went wrong";
    const std::vector<SRequest> requests = m_server.Requests();
    // After the callback the request is gone.
    char szOut[8];
    // The error differs from the one inside the callback: a second reply there finds a request in
    // the wrong state, while here the handle and number no longer lead to a request.
    EXPECT_EQ(NET_HTTPSERVER_GetParamV2(requests[0].hConnection, requests[0].dwRequestNo, 1, nullptr, 0, szOut, 4), 0);
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));
}

TEST_F(ServerTest, UnansweredRequestGets503AndClosedConnection)
{
    // The handler returns without replying, which leaves the server to produce an answer itself.
    m_server.SetHandler([](NET_HTTPSERVER_CONNECTION, const SRequest &) {});
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(m_server.Port()));
    ASSERT_TRUE(socket.Send("GET /x HTTP/1.1\r\nHost: a\r\n\r\n"));
    // Tells an end made by the server from a read that merely ran out of time; the text alone
    // would look the same in both cases.
    bool bClosed = false;
    const std::string strAnswer = socket.ReadUntilClosed(10000, &bClosed);
    EXPECT_EQ(strAnswer.rfind("HTTP/1.1 503 ", 0), 0u) << strAnswer;
    EXPECT_TRUE(bClosed);
}

TEST_F(ServerTest, KeepAliveRequestsShareOneConnectionAndOneCloseEvent)
{
    {
        // The inner block sets the peer's lifetime. While it lives, its connection stays open
        // between the requests and no close event may appear; the close is awaited only once the
        // peer is destroyed.
        CCurlPeer peer;
        ASSERT_EQ(peer.Perform(m_server.Url("/one")).code, CURLE_OK);
        ASSERT_EQ(peer.Perform(m_server.Url("/two")).code, CURLE_OK);
        ASSERT_TRUE(m_server.WaitForRequests(2, kWait));
        EXPECT_TRUE(m_server.Closes().empty());
    }
    ASSERT_TRUE(m_server.WaitForCloses(1, kWait));
    const std::vector<SRequest> requests = m_server.Requests();
    EXPECT_EQ(requests[0].hConnection, requests[1].hConnection);
    // The connection handle is the same for both requests, so it is the request number that tells
    // them apart.
    EXPECT_NE(requests[0].dwRequestNo, requests[1].dwRequestNo);
    // Comparing the whole vector checks the count and the handle together: one close event, for
    // the connection that carried both requests.
    EXPECT_EQ(m_server.Closes(), std::vector<NET_HTTPSERVER_CONNECTION>{requests[0].hConnection});
}

TEST_F(ServerTest, PipelinedRequestsAreAnsweredInOrder)
{
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(m_server.Port()));
    // Both requests go out in one write, so the second can already lie in the server's buffer
    // while the first is being answered. Its Content-Length of 3 marks where "abc", and with it
    // the request, ends.
    ASSERT_TRUE(socket.Send("GET /first HTTP/1.1\r\nHost: a\r\n\r\n"
                            "POST /second HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc"));
    const std::string strAnswers = socket.ReadAnswers(2, 10000);
    ASSERT_EQ(CountAnswers(strAnswers), 2u) << strAnswers;
    const size_t nFirst = strAnswers.find("echo:/first");
    const size_t nSecond = strAnswers.find("echo:/second");
    ASSERT_NE(nFirst, std::string::npos);
    ASSERT_NE(nSecond, std::string::npos);
    EXPECT_LT(nFirst, nSecond);
    EXPECT_EQ(m_server.Requests()[1].strBody, "abc");
    socket.Close();
    ASSERT_TRUE(m_server.WaitForCloses(1, kWait));
    // Two requests but one connection, hence one close event.
    EXPECT_EQ(m_server.Closes().size(), 1u);
}

TEST_F(ServerTest, CallbacksOfDifferentConnectionsRunAtOnce)
{
    std::mutex mutex;
    std::condition_variable changed;
    int nInside = 0;
    // Waiting gives up the mutex, so a second callback can enter and raise nInside to 2, which
    // wakes both. If callbacks ran one after the other, the first would wait alone for ten seconds
    // with nInside at 1 and answer 500. The counter is not lowered again, so the condition stays
    // true for whichever callback wakes last.
    m_server.SetHandler([&](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        std::unique_lock<std::mutex> lock(mutex);
        ++nInside;
        changed.notify_all();
        // Answers only once both callbacks are inside together.
        const bool bBoth = changed.wait_for(lock, 10s, [&] { return nInside >= 2; });
        // Released before answering, so the other callback can wake and finish without waiting for
        // this one's reply.
        lock.unlock();
        CTestServer::Answer(hConnection, request.dwRequestNo, bBoth ? 200 : 500, "");
    });
    SCurlAnswer answers[2];
    // Perform blocks until its answer is there, so the second request needs a thread of its own.
    // The thread writes answers[1], which is read only after the join.
    std::thread other([&] { answers[1] = CCurlPeer().Perform(m_server.Url("/b")); });
    answers[0] = CCurlPeer().Perform(m_server.Url("/a"));
    other.join();
    EXPECT_EQ(answers[0].lStatus, 200);
    EXPECT_EQ(answers[1].lStatus, 200);
}

TEST_F(ServerTest, CloseEndsALiveConnectionOnce)
{
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(m_server.Port()));
    ASSERT_TRUE(socket.Send("GET /x HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_EQ(CountAnswers(socket.ReadAnswers(1, 10000)), 1u);
    const NET_HTTPSERVER_CONNECTION hConnection = m_server.Requests()[0].hConnection;
    // Called from the test's thread, outside a callback, on a connection that is idle after its
    // first answer.
    EXPECT_TRUE(NET_HTTPSERVER_Close(hConnection, 1));
    bool bClosed = false;
    socket.ReadUntilClosed(10000, &bClosed);
    EXPECT_TRUE(bClosed);
    ASSERT_TRUE(m_server.WaitForCloses(1, kWait));
    EXPECT_EQ(m_server.Closes()[0], hConnection);
    // Closing again after the close event has nothing left to do.
    EXPECT_TRUE(NET_HTTPSERVER_Close(hConnection, 1));
    // The second argument is checked even for a connection that is already gone: 1 succeeds above,
    // 0 is a parameter error.
    EXPECT_FALSE(NET_HTTPSERVER_Close(hConnection, 0));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
}

TEST_F(ServerTest, LargeBodyIsStreamedToATemporaryFileIntact)
{
    NET_UTILS_LIMITS limits = m_savedLimits;
    // The bound for keeping a body in memory, not for accepting it: the bodies below are hundreds
    // of times larger and must still get status 200.
    limits.qwMemoryBodyBytes = 4096;
    RestartWith(limits);
    // 3145745 bytes. The extra 17 keep the size from being a multiple of a usual block size, so a
    // lost last partial block would show.
    const std::string strBody = RandomBytes(3 * 1024 * 1024 + 17, 3);
    CCurlPeer peer;
    peer.m_strMethod = "POST";
    peer.m_fnMime = [&](curl_mime *pMime) {
        curl_mimepart *pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "video");
        curl_mime_filename(pPart, "clip.mp4");
        curl_mime_data(pPart, strBody.data(), strBody.size());
    };
    ASSERT_EQ(peer.Perform(m_server.Url("/up")).lStatus, 200);
    // The same peer now sends the same bytes as a plain body. Without clearing the form builder it
    // would still be set up for multipart, so both ways of storing a body would not be covered.
    peer.m_fnMime = nullptr;
    peer.m_bHasBody = true;
    peer.m_strBody = strBody;
    ASSERT_EQ(peer.Perform(m_server.Url("/up")).lStatus, 200);
    const std::vector<SRequest> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[0].vecParts.size(), 1u);
    EXPECT_TRUE(requests[0].vecParts[0].strData == strBody);
    EXPECT_TRUE(requests[0].vecParts[0].bTerminated);
    EXPECT_TRUE(requests[1].strBody == strBody);
    EXPECT_TRUE(requests[1].bBodyTerminated);
}

TEST_F(ServerTest, RequestsOverALimitGetAClearErrorAndTheServerGoesOn)
{
    NET_UTILS_LIMITS limits = m_savedLimits;
    // Low enough to exceed with small requests. The forms in the multipart cases stay well below
    // 1000 bytes, so their answers come from the form checks and not from the body limit.
    limits.qwMaxBodyBytes = 1000;
    limits.dwMaxParts = 2;
    RestartWith(limits);
    // One complete part without the closing delimiter. It can therefore be repeated to build a
    // form of several parts, and sent alone it is a form that breaks off.
    const std::string strPart = "--XyZ\r\nContent-Disposition: form-data; name=\"p\"\r\n\r\nx\r\n";
    const std::string strLongName =
        "--XyZ\r\nContent-Disposition: form-data; name=\"" + std::string(300, 'n') + "\"\r\n\r\nx\r\n--XyZ--\r\n";
    // Takes the Content-Length from the body's real size, so a bad form is refused for its content
    // and the server is not left waiting for missing bytes.
    auto post = [](const std::string &strType, const std::string &strBody) {
        return "POST /up HTTP/1.1\r\nHost: a\r\nContent-Type: " + strType +
            "\r\nContent-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
    };
    struct SCase
    {
        const char *pWhat;
        std::string strRequest;
        const char *pStatus;
        const char *pText; // in the answer's body
    };
    // The values sit close to or clearly beyond their limits: 1001 bytes against 1000, and a chunk
    // size of 3e9, which is hexadecimal for 1001, for a body whose length is not declared up
    // front. Three parts exceed the limit of two. An empty text means that just the end of the
    // answer's head is looked for.
    const SCase cases[] = {
        {"declared body over the limit", "POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: 1001\r\n\r\n", "413",
         "Request body too large."},
        {"chunked body over the limit",
         "POST /up HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + std::string(1001, 'z') +
             "\r\n0\r\n\r\n",
         "413", "Request body too large."},
        {"target too long", "GET /" + std::string(2100, 'u') + " HTTP/1.1\r\nHost: a\r\n\r\n", "414",
         "Request target too long."},
        {"too many parts", post("multipart/form-data; boundary=XyZ", strPart + strPart + strPart + "--XyZ--\r\n"),
         "400", "Too many multipart parts."},
        {"part name too long", post("multipart/form-data; boundary=XyZ", strLongName), "400",
         "Multipart part name, file name or content type too long."},
        {"multipart without boundary", post("multipart/form-data", strPart), "400",
         "Malformed multipart Content-Type."},
        {"multipart cut short", post("multipart/form-data; boundary=XyZ", strPart), "400", "Malformed multipart body."},
        {"two different body lengths",
         "POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc", "400",
         "Conflicting Content-Length headers."},
        {"headers too large", "GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(100000, 'h') + "\r\n\r\n", "431",
         ""},
        {"headers over the default limit and the read room beside it",
         "GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + std::string(40000, 'h') + "\r\n\r\n", "431", ""},
    };
    for (const SCase &test : cases) {
        SCOPED_TRACE(test.pWhat);
        // A new connection for each case, since the server closes it after the error. Reading
        // until the close also shows that it does not hang on the unread rest.
        CRawSocket socket;
        ASSERT_TRUE(socket.Connect(m_server.Port()));
        // The result is not checked: the server may answer and close before the whole request has
        // been written, and the answer is what counts.
        socket.Send(test.strRequest);
        const std::string strAnswer = socket.ReadUntilClosed(10000);
        // Twelve characters cover "HTTP/1.1 " and the three digits of the status, so the reason
        // phrase is left open.
        EXPECT_EQ(strAnswer.substr(0, 12), std::string("HTTP/1.1 ") + test.pStatus) << strAnswer.substr(0, 200);
        EXPECT_NE(strAnswer.find(std::string("\r\n\r\n") + test.pText), std::string::npos) << strAnswer.substr(0, 300);
    }
    // None of the refused requests may have reached the callback. The request after this line then
    // shows that a new connection is still served.
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(CCurlPeer().Perform(m_server.Url("/still")).strBody, "echo:/still");
}

TEST_F(ServerTest, HeadersWellUnderTheLimitReachTheCallback)
{
    CCurlPeer peer;
    // Together with the 40000-byte case above, this brackets the header limit left at its saved
    // value: 12000 bytes pass, 40000 do not.
    peer.m_vecHeaders = {"X-Big: " + std::string(12000, 'h')};
    const SCurlAnswer answer = peer.Perform(m_server.Url("/big-headers"));
    EXPECT_EQ(answer.lStatus, 200);
    EXPECT_EQ(answer.strBody, "echo:/big-headers");
}

TEST_F(ServerTest, RepeatedEqualContentLengthIsOneLength)
{
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(m_server.Port()));
    // The counterpart to the differing lengths 3 and 30, which are refused: two equal values leave
    // no doubt where the body ends.
    socket.Send("POST /same HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc");
    const std::string strAnswer = socket.ReadAnswers(1, 10000);
    EXPECT_EQ(strAnswer.substr(0, 15), "HTTP/1.1 200 OK") << strAnswer;
    ASSERT_TRUE(m_server.WaitForRequests(1, kWait));
    EXPECT_EQ(m_server.Requests()[0].strBody, "abc");
}

TEST_F(ServerTest, AMalformedContentLengthIsAnsweredOnceAndTheConnectionCloses)
{
    // The full answer except its Date header, so a changed header, a wrong length or a second
    // answer on the connection breaks the comparison. The Content-Length values must follow the
    // texts: 32 and 23 characters.
    const std::string strBadRequest = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n"
                                      "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 32\r\n\r\n"
                                      "Malformed Content-Length header.";
    const std::string strTooLarge = "HTTP/1.1 413 Content Too Large\r\nConnection: close\r\n"
                                    "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 23\r\n\r\n"
                                    "Request body too large.";
    struct SCase
    {
        const char *pLength;
        // Refers to one of the two strings above instead of copying it; they are declared before
        // the cases and so outlive them.
        const std::string &strAnswer;
    };
    // A lenient number parser would read "+5" and "5x" as 5, and "5, 5" as a list, so these values
    // show that the header has to consist of digits only. Numbers that are well formed but too
    // large get 413 instead of 400.
    const SCase cases[] = {
        {"+5", strBadRequest},
        {"5, 5", strBadRequest},
        {"5x", strBadRequest},
        {"-1", strBadRequest},
        {"99999999999999999999999", strTooLarge}, // past 64 bits
        {"5000000000", strTooLarge},              // past the body limit
    };
    for (const SCase &test : cases) {
        SCOPED_TRACE(test.pLength);
        CRawSocket socket;
        ASSERT_TRUE(socket.Connect(m_server.Port()));
        // Five body bytes follow the bad header. With the length unknown they must not be taken
        // for the start of another request, which would add a second answer.
        socket.Send(std::string("POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: ") + test.pLength + "\r\n\r\nabcde");
        bool bClosed = false;
        const std::string strAnswer = socket.ReadUntilClosed(10000, &bClosed);
        // The date changes from run to run, so it is taken out before comparing; that it was sent
        // is checked separately below.
        EXPECT_EQ(WithoutDate(strAnswer), test.strAnswer);
        EXPECT_NE(strAnswer.find("\r\nDate: "), std::string::npos);
        EXPECT_TRUE(bClosed);
    }
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(CCurlPeer().Perform(m_server.Url("/still")).strBody, "echo:/still");
}

// A plain TEST without the fixture, because the first check needs the library not to be
// initialised. It therefore also depends on earlier tests having matched their Init calls with
// Fini.
TEST(ServerListen, BadListenRecordsAndStatesFail)
{
    // A zeroed record leaves the port at 0, so the system picks a free one; the real number is
    // asked for later with GetListenPort.
    NET_HTTPSERVER_LISTEN_PARAM param{};
    strcpy(param.szAddress, "127.0.0.1");
    param.fnDataCallback = [](NET_HTTPSERVER_CONNECTION, NET_HTTPSERVER_DATA *, void *) {};
    // The record is valid, so the missing Init is the only reason for the failure.
    EXPECT_EQ(NET_HTTPSERVER_CreateListen(&param), -1);
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_NOT_INIT));

    ASSERT_TRUE(NET_UTILS_Init());
    EXPECT_EQ(NET_HTTPSERVER_CreateListen(nullptr), -1);
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
    // The faulty records are copies of the good one with a single field changed, so the error can
    // be traced to that field.
    NET_HTTPSERVER_LISTEN_PARAM noCallback = param;
    noCallback.fnDataCallback = nullptr;
    EXPECT_EQ(NET_HTTPSERVER_CreateListen(&noCallback), -1);
    NET_HTTPSERVER_LISTEN_PARAM badAddress = param;
    strcpy(badAddress.szAddress, "not-an-address");
    EXPECT_EQ(NET_HTTPSERVER_CreateListen(&badAddress), -1);
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));

    const int32_t lHandle = NET_HTTPSERVER_CreateListen(&param);
    ASSERT_GE(lHandle, 0);
    NET_HTTPSERVER_LISTEN_PARAM samePort = param;
    // The port the first listener really got. Binding it again fails in the system, which gives a
    // listen error and not a parameter error.
    samePort.wPort = NET_HTTPSERVER_GetListenPort(lHandle);
    EXPECT_EQ(NET_HTTPSERVER_CreateListen(&samePort), -1);
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_LISTEN));
    EXPECT_TRUE(NET_HTTPSERVER_DestroyListen(lHandle));
    // The handle is used up by the first call. Destroying it again reports a bad handle and has no
    // other effect the test would see.
    EXPECT_FALSE(NET_HTTPSERVER_DestroyListen(lHandle));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));

    // The last Fini stops a listener left open.
    ASSERT_GE(NET_HTTPSERVER_CreateListen(&param), 0);
    EXPECT_TRUE(NET_UTILS_Fini());
    // There was one Init, so a second Fini has nothing to match.
    EXPECT_FALSE(NET_UTILS_Fini());
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_NOT_INIT));
}

TEST_F(ServerTest, DestroyListenWaitsForARunningCallback)
{
    std::mutex mutex;
    std::condition_variable changed;
    // These three are guarded by the mutex and announced through the condition variable. The two
    // atomics below are also written or read by threads that do not hold it.
    bool bEntered = false, bReleased = false, bPeerDone = false;
    std::atomic<bool> bDestroyed{false};
    // Starts as true, the failing value, so the test cannot pass if the callback does not get as
    // far as storing what it saw.
    std::atomic<bool> bDestroyedWhileInside{true};
    m_server.SetHandler([&](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        std::unique_lock<std::mutex> lock(mutex);
        bEntered = true;
        changed.notify_all();
        // The wait holds the callback open while DestroyListen runs. It gives up the mutex, so the
        // test and peer threads can go on setting their flags.
        changed.wait_for(lock, 10s, [&] { return bReleased; });
        // Read as the callback's last step before answering: if DestroyListen had returned by now,
        // it would not have waited for this callback.
        bDestroyedWhileInside = bDestroyed.load();
        CTestServer::Answer(hConnection, request.dwRequestNo, 200, "late");
    });
    // The outcome of Perform is ignored, because the stop cuts the connection before an answer
    // exists. What matters is that the call returns, which bPeerDone reports.
    std::thread peer([&] {
        CCurlPeer().Perform(m_server.Url("/slow"));
        std::lock_guard<std::mutex> lock(mutex);
        bPeerDone = true;
        changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    // The stop may begin only when the callback is known to be inside; otherwise there might be no
    // running callback to wait for.
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return bEntered; }));
    lock.unlock();
    // DestroyListen blocks until the callback returns, and the callback waits for this test, so
    // the call needs its own thread.
    std::thread destroyer([&] {
        NET_HTTPSERVER_DestroyListen(m_server.Handle());
        bDestroyed = true;
    });
    // The stop shuts the connection down at once; the callback still runs.
    lock.lock();
    // The peer finishes while bReleased is still false, which proves that the connection ended
    // before the callback did. Releasing the callback earlier would let its answer be the reason
    // instead.
    EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return bPeerDone; }));
    bReleased = true;
    changed.notify_all();
    lock.unlock();
    // Both threads use locals of this test, so they are joined before the test ends, and the flags
    // are final when they are checked.
    destroyer.join();
    peer.join();
    EXPECT_FALSE(bDestroyedWhileInside.load());
    EXPECT_TRUE(bDestroyed.load());
}

TEST_F(ServerTest, DestroyListenSendsAnswersAlreadyMadeFirst)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool bReplied = false, bReleased = false;
    m_server.SetHandler([&](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        // Requests other than /replied are answered and finished at once, which leaves their
        // connection idle.
        if (request.strUrl != "/replied") {
            CTestServer::Answer(hConnection, request.dwRequestNo, 200, "idle");
            return;
        }
        // The answer is made; the callback goes on a while before it returns.
        CTestServer::Answer(hConnection, request.dwRequestNo, 200, "made before the stop");
        std::unique_lock<std::mutex> lock(mutex);
        bReplied = true;
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return bReleased; });
    });
    // A keep-alive connection without a request in progress.
    CRawSocket idle;
    ASSERT_TRUE(idle.Connect(m_server.Port()));
    ASSERT_TRUE(idle.Send("GET /first HTTP/1.1\r\nHost: a\r\n\r\n"));
    // Reading the first answer completely makes the connection idle and leaves nothing unread, so
    // the later read can expect an empty string.
    ASSERT_EQ(CountAnswers(idle.ReadAnswers(1, 10000)), 1u);
    CRawSocket answered;
    ASSERT_TRUE(answered.Connect(m_server.Port()));
    ASSERT_TRUE(answered.Send("GET /replied HTTP/1.1\r\nHost: a\r\n\r\n"));
    {
        // Ensures the answer exists before the stop begins. The block ends the lock's life, so the
        // mutex is free for the callback and for the release further down.
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return bReplied; }));
    }
    std::thread destroyer([&] { NET_HTTPSERVER_DestroyListen(m_server.Handle()); });
    // The idle connection ends at once, the answer made still arrives whole.
    bool bClosed = false;
    // The /replied callback is still held at this point, so the idle connection's end cannot
    // depend on it.
    EXPECT_EQ(idle.ReadUntilClosed(10000, &bClosed), "");
    EXPECT_TRUE(bClosed);
    {
        std::lock_guard<std::mutex> lock(mutex);
        bReleased = true;
        changed.notify_all();
    }
    // Read after the release: the answer has to arrive in full although the stop began before the
    // callback returned.
    const std::string strAnswer = answered.ReadUntilClosed(10000, &bClosed);
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(strAnswer.substr(0, 15), "HTTP/1.1 200 OK") << strAnswer;
    EXPECT_NE(strAnswer.find("\r\n\r\nmade before the stop"), std::string::npos) << strAnswer;
    destroyer.join();
}

namespace {

// A listener that takes bodies under /take as they arrive (refusing them
// after the first piece under /refuse) and answers with what it saw.
struct SReceiverServer
{
    std::mutex mutex;
    std::condition_variable changed;
    std::string strReceived;
    int nReleases = 0;
    int nRequests = 0;
    uint32_t dwReplyInHeadersError = 0;
    uint32_t dwMultipartError = 0;

    // Called with data for a piece of the body and with a null pointer to release the receiver.
    // Returning 1 takes the piece, 0 refuses the body.
    static int OnBody(void *pUser, const char *pData, size_t nSize)
    {
        auto *pSelf = static_cast<SReceiverServer *>(pUser);
        std::lock_guard<std::mutex> lock(pSelf->mutex);
        if (!pData) {
            ++pSelf->nReleases;
            pSelf->changed.notify_all();
            return 1;
        }
        pSelf->strReceived.append(pData, nSize);
        // Tests the start of everything received so far, not of this piece, so the word is
        // recognised even when it is split between pieces. Text left from an earlier body would
        // hide it, which is why the test clears the string in between.
        return pSelf->strReceived.rfind("refuse", 0) == 0 ? 0 : 1;
    }

    // Runs twice for a normal request: at the headers event it installs the receiver, before the
    // body is delivered, and at the request event it answers. Events from CLOSE upwards carry no
    // request to handle and are skipped.
    static void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
    {
        auto *pSelf = static_cast<SReceiverServer *>(pUser);
        if (pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE)
            return;
        if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
            NET_HTTPSERVER_REQUEST_INFO info{};
            NET_HTTPSERVER_GetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, &info,
                                      sizeof(info));
            const NET_HTTPSERVER_BODY_RECEIVER receiver{&SReceiverServer::OnBody, pSelf};
            const int bSet = NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_BODY_RECEIVER,
                                                       nullptr, 0, &receiver, sizeof(receiver));
            std::lock_guard<std::mutex> lock(pSelf->mutex);
            // Compares the ten characters of the path's start. The error is read here because the
            // reply attempted next would overwrite it.
            if (strncmp(info.szUrl, "/multipart", 10) == 0)
                pSelf->dwMultipartError = bSet ? 0 : NET_UTILS_GetLastError();
            // A reply at this stage is too early and has to fail. The stored error stays 0 if it
            // succeeds, and the test would notice that.
            if (!NET_HTTPSERVER_ReplyV2(hConnection, pData->dwRequestNo, 0))
                pSelf->dwReplyInHeadersError = NET_UTILS_GetLastError();
            return;
        }
        NET_HTTPSERVER_BODY_RECEIVER receiver{};
        // Asks whether the receiver set at the headers event is still attached to the request, and
        // puts the result in the answer's text for the test to read.
        const bool bHasReceiver =
            NET_HTTPSERVER_GetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_GET_BODY_RECEIVER, nullptr, 0,
                                      &receiver, sizeof(receiver)) != 0;
        {
            // Counts requests that got as far as the request event. A body refused by OnBody does
            // not, so it is missing from this number.
            std::lock_guard<std::mutex> lock(pSelf->mutex);
            ++pSelf->nRequests;
        }
        CTestServer::Answer(hConnection, pData->dwRequestNo, 200,
                            "body " + std::to_string(pData->dwBodyLength) + (bHasReceiver ? " receiver" : ""));
    }
};

} // namespace

TEST(ServerReceiver, BodyReachesItsReceiverAsItArrivesAndIsReleasedOnce)
{
    ASSERT_TRUE(NET_UTILS_Init());
    SReceiverServer server;
    const int32_t lHandle = CTestServer::ListenOnLoopback(&SReceiverServer::OnData, &server);
    ASSERT_GE(lHandle, 0);
    const uint16_t wPort = NET_HTTPSERVER_GetListenPort(lHandle);
    // The release may come on another thread and after the client has its answer, so the test
    // waits for the count before it reads the fields.
    auto waitReleases = [&](int nCount) {
        std::unique_lock<std::mutex> lock(server.mutex);
        return server.changed.wait_for(lock, kWait, [&] { return server.nReleases >= nCount; });
    };

    const std::string strBody = RandomBytes(300000, 11);
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(wPort));
    socket.Send("POST /take HTTP/1.1\r\nHost: a\r\nContent-Length: 300000\r\n\r\n" + strBody);
    std::string strAnswer = socket.ReadAnswers(1, 10000);
    EXPECT_EQ(strAnswer.substr(0, 15), "HTTP/1.1 200 OK");
    // The length is 0 because the receiver took the bytes; the request itself keeps none of the
    // 300000.
    EXPECT_NE(strAnswer.find("\r\n\r\nbody 0 receiver"), std::string::npos) << strAnswer;
    ASSERT_TRUE(waitReleases(1));
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        EXPECT_TRUE(server.strReceived == strBody);
        EXPECT_EQ(server.dwReplyInHeadersError, static_cast<uint32_t>(NET_UTILS_ERR_STATE));
        // Needed for the next request: OnBody looks for "refuse" at the start of the collected
        // text.
        server.strReceived.clear();
    }

    // A refused body is answered 500 without the request callback.
    CRawSocket refused;
    ASSERT_TRUE(refused.Connect(wPort));
    // Six characters of "refuse" and 99994 more make up the declared 100000, so the refusal and
    // not a wrong length ends the request.
    refused.Send("POST /take HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\nrefuse" + std::string(99994, 'r'));
    strAnswer = refused.ReadUntilClosed(10000);
    EXPECT_EQ(strAnswer.substr(0, 12), "HTTP/1.1 500") << strAnswer;
    EXPECT_NE(strAnswer.find("\r\n\r\nCannot store the request body."), std::string::npos) << strAnswer;
    // A refused body is released as well, which brings the count to 2.
    ASSERT_TRUE(waitReleases(2));

    // Multipart parts are collected as always: no receiver for them.
    CCurlPeer peer;
    peer.m_strMethod = "POST";
    peer.m_fnMime = [](curl_mime *pMime) {
        curl_mimepart *pPart = curl_mime_addpart(pMime);
        curl_mime_name(pPart, "f");
        curl_mime_data(pPart, "x", CURL_ZERO_TERMINATED);
    };
    const SCurlAnswer answer = peer.Perform("http://127.0.0.1:" + std::to_string(wPort) + "/multipart");
    EXPECT_EQ(answer.strBody.rfind("body ", 0), 0u);
    EXPECT_EQ(answer.strBody.find("receiver"), std::string::npos);
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        EXPECT_EQ(server.dwMultipartError, static_cast<uint32_t>(NET_UTILS_ERR_STATE));
        // The first /take request and the multipart one; the refused request did not reach the
        // callback. The releases below also number 2, but from the two /take requests, as the form
        // had no receiver.
        EXPECT_EQ(server.nRequests, 2);
        EXPECT_EQ(server.nReleases, 2);
    }
    // Must come before the server object goes out of scope, since callbacks hold its address.
    EXPECT_TRUE(NET_HTTPSERVER_DestroyListen(lHandle));
    NET_UTILS_Fini();
}

namespace {

// A listener that hands the parts of every multipart request to a receiver
// (which refuses a part named "refuse") and answers with what the request
// event still carries.
struct SPartServer
{
    struct SSeenPart
    {
        std::string strContentType;
        std::string strName;
        std::string strFileName;
        std::string strData;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SSeenPart> vecParts;
    int nReleases = 0;
    std::vector<uint32_t> vecSetErrors; // per request: 0 set, else the error

    // The arguments tell three calls apart: a unit starts a new part, data without a unit
    // continues the latest one, and neither of the two is the release. The first call of a form
    // must therefore bring a unit, or there would be no part to append to.
    static int OnPart(void *pUser, const NET_HTTPSERVER_MIME_UNIT *pUnit, const char *pData, size_t nSize)
    {
        auto *pSelf = static_cast<SPartServer *>(pUser);
        std::lock_guard<std::mutex> lock(pSelf->mutex);
        if (!pUnit && !pData) {
            ++pSelf->nReleases;
            pSelf->changed.notify_all();
            return 1;
        }
        if (pUnit) {
            // The unit describes the part only; its bytes come through pData. A unit that carries
            // data itself is refused, which shows in the test as status 500.
            if (pUnit->dwDataLength != 0 || pUnit->pData)
                return 0;
            pSelf->vecParts.push_back({pUnit->szContentType, pUnit->szName, pUnit->szFileName, std::string()});
        }
        pSelf->vecParts.back().strData.append(pData, nSize);
        // The name is known from the first call on, so such a part is refused with its first
        // piece.
        return pSelf->vecParts.back().strName == "refuse" ? 0 : 1;
    }

    static void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
    {
        auto *pSelf = static_cast<SPartServer *>(pUser);
        if (pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE)
            return;
        // Built for both events: the headers event installs it, the request event compares it with
        // what the library hands back.
        const NET_HTTPSERVER_PART_RECEIVER receiver{&SPartServer::OnPart, pSelf};
        if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
            const bool bSet = NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_PART_RECEIVER,
                                                        nullptr, 0, &receiver, sizeof(receiver)) != 0;
            // Read before the second attempt, which would replace the error of the first.
            const uint32_t dwError = bSet ? 0 : NET_UTILS_GetLastError();
            // One receiver per request: a second is refused (noted as 1 if not).
            const bool bAgain =
                NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_PART_RECEIVER, nullptr, 0,
                                          &receiver, sizeof(receiver)) != 0;
            std::lock_guard<std::mutex> lock(pSelf->mutex);
            // Stores 0 when the first call worked and the second was refused, 1 when the second
            // was accepted too, and otherwise the first call's error. A plain body fails both
            // calls and so leaves the state error.
            pSelf->vecSetErrors.push_back(bAgain ? 1 : dwError);
            return;
        }
        NET_HTTPSERVER_PART_RECEIVER kept{};
        const bool bHasReceiver =
            NET_HTTPSERVER_GetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_GET_PART_RECEIVER, nullptr, 0,
                                      &kept, sizeof(kept)) != 0 &&
            kept.fnPart == receiver.fnPart && kept.pUser == pSelf;
        // Starts at 0, so a failing query reads as no parts.
        uint32_t dwCount = 0;
        NET_HTTPSERVER_GetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_MIME_COUNT, nullptr, 0, &dwCount,
                                  sizeof(dwCount));
        CTestServer::Answer(hConnection, pData->dwRequestNo, 200,
                            "body " + std::to_string(pData->dwBodyLength) + " parts " + std::to_string(dwCount) +
                                (bHasReceiver ? " receiver" : ""));
    }
};

// Asks the server to close after the answer, so the client can read to the end of the connection.
// The length is that of the body as given, so a form that breaks off is still a complete HTTP
// request and fails for its missing end delimiter.
std::string MultipartPost(const std::string &strBody)
{
    return "POST /parts HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Type: multipart/form-data; "
           "boundary=XyZ\r\nContent-Length: " +
        std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

} // namespace

TEST(ServerPartReceiver, PartsReachTheirReceiverAsTheyArriveAndAreReleasedOnce)
{
    ASSERT_TRUE(NET_UTILS_Init());
    SPartServer server;
    const int32_t lHandle = CTestServer::ListenOnLoopback(&SPartServer::OnData, &server);
    ASSERT_GE(lHandle, 0);
    const uint16_t wPort = NET_HTTPSERVER_GetListenPort(lHandle);
    // One connection per request, read until the server closes it. EXPECT_TRUE is used because the
    // ASSERT macros return without a value and so cannot stand in a lambda that returns a string.
    auto exchange = [&](const std::string &strRequest) {
        CRawSocket socket;
        EXPECT_TRUE(socket.Connect(wPort));
        socket.Send(strRequest);
        return socket.ReadUntilClosed(10000);
    };
    auto waitReleases = [&](int nCount) {
        std::unique_lock<std::mutex> lock(server.mutex);
        return server.changed.wait_for(lock, kWait, [&] { return server.nReleases >= nCount; });
    };

    // Far beyond the pieces the body arrives in; the request keeps nothing of it.
    const std::string strFile = RandomBytes(300000, 12);
    std::string strAnswer =
        exchange(MultipartPost("--XyZ\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n"
                               "--XyZ\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n" +
                               strFile + "\r\n--XyZ--\r\n"));
    EXPECT_EQ(strAnswer.substr(0, 15), "HTTP/1.1 200 OK") << strAnswer;
    // Two parts were sent, yet the request reports a length of 0 and no parts, because the
    // receiver took them.
    EXPECT_NE(strAnswer.find("\r\n\r\nbody 0 parts 0 receiver"), std::string::npos) << strAnswer;
    ASSERT_TRUE(waitReleases(1));
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        ASSERT_EQ(server.vecParts.size(), 2u);
        EXPECT_EQ(server.vecParts[0].strName, "note");
        EXPECT_EQ(server.vecParts[0].strFileName, "");
        EXPECT_EQ(server.vecParts[0].strData, "hello");
        EXPECT_EQ(server.vecParts[1].strContentType, "application/octet-stream");
        EXPECT_EQ(server.vecParts[1].strName, "f");
        EXPECT_EQ(server.vecParts[1].strFileName, "a.bin");
        EXPECT_TRUE(server.vecParts[1].strData == strFile);
        // Emptied so that later checks do not see the parts of this form.
        server.vecParts.clear();
    }

    // A refused part is answered 500; a broken form 400, as when parts are kept.
    struct SCase
    {
        const char *pWhat;
        std::string strBody;
        const char *pAnswer;
    };
    // The first form is complete but has a refused part; the second ends inside its only part,
    // without a closing delimiter.
    const SCase kCases[] = {
        {"refused",
         "--XyZ\r\nContent-Disposition: form-data; name=\"refuse\"\r\n\r\n" + std::string(100000, 'r') +
             "\r\n--XyZ--\r\n",
         "HTTP/1.1 500 Internal Server Error"},
        {"cut short", "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nabc", "HTTP/1.1 400 Bad Request"},
    };
    // The first form has already been released once. The counter goes up before each wait, so the
    // loop waits for 2 and then 3: a failed request must release its receiver too.
    int nReleases = 1;
    for (const SCase &c : kCases) {
        strAnswer = exchange(MultipartPost(c.strBody));
        EXPECT_EQ(strAnswer.rfind(c.pAnswer, 0), 0u) << c.pWhat << ": " << strAnswer;
        EXPECT_EQ(strAnswer.find("receiver"), std::string::npos) << c.pWhat;
        EXPECT_TRUE(waitReleases(++nReleases)) << c.pWhat;
    }

    // A body that is no form takes no part receiver and is kept as before.
    strAnswer = exchange("POST /plain HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello");
    // With no receiver attached, the five bytes of "hello" stay with the request and show in its
    // length.
    EXPECT_NE(strAnswer.find("\r\n\r\nbody 5 parts 0"), std::string::npos) << strAnswer;
    EXPECT_EQ(strAnswer.find("receiver"), std::string::npos) << strAnswer;
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        // Set for each form (and once only), refused for the plain body.
        const std::vector<uint32_t> vecExpected = {0, 0, 0, static_cast<uint32_t>(NET_UTILS_ERR_STATE)};
        EXPECT_EQ(server.vecSetErrors, vecExpected);
        // Three forms, three releases. The plain request got no receiver and so adds none.
        EXPECT_EQ(server.nReleases, 3);
    }
    EXPECT_TRUE(NET_HTTPSERVER_DestroyListen(lHandle));
    NET_UTILS_Fini();
}

namespace {

// A listener whose headers event marks requests under /quick quick and whose
// request callback waits under /wait until released; every callback notes
// its thread, keyed by the request's path.
struct SQuickServer
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::thread::id> mapHeadersThread;
    std::map<std::string, std::thread::id> mapRequestThread;
    std::map<std::string, uint32_t> mapMarkError;
    bool bWaiting = false;
    bool bReleased = false;

    // Needs a live request, so it is called from within the events. The text is returned as a
    // string of its own, since info ends with this function.
    static std::string PathOf(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo)
    {
        NET_HTTPSERVER_REQUEST_INFO info{};
        NET_HTTPSERVER_GetParamV2(hConnection, dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, &info,
                                  sizeof(info));
        return info.szUrl;
    }

    static void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
    {
        auto *pSelf = static_cast<SQuickServer *>(pUser);
        if (pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE)
            return;
        // Fetched before the mutex is taken, which keeps the library call out of the locked
        // stretch.
        const std::string strPath = PathOf(hConnection, pData->dwRequestNo);
        std::unique_lock<std::mutex> lock(pSelf->mutex);
        if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
            pSelf->mapHeadersThread[strPath] = std::this_thread::get_id();
            if (strPath.rfind("/quick", 0) == 0) {
                // A quick mark takes no value, so the first attempt with one byte has to fail and
                // the second without a value has to succeed.
                const char byValue = 1;
                const bool bWithValue =
                    NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_QUICK_CALLBACK, nullptr,
                                              0, &byValue, 1) != 0;
                const uint32_t dwValueError = bWithValue ? 0 : NET_UTILS_GetLastError();
                const bool bMarked =
                    NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_QUICK_CALLBACK, nullptr,
                                              0, nullptr, 0) != 0;
                // Holds the error of the first attempt if the second worked, which should be the
                // parameter error. A value of 0 would mean the byte was accepted.
                pSelf->mapMarkError[strPath] = bMarked ? dwValueError : NET_UTILS_GetLastError();
            }
            return;
        }
        pSelf->mapRequestThread[strPath] = std::this_thread::get_id();
        if (strPath == "/wait") {
            pSelf->bWaiting = true;
            pSelf->changed.notify_all();
            // Keeps this callback's thread busy but gives up the mutex, so the other callbacks can
            // still note their threads.
            pSelf->changed.wait_for(lock, kWait, [&] { return pSelf->bReleased; });
        }
        // Marking quick belongs to the headers event only.
        const bool bLate = NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_QUICK_CALLBACK,
                                                     nullptr, 0, nullptr, 0) != 0;
        // The answer is sent without the mutex, so a slow reply does not hold up other callbacks.
        lock.unlock();
        CTestServer::Answer(hConnection, pData->dwRequestNo, 200,
                            "done " + strPath + (bLate ? " late" : "") + " " +
                                std::to_string(bLate ? 0 : NET_UTILS_GetLastError()));
    }
};

} // namespace

class ServerQuick : public ::testing::TestWithParam<uint32_t>
{ };

// One event thread is the strict case: if a waiting callback occupied it, no other connection
// could be served. With four, the same must hold for several threads.
INSTANTIATE_TEST_SUITE_P(EventThreads, ServerQuick, ::testing::Values(1u, 4u));

TEST_P(ServerQuick, WaitingCallbacksHoldUpNoEventThreadAndQuickOnesRunThere)
{
    ASSERT_TRUE(NET_UTILS_Init());
    NET_UTILS_LIMITS saved{};
    ASSERT_TRUE(NET_UTILS_GetLimits(&saved));
    NET_UTILS_LIMITS limits = saved;
    // Has to be in place before the listener is created, because a running listener does not pick
    // up new limits.
    limits.dwEventThreads = GetParam();
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    SQuickServer server;
    const int32_t lHandle = CTestServer::ListenOnLoopback(&SQuickServer::OnData, &server);
    ASSERT_GE(lHandle, 0);
    const std::string strBase = "http://127.0.0.1:" + std::to_string(NET_HTTPSERVER_GetListenPort(lHandle));

    SCurlAnswer waited;
    std::thread waiter([&] { waited = CCurlPeer().Perform(strBase + "/wait"); });
    {
        // The loop below proves something only while a callback is really waiting, so the test
        // goes on once /wait has reported itself.
        std::unique_lock<std::mutex> lock(server.mutex);
        ASSERT_TRUE(server.changed.wait_for(lock, kWait, [&] { return server.bWaiting; }));
    }
    // More connections than there are event threads, quick and not, each
    // served while the first callback still waits.
    const std::string strState = std::to_string(NET_UTILS_ERR_STATE);
    // Odd numbers are marked quick and even ones are not, for example /other0 and /quick1. A fresh
    // peer per request opens a new connection, 20 in all against one or four event threads.
    for (int i = 0; i < 20; ++i) {
        const std::string strPath = (i % 2 ? "/quick" : "/other") + std::to_string(i);
        const SCurlAnswer answer = CCurlPeer().Perform(strBase + strPath);
        EXPECT_EQ(answer.lStatus, 200) << strPath;
        // The answer ends with the state error, because marking a request quick from its request
        // callback is too late. For i = 1 the text is "done /quick1 " followed by that code.
        EXPECT_EQ(answer.strBody, "done " + strPath + " " + strState) << strPath;
    }
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        server.bReleased = true;
        server.changed.notify_all();
    }
    // The waiter thread writes its answer into a local of this test, so the result may be read
    // only after the join.
    waiter.join();
    EXPECT_EQ(waited.lStatus, 200);
    EXPECT_EQ(waited.strBody, "done /wait " + strState);

    std::lock_guard<std::mutex> lock(server.mutex);
    for (int i = 0; i < 20; ++i) {
        const std::string strPath = (i % 2 ? "/quick" : "/other") + std::to_string(i);
        SCOPED_TRACE(strPath);
        // Checked first, because the subscripts below would insert an empty thread id for a
        // missing path and compare that.
        ASSERT_EQ(server.mapRequestThread.count(strPath), 1u);
        // A quick callback runs on the event thread that read its headers;
        // any other on a callback worker.
        EXPECT_EQ(server.mapRequestThread[strPath] == server.mapHeadersThread[strPath], i % 2 == 1);
        if (i % 2) {
            EXPECT_EQ(server.mapMarkError[strPath], static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
        }
    }
    // The mutex is still held while the listener stops. That works because OnData leaves on close
    // events before it locks; taking the mutex there would make the stop wait for this thread.
    EXPECT_TRUE(NET_HTTPSERVER_DestroyListen(lHandle));
    // The limits outlive the listener, so they are put back before the next parameter value or
    // test runs.
    NET_UTILS_SetLimits(&saved);
    NET_UTILS_Fini();
}

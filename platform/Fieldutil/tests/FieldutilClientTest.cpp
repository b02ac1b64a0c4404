// The HTTP client against the layer's own server on 127.0.0.1.
#include "CTestServer.h"

#include <WaitUntil.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace FieldutilTest;
using namespace std::chrono_literals;

namespace {

// Drives one client handle against a server in the same process and checks both ends: what the
// exchange returned and what the server recorded. Each test gets a fresh server and handle;
// parameters set on the handle stay for its later exchanges. TearDown destroys the client before
// the m_server member goes, whose destructor calls NET_UTILS_Fini. Failed calls are judged by a
// result of 0 together with the last error, which has to be read before another library call can
// change it.
class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start());
        m_lClient = NET_HTTPCLIENT_Create();
        ASSERT_GE(m_lClient, 0);
    }
    // Also runs when SetUp stopped early; the handle is then still -1, which Destroy refuses with
    // an error.
    void TearDown() override { NET_HTTPCLIENT_Destroy(m_lClient); }

    int SetHeader(const std::string &strName, const std::string &strValue)
    {
        return NET_HTTPCLIENT_SetParam(m_lClient, ENUM_HTTP_CLIENT_HEADER, strName.data(),
                                       static_cast<uint32_t>(strName.size()), strValue.data(),
                                       static_cast<uint32_t>(strValue.size()));
    }
    int Exchange(const std::string &strUrl, uint8_t byMethod, NET_HTTPCLIENT_EXCHANGE &exchange)
    {
        // Cleared on each call, so a status or answer pointer from an earlier exchange cannot pass
        // for this one's. pUrl points into strUrl, often the caller's temporary, and must not be
        // read after the call returns.
        memset(&exchange, 0, sizeof(exchange));
        exchange.pUrl = strUrl.c_str();
        exchange.dwUrlLength = static_cast<uint32_t>(strUrl.size());
        exchange.byMethod = byMethod;
        return NET_HTTPCLIENT_ShortLinkExchange(m_lClient, &exchange);
    }
    std::string SentContentType()
    {
        // Asks the client itself, so the type can be checked before anything is sent; 12 is the
        // length of "Content-Type".
        char szType[256] = "";
        if (!NET_HTTPCLIENT_GetParam(m_lClient, ENUM_HTTP_CLIENT_SEND_HEADER, "Content-Type", 12, szType,
                                     sizeof(szType)))
            return "<none>";
        return szType;
    }

    CTestServer m_server;
    int32_t m_lClient = -1;
};

// The unit points at the content, which must outlive it: a literal, or the
// text of a string the test keeps (never a temporary string).
NET_UTILS_MIME_UNIT MemoryUnit(const char *pName, const char *pContent)
{
    // Zeroed first, so bFromFile stays 0 and the content is taken from pContent.
    NET_UTILS_MIME_UNIT unit{};
    strcpy(unit.szContentDisposition, "form-data");
    strcpy(unit.szName, pName);
    unit.pContent = pContent;
    // Measured with strlen, so content holding a NUL byte would be cut there.
    unit.dwContentLength = static_cast<uint32_t>(strlen(pContent));
    return unit;
}

} // namespace

TEST_F(ClientTest, GetWithHeadersAndTheAnswerKeptUntilTheNextExchange)
{
    // Echoing the URL in the body shows the request target just as the server received it.
    m_server.SetHandler([](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        CTestServer::Answer(hConnection, request.dwRequestNo, request.strUrl == "/missing" ? 404 : 200,
                            "{\"ret\":0,\"url\":\"" + request.strUrl + "\"}");
    });
    ASSERT_TRUE(SetHeader("X-Test", "first"));
    ASSERT_TRUE(SetHeader("x-test", "replaced")); // same name, new value
    ASSERT_TRUE(SetHeader("Authorization", "norvcstor ak:sig"));
    NET_HTTPCLIENT_EXCHANGE exchange{};
    // The doubled "&&" must arrive as written: the expected body below would differ if the client
    // tidied the query.
    ASSERT_TRUE(Exchange(m_server.Url("/kms?username=a&&password=b"), NET_HTTP_METHOD_GET, exchange));
    EXPECT_EQ(exchange.dwStatus, 200u);
    const std::string strExpected = "{\"ret\":0,\"url\":\"/kms?username=a&&password=b\"}";
    ASSERT_EQ(std::string(exchange.pAnswer, exchange.dwAnswerLength), strExpected);
    // The terminator lies outside dwAnswerLength; it is what lets the checks further down read
    // pAnswer as a C string.
    EXPECT_EQ(exchange.pAnswer[exchange.dwAnswerLength], '\0');
    // No wait is needed: the server records a request before its handler answers, and the answer
    // is already here.
    const SRequest request = m_server.Requests()[0];
    EXPECT_EQ(request.byMethod, NET_HTTP_METHOD_GET);
    EXPECT_EQ(request.mapHeaders.at("X-Test"), "replaced");
    EXPECT_EQ(request.mapHeaders.at("Authorization"), "norvcstor ak:sig");

    // Any status is an answer; the earlier answer stays readable until then.
    EXPECT_EQ(std::string(exchange.pAnswer), strExpected);
    ASSERT_TRUE(Exchange(m_server.Url("/missing"), NET_HTTP_METHOD_GET, exchange));
    EXPECT_EQ(exchange.dwStatus, 404u);
    EXPECT_STREQ(exchange.pAnswer, "{\"ret\":0,\"url\":\"/missing\"}");
}

TEST_F(ClientTest, BodyIsSentWithEveryMethod)
{
    // The explicit length keeps the NUL: 20 characters of text plus CR, LF, NUL and 0xFF make 24.
    // A client that treated the body as text would lose the end.
    const std::string strBody = std::string("filename=a.jpg&code=\r\n\0\xFF", 24);
    ASSERT_TRUE(NET_HTTPCLIENT_SetParam(m_lClient, ENUM_HTTP_CLIENT_BODY, nullptr, 0, strBody.data(),
                                        static_cast<uint32_t>(strBody.size())));
    // With a body set and no type given, the client names the form type by itself; a header set
    // explicitly then replaces it.
    EXPECT_EQ(SentContentType(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(SetHeader("Content-Type", "application/octet-stream"));
    EXPECT_EQ(SentContentType(), "application/octet-stream");
    const uint8_t methods[] = {NET_HTTP_METHOD_POST, NET_HTTP_METHOD_PUT, NET_HTTP_METHOD_DELETE};
    NET_HTTPCLIENT_EXCHANGE exchange{};
    // Body and header were set once, before the loop, so each pass also shows that an exchange
    // does not use them up.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Exchange(m_server.Url("/sdk.post"), methods[i], exchange));
        ASSERT_TRUE(m_server.WaitForRequests(i + 1, 10s));
        // Index i is this pass's request, because the wait above asked for i + 1 of them.
        const SRequest request = m_server.Requests()[i];
        EXPECT_EQ(request.byMethod, methods[i]);
        EXPECT_TRUE(request.strBody == strBody);
        EXPECT_EQ(request.mapHeaders.at("Content-Type"), "application/octet-stream");
    }
    // Each exchange is a short link: one connection, closed, per exchange.
    ASSERT_TRUE(m_server.WaitForCloses(3, 10s));
}

TEST_F(ClientTest, MultipartFromMemoryAndFile)
{
    char szPath[] = "/tmp/fieldutil-part-XXXXXX";
    const int nFile = mkstemp(szPath);
    ASSERT_GE(nFile, 0);
    // Ten bytes with line breaks and NULs, then 70000 more: 70010 in all. The part has to be
    // carried by its length, and its own CR LF must not be taken for a multipart boundary.
    const std::string strFileBytes = std::string("\x89PNG\r\n\x1A\n\0\0", 10) + std::string(70000, 'p');
    ASSERT_EQ(write(nFile, strFileBytes.data(), strFileBytes.size()), static_cast<ssize_t>(strFileBytes.size()));
    close(nFile);

    const std::string strToken = "0123456789ABCDEF0123456789ABCDEF";
    NET_UTILS_MIME_UNIT units[3] = {MemoryUnit("PoolID", "1"), MemoryUnit("Token", strToken.c_str()), {}};
    strcpy(units[2].szName, "Picture");
    strcpy(units[2].szFilePath, szPath);
    // Selects szFilePath as the source; pContent and its length stay zero in this unit.
    units[2].bFromFile = 1;
    ASSERT_TRUE(NET_HTTPCLIENT_SetParam(m_lClient, ENUM_HTTP_CLIENT_MIME, nullptr, 0, units, sizeof(units)));
    // Before sending, the client reports the bare type. On the wire a boundary follows it, which
    // is why the server-side check below looks for the prefix up to the semicolon.
    EXPECT_EQ(SentContentType(), "multipart/form-data");
    NET_HTTPCLIENT_EXCHANGE exchange{};
    ASSERT_TRUE(Exchange(m_server.Url("/Norvcstor/Picture/Write"), NET_HTTP_METHOD_POST, exchange));
    EXPECT_EQ(exchange.dwStatus, 200u);
    // Removed only after the exchange, since the client may read the file while sending.
    unlink(szPath);

    const SRequest request = m_server.Requests()[0];
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(request.mapHeaders.at("Content-Type").rfind("multipart/form-data;", 0), 0u);
    ASSERT_EQ(request.vecParts.size(), 3u);
    EXPECT_EQ(request.vecParts[0].strName, "PoolID");
    EXPECT_EQ(request.vecParts[0].strData, "1");
    EXPECT_EQ(request.vecParts[1].strData, strToken);
    EXPECT_EQ(request.vecParts[2].strName, "Picture");
    // Dropping the 5 characters of "/tmp/" leaves the bare name; the directory must not be sent.
    EXPECT_EQ(request.vecParts[2].strFileName, std::string(szPath).substr(5)); // the file's own name
    // Compared inside EXPECT_TRUE, so a failure does not print 70010 bytes.
    EXPECT_TRUE(request.vecParts[2].strData == strFileBytes);
}

TEST_F(ClientTest, ServerThatNeverAnswersFailsWithinTheTimeOut)
{
    // The connection itself succeeds, so what runs out is the wait for an answer, not a refused
    // connect.
    const int nSilent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof(address);
    ASSERT_EQ(bind(nSilent, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(nSilent, 4), 0); // connections are accepted by the system, never answered
    // The port was left 0 for bind to choose; this call fills in the real one, which the URL
    // needs.
    getsockname(nSilent, reinterpret_cast<sockaddr *>(&address), &nSize);

    const uint32_t dwTimeoutMs = 300;
    ASSERT_TRUE(NET_HTTPCLIENT_SetParam(m_lClient, ENUM_HTTP_CLIENT_TIMEOUT, nullptr, 0, &dwTimeoutMs, 4));
    NET_HTTPCLIENT_EXCHANGE exchange{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        Exchange("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x", NET_HTTP_METHOD_GET, exchange));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Read before any further library call, so the error is still that of the exchange.
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_TIMEOUT));
    // Shows that the client really waited, with 50 ms of slack below the 300 ms set; an immediate
    // failure would end far sooner.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging
    // A failed exchange hands out no answer, so there is nothing to read.
    EXPECT_EQ(exchange.pAnswer, nullptr);
    close(nSilent);
}

TEST_F(ClientTest, BadParametersAndStatesFail)
{
    const uint32_t dwMs = 1000;
    // Apart from the disposition this is a unit like those the multipart test sends, so a refusal
    // can be blamed on that one field.
    NET_UTILS_MIME_UNIT badDisposition = MemoryUnit("a", "b");
    strcpy(badDisposition.szContentDisposition, "attachment");
    NET_UTILS_MIME_UNIT missingFile{};
    strcpy(missingFile.szName, "f");
    strcpy(missingFile.szFilePath, "/nonexistent/file.jpg");
    missingFile.bFromFile = 1;
    NET_UTILS_MIME_UNIT noName = MemoryUnit("", "b");
    struct SCase
    {
        const char *pWhat;
        int nResult;
        uint32_t dwExpected;
        uint32_t dwError;
    };
    // Runs right after its call, so the last error is that call's.
    auto run = [](const char *pWhat, int nResult, uint32_t dwExpected) {
        // The call under test is an argument, so it has finished before this body reads the last
        // error.
        return SCase{pWhat, nResult, dwExpected, NET_UTILS_GetLastError()};
    };
    // Elements of a braced list are evaluated in order, so no call falls between another and its
    // error. Each case spoils one thing: the time-out is a valid value passed as 2 bytes instead
    // of 4, and 10 bytes are not a whole number of 576-byte units.
    const SCase cases[] = {
        run("header with a line break", SetHeader("X-A", "v\r\nHost: evil"), NET_UTILS_ERR_PARAMETER),
        run("header name with a blank", SetHeader("X A", "v"), NET_UTILS_ERR_PARAMETER),
        run("time-out of two bytes", NET_HTTPCLIENT_SetParam(m_lClient, 11, nullptr, 0, &dwMs, 2),
            NET_UTILS_ERR_PARAMETER),
        run("unknown type", NET_HTTPCLIENT_SetParam(m_lClient, 99, nullptr, 0, &dwMs, 4), NET_UTILS_ERR_PARAMETER),
        run("units of a wrong size", NET_HTTPCLIENT_SetParam(m_lClient, 14, nullptr, 0, &badDisposition, 10),
            NET_UTILS_ERR_PARAMETER),
        run("disposition other than form-data",
            NET_HTTPCLIENT_SetParam(m_lClient, 14, nullptr, 0, &badDisposition, sizeof(badDisposition)),
            NET_UTILS_ERR_PARAMETER),
        run("unit without name", NET_HTTPCLIENT_SetParam(m_lClient, 14, nullptr, 0, &noName, sizeof(noName)),
            NET_UTILS_ERR_PARAMETER),
        run("missing file", NET_HTTPCLIENT_SetParam(m_lClient, 14, nullptr, 0, &missingFile, sizeof(missingFile)),
            NET_UTILS_ERR_FILE),
        run("unknown handle", NET_HTTPCLIENT_SetParam(4095, 2, nullptr, 0, "a", 1), NET_UTILS_ERR_HANDLE),
        run("null exchange", NET_HTTPCLIENT_ShortLinkExchange(m_lClient, nullptr), NET_UTILS_ERR_PARAMETER),
    };
    // Results are checked only after all the calls have run; the trace names the case that failed.
    for (const SCase &test : cases) {
        SCOPED_TRACE(test.pWhat);
        EXPECT_EQ(test.nResult, 0);
        EXPECT_EQ(test.dwError, test.dwExpected);
    }
    NET_HTTPCLIENT_EXCHANGE exchange{};
    // A file URL is refused as a bad parameter, so the client does not read local files through
    // it.
    EXPECT_FALSE(Exchange("file:///etc/passwd", NET_HTTP_METHOD_GET, exchange));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
    // The URL is good here, which leaves the method number 7 as the reason for the failure.
    EXPECT_FALSE(Exchange(m_server.Url("/x"), 7, exchange));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
    // Uses a handle that was not created, leaving the fixture's own for TearDown.
    EXPECT_FALSE(NET_HTTPCLIENT_Destroy(-1));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));
}

TEST_F(ClientTest, AnswerOverTheLimitFails)
{
    // The limits belong to no handle and outlast this test's server and client, so the old ones
    // are kept to be put back at the end.
    NET_UTILS_LIMITS saved{};
    ASSERT_TRUE(NET_UTILS_GetLimits(&saved));
    NET_UTILS_LIMITS limits = saved;
    // Only the answer limit changes; the other fields are passed back as they were. The handler's
    // 5000 bytes exceed the 1000 allowed.
    limits.qwMaxAnswerBytes = 1000;
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    m_server.SetHandler([](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        CTestServer::Answer(hConnection, request.dwRequestNo, 200, std::string(5000, 'a'));
    });
    NET_HTTPCLIENT_EXCHANGE exchange{};
    EXPECT_FALSE(Exchange(m_server.Url("/big"), NET_HTTP_METHOD_GET, exchange));
    // Comes before the limits are restored, as that call may change the last error.
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_TOO_LARGE));
    ASSERT_TRUE(NET_UTILS_SetLimits(&saved));
}

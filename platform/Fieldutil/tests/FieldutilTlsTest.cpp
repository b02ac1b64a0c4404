// The server with TLS: a certificate made at test time, libcurl and the
// layer's own client as peers.
#include "CCurlPeer.h"
#include "CTestServer.h"
#include "TestCertificate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace FieldutilTest;

namespace {

class TlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(MakeTestCertificate(s_strCertificate, s_strKey)); }

    static std::string s_strCertificate;
    static std::string s_strKey;
};

std::string TlsTest::s_strCertificate;
std::string TlsTest::s_strKey;

std::string WriteTempFile(const std::string &strText)
{
    char szPath[] = "/tmp/fieldutil-pem-XXXXXX";
    const int nFile = mkstemp(szPath);
    if (nFile < 0)
        return std::string();
    FILE *pFile = fdopen(nFile, "w");
    fwrite(strText.data(), 1, strText.size(), pFile);
    fclose(pFile);
    return szPath;
}

} // namespace

TEST_F(TlsTest, ServesHttpsWithCertificateAndKeyText)
{
    CTestServer server;
    ASSERT_TRUE(server.Start(0, s_strCertificate, s_strKey));
    CCurlPeer peer;
    peer.m_strCaPem = s_strCertificate;
    peer.m_strMethod = "POST";
    peer.m_bHasBody = true;
    peer.m_strBody = "secret body";
    const SCurlAnswer answer = peer.Perform(server.Url("/tls?q=1"));
    ASSERT_EQ(answer.code, CURLE_OK) << curl_easy_strerror(answer.code);
    EXPECT_EQ(answer.lStatus, 200);
    EXPECT_EQ(answer.strBody, "echo:/tls?q=1");
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(server.Requests()[0].strBody, "secret body");
}

TEST_F(TlsTest, OwnClientTrustsTheGivenAuthorityOnly)
{
    CTestServer server;
    ASSERT_TRUE(server.Start(0, s_strCertificate, s_strKey));
    const int32_t lClient = NET_HTTPCLIENT_Create();
    ASSERT_GE(lClient, 0);
    const std::string strUrl = server.Url("/own");
    NET_HTTPCLIENT_EXCHANGE exchange{};
    exchange.pUrl = strUrl.c_str();
    exchange.dwUrlLength = static_cast<uint32_t>(strUrl.size());
    EXPECT_FALSE(NET_HTTPCLIENT_ShortLinkExchange(lClient, &exchange));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_TLS));
    ASSERT_TRUE(NET_HTTPCLIENT_SetParam(lClient, ENUM_HTTP_CLIENT_CA_CERT, nullptr, 0, s_strCertificate.data(),
                                        static_cast<uint32_t>(s_strCertificate.size())));
    ASSERT_TRUE(NET_HTTPCLIENT_ShortLinkExchange(lClient, &exchange));
    EXPECT_EQ(exchange.dwStatus, 200u);
    EXPECT_STREQ(exchange.pAnswer, "echo:/own");
    NET_HTTPCLIENT_Destroy(lClient);
}

TEST_F(TlsTest, CertificateAndKeyFromFilesAndUnusableOnes)
{
    const std::string strCertPath = WriteTempFile(s_strCertificate);
    const std::string strKeyPath = WriteTempFile(s_strKey);
    {
        CTestServer server;
        EXPECT_TRUE(server.Start(0, strCertPath, strKeyPath));
        CCurlPeer peer;
        peer.m_strCaPem = s_strCertificate;
        EXPECT_EQ(peer.Perform(server.Url("/file")).lStatus, 200);
    }
    struct SCase
    {
        const char *pWhat;
        std::string strCertificate;
        std::string strKey;
    };
    const SCase cases[] = {
        {"key is no key", s_strCertificate, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"},
        {"key file missing", s_strCertificate, "/nonexistent/key.pem"},
        {"no key", s_strCertificate, ""},
    };
    for (const SCase &test : cases) {
        SCOPED_TRACE(test.pWhat);
        CTestServer server;
        NET_HTTPSERVER_LISTEN_PARAM_EX param{};
        strcpy(param.szAddress, "127.0.0.1");
        param.fnDataCallback = [](NET_HTTPSERVER_CONNECTION, NET_HTTPSERVER_DATA *, void *) {};
        param.pCertificate = test.strCertificate.c_str();
        param.pPrivateKey = test.strKey.c_str();
        EXPECT_EQ(NET_HTTPSERVER_CreateListenEx(&param), -1);
        EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_TLS));
    }
    remove(strCertPath.c_str());
    remove(strKeyPath.c_str());
}

TEST_F(TlsTest, AMalformedContentLengthClosesTheConnectionWithoutAnAnswer)
{
    // Over TLS only the HTTP library writes on the socket, and its own answer
    // would come with its head twice: the connection closes without one.
    CTestServer server;
    ASSERT_TRUE(server.Start(0, s_strCertificate, s_strKey));
    CCurlPeer peer;
    peer.m_strCaPem = s_strCertificate;
    peer.m_strMethod = "POST";
    peer.m_bHasBody = true;
    peer.m_strBody = "abcde";
    peer.m_vecHeaders = {"Content-Length: +5"};
    const SCurlAnswer answer = peer.Perform(server.Url("/up"));
    EXPECT_NE(answer.code, CURLE_OK);
    EXPECT_EQ(answer.lStatus, 0) << answer.strHead;
    EXPECT_TRUE(server.Requests().empty());

    CCurlPeer fresh;
    fresh.m_strCaPem = s_strCertificate;
    EXPECT_EQ(fresh.Perform(server.Url("/still")).strBody, "echo:/still");
}

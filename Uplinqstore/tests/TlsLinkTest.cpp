// TLS sessions and TLS links against in-process OpenSSL peers on loopback.
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Link/CLinkBase.h"
#include "Base/Link/LinkTypes.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Depend/SSL/CSSLTrans.h"
#include "TestNet.h"
#include "TlsTestPeer.h"

using namespace nettest;
using namespace tlstest;
using namespace Wirekit;

namespace {

// Exercises TLS links and bare TLS session objects through the library's CoreBase calls, with an
// OpenSSL peer on another thread of the same process. The link tests open a listener or peer
// first, fill a tagLinkCondEx, create the link, then look at the negotiated flag and the bytes
// echoed back. The fixture keeps one certificate set for the whole suite and puts CoreBase_Init
// and CoreBase_Fini around each test, so links and sessions are destroyed inside the test body.
// Peers serve a single connection, which is why every further connection to one needs a new peer.
const unsigned char kH2[] = {2, 'h', '2'};

class TlsLinkTest : public ::testing::Test
{
protected:
    // Generating keys and writing PEM files happens once per suite; the tests only read the
    // resulting paths.
    static void SetUpTestSuite() { s_pCerts = new Certificates; }
    static void TearDownTestSuite()
    {
        delete s_pCerts;
        s_pCerts = nullptr;
    }
    // A failed ASSERT here makes gtest skip the test body, so no test runs on a library that did
    // not start.
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }

    // The ALPN pointer refers to a constant with static storage, so it stays valid in the returned
    // copy.
    static tagLinkCondEx ClientCond(int iPort)
    {
        tagLinkCondEx cond{};
        cond.szRemoteIP = "127.0.0.1";
        cond.wRemotePort = static_cast<uint16_t>(iPort);
        cond.dwConnectType = CONNECT_TCP_SSL;
        cond.dwRecvTimeout = 3000;
        cond.dwConnectTimeout = 3000;
        cond.struExt.pAlpnList = kH2;
        // ALPN wire form is a length byte followed by the name, so this is 3 bytes: 2, 'h', '2'.
        // There is no terminating zero to subtract.
        cond.struExt.dwAlpnLen = sizeof(kH2);
        return cond;
    }

    static int Negotiated(void *pLink)
    {
        // Starts at -1 so that a call which leaves the output untouched cannot be mistaken for the
        // answers 0 or 1.
        int iFlag = -1;
        EXPECT_EQ(CoreBase_GetLinkParam(pLink, 1, nullptr, 0, &iFlag, sizeof(iFlag)), 1);
        return iFlag;
    }

    static Certificates *s_pCerts;
};

Certificates *TlsLinkTest::s_pCerts = nullptr;

} // namespace

TEST_F(TlsLinkTest, ClientNegotiatesH2AndEchoes)
{
    ServerPeer peer(*s_pCerts, "h2");
    tagLinkCondEx cond = ClientCond(peer.iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
    ASSERT_NE(pLink, nullptr) << CoreBase_GetLastError();
    EXPECT_EQ(Negotiated(pLink), 1);
    // The same query with an 8-byte output is refused: the size given must suit the int that
    // Negotiated passes.
    int64_t llWide = 0;
    EXPECT_EQ(CoreBase_GetLinkParam(pLink, 1, nullptr, 0, &llWide, sizeof(llWide)), 0);
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, "secret", 6, 0), 6);
    char buf[16] = {};
    uint32_t dwGot = 0;
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, 6, &dwGot, 0), 1);
    EXPECT_EQ(std::string(buf, dwGot), "secret");
    // One record of 100 bytes handed out in pieces of what the caller asks.
    const std::string strRecord(100, 'r');
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, strRecord.data(), 100, 0), 100);
    char piece[40];
    // With 1 as the last argument a call may return less than it asked for: 100 bytes come out as
    // 40, 40 and the remaining 20, although the third call also asks for 40. Nothing of the record
    // may be lost between calls.
    for (uint32_t dwExpected : {40u, 40u, 20u}) {
        EXPECT_EQ(CoreBase_RecvDataByLink(pLink, piece, sizeof(piece), &dwGot, 1), 1);
        EXPECT_EQ(dwGot, dwExpected);
    }
    // Destroyed while the peer still exists: the peer's destructor joins a thread that keeps
    // reading until the connection ends or its 5-second time-out passes.
    CoreBase_DestroyLink(pLink);
}

TEST_F(TlsLinkTest, SessionReadsWithTimeOut)
{
    ServerPeer peer(*s_pCerts, "h2");
    CSSLTransInterface *pTrans = CoreBase_CreateSSLTrans();
    ASSERT_NE(pTrans, nullptr);
    // The session is created before it is connected, and it runs on a socket that the test opened
    // itself.
    ASSERT_EQ(pTrans->SSLTrans_new(), 1);
    const int iSock = ConnectLoopback(peer.iPort);
    ASSERT_EQ(pTrans->SSLTrans_connect(iSock), 1);
    char buf[512];
    EXPECT_EQ(pTrans->SSLTrans_read_with_timeout(iSock, buf, sizeof(buf), -1), 0); // nothing pending: at once
    // The 2000 bytes fit the peer's 4096-byte buffer but not the 512-byte buffer here. The read
    // has to report -1 instead of handing out a truncated piece.
    const std::string strBig(2000, 'b');
    ASSERT_EQ(pTrans->SSLTrans_write_with_timeout(iSock, strBig.data(), 2000, 2000), 2000);
    EXPECT_EQ(pTrans->SSLTrans_read_with_timeout(iSock, buf, sizeof(buf), 2000), -1); // does not fit
    CoreBase_DestroySSLTrans(pTrans);
    // The test opened this socket, so it closes it, after the session using it is gone.
    close(iSock);
}

TEST_F(TlsLinkTest, ClientDoesNotNegotiateAgainstHttp11Server)
{
    ServerPeer peer(*s_pCerts, "http/1.1");
    tagLinkCondEx cond = ClientCond(peer.iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
    ASSERT_NE(pLink, nullptr);
    // With no protocol in common the peer declines ALPN but lets the handshake go on, so the link
    // exists and only the flag is 0.
    EXPECT_EQ(Negotiated(pLink), 0);
    CoreBase_DestroyLink(pLink);
}

TEST_F(TlsLinkTest, VerifyingClientChecksTheChainAgainstItsOwnCA)
{
    // A fresh peer for each pass, because a peer accepts one connection; its third argument makes
    // it demand a client certificate.
    for (bool bRightCA : {true, false}) {
        ServerPeer peer(*s_pCerts, "h2", true);
        tagLinkCondEx cond = ClientCond(peer.iPort);
        cond.struExt.byCertSwitch = 1;
        // Both passes present a good client certificate, so the CA file is the only difference
        // between them and alone decides the result. The strings belong to the suite's certificate
        // set, which outlives the link.
        cond.struExt.szCertFile = s_pCerts->strClientCert.c_str();
        cond.struExt.szKeyFile = s_pCerts->strClientKey.c_str();
        cond.struExt.szCAFile = bRightCA ? s_pCerts->strCA.c_str() : s_pCerts->strOtherCA.c_str();
        void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
        if (bRightCA) {
            ASSERT_NE(pLink, nullptr) << CoreBase_GetLastError();
            CoreBase_DestroyLink(pLink);
        } else {
            // The other CA did not sign the server: trusting the first CA loaded would pass here.
            EXPECT_EQ(pLink, nullptr);
            EXPECT_EQ(CoreBase_GetLastError(), 7u);
        }
    }
}

TEST_F(TlsLinkTest, FailedHandshakeIsAFailure)
{
    int iPort = 0;
    // Listening starts before the thread does, so the client's connect succeeds even if accept has
    // not been reached yet.
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    std::thread rogue([iListen] {
        const int iConn = accept(iListen, nullptr, nullptr);
        char buf[512];
        // Takes in the client's first handshake bytes before answering, so the plain text arrives
        // where the client expects the server's reply.
        recv(iConn, buf, sizeof(buf), 0);
        send(iConn, "HTTP/1.0 400 Bad\r\n\r\n", 20, MSG_NOSIGNAL); // not TLS
        close(iConn);
    });
    tagLinkCondEx cond = ClientCond(iPort);
    EXPECT_EQ(CoreBase_CreateLinkEx(&cond, 1, nullptr), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 7u);
    rogue.join();
    close(iListen);
}

TEST_F(TlsLinkTest, ServerSideLinkAcceptsAStandardClient)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    // Written by the client thread and read here only after join, which is what makes the access
    // race-free without a lock.
    ClientResult result;
    std::thread client([&] {
        BlockSigPipeOnThisThread();
        result = RunClient(iPort, *s_pCerts, "h2", "ping", 4);
    });
    const int iAccepted = accept(iListen, nullptr, nullptr);
    tagLinkCondEx cond{};
    cond.dwConnectType = CONNECT_TCP_SSL;
    // Mode 1 together with iSocket builds the link on a connection already accepted, so no remote
    // address or port is filled in.
    cond.dwSocketMode = 1;
    cond.iSocket = iAccepted;
    cond.dwRecvTimeout = 3000;
    cond.struExt.szCertFile = s_pCerts->strServerCert.c_str();
    cond.struExt.szKeyFile = s_pCerts->strServerKey.c_str();
    cond.struExt.pAlpnList = kH2;
    cond.struExt.dwAlpnLen = sizeof(kH2);
    void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
    ASSERT_NE(pLink, nullptr) << CoreBase_GetLastError();
    EXPECT_EQ(Negotiated(pLink), 1);
    char buf[8] = {};
    uint32_t dwGot = 0;
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, 4, &dwGot, 0), 1);
    EXPECT_EQ(std::string(buf, dwGot), "ping");
    EXPECT_EQ(CoreBase_SendDataByLink(pLink, "pong", 4, 0), 4);
    // The answer must be sent before this join, since the client thread stays in its read until
    // "pong" arrives or its time-out passes.
    client.join();
    EXPECT_TRUE(result.bHandshake);
    EXPECT_EQ(result.strAlpn, "h2");
    EXPECT_EQ(result.strAnswer, "pong");
    CoreBase_DestroyLink(pLink);

    // A client offering only HTTP/1.1 gets HTTP/1.1 and the link reports no agreement.
    std::thread client2([&] {
        BlockSigPipeOnThisThread();
        result = RunClient(iPort, *s_pCerts, "http/1.1", "x", 1);
    });
    const int iAccepted2 = accept(iListen, nullptr, nullptr);
    // Only the socket changes; certificate, key and ALPN list are reused from the first link.
    cond.iSocket = iAccepted2;
    pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(Negotiated(pLink), 0);
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, 1, &dwGot, 0), 1);
    EXPECT_EQ(CoreBase_SendDataByLink(pLink, "y", 1, 0), 1);
    client2.join();
    EXPECT_EQ(result.strAlpn, "http/1.1");
    CoreBase_DestroyLink(pLink);
    close(iListen);
}

namespace {

// Collects received bytes for a waiting test. The callback gets the Sink through its user pointer
// and appends under the waiter's lock, which also wakes the waiting thread; calls with a non-zero
// status or no data add nothing.
struct Sink
{
    Waiter waiter;
    std::string data;
    static int Callback(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus)
    {
        auto *p = static_cast<Sink *>(pUser);
        if (dwStatus == 0 && pData != nullptr) {
            p->waiter.Update([&] { p->data.append(pData, dwLen); });
        }
        return 1;
    }
};

} // namespace

TEST_F(TlsLinkTest, AsynchronousReceiveDecryptsOnMemoryBuffers)
{
    ServerPeer peer(*s_pCerts, "h2");
    tagLinkCondEx cond = ClientCond(peer.iPort);
    auto *pLink = static_cast<CLinkBase *>(CoreBase_CreateLinkEx(&cond, 1, nullptr));
    ASSERT_NE(pLink, nullptr);
    Sink sink;
    ASSERT_EQ(pLink->StartRecv(&Sink::Callback, &sink, 0), 1);
    ASSERT_EQ(pLink->ResumeRecvThread(), 1);
    std::string expected;
    // Sizes run from 1000 to 1019 bytes, 20190 in total, and each piece has its own letter from
    // 'A' to 'T', so a lost, repeated or reordered piece shows in the comparison.
    for (int i = 0; i < 20; ++i) {
        std::string piece(1000 + i, static_cast<char>('A' + i));
        expected += piece;
        ASSERT_EQ(CoreBase_SendDataByLink(pLink, piece.data(), static_cast<uint32_t>(piece.size()), 0),
                  static_cast<int>(piece.size()));
    }
    // The predicate runs with the waiter's lock held, so it must not take that lock again. Using
    // >= ends the wait on surplus bytes too, which the equality check then catches.
    ASSERT_TRUE(sink.waiter.WaitFor([&] { return sink.data.size() >= expected.size(); }));
    {
        std::lock_guard<std::mutex> lock(sink.waiter.Lock());
        EXPECT_EQ(sink.data, expected);
    }
    // The callback holds a pointer to sink, so the link goes while sink is still in scope.
    CoreBase_DestroyLink(pLink);
}

TEST_F(TlsLinkTest, SwitchToTlsOnRequest)
{
    ServerPeer peer(*s_pCerts, "h2");
    tagLinkCondEx cond = ClientCond(peer.iPort);
    cond.dwConnectType = CONNECT_TCP_TLS;
    void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
    ASSERT_NE(pLink, nullptr);
    // The link is created first and goes over to TLS only through this call; the flag and the echo
    // are checked afterwards.
    ASSERT_EQ(CoreBase_ChangeConnectTypeByLink(pLink), 1);
    EXPECT_EQ(Negotiated(pLink), 1);
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, "abc", 3, 0), 3);
    char buf[4] = {};
    uint32_t dwGot = 0;
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, 3, &dwGot, 0), 1);
    EXPECT_EQ(std::string(buf, dwGot), "abc");
    CoreBase_DestroyLink(pLink);

    int iPort = 0;
    // Nobody accepts on this listener; the connect completes from the backlog, which is enough for
    // a plain TCP link that must refuse the change.
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    tagLinkCondEx plain = ClientCond(iPort);
    plain.dwConnectType = CONNECT_TCP;
    void *pPlain = CoreBase_CreateLinkEx(&plain, 1, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(CoreBase_ChangeConnectTypeByLink(pPlain), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    CoreBase_DestroyLink(pPlain);
    close(iListen);
}

TEST_F(TlsLinkTest, SessionObjectChecks)
{
    // The two refusals differ: 6 gives the general code 17, while 1 gives the separate TLS version
    // error.
    EXPECT_EQ(CoreBase_CreateSSLTransEx(6), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_CreateSSLTransEx(1), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), static_cast<uint32_t>(CORE_ERR_TLS_VERSION));
    EXPECT_EQ(CoreBase_CreateSSLServerEx(2), nullptr);

    CSSLTransInterface *pClient = CoreBase_CreateSSLTransEx(5);
    ASSERT_NE(pClient, nullptr);
    SSL_PARAM param{};
    EXPECT_EQ(CoreBase_SetSSLClientParam(pClient, &param, sizeof(param)), 0); // no session yet
    ASSERT_EQ(pClient->SSLTrans_new(), 1);
    // A structure size one byte short is refused before the full size is accepted.
    EXPECT_EQ(CoreBase_SetSSLClientParam(pClient, &param, sizeof(param) - 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_SetSSLClientParam(pClient, &param, sizeof(param)), 1); // verify mode 0: nothing to do
    param.byVerifyMode = 1;
    param.pUserCertificateFile = s_pCerts->strClientCert.c_str();
    param.pUserPrivateKeyFile = s_pCerts->strClientKey.c_str();
    EXPECT_EQ(CoreBase_SetSSLClientParam(pClient, &param, sizeof(param)), 0); // no CA file
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_SetSSLServerParam(pClient, &param, sizeof(param)), 0); // wrong side
    EXPECT_EQ(pClient->SSLTrans_write("x", 1), -1);                           // no socket
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    CoreBase_DestroySSLTrans(pClient);

    CSSLTransInterface *pServer = CoreBase_CreateSSLServer();
    ASSERT_NE(pServer, nullptr);
    ASSERT_EQ(pServer->SSLTrans_new(), 1);
    SSL_PARAM server{};
    // An all-zero parameter block satisfies a client but not a server, which cannot do without a
    // certificate and key.
    EXPECT_EQ(CoreBase_SetSSLServerParam(pServer, &server, sizeof(server)), 0); // certificate and key needed
    server.byVerifyMode = 2;
    server.pUserCertificateFile = s_pCerts->strServerCert.c_str();
    server.pUserPrivateKeyFile = s_pCerts->strServerKey.c_str();
    EXPECT_EQ(CoreBase_SetSSLServerParam(pServer, &server, sizeof(server)), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    // Back to mode 0, so the mismatched key is the only thing wrong: the server's certificate with
    // the client's key gives 147, not 17.
    server.byVerifyMode = 0;
    server.pUserPrivateKeyFile = s_pCerts->strClientKey.c_str(); // not the certificate's key
    EXPECT_EQ(CoreBase_SetSSLServerParam(pServer, &server, sizeof(server)), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 147u);
    CoreBase_DestroySSLTrans(pServer);
}

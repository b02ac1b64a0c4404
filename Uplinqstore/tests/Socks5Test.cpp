// SOCKS5 client and server links at the wire.
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Link/CLinkTCPSocks5Server.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "TestNet.h"

using namespace nettest;
using namespace Wirekit;

namespace {

class Socks5Test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }

    // Points proxy entry 0 at a loopback port.
    static void SetProxy(int iPort)
    {
        static uint8_t table[32][196];
        std::memset(table, 0, sizeof(table));
        std::strcpy(reinterpret_cast<char *>(table[0]), "127.0.0.1");
        const uint16_t wPort = static_cast<uint16_t>(iPort);
        std::memcpy(table[0] + 130, &wPort, 2);
        ASSERT_EQ(CoreBase_SetSDKLocalCfg(14, table), 1);
    }
};

// A scripted proxy: reads the offer, sends the method answer, reads the request
// (when the answer allows) and sends the reply; records what it read.
struct TestProxy
{
    int iListen = -1;
    int iPort = 0;
    std::string strOffer, strRequest;
    std::thread thread;

    TestProxy(std::string strMethodAnswer, std::string strReply)
    {
        iListen = ListenLoopback(SOCK_STREAM, &iPort);
        thread = std::thread([this, strMethodAnswer, strReply] {
            const int iConn = accept(iListen, nullptr, nullptr);
            if (iConn < 0) {
                return;
            }
            strOffer = ReadExactly(iConn, 3);
            if (!strMethodAnswer.empty()) {
                send(iConn, strMethodAnswer.data(), strMethodAnswer.size(), MSG_NOSIGNAL);
                strRequest = ReadExactly(iConn, 10, 1500);
                if (!strReply.empty()) {
                    send(iConn, strReply.data(), strReply.size(), MSG_NOSIGNAL);
                }
            }
            ReadExactly(iConn, 1, 5000); // until the client closes
            close(iConn);
        });
    }
    ~TestProxy()
    {
        shutdown(iListen, SHUT_RDWR);
        thread.join();
        close(iListen);
    }
};

const std::string kOkReply("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);

// A proxy that answers does so well within this on a busy machine; only the
// silent one lets its shorter time-out pass.
constexpr uint32_t kAnswerTimeoutMs = 10000;
constexpr uint32_t kSilenceTimeoutMs = 300;

tagLinkCondEx Socks5Cond(uint32_t nRecvTimeoutMs = kAnswerTimeoutMs)
{
    tagLinkCondEx cond{};
    cond.szRemoteIP = "10.1.2.3"; // only written into the request; never dialled
    cond.wRemotePort = 8000;
    cond.dwConnectType = CONNECT_SOCKS5;
    cond.bySocks5Index = 0;
    cond.dwRecvTimeout = nRecvTimeoutMs;
    return cond;
}

} // namespace

TEST_F(Socks5Test, ClientSendsExactBytesAndChecksAnswers)
{
    {
        TestProxy proxy(std::string("\x05\x80", 2), kOkReply);
        SetProxy(proxy.iPort);
        tagLinkCondEx cond = Socks5Cond();
        void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
        ASSERT_NE(pLink, nullptr) << CoreBase_GetLastError();
        CoreBase_DestroyLink(pLink);
        EXPECT_EQ(proxy.strOffer, std::string("\x05\x01\x80", 3));
        EXPECT_EQ(proxy.strRequest, std::string("\x05\x01\x00\x01\x0A\x01\x02\x03\x1F\x40", 10));
    }
    struct Case
    {
        std::string strMethod;
        std::string strReply;
        uint32_t dwError;
    };
    const Case cases[] = {
        {std::string("\x05\xFF", 2), kOkReply, 7},                                        // no acceptable method
        {std::string("\x04\x00", 2), kOkReply, 7},                                        // wrong version
        {std::string("\x05\x80", 2), std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10), 7}, // connection refused
        {std::string("\x05\x80", 2), "", 10},                                             // silent proxy
    };
    for (const Case &c : cases) {
        TestProxy proxy(c.strMethod, c.strReply);
        SetProxy(proxy.iPort);
        tagLinkCondEx cond = Socks5Cond(c.strReply.empty() ? kSilenceTimeoutMs : kAnswerTimeoutMs);
        EXPECT_EQ(CoreBase_CreateLinkEx(&cond, 1, nullptr), nullptr);
        EXPECT_EQ(CoreBase_GetLastError(), c.dwError);
    }
}

namespace {

// Runs the server side on an accepted socket while a raw client speaks.
struct ServerRun
{
    void *pLink = nullptr;
    std::string strAnswer;
};

ServerRun RunServer(const std::string &strClientBytes, size_t uAnswer, int bPool = 1)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    ServerRun run;
    std::thread client([&] {
        const int iSock = ConnectLoopback(iPort);
        send(iSock, strClientBytes.data(), strClientBytes.size(), MSG_NOSIGNAL);
        run.strAnswer = ReadExactly(iSock, uAnswer, 2000);
        close(iSock);
    });
    tagLinkCondEx cond{};
    cond.dwConnectType = CONNECT_SOCKS5_SERVER;
    cond.dwSocketMode = 1;
    cond.iSocket = accept(iListen, nullptr, nullptr);
    cond.dwRecvTimeout = 1000;
    run.pLink = CoreBase_CreateLinkEx(&cond, bPool, nullptr);
    client.join();
    close(iListen);
    return run;
}

} // namespace

TEST_F(Socks5Test, ServerAnswersAStandardClient)
{
    const std::string strRequest("\x05\x01\x00" // offer: no authentication
                                 "\x05\x01\x00\x03\x06"
                                 "camera"
                                 "\x02\x2A", // CONNECT camera:554
                                 3 + 5 + 6 + 2);
    ServerRun run = RunServer(strRequest, 12);
    ASSERT_NE(run.pLink, nullptr) << CoreBase_GetLastError();
    EXPECT_EQ(run.strAnswer, std::string("\x05\x00", 2) + kOkReply);
    uint8_t byArea[129] = {};
    uint16_t wPort = 0;
    auto *pServer = dynamic_cast<CLinkTCPSocks5Server *>(static_cast<CLinkBase *>(run.pLink));
    ASSERT_NE(pServer, nullptr);
    EXPECT_EQ(pServer->GetProxyLinkDstAddr(byArea, &wPort), 1);
    EXPECT_STREQ(reinterpret_cast<char *>(byArea), "camera");
    EXPECT_EQ(ntohs(wPort), 554);
    CoreBase_DestroyLink(run.pLink);

    // 0x80 is preferred when offered with 0x00.
    run = RunServer(std::string("\x05\x02\x00\x80\x05\x01\x00\x01\x7F\x00\x00\x01\x00\x50", 14), 12);
    ASSERT_NE(run.pLink, nullptr);
    EXPECT_EQ(run.strAnswer.substr(0, 2), std::string("\x05\x80", 2));
    CoreBase_DestroyLink(run.pLink);

    // An unknown address type is answered with 8; an unknown method is not answered.
    run = RunServer(std::string("\x05\x01\x00\x05\x01\x00\x09", 7), 12);
    EXPECT_EQ(run.pLink, nullptr);
    EXPECT_EQ(run.strAnswer, std::string("\x05\x00\x05\x08\x00\x01\0\0\0\0\0\0", 12));
    run = RunServer(std::string("\x05\x01\x02", 3), 2);
    EXPECT_EQ(run.pLink, nullptr);
    EXPECT_EQ(run.strAnswer, "");
    // The server side lives in the link class pool only.
    run = RunServer(strRequest, 12, 0);
    EXPECT_EQ(run.pLink, nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    EXPECT_EQ(CoreBase_IsSocks5PeerAllowed("192.0.2.7"), 0);
    CoreBase_SetSocks5AllowList("192.0.2.7, 192.0.2.8");
    EXPECT_EQ(CoreBase_IsSocks5PeerAllowed("192.0.2.8"), 1);
    CoreBase_SetSocks5AllowList(nullptr);
    EXPECT_EQ(CoreBase_IsSocks5PeerAllowed("192.0.2.8"), 0);
    EXPECT_EQ(CoreBase_IsSocks5PeerAllowed("127.0.0.1"), 1);
}

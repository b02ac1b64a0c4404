// Server links on loopback: callback sequences, index reuse, UDP senders, send by handle.
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "TestNet.h"

using namespace nettest;

namespace {

struct Event
{
    uint32_t dwEvent;
    uint32_t dwStatus;
    int iIndex;
    int iPreview;
    std::string strData;
};

// Records every callback; answers data with an echo through the handle.
struct Recorder
{
    Waiter waiter;
    std::vector<Event> events;
    std::atomic<int> iHandle{-1};
    std::atomic<int> iAccept{1};
    bool bEcho = false;
    int iConnects = 0;
    int iCloses = 0;
    std::string strPeer;
    uint16_t wPeerPort = 0;

    static int Callback(void *pUser, SERVER_LINK_DATA *pData)
    {
        auto *p = static_cast<Recorder *>(pUser);
        if (pData->dwProtocol == 0 && pData->dwEvent == 0) {
            pData->iPreviewHandle = 77;
        }
        if (p->bEcho && pData->dwLength > 0) {
            INTER_LINK_MSG msg{};
            msg.pData = pData->pData;
            msg.dwDataLen = pData->dwLength;
            msg.iSocket = pData->iSocket;
            msg.pPointer = pData->szPeerAddr;
            msg.wPort = pData->wPeerPort;
            CoreBase_ServerLinkSendData(p->iHandle, &msg);
        }
        p->waiter.Update([&] {
            p->events.push_back({pData->dwEvent, pData->dwStatus, pData->iIndex, pData->iPreviewHandle,
                                 std::string(pData->pData, pData->dwLength)});
            p->iConnects += pData->dwEvent == 0 ? 1 : 0;
            p->iCloses += pData->dwEvent == 2 ? 1 : 0;
            p->strPeer = pData->szPeerAddr;
            p->wPeerPort = pData->wPeerPort;
        });
        return p->iAccept;
    }
};

class ServerLinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }

    int Create(Recorder &rec, uint8_t byProtocol, uint32_t dwRecvTime = 0)
    {
        SERVER_LINK_PARAM param{};
        param.szListenAddr = "127.0.0.1";
        param.byProtocol = byProtocol;
        param.dwRecvTime = dwRecvTime;
        param.fnCallback = &Recorder::Callback;
        param.pUserData = &rec;
        rec.iHandle = CoreBase_CreateServerLink(&param);
        return rec.iHandle;
    }
};

} // namespace

TEST_F(ServerLinkTest, TcpCallbackSequenceForDataAndPeerClose)
{
    Recorder rec;
    ASSERT_GE(Create(rec, 0), 0);
    const int iPort = CoreBase_GetServerLinkPort(rec.iHandle);
    ASSERT_GT(iPort, 0);
    const int iSock = ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    ASSERT_EQ(send(iSock, "hello", 5, 0), 5);
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.events.size() >= 2; }));
    close(iSock);
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iCloses == 1; }));
    std::lock_guard<std::mutex> lock(rec.waiter.Lock());
    ASSERT_EQ(rec.events.size(), 4u);
    EXPECT_EQ(rec.events[0].dwEvent, 0u);
    EXPECT_EQ(rec.events[0].iIndex, rec.events[1].iIndex);
    EXPECT_EQ(rec.events[1].dwEvent, 1u);
    EXPECT_EQ(rec.events[1].dwStatus, 0u);
    EXPECT_EQ(rec.events[1].strData, "hello");
    EXPECT_EQ(rec.events[1].iPreview, 77); // set by the connect callback
    EXPECT_EQ(rec.events[2].dwEvent, 1u);
    EXPECT_EQ(rec.events[2].dwStatus, 73u);
    EXPECT_EQ(rec.events[3].dwEvent, 2u);
    EXPECT_EQ(rec.events[3].dwStatus, 73u);
    EXPECT_EQ(rec.strPeer, "127.0.0.1");
    EXPECT_EQ(CoreBase_DestroyServerLink(rec.iHandle), 1);
}

TEST_F(ServerLinkTest, LocalCloseIdleTimeOutAndDestroyEndConnections)
{
    Recorder rec;
    ASSERT_GE(Create(rec, 0, 100), 0);
    const int iSock = ConnectLoopback(CoreBase_GetServerLinkPort(rec.iHandle));
    ASSERT_GE(iSock, 0);
    // A silent peer gets event 1 with status 10 every receive time.
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.events.size() >= 3; }));
    int iIndex = 0;
    {
        std::lock_guard<std::mutex> lock(rec.waiter.Lock());
        EXPECT_EQ(rec.events[1].dwStatus, 10u);
        EXPECT_EQ(rec.events[1].dwEvent, 1u);
        iIndex = rec.events[0].iIndex;
    }
    CoreBase_SetPreviewHandle(rec.iHandle, iIndex, 5);
    // Later records carry the new preview handle.
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.events.back().iPreview == 5; }));
    EXPECT_EQ(CoreBase_ExitRecvThread(rec.iHandle, 5000), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_NE(CoreBase_ExitRecvThread(rec.iHandle, iIndex), 0);
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iCloses == 1; }));
    EXPECT_EQ(ReadExactly(iSock, 1, 2000), ""); // the server closed its side
    close(iSock);
    {
        std::lock_guard<std::mutex> lock(rec.waiter.Lock());
        EXPECT_EQ(rec.events.back().dwEvent, 2u);
        EXPECT_EQ(rec.events.back().dwStatus, 10u);
    }

    // Destroy waits for every worker and closes the connections.
    const int iSock2 = ConnectLoopback(CoreBase_GetServerLinkPort(rec.iHandle));
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iConnects == 2; }));
    EXPECT_EQ(CoreBase_DestroyServerLink(rec.iHandle), 1);
    EXPECT_EQ(rec.iCloses, 2);
    close(iSock2);
}

TEST_F(ServerLinkTest, TenThousandSequentialConnectionsReuseIndexes)
{
    Recorder rec;
    ASSERT_GE(Create(rec, 0), 0);
    const int iPort = CoreBase_GetServerLinkPort(rec.iHandle);
    constexpr int kConnections = 10000;
    constexpr int kStep = 250;
    for (int i = 0; i < kConnections; ++i) {
        const int iSock = ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0) << i;
        close(iSock);
        if (i % kStep == kStep - 1) {
            // At most two steps of connections open at once: the link refuses a
            // host's connections beyond its limit (1024), which a slow machine
            // would otherwise reach while the workers lag behind.
            ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iCloses >= i - kStep; }, 20000));
        }
    }
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iCloses == kConnections; }, 60000))
        << rec.iConnects << " connects, " << rec.iCloses << " closes";
    EXPECT_EQ(rec.iConnects, kConnections);
    // A refused connection (callback result 0) frees its index as well.
    rec.iAccept = 0;
    for (int i = 0; i < 3; ++i) {
        close(ConnectLoopback(iPort));
    }
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iConnects == kConnections + 3; }));
    EXPECT_EQ(CoreBase_DestroyServerLink(rec.iHandle), 1);
}

TEST_F(ServerLinkTest, EchoBySendHandleAndUdpSender)
{
    Recorder tcp;
    tcp.bEcho = true;
    ASSERT_GE(Create(tcp, 0), 0);
    const int iSock = ConnectLoopback(CoreBase_GetServerLinkPort(tcp.iHandle));
    ASSERT_EQ(send(iSock, "ping", 4, 0), 4);
    EXPECT_EQ(ReadExactly(iSock, 4), "ping");
    close(iSock);

    Recorder udp;
    udp.bEcho = true;
    ASSERT_GE(Create(udp, 1, 100), 0);
    int iClientPort = 0;
    const int iUdp = ListenLoopback(SOCK_DGRAM, &iClientPort);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(CoreBase_GetServerLinkPort(udp.iHandle)));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(sendto(iUdp, "dgram", 5, 0, reinterpret_cast<sockaddr *>(&to), sizeof(to)), 5);
    ASSERT_TRUE(udp.waiter.WaitFor([&] { return !udp.events.empty(); }));
    {
        // The idle time-out's close event writes the peer again from the link's thread.
        std::lock_guard<std::mutex> lock(udp.waiter.Lock());
        EXPECT_EQ(udp.strPeer, "127.0.0.1");
        EXPECT_EQ(udp.wPeerPort, iClientPort);
    }
    EXPECT_EQ(ReadExactly(iUdp, 5), "dgram");
    close(iUdp);
    EXPECT_EQ(CoreBase_DestroyServerLink(udp.iHandle), 1);
    EXPECT_EQ(CoreBase_DestroyServerLink(tcp.iHandle), 1);

    SERVER_LINK_PARAM bad{};
    bad.byProtocol = 2;
    EXPECT_EQ(CoreBase_CreateServerLink(&bad), -1);
    bad.byProtocol = 0;
    bad.szListenAddr = "not-an-address";
    EXPECT_EQ(CoreBase_CreateServerLink(&bad), -1);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

TEST_F(ServerLinkTest, PerPeerLimitRefusesExtraConnections)
{
    Recorder rec;
    ASSERT_GE(Create(rec, 0), 0);
    CoreBase_SetServerLinkLimits(0, 2);
    const int iPort = CoreBase_GetServerLinkPort(rec.iHandle);
    const int a = ConnectLoopback(iPort);
    const int b = ConnectLoopback(iPort);
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.iConnects == 2; }));
    const int c = ConnectLoopback(iPort);
    EXPECT_EQ(ReadExactly(c, 1, 3000), ""); // closed without a connect event
    EXPECT_EQ(rec.iConnects, 2);
    CoreBase_SetServerLinkLimits(0, 1024);
    close(a);
    close(b);
    close(c);
    EXPECT_EQ(CoreBase_DestroyServerLink(rec.iHandle), 1);
}

TEST_F(ServerLinkTest, ListensOnIPv6Loopback)
{
    Recorder rec;
    rec.bEcho = true;
    SERVER_LINK_PARAM param{};
    param.szListenAddr = "::1";
    param.fnCallback = &Recorder::Callback;
    param.pUserData = &rec;
    rec.iHandle = CoreBase_CreateServerLink(&param);
    if (rec.iHandle < 0) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    const int iSock = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_port = htons(static_cast<uint16_t>(CoreBase_GetServerLinkPort(rec.iHandle)));
    addr.sin6_addr = in6addr_loopback;
    ASSERT_EQ(connect(iSock, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(send(iSock, "six", 3, 0), 3);
    EXPECT_EQ(ReadExactly(iSock, 3), "six");
    // The callback echoes before it records the event: wait for the record.
    ASSERT_TRUE(rec.waiter.WaitFor([&] { return rec.events.size() >= 2; }));
    {
        std::lock_guard<std::mutex> lock(rec.waiter.Lock());
        EXPECT_EQ(rec.strPeer, "::1");
    }
    close(iSock);
    EXPECT_EQ(CoreBase_DestroyServerLink(rec.iHandle), 1);
}

// Client links against loopback echo peers, the link exports, split sends,
// timer proxies and character sets.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "Base/Link/CLinkBase.h"
#include "Base/Link/LinkTypes.h"
#include "zpr/ZprRuntime.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "TestNet.h"

#include <WaitUntil.h>

using namespace nettest;
using namespace Wirekit;
using namespace uqzpr;

namespace {

// The base fixture brackets each test body with one CoreBase_Init and one CoreBase_Fini.
// GoogleTest calls TearDown even after a fatal failure in SetUp, while the test body is then left
// out.
class ClientLinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }
};

// A TCP echo peer on a thread: echoes until its client closes.
struct EchoPeer
{
    // Owned by this object and used by the thread until it ends, so the destructor closes it only
    // after the join.
    int iListen = -1;
    int iPort = 0;
    std::thread thread;
    // The socket is bound before the thread starts, so iPort is valid when the constructor returns
    // and a client may connect at once. The thread captures this, so the object must stay where it
    // was built.
    explicit EchoPeer(int iType)
    {
        iListen = ListenLoopback(iType, &iPort);
        thread = std::thread([this, iType] {
            char buf[65536];
            // A datagram peer answers a single datagram and ends. The receive time-out of 5
            // seconds makes the thread finish even when nothing arrives, so the join in the
            // destructor cannot wait for ever.
            if (iType == SOCK_DGRAM) {
                sockaddr_in from{};
                socklen_t len = sizeof(from);
                timeval tv{5, 0};
                setsockopt(iListen, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
                const ssize_t r = recvfrom(iListen, buf, sizeof(buf), 0, reinterpret_cast<sockaddr *>(&from), &len);
                if (r > 0) {
                    sendto(iListen, buf, static_cast<size_t>(r), 0, reinterpret_cast<sockaddr *>(&from), len);
                }
                return;
            }
            // One connection is served. If accept fails because the destructor has shut the
            // listener down, iConn is -1, recv fails as well and the loop ends at once.
            const int iConn = accept(iListen, nullptr, nullptr);
            for (;;) {
                const ssize_t r = recv(iConn, buf, sizeof(buf), 0);
                if (r <= 0) {
                    break;
                }
                // Without MSG_NOSIGNAL, echoing to a client that has already closed would raise
                // SIGPIPE and end the whole test process.
                send(iConn, buf, static_cast<size_t>(r), MSG_NOSIGNAL);
            }
            close(iConn);
        });
    }
    // The shutdown wakes a thread still blocked in accept. It does not end an accepted connection:
    // there the thread leaves only when the client closes, so a test has to destroy its link
    // before the peer goes out of scope, or the join waits.
    ~EchoPeer()
    {
        shutdown(iListen, SHUT_RDWR);
        thread.join();
        close(iListen);
    }
};

// Fields not set here stay value-initialised, so a test that needs more, such as the group address
// or a connect time-out, sets it on the returned copy.
tagLinkCondEx Cond(uint32_t dwType, int iPort)
{
    tagLinkCondEx cond{};
    cond.szRemoteIP = "127.0.0.1";
    cond.wRemotePort = static_cast<uint16_t>(iPort);
    cond.dwConnectType = dwType;
    cond.dwRecvTimeout = 2000;
    return cond;
}

} // namespace

// Each round builds a fresh peer for one link type and sends one message, which is all the
// datagram peer answers.
TEST_F(ClientLinkTest, TcpAndUdpLinksEchoThroughTheExports)
{
    for (uint32_t dwType : {CONNECT_TCP, CONNECT_UDP}) {
        EchoPeer peer(dwType == CONNECT_TCP ? SOCK_STREAM : SOCK_DGRAM);
        tagLinkCondEx cond = Cond(dwType, peer.iPort);
        void *pLink = CoreBase_CreateLinkEx(&cond, 1, nullptr);
        ASSERT_NE(pLink, nullptr) << dwType;
        EXPECT_GE(CoreBase_GetSockByLink(pLink), 0);
        EXPECT_EQ(CoreBase_SendDataByLink(pLink, "abcdef", 6, 0), 6);
        char buf[16] = {};
        uint32_t dwGot = 0;
        // Six bytes are asked for and six must come. The string is built from dwGot, so a wrong
        // count shows up in the comparison as well.
        EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, 6, &dwGot, 0), 1);
        EXPECT_EQ(std::string(buf, dwGot), "abcdef");
        // This has to come before the end of the round: the stream peer's recv returns 0 only once
        // the link is closed, and its destructor then joins the thread.
        EXPECT_EQ(CoreBase_DestroyLink(pLink), 1);
    }
}

// A plain socket plays the other group member. The link must receive what that socket sends to the
// group, and the socket must receive what the link sends; afterwards a join with a non-group
// address has to fail.
TEST_F(ClientLinkTest, MulticastLinkOnTheLoopbackInterface)
{
    // Group traffic stays on the loopback interface: the link joins there.
    const char *szGroup = "239.255.42.99";
    // The probe socket only supplies a free port number. It is closed so that the peer and the
    // link can both use that number.
    int iPort = 0;
    const int iProbe = ListenLoopback(SOCK_DGRAM, &iPort);
    close(iProbe);
    const int iPeer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Two sockets on one host share the port here, which needs SO_REUSEADDR, and the option has to
    // be set before the bind to have an effect on it.
    int iOn = 1;
    setsockopt(iPeer, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof(iOn));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(iPort));
    ASSERT_EQ(bind(iPeer, reinterpret_cast<sockaddr *>(&any), sizeof(any)), 0);
    ip_mreq req{};
    inet_pton(AF_INET, szGroup, &req.imr_multiaddr);
    inet_pton(AF_INET, "127.0.0.1", &req.imr_interface);
    ASSERT_EQ(setsockopt(iPeer, IPPROTO_IP, IP_ADD_MEMBERSHIP, &req, sizeof(req)), 0);
    // Membership governs only what is received. Outgoing group datagrams need their interface
    // chosen too; otherwise the routing table decides and the ping could leave through another
    // interface than the one the link joined on.
    setsockopt(iPeer, IPPROTO_IP, IP_MULTICAST_IF, &req.imr_interface, sizeof(req.imr_interface));

    tagLinkCondEx cond = Cond(CONNECT_MCAST, iPort);
    cond.szSecondIP = szGroup;
    cond.wSecondPort = static_cast<uint16_t>(iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 1, "127.0.0.1");
    ASSERT_NE(pLink, nullptr) << CoreBase_GetLastError();
    // Family and port are taken over from the bind address; only the address changes to the group.
    sockaddr_in group = any;
    inet_pton(AF_INET, szGroup, &group.sin_addr);
    ASSERT_EQ(sendto(iPeer, "ping", 4, 0, reinterpret_cast<sockaddr *>(&group), sizeof(group)), 4);
    char buf[16] = {};
    uint32_t dwGot = 0;
    // Sixteen bytes are offered and four arrive. With 1 as the last argument this still counts as
    // success, whereas the first test passes 0 and asks for exactly what it expects.
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, sizeof(buf), &dwGot, 1), 1);
    EXPECT_EQ(std::string(buf, dwGot), "ping");
    EXPECT_EQ(CoreBase_SendDataByLink(pLink, "pong", 4, 0), 4);
    std::string strSeen;
    // Multicast loops back to its sender by default, so the first read normally gives the peer's
    // own "ping" and the second gives "pong": strSeen becomes "pingpong" and the loop ends. The
    // third round is a reserve, and no read waits longer than 2000 ms.
    for (int i = 0; i < 3 && strSeen.find("pong") == std::string::npos; ++i) {
        strSeen += ReadExactly(iPeer, 4, 2000); // the peer sees its own datagram too
    }
    EXPECT_NE(strSeen.find("pong"), std::string::npos);
    CoreBase_DestroyLink(pLink);
    close(iPeer);

    tagLinkCondEx bad = cond;
    bad.szSecondIP = "10.0.0.1"; // not a group: the join fails
    EXPECT_EQ(CoreBase_CreateLinkEx(&bad, 1, "127.0.0.1"), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 70u);
}

// One link goes through a short answer, an early return and silence. Then three links are
// requested with conditions that must be refused, each with its own error code.
TEST_F(ClientLinkTest, ReceiveTimeOutAndPeerCloseAreFailures)
{
    EchoPeer peer(SOCK_STREAM);
    tagLinkCondEx cond = Cond(CONNECT_TCP, peer.iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 0, nullptr);
    ASSERT_NE(pLink, nullptr);
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, "abc", 3, 0), 3);
    char buf[16] = {};
    uint32_t dwGot = 0;
    tagRecvParam param{0, 0, 300};
    // Half of what was asked, then silence: a failure with error 10 and the count set.
    EXPECT_EQ(CoreBase_RecvDataByLinkWithTimeout(pLink, buf, 6, &dwGot, &param), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 10u);
    EXPECT_EQ(dwGot, 3u);
    // The failed call above has already consumed "abc", so only the two new bytes are left. With
    // the early return set, 2 of 6 bytes are a success instead of error 10.
    param.dwReturnEarly = 1;
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, "xy", 2, 0), 2);
    EXPECT_EQ(CoreBase_RecvDataByLinkWithTimeout(pLink, buf, 6, &dwGot, &param), 1);
    EXPECT_EQ(dwGot, 2u);
    // Both echoes have been read by now, so this call with a null parameter has nothing to return
    // and must report failure.
    EXPECT_EQ(CoreBase_RecvDataByLinkWithTimeout(pLink, buf, 6, &dwGot, nullptr), 0);
    CoreBase_DestroyLink(pLink);

    tagLinkCondEx bad = Cond(CONNECT_TCP, peer.iPort);
    bad.szRemoteIP = "1234567890123456";
    EXPECT_EQ(CoreBase_CreateLinkEx(&bad, 0, nullptr), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    bad = Cond(5, peer.iPort);
    EXPECT_EQ(CoreBase_CreateLinkEx(&bad, 0, nullptr), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    bad = Cond(CONNECT_TCP, 1); // nobody listens on port 1
    // A refused loopback connection normally fails at once; the limit bounds the wait should no
    // refusal come back.
    bad.dwConnectTimeout = 500;
    EXPECT_EQ(CoreBase_CreateLinkEx(&bad, 0, nullptr), nullptr);
    EXPECT_EQ(CoreBase_GetLastError(), 7u);
}

// A plain listener is used instead of the echo peer, because the test itself must decide when the
// other side reads and when it closes.
TEST_F(ClientLinkTest, PeerCloseAndGracefulCloseKeepsQueuedData)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    tagLinkCondEx cond = Cond(CONNECT_TCP, iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 0, nullptr);
    ASSERT_NE(pLink, nullptr);
    const int iPeer = accept(iListen, nullptr, nullptr);
    // Nobody reads while this is sent, so the bytes sit in buffers when the link is destroyed. A
    // close that reset the connection would discard them, and the read below would come up short
    // of 200000.
    std::string big(200000, 'q');
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, big.data(), static_cast<uint32_t>(big.size()), 0),
              static_cast<int>(big.size()));
    CoreBase_DestroyLink(pLink); // closes while data may still be queued
    EXPECT_EQ(ReadExactly(iPeer, big.size()).size(), big.size());
    close(iPeer);

    pLink = CoreBase_CreateLinkEx(&cond, 0, nullptr);
    const int iPeer2 = accept(iListen, nullptr, nullptr);
    close(iPeer2);
    char buf[8];
    uint32_t dwGot = 0;
    // The peer closed without sending a byte. Even with the early return set this is a failure,
    // and error 73 tells it apart from the time-out, which is error 10.
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, buf, sizeof(buf), &dwGot, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 73u);
    CoreBase_DestroyLink(pLink);
    close(iListen);
}

namespace {

// Fills the descriptor table below kFloor, so that every socket the test opens
// gets a number past 1024, where a select descriptor set can no longer hold it
// (the program raises its own limit for thousands of terminal links).
class HighDescriptorTest : public ClientLinkTest
{
protected:
    // With every number below 1100 taken, the next descriptor opened is at least 1100, well past
    // the 1024 that a select set holds on Linux.
    static constexpr rlim_t kFloor = 1100;

    // The descriptor table is filled before the base SetUp, so descriptors that CoreBase_Init
    // opens get high numbers too. The 64 above the floor are what remains for the library and the
    // test.
    void SetUp() override
    {
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &m_saved), 0);
        const rlim_t need = kFloor + 64;
        if (m_saved.rlim_max != RLIM_INFINITY && m_saved.rlim_max < need) {
            GTEST_SKIP() << "the hard descriptor limit " << m_saved.rlim_max << " is below " << need;
        }
        // Only the soft limit changes. The hard limit is passed back as it was, because an
        // unprivileged process that lowers it cannot raise it again.
        if (m_saved.rlim_cur != RLIM_INFINITY && m_saved.rlim_cur < need) {
            rlimit raised{need, m_saved.rlim_max};
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
            m_bRaised = true;
        }
        const int iNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(iNull, 0);
        m_fillers.push_back(iNull);
        // Duplicating with a minimum of 0 returns the lowest free number, so gaps are filled as
        // well. If 0 to 4 were in use, iNull is 5 and the copies run from 6 to 1099; the copy
        // numbered 1100 proves that the range is full and is closed to leave that number free.
        for (;;) {
            const int iFd = fcntl(iNull, F_DUPFD_CLOEXEC, 0);
            ASSERT_GE(iFd, 0);
            if (static_cast<rlim_t>(iFd) >= kFloor) {
                close(iFd);
                break;
            }
            m_fillers.push_back(iFd);
        }
        ClientLinkTest::SetUp();
        m_bStarted = true;
    }

    // This also runs after a skipped or failed SetUp, so each step undoes only what was really
    // done: Fini if Init ran, the fillers that were opened, and the limit if it was raised.
    void TearDown() override
    {
        if (m_bStarted) {
            ClientLinkTest::TearDown();
        }
        for (int iFd : m_fillers) {
            close(iFd);
        }
        if (m_bRaised) {
            setrlimit(RLIMIT_NOFILE, &m_saved);
        }
    }

    // A connected loopback TCP pair; both ends numbered past 1024.
    static void Pair(int *pA, int *pB)
    {
        // One thread can do both ends: the kernel completes the connection through the listen
        // backlog before accept is called. Closing the listener afterwards does not touch the
        // accepted connection.
        int iPort = 0;
        const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
        *pA = ConnectLoopback(iPort);
        *pB = accept(iListen, nullptr, nullptr);
        close(iListen);
    }

private:
    rlimit m_saved{};
    bool m_bRaised = false;
    bool m_bStarted = false;
    std::vector<int> m_fillers;
};

} // namespace

TEST_F(HighDescriptorTest, LinkSendsAndReceivesPastDescriptor1024)
{
    EchoPeer peer(SOCK_STREAM);
    tagLinkCondEx cond = Cond(CONNECT_TCP, peer.iPort);
    void *pLink = CoreBase_CreateLinkEx(&cond, 0, nullptr);
    ASSERT_NE(pLink, nullptr);
    EXPECT_GE(CoreBase_GetSockByLink(pLink), 1024);
    // The pattern repeats every 251 bytes, which does not divide the usual power-of-two block
    // sizes, so a lost, doubled or swapped block changes the content. For example, byte 36 is 252
    // % 251 = 1.
    std::string sent(256 * 1024, '\0');
    for (size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<char>(i * 7 % 251);
    }
    // The echo is not read until this call has returned, so the 256 KB must fit into the socket
    // buffers along the round trip.
    ASSERT_EQ(CoreBase_SendDataByLink(pLink, sent.data(), static_cast<uint32_t>(sent.size()), 0),
              static_cast<int>(sent.size()));
    std::string got(sent.size(), '\0');
    uint32_t dwGot = 0;
    EXPECT_EQ(CoreBase_RecvDataByLink(pLink, &got[0], static_cast<uint32_t>(got.size()), &dwGot, 0), 1);
    EXPECT_EQ(dwGot, sent.size());
    // A plain truth check keeps a failure from printing two strings of 256 KB.
    EXPECT_TRUE(got == sent);
    // Silence ends in the time-out, not in a wait on the wrong descriptor.
    tagRecvParam param{0, 0, 200};
    EXPECT_EQ(CoreBase_RecvDataByLinkWithTimeout(pLink, &got[0], 4, &dwGot, &param), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 10u);
    EXPECT_EQ(CoreBase_DestroyLink(pLink), 1);
}

TEST_F(HighDescriptorTest, SendTimeOutPartialSendAndPeerClosePastDescriptor1024)
{
    int iA = -1;
    int iB = -1;
    Pair(&iA, &iB);
    // With lower numbers the test would pass without exercising anything, so it stops here.
    ASSERT_GE(iA, 1024);
    ASSERT_GE(iB, 1024);
    // The peer does not read: what went out is returned when the time runs out.
    ZPR_SetBuffSize(iA, 16384, 0);
    // Far more than the two socket buffers hold, so the send cannot complete and has to return a
    // count between 0 and 8388608.
    const std::string big(8 * 1024 * 1024, 'b');
    const auto start = std::chrono::steady_clock::now();
    const int iSent = ZPR_SendWithTimeout(iA, big.data(), static_cast<int>(big.size()), 300);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GT(iSent, 0);
    EXPECT_LT(iSent, static_cast<int>(big.size()));
    // The lower bound leaves 50 ms of tolerance below the requested 300 ms. The upper one is
    // generous, as it only has to tell a slow machine from a hang.
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging
    // The receive loop takes exactly what was sent, then times out on the silence.
    std::string got(static_cast<size_t>(iSent), '\0');
    uint32_t dwGot = 0;
    // This call returns a status in which 0 is success, unlike the link exports, where 1 is.
    EXPECT_EQ(CLinkBase::DoRealRecvEx(iB, &got[0], static_cast<uint32_t>(iSent), &dwGot, 5000, 0, nullptr, nullptr, 1),
              0);
    EXPECT_EQ(dwGot, static_cast<uint32_t>(iSent));
    EXPECT_TRUE(got == big.substr(0, static_cast<size_t>(iSent)));
    char buf[4];
    EXPECT_EQ(CLinkBase::DoRealRecvEx(iB, buf, sizeof(buf), &dwGot, 100, 0, nullptr, nullptr, 1), LINK_STATUS_TIMEOUT);
    // Everything sent has been read by now, so the close shows up on the other end as the end of
    // the stream, not as further data.
    close(iA);
    EXPECT_EQ(CLinkBase::DoRealRecvEx(iB, buf, sizeof(buf), &dwGot, 2000, 0, nullptr, nullptr, 1),
              LINK_STATUS_PEER_CLOSED);
    close(iB);
}

namespace {

// The link delivers on its receiving side while the test waits on its own thread. Changes to data
// therefore go through waiter.Update, and the test reads it through WaitFor or with the waiter's
// lock held.
struct AsyncSink
{
    Waiter waiter;
    std::string data;
    uint32_t dwLastStatus = 0xFFFF;
    static int Callback(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus)
    {
        auto *p = static_cast<AsyncSink *>(pUser);
        p->waiter.Update([&] {
            // A call may carry a status without data; then only dwLastStatus changes.
            if (pData != nullptr) {
                p->data.append(pData, dwLen);
            }
            p->dwLastStatus = dwStatus;
        });
        return 1;
    }
};

} // namespace

// The order of the locals matters: the sink must outlive the link that calls into it, and the peer
// can be joined only after the link is closed. DestroyLink at the end comes before both go out of
// scope.
TEST_F(ClientLinkTest, AsynchronousReceiveAndQueuedSends)
{
    EchoPeer peer(SOCK_STREAM);
    tagLinkCondEx cond = Cond(CONNECT_TCP, peer.iPort);
    auto *pLink = static_cast<CLinkBase *>(CoreBase_CreateLinkEx(&cond, 0, nullptr));
    ASSERT_NE(pLink, nullptr);
    AsyncSink sink;
    // The callback is set and the receive thread set going before the first send, so the echoes
    // are drained while the test is still sending.
    ASSERT_EQ(pLink->StartRecv(&AsyncSink::Callback, &sink, 4096), 1);
    ASSERT_EQ(pLink->ResumeRecvThread(), 1);
    // Sends come from a temporary buffer that is gone before the send completes.
    std::string expected;
    // Fifty pieces of 3000 bytes make 150000. Neighbouring pieces carry different letters, so two
    // swapped pieces would show in the comparison.
    for (int i = 0; i < 50; ++i) {
        std::string piece(3000, static_cast<char>('a' + i % 26));
        expected += piece;
        ASSERT_EQ(CoreBase_SendDataByLink(pLink, piece.data(), static_cast<uint32_t>(piece.size()), 0), 3000);
    }
    // Waiting for at least the expected size lets surplus bytes end the wait too; the comparison
    // below then reports them.
    ASSERT_TRUE(sink.waiter.WaitFor([&] { return sink.data.size() >= expected.size(); }));
    {
        std::lock_guard<std::mutex> lock(sink.waiter.Lock());
        EXPECT_EQ(sink.data, expected); // in order, none lost
    }
    EXPECT_EQ(CoreBase_DestroyLink(pLink), 1);
}

// This runs on plain sockets and without CoreBase_Init. The result is the number of bytes sent, or
// -1 for a bad socket, a null buffer or a length of 0.
TEST(SplitSend, PiecesAndTimeOut)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    const int iSock = ConnectLoopback(iPort);
    const int iPeer = accept(iListen, nullptr, nullptr);
    std::string data(3000, 'z');
    EXPECT_EQ(CoreBase_SplittingSend(iSock, data.data(), 3000), 3000);
    EXPECT_EQ(ReadExactly(iPeer, 3000).size(), 3000u);
    // A time-out of 0 reports 0 bytes sent, not an error, even though the socket has room. The
    // next call shows that the socket is still usable.
    EXPECT_EQ(CoreBase_SplittingSendWithTimeout(iSock, data.data(), 3000, 0), 0);
    EXPECT_EQ(CoreBase_SplittingSendWithTimeout(iSock, data.data(), 3000, 1000), 3000);
    EXPECT_EQ(CoreBase_SplittingSend(-1, data.data(), 3), -1);
    EXPECT_EQ(CoreBase_SplittingSend(iSock, nullptr, 3), -1);
    EXPECT_EQ(CoreBase_SplittingSend(iSock, data.data(), 0), -1);
    close(iSock);
    close(iPeer);
    close(iListen);
}

namespace {

// Atomic because the timer proxy changes it on another thread while the test polls it.
std::atomic<int> g_iTicks{0};
void Tick(void *)
{
    ++g_iTicks;
}
uint32_t FastPeriod()
{
    return 50;
}

} // namespace

TEST_F(ClientLinkTest, TimerProxyFiresAndChecksRegistrations)
{
    TIMER_PROXY_PARAM param{4, 200, &FastPeriod, 2};
    const int iHandle = CoreBase_CreateTimerProxy(&param);
    ASSERT_GE(iHandle, 0);
    // The 1 is the slot, the same number the unregister call takes. The tick count is cleared
    // before registering, since ticks may come at any time afterwards.
    TIMER_PROXY_REGISTER reg{1, nullptr, &Tick};
    g_iTicks = 0;
    ASSERT_EQ(CoreBase_RigisterTimerProxy(iHandle, &reg), 1);
    EXPECT_EQ(CoreBase_RigisterTimerProxy(iHandle, &reg), 0); // slot taken
    // First wait is the 1000 ms floor, then 50 ms periods.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(vlmtest::kHangBoundMs);
    // Five ticks take about 1000 + 4 * 50 = 1200 ms; the bound matters only when the timer fails.
    while (g_iTicks < 5 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(g_iTicks.load(), 5);
    EXPECT_EQ(CoreBase_UnRigisterTimerProxy(iHandle, 1), 1);
    EXPECT_EQ(CoreBase_UnRigisterTimerProxy(iHandle, 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    // Slot 2 is still free, so the missing callback is the only reason left for a refusal.
    TIMER_PROXY_REGISTER noCallback{2, nullptr, nullptr};
    EXPECT_EQ(CoreBase_RigisterTimerProxy(iHandle, &noCallback), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_RigisterTimerProxy(-1, &reg), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_DestroryTimerProxy(iHandle), 1);
}

namespace {

std::atomic<int> g_iRunning{0};
std::atomic<int> g_iOverlaps{0};
std::atomic<int> g_iSlowRuns{0};
// Entering raises g_iRunning, so a second call during the sleep would see 2 and count an overlap.
// g_iSlowRuns goes up last and thus counts finished runs only.
void SlowTick(void *)
{
    if (++g_iRunning > 1) {
        ++g_iOverlaps;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(160)); // about three periods
    --g_iRunning;
    ++g_iSlowRuns;
}

} // namespace

TEST_F(ClientLinkTest, TimerProxySkipsASlotStillRunning)
{
    TIMER_PROXY_PARAM param{1, 1000, &FastPeriod, 4};
    const int iHandle = CoreBase_CreateTimerProxy(&param);
    ASSERT_GE(iHandle, 0);
    TIMER_PROXY_REGISTER reg{0, nullptr, &SlowTick};
    ASSERT_EQ(CoreBase_RigisterTimerProxy(iHandle, &reg), 1);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(vlmtest::kHangBoundMs);
    while (g_iSlowRuns < 4 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(g_iSlowRuns.load(), 4);
    EXPECT_EQ(g_iOverlaps.load(), 0); // never called again before it returned
    EXPECT_EQ(CoreBase_UnRigisterTimerProxy(iHandle, 0), 1);
    EXPECT_EQ(CoreBase_DestroryTimerProxy(iHandle), 1);
}

TEST(CharConvert, TableOfCharacterSets)
{
    struct Case
    {
        const char *szSrc;
        int iSrcType;
        int iDstType;
        const char *szExpected;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", 6, 1, "\xD6\xD0\xCE\xC4"}, // "中文" UTF-8 -> GB18030
        {"\xD6\xD0\xCE\xC4", 1, 6, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"\xE4\xB8\xAD", 6, 3, "\xA4\xA4"}, // BIG5
        {"\xE3\x81\x82", 6, 4, "\x82\xA0"}, // "あ" SHIFT_JIS
        {"\xED\x95\x9C", 6, 5, "\xC7\xD1"}, // "한" EUC-KR
        {"\xC3\xA9", 6, 7, "\xE9"},         // "é" ISO-8859-1
        {"\xE9", 7, 6, "\xC3\xA9"},
        {"\xE2\x82\xAC", 6, 21, "\xA4"}, // "€" ISO-8859-15
    };
    for (const Case &c : cases) {
        // The buffer is zeroed and the call is told one byte less than its size, so the result is
        // a terminated string for the comparison whether or not the conversion writes a
        // terminator.
        char out[32] = {};
        EXPECT_EQ(CoreBase_CharEncodeConvert(c.szSrc, static_cast<int>(std::strlen(c.szSrc)), c.iSrcType, out,
                                             sizeof(out) - 1, c.iDstType),
                  1)
            << c.iSrcType << "->" << c.iDstType;
        EXPECT_STREQ(out, c.szExpected) << c.iSrcType << "->" << c.iDstType;
    }
    // A length of 0 succeeds before the types are looked at: target 99 causes no error, and the
    // mark in the first byte stays.
    char out[4] = {'x', 0, 0, 0};
    EXPECT_EQ(CoreBase_CharEncodeConvert("a", 0, 0, out, 4, 99), 1); // nothing to do
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(CoreBase_CharEncodeConvert("a", 1, 0, out, 4, 6), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 11u);
    EXPECT_EQ(CoreBase_CharEncodeConvert("a", 1, 6, out, 4, 22), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 11u);
    // The two characters need four bytes in the target set, as the first row of the table shows,
    // and only two are offered.
    EXPECT_EQ(CoreBase_CharEncodeConvert("\xE4\xB8\xAD\xE6\x96\x87", 6, 6, out, 2, 1), 0); // too small
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    EXPECT_EQ(CoreBase_CharEncodeConvert("\xFF\xFE", 2, 6, out, 4, 1), 0); // invalid UTF-8
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    // In the table 7 stands for part 1 of ISO-8859 and 21 for part 15, so the number is the part
    // plus 6, and 18 would be part 12.
    EXPECT_EQ(CoreBase_CharEncodeConvert("a", 1, 18, out, 4, 6), 0); // ISO-8859-12 does not exist
    EXPECT_EQ(CoreBase_GetLastError(), 41u);

    // The two arguments are in different encodings, so equal text has different bytes and must
    // still compare as 0.
    EXPECT_EQ(CoreBase_StrCmp_UTF8_GB2312("\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"), 0);
    EXPECT_EQ(CoreBase_StrCmp_UTF8_GB2312("", ""), 0);
    EXPECT_EQ(CoreBase_StrCmp_UTF8_GB2312("a", ""), 1);
    EXPECT_EQ(CoreBase_StrCmp_UTF8_GB2312(nullptr, "a"), -1);
}

// The lengths passed include the terminating null, which does not appear in the result: "a\r\nb"
// is passed as 5 and gives 2. The strings are therefore built from the returned count.
TEST(EncodeXml, DropsOnlyLineBreaks)
{
    char out[16] = {};
    EXPECT_EQ(CoreBase_EncodeXMLData("a\r\nb", 5, out), 2);
    EXPECT_EQ(std::string(out, 2), "ab");
    // A bare LF keeps the character before it.
    EXPECT_EQ(CoreBase_EncodeXMLData("ab\ncd", 6, out), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(CoreBase_EncodeXMLData("a\rb", 4, out), 2);
    EXPECT_EQ(std::string(out, 2), "ab");
    // The plus sign becomes a three-character escape, so three characters of text turn into five.
    EXPECT_EQ(CoreBase_EncodeXMLDataEx("a+b", 4, out), 5);
    EXPECT_EQ(std::string(out, 5), "a%2Bb");
}

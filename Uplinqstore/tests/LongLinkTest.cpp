// Long links: blocks delivered by the receive thread with freeze and resume,
// and by the asynchronous receive.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Link/CLongLinkPrivate.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "TestNet.h"

using namespace nettest;
using namespace Wirekit;

namespace {

// The link objects are locals of the test bodies, so they are destroyed before TearDown expects
// CoreBase_Fini to succeed.
class LongLinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CoreBase_Init(), 1); }
    void TearDown() override { EXPECT_EQ(CoreBase_Fini(), 1); }
};

// Collects what the link delivers. The callback changes the fields only inside waiter.Update, and
// the tests read them only in WaitFor conditions, because the two sides run on different threads.
struct Blocks
{
    Waiter waiter;
    std::string data;
    int iTimeOuts = 0;
    uint32_t dwLastStatus = 0;
    // Static because the link takes a plain function. The object comes back through pUser, the
    // second argument of StartRecvThread.
    static int Callback(void *pUser, const char *pData, uint32_t dwLen, uint32_t dwStatus)
    {
        auto *p = static_cast<Blocks *>(pUser);
        p->waiter.Update([&] {
            if (dwStatus == 0 && pData != nullptr) {
                p->data.append(pData, dwLen);
            }
            p->iTimeOuts += dwStatus == 10 ? 1 : 0;
            p->dwLastStatus = dwStatus;
        });
        return dwStatus == 0 ? 1 : 0; // 0 goes on after a time-out and ends on a failure
    }
};

} // namespace

TEST_F(LongLinkTest, ReceiveThreadDeliversBlocksWithFreezeAndResume)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    CLongLinkPrivate longLink;
    tagLinkCondSimpleEx cond{};
    cond.szRemoteIP = "127.0.0.1";
    cond.wRemotePort = static_cast<uint16_t>(iPort);
    // A short time-out makes status 10 turn up repeatedly on an idle link, which the time-out
    // check further down depends on.
    cond.dwRecvTimeout = 100;
    ASSERT_EQ(longLink.CreateLinkEx(0x1234, 0, &cond), 1);
    // Accepting after the connect works because the system completes TCP connections from the
    // listen queue.
    const int iPeer = accept(iListen, nullptr, nullptr);
    Blocks blocks;
    ASSERT_EQ(longLink.StartRecvThread(&Blocks::Callback, &blocks, 0), 1);
    send(iPeer, "one", 3, 0);
    ASSERT_EQ(longLink.ResumeRecvThread(), 1); // the thread starts parked
    ASSERT_TRUE(blocks.waiter.WaitFor([&] { return blocks.data == "one"; }));

    ASSERT_EQ(longLink.SuspendRecvThread(), 1); // returns once the thread is parked
    send(iPeer, "two", 3, 0);
    // "one" is 3 characters, so a single byte of "two" getting through would make the size exceed
    // 3. The wait has to run out for the freeze to count as proven.
    EXPECT_FALSE(blocks.waiter.WaitFor([&] { return blocks.data.size() > 3; }, 300));
    ASSERT_EQ(longLink.ResumeRecvThread(), 1);
    // The bytes sent during the freeze stay in the socket and arrive after the resume, neither
    // lost nor doubled.
    ASSERT_TRUE(blocks.waiter.WaitFor([&] { return blocks.data == "onetwo"; }));
    // Time-outs (status 10) keep the thread going even though the callback returns 0.
    ASSERT_TRUE(blocks.waiter.WaitFor([&] { return blocks.iTimeOuts >= 2; }));
    const __DATA_BUF buf{"out", 0, 3};
    // The return value is the number of bytes sent. The peer reads the same three bytes, so
    // nothing is put in front of them.
    EXPECT_EQ(longLink.SendNakeData(&buf, 0), 3);
    EXPECT_EQ(ReadExactly(iPeer, 3), "out");
    close(iPeer); // status 73: the callback's 0 ends the thread
    ASSERT_TRUE(blocks.waiter.WaitFor([&] { return blocks.dwLastStatus == 73; }));
    // Stop still succeeds although the thread has already ended by itself, and it leaves no link
    // behind.
    EXPECT_EQ(longLink.Stop(), 1);
    EXPECT_EQ(longLink.HasCreateLink(), 0);
    close(iListen);
}

TEST_F(LongLinkTest, AsynchronousDelivery)
{
    int iPort = 0;
    const int iListen = ListenLoopback(SOCK_STREAM, &iPort);
    CLongLinkPrivate longLink;
    tagLinkCondEx cond{};
    cond.szRemoteIP = "127.0.0.1";
    cond.wRemotePort = static_cast<uint16_t>(iPort);
    ASSERT_EQ(longLink.CreateGeneralLink(&cond, 0), 1);
    // Makes sure that the asynchronous path is really the one under test. The callback and the
    // start and resume calls are the same as for the receive thread.
    ASSERT_EQ(longLink.GetProtocolObject()->IsAsync(), 1);
    const int iPeer = accept(iListen, nullptr, nullptr);
    Blocks blocks;
    ASSERT_EQ(longLink.StartRecvThread(&Blocks::Callback, &blocks, 0), 1);
    ASSERT_EQ(longLink.ResumeRecvThread(), 1);
    send(iPeer, "async", 5, 0);
    ASSERT_TRUE(blocks.waiter.WaitFor([&] { return blocks.data == "async"; }));
    close(iPeer);
    EXPECT_EQ(longLink.Stop(), 1);
    close(iListen);
}

// A null condition gives error 17, and a link type for which no object is made gives 41. After
// both failures the protocol holds no link, so DestroyLink has nothing to destroy and returns 0.
TEST_F(LongLinkTest, ProtocolObjectCreationErrors)
{
    CBaseProtocol protocol;
    EXPECT_EQ(protocol.CreateLink(1, 0, nullptr), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    tagLinkCondSimple simple{};
    simple.szRemoteIP = "127.0.0.1";
    simple.wRemotePort = 9;
    simple.dwLinkType = 13; // creates nothing
    EXPECT_EQ(protocol.CreateLink(1, 0, &simple), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    EXPECT_EQ(protocol.HasCreateLink(), 0);
    EXPECT_EQ(protocol.DestroyLink(), 0);
}

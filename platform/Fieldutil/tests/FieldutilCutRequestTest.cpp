// Requests whose peer goes away before they end: whenever the cut comes, the
// server notices it, lets go of the body receiver once and reports the
// connection's close once. Raw sockets on 127.0.0.1.
#include "CTestServer.h"
#include "RawSocket.h"

#include <Fieldutil/Fieldutil.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

using namespace FieldutilTest;
using namespace std::chrono_literals;

namespace {

const auto kCutWait = 10s;

// Takes every body with a receiver. The headers event of /held and the
// request callback of /wait (which runs on a callback worker) each wait until
// the test lets them go, so that the peer's cut lands exactly there.
struct SCutServer
{
    std::mutex mutex;
    std::condition_variable changed;
    bool bHeld = false;
    bool bWaiting = false;
    bool bLetGo = false;
    size_t nReceived = 0;
    int nReleases = 0;
    int nRequests = 0;
    int nCloses = 0;

    static int OnBody(void *pUser, const char *pData, size_t nSize)
    {
        auto *pSelf = static_cast<SCutServer *>(pUser);
        std::lock_guard<std::mutex> lock(pSelf->mutex);
        if (pData)
            pSelf->nReceived += nSize;
        else
            ++pSelf->nReleases;
        pSelf->changed.notify_all();
        return 1;
    }

    static void OnData(NET_HTTPSERVER_CONNECTION hConnection, NET_HTTPSERVER_DATA *pData, void *pUser)
    {
        auto *pSelf = static_cast<SCutServer *>(pUser);
        std::unique_lock<std::mutex> lock(pSelf->mutex);
        if (pData->dwEvent >= NET_HTTPSERVER_EVENT_CLOSE) {
            ++pSelf->nCloses;
            pSelf->changed.notify_all();
            return;
        }
        NET_HTTPSERVER_REQUEST_INFO info{};
        NET_HTTPSERVER_GetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_REQUEST_INFO, nullptr, 0, &info,
                                  sizeof(info));
        const std::string strPath = info.szUrl;
        if (pData->dwEvent == NET_HTTPSERVER_EVENT_HEADERS) {
            const NET_HTTPSERVER_BODY_RECEIVER receiver{&SCutServer::OnBody, pSelf};
            NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_BODY_RECEIVER, nullptr, 0,
                                      &receiver, sizeof(receiver));
            if (strPath == "/held")
                pSelf->Hold(lock, pSelf->bHeld);
            return;
        }
        ++pSelf->nRequests;
        if (strPath == "/wait")
            pSelf->Hold(lock, pSelf->bWaiting);
        lock.unlock();
        const int32_t lStatus = 200;
        NET_HTTPSERVER_SetParamV2(hConnection, pData->dwRequestNo, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0, &lStatus,
                                  sizeof(lStatus));
        NET_HTTPSERVER_ReplyV2(hConnection, pData->dwRequestNo, 0);
    }

    void Hold(std::unique_lock<std::mutex> &lock, bool &bFlag)
    {
        bFlag = true;
        changed.notify_all();
        changed.wait_for(lock, kCutWait, [&] { return bLetGo; });
    }

    template<typename Predicate>
    bool WaitFor(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kCutWait, predicate);
    }

    void LetGo()
    {
        std::lock_guard<std::mutex> lock(mutex);
        bLetGo = true;
        changed.notify_all();
    }
};

} // namespace

TEST(ServerCut, APeerThatGoesAwayMidRequestIsNoticedWheneverItGoes)
{
    enum EMoment
    {
        WithTheLastBytes,      // the close waits behind body bytes the server has not read yet
        AfterTheBytesWereRead, // the server has read all that came and waits for more
        WhileTheCallbackWaits  // the request is complete, its callback waits on a worker
    };
    struct SCase
    {
        const char *pName;
        EMoment eMoment;
        const char *pPath;
        size_t nBody;     // bytes sent of the body
        size_t nDeclared; // its Content-Length
        int nRequests;    // request callbacks expected
    };
    const SCase cases[] = {
        {"with the last bytes", WithTheLastBytes, "/held", 1000, 100000, 0},
        {"with the last bytes, several reads", WithTheLastBytes, "/held", 70000, 100000, 0},
        {"after the bytes were read", AfterTheBytesWereRead, "/take", 1000, 100000, 0},
        {"while the callback waits", WhileTheCallbackWaits, "/wait", 1000, 1000, 1},
    };
    ASSERT_TRUE(NET_UTILS_Init());
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.pName);
        SCutServer server;
        const int32_t lHandle = CTestServer::ListenOnLoopback(&SCutServer::OnData, &server);
        ASSERT_GE(lHandle, 0);

        CRawSocket socket;
        ASSERT_TRUE(socket.Connect(NET_HTTPSERVER_GetListenPort(lHandle)));
        const std::string strHead = std::string("POST ") + c.pPath +
            " HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(c.nDeclared) + "\r\n\r\n";
        const std::string strBody(c.nBody, 'b');
        switch (c.eMoment) {
        case WithTheLastBytes:
            ASSERT_TRUE(socket.Send(strHead));
            ASSERT_TRUE(server.WaitFor([&] { return server.bHeld; }));
            ASSERT_TRUE(socket.Send(strBody));
            socket.Close();
            server.LetGo();
            break;
        case AfterTheBytesWereRead:
            ASSERT_TRUE(socket.Send(strHead + strBody));
            ASSERT_TRUE(server.WaitFor([&] { return server.nReceived == c.nBody; }));
            socket.Close();
            break;
        case WhileTheCallbackWaits:
            ASSERT_TRUE(socket.Send(strHead + strBody));
            ASSERT_TRUE(server.WaitFor([&] { return server.bWaiting; }));
            socket.Close();
            server.LetGo();
            break;
        }
        EXPECT_TRUE(server.WaitFor([&] { return server.nCloses == 1 && server.nReleases == 1; }))
            << "closes " << server.nCloses << ", releases " << server.nReleases;
        EXPECT_TRUE(NET_HTTPSERVER_DestroyListen(lHandle));
        std::lock_guard<std::mutex> lock(server.mutex);
        EXPECT_EQ(server.nReceived, c.nBody);
        EXPECT_EQ(server.nRequests, c.nRequests);
        EXPECT_EQ(server.nReleases, 1);
        EXPECT_EQ(server.nCloses, 1);
    }
    NET_UTILS_Fini();
}

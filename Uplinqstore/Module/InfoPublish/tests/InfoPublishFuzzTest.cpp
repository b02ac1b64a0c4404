// The server's receive handler fed directly. Bounded fuzzing of the message
// parser: random and mutated terminal streams in random pieces, each round on
// a socket pair whose terminal end is closed for sending (answers go out, the
// sender reads the end of the link); the parser must neither crash nor keep
// slots (every round needs a free one). And a terminal that reads none of the
// server's answers.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Module/InfoPublish/CInfoPublishSession.h"
#include "Module/InfoPublish/tests/PublishHost.h"
#include "Module/InfoPublish/tests/TerminalPeer.h"

using namespace uipstest;

namespace {

std::vector<std::string> Seeds()
{
    std::string publish(96, '\0');
    PutWordAt(publish, 12, 717401);
    PutWordAt(publish, 32, 1);
    std::string shot(56, '\0');
    PutWordAt(shot, 12, 717404);
    PutWordAt(shot, 36, 64);
    return {
        publish + Words({8, 1, 16, 5, 20, 99, 0, 1, 0, 0, 0, 0, 0, 0, 8, 7}),
        publish + Words({8, 5}) + Words({20}),
        publish + Words({0xFFFFFFFF, 5, 4, 5, 7, 5}),
        shot + std::string(64, 'p') + Words({1}),
        shot + std::string(10, 'p'),
        Words({0, 0, 0, 717405}),
        Words({0, 0, 0, 12345}) + std::string(40, 'z'),
    };
}

TEST(InfoPublishFuzzTest, RandomAndMutatedStreamsAreHandledSafely)
{
    ASSERT_EQ(CoreBase_Init(), 1);
    std::vector<NET_UIPS_FILE_ENTRY> entries = DocumentAndMaterial("/nonexistent/uips-material", 100);
    {
        Uplinqstore::CInfoPublishSession session;
        ASSERT_EQ(session.Start(LoopbackParam(&OfferEntries, &entries)), 1);
        session.SetSlotGrace(0);
        std::mt19937 rng(20261213);
        const std::vector<std::string> seeds = Seeds();
        for (int iRound = 0; iRound < 3000; ++iRound) {
            std::string stream;
            if (iRound % 4 == 0) {
                stream.resize(rng() % 300);
                for (char &c : stream) {
                    c = char(rng());
                }
            } else {
                stream = seeds[rng() % seeds.size()];
                for (int m = rng() % 6; m > 0; --m) {
                    stream[rng() % stream.size()] = char(rng());
                }
            }
            int pair[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
            shutdown(pair[1], SHUT_WR);
            SERVER_LINK_DATA data{};
            data.dwEvent = SERVER_LINK_EVENT_CONNECT;
            data.iIndex = iRound % 4096;
            data.iPreviewHandle = -1;
            data.iSocket = pair[0];
            ASSERT_EQ(session.ProcessRecvData(&data), 1);
            const int iSlot = data.iPreviewHandle;
            ASSERT_GE(iSlot, 0);
            data.dwEvent = SERVER_LINK_EVENT_DATA;
            for (size_t n = 0; n < stream.size();) {
                const size_t nPiece = std::min<size_t>(1 + rng() % 40, stream.size() - n);
                data.pData = stream.data() + n;
                data.dwLength = static_cast<uint32_t>(nPiece);
                data.dwStatus = 0;
                session.ProcessRecvData(&data);
                n += nPiece;
            }
            data.dwEvent = SERVER_LINK_EVENT_CLOSED;
            data.iPreviewHandle = -1;
            data.dwLength = 0;
            data.dwStatus = 73;
            session.ProcessRecvData(&data);
            uint32_t dwValue = 0;
            EXPECT_EQ(session.GetUploadState(iSlot, &dwValue), 1);
            close(pair[0]);
            close(pair[1]);
        }
    }
    EXPECT_EQ(CoreBase_Fini(), 1);
}

int KeepShot(int, uint32_t dwType, void *, uint32_t, void *, uint32_t, void *pUser)
{
    if (dwType == NET_UIPS_CB_SCREENSHOT) {
        ++*static_cast<int *>(pUser);
    }
    return 1;
}

// After its picture, a terminal sends notices but reads no answer: once an
// acknowledgement finds no room within the send time-out (5 s), the link is
// closed and the notices still pending are dropped, instead of each holding
// the connection's receive thread for another time-out.
TEST(InfoPublishFeedTest, TerminalThatReadsNoAnswersLosesItsLink)
{
    ASSERT_EQ(CoreBase_Init(), 1);
    int nShots = 0;
    {
        Uplinqstore::CInfoPublishSession session;
        ASSERT_EQ(session.Start(LoopbackParam(&KeepShot, &nShots)), 1);
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        // Room for a few answers only.
        const int iSmall = 1;
        ASSERT_EQ(setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &iSmall, sizeof(iSmall)), 0);
        SERVER_LINK_DATA data{};
        data.dwEvent = SERVER_LINK_EVENT_CONNECT;
        data.iPreviewHandle = -1;
        data.iSocket = pair[0];
        ASSERT_EQ(session.ProcessRecvData(&data), 1);
        std::string stream(56, '\0');
        PutWordAt(stream, 12, 717404);
        PutWordAt(stream, 36, 3);
        stream += "abc";
        const int kNotices = 40;
        for (int i = 0; i < kNotices; ++i) {
            stream += Words({7});
        }
        data.dwEvent = SERVER_LINK_EVENT_DATA;
        data.pData = stream.data();
        data.dwLength = static_cast<uint32_t>(stream.size());
        EXPECT_EQ(session.ProcessRecvData(&data), 1);
        EXPECT_EQ(nShots, 1);
        // The terminal finds what fitted, then the end of the link.
        std::string answers;
        char buf[4096];
        ssize_t r = 0;
        while ((r = recv(pair[1], buf, sizeof(buf), MSG_DONTWAIT)) > 0) {
            answers.append(buf, static_cast<size_t>(r));
        }
        EXPECT_EQ(r, 0) << "the link is still open (errno " << errno << ")";
        const std::string strStatus = WordLE(16) + Words({0, 1, 0});
        ASSERT_GE(answers.size(), strStatus.size());
        EXPECT_EQ(answers.substr(0, 16), strStatus);
        EXPECT_LT(answers.size(), 36u + 4u * kNotices);
        data.dwEvent = SERVER_LINK_EVENT_CLOSED;
        data.iPreviewHandle = -1;
        data.dwLength = 0;
        session.ProcessRecvData(&data);
        close(pair[0]);
        close(pair[1]);
    }
    EXPECT_EQ(CoreBase_Fini(), 1);
}

} // namespace

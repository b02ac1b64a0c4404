// The information-publish server at the wire: a test terminal on loopback
// exchanges screenshots, publish packages and upgrades byte for byte, writing
// whole messages, one byte at a time or several messages merged.
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <map>
#include <sstream>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Fieldutil/NetUtils.h>
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Module/InfoPublish/CAnswerWatch.h"
#include "Module/InfoPublish/CInfoPublishMgr.h"
#include "Module/InfoPublish/tests/TerminalPeer.h"
#include <Uplinqstore/UplinqInfoPublish.h>

using namespace uipstest;
using Uplinqstore::CInfoPublishMgr;

namespace {

// The rounds of a loop that asks for a state every 10 ms until it shows: at
// least the tests' hang bound, whatever the machine's load.
constexpr int kPollRounds = vlmtest::kHangBoundMs / 10;

std::string Bytes(size_t n, unsigned nSeed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = char((i * 31 + nSeed) & 0xFF);
    }
    return s;
}

// The host side: answers publish requests from a fixed package, keeps screenshots.
struct SHost
{
    nettest::Waiter waiter;
    std::vector<NET_UIPS_FILE_ENTRY> vecEntries;
    std::string strUpgradePath;
    std::vector<std::string> vecShots;
    std::vector<uint32_t> vecShotInfo;
    std::vector<int> vecPublishIndexes;
    NET_UIPS_PUBLISH_REQUEST struLastRequest{};
    bool bRefuseShots = false;
    // Whether the host asked for the screenshots that come; the commands it was
    // asked about (index word, announced length, peer address).
    bool bShotsPending = true;
    std::vector<std::string> vecAsked;
    // When set, the host knows the terminal at this address only and refuses
    // the publish requests of others; the slots of those it refused.
    std::string strKnownPeer;
    std::vector<int> vecRefused;
    std::atomic<int> iHandle{-1};

    static int Callback(int iIndex, uint32_t dwType, void *pIn, uint32_t, void *pOut, uint32_t dwOutLen, void *pUser)
    {
        auto *p = static_cast<SHost *>(pUser);
        if (dwType == NET_UIPS_CB_PUBLISH && !p->strKnownPeer.empty()) {
            char szPeer[64] = {};
            NET_UIPS_GetPeerAddress(p->iHandle, iIndex, szPeer, sizeof(szPeer));
            if (p->strKnownPeer != szPeer) {
                p->waiter.Update([&] { p->vecRefused.push_back(iIndex); });
                return 0;
            }
        }
        if (dwType == NET_UIPS_CB_PUBLISH) {
            auto *pDesc = static_cast<NET_UIPS_PUBLISH_DESC *>(pOut);
            EXPECT_EQ(dwOutLen, sizeof(NET_UIPS_PUBLISH_DESC));
            pDesc->wCount = static_cast<uint16_t>(p->vecEntries.size());
            pDesc->pEntries = p->vecEntries.data();
            p->waiter.Update([&] {
                p->struLastRequest = *static_cast<NET_UIPS_PUBLISH_REQUEST *>(pIn);
                p->vecPublishIndexes.push_back(iIndex);
            });
        } else if (dwType == NET_UIPS_CB_SCREENSHOT) {
            auto *pShot = static_cast<NET_UIPS_SCREENSHOT *>(pIn);
            p->waiter.Update([&] {
                p->vecShots.emplace_back(pShot->pPic, pShot->dwPicLen);
                p->vecShotInfo.push_back(pShot->dwInfo);
            });
            if (p->bRefuseShots) {
                return 0;
            }
        } else if (dwType == NET_UIPS_CB_SCREENSHOT_PENDING) {
            auto *pShot = static_cast<NET_UIPS_SCREENSHOT *>(pIn);
            char szPeer[64] = {};
            NET_UIPS_GetPeerAddress(p->iHandle, iIndex, szPeer, sizeof(szPeer));
            p->waiter.Update([&] {
                p->vecAsked.push_back(std::to_string(pShot->dwInfo) + " " + std::to_string(pShot->dwPicLen) + " " +
                                      szPeer + (pShot->pPic == nullptr ? "" : " with picture"));
            });
            EXPECT_TRUE(pOut == nullptr && dwOutLen == 0);
            return p->bShotsPending ? 1 : 0;
        } else if (dwType == NET_UIPS_CB_UPGRADE) {
            auto *pDesc = static_cast<NET_UIPS_UPGRADE_DESC *>(pOut);
            std::snprintf(pDesc->szPath, sizeof(pDesc->szPath), "%s", p->strUpgradePath.c_str());
        }
        return 1;
    }
};

class InfoPublishFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(NET_UIPS_Init(), 1); }
    void TearDown() override
    {
        if (m_iHandle >= 0) {
            EXPECT_EQ(NET_UIPS_StopInfoPublisListen(m_iHandle), 1);
        }
        for (const auto &path : m_vecFiles) {
            std::remove(path.c_str());
        }
        EXPECT_EQ(NET_UIPS_Fini(), 1);
    }

    int Listen(uint8_t byMode = 0, const char *szAllow = nullptr)
    {
        NET_UIPS_LISTEN_PARAM param{};
        param.szAllowPeers = szAllow;
        std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
        param.fnCallback = &SHost::Callback;
        param.pUserData = &m_host;
        param.byMode = byMode;
        m_iHandle = NET_UIPS_InfoPublishListen(&param);
        m_host.iHandle = m_iHandle;
        return m_iHandle >= 0 ? NET_UIPS_GetListenPort(m_iHandle) : -1;
    }

    std::string TempFile(const std::string &strContent)
    {
        char szName[] = "/tmp/uips_testXXXXXX";
        const int iFd = mkstemp(szName);
        EXPECT_GE(iFd, 0);
        EXPECT_EQ(write(iFd, strContent.data(), strContent.size()), static_cast<ssize_t>(strContent.size()));
        close(iFd);
        m_vecFiles.push_back(szName);
        return szName;
    }

    static NET_UIPS_FILE_ENTRY Entry(uint32_t dwKind, uint32_t dwId, uint32_t dwLen)
    {
        NET_UIPS_FILE_ENTRY e{};
        e.dwKind = dwKind;
        e.dwId = dwId;
        e.dwWord8 = 0xA0 + dwId;
        e.dwWord12 = 0xB0 + dwId;
        e.dwLength = dwLen;
        return e;
    }

    // A material entry (kind 4) whose file holds strContent.
    NET_UIPS_FILE_ENTRY Material(uint32_t dwId, const std::string &strContent)
    {
        NET_UIPS_FILE_ENTRY e = Entry(4, dwId, static_cast<uint32_t>(strContent.size()));
        std::snprintf(e.szPath, sizeof(e.szPath), "%s", TempFile(strContent).c_str());
        return e;
    }

    static std::string Header(const NET_UIPS_FILE_ENTRY &e)
    {
        return Words({e.dwKind, e.dwId, e.dwWord8, e.dwWord12, e.dwLength, 0, 0, 0});
    }

    static std::string PublishRequest(uint32_t dwKind)
    {
        std::string req(96, '\0');
        PutWordAt(req, 12, 717401);
        PutWordAt(req, 32, dwKind);
        PutWordAt(req, 36, 0x36);
        PutWordAt(req, 40, 0x40);
        req.replace(44, 32, std::string(32, 'r'));
        PutWordAt(req, 76, 0x76);
        return req;
    }

    // A release fetch of a program with one document and one material: sets
    // the host's package and answers what the terminal writes and reads.
    std::vector<SStep> ReleaseFetch()
    {
        static const std::string strDoc = "hello";
        const std::string strMaterial = Bytes(3000, 3);
        m_host.vecEntries = {Entry(1, 10, 5), Material(20, strMaterial)};
        m_host.vecEntries[0].pData = strDoc.data();
        const std::string strOk = Words({8, 1});
        return {
            {PublishRequest(2), Words({24, 0, 1, 0, 0, 3000}) + Header(m_host.vecEntries[0])},
            {strOk, Words({5})},
            {strOk, strDoc},
            {strOk, Header(m_host.vecEntries[1])},
            {Words({1000, 1, 0, 0, 0, 0, 0, 0}), Words({2000}), true},
            {strOk, strMaterial.substr(1000) + Words({5, 0, 0, 0, 0, 0, 0, 0})},
        };
    }

    // Waits until a query of the connection answers the value wanted.
    bool WaitProgress(int iIndex, uint32_t dwWanted)
    {
        uint32_t dwValue = 0;
        for (int i = 0; i < kPollRounds; ++i) {
            if (NET_UIPS_GetProgress(m_iHandle, iIndex, &dwValue) == 1 && dwValue == dwWanted) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    // Waits until the slot is free (the peer address is asked of taken slots only).
    bool WaitSlotFree(int iIndex)
    {
        char szPeer[64] = {};
        for (int i = 0; i < kPollRounds; ++i) {
            if (NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)) == 0) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    // Waits until the slot's connection has ended (the host can no longer close it).
    bool WaitConnectionEnded(int iIndex)
    {
        for (int i = 0; i < kPollRounds; ++i) {
            if (NET_UIPS_CloseConnection(m_iHandle, iIndex) == 0) {
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    SHost m_host;
    int m_iHandle = -1;
    std::vector<std::string> m_vecFiles;
};

class InfoPublishTest : public InfoPublishFixture, public ::testing::WithParamInterface<EWriteMode>
{ };

TEST_P(InfoPublishTest, ScreenshotUploadIsAnsweredAndDelivered)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strPicture = Bytes(25000, 7);
    std::string req(56, '\0');
    PutWordAt(req, 12, 717404);
    PutWordAt(req, 32, 0x11223344);
    PutWordAt(req, 36, static_cast<uint32_t>(strPicture.size()));
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    const std::vector<SStep> steps = {
        {req, strStatus},
        {strPicture, WordLE(1) + strStatus},
        {Words({0x55}), WordLE(1)},
    };
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(RunScript(iSock, steps, GetParam()), Expected(steps));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecShots.empty(); }));
    EXPECT_EQ(m_host.vecShots[0], strPicture);
    EXPECT_EQ(m_host.vecShotInfo[0], 0x11223344u);
    // Asked about once, at the command, before the picture came.
    m_host.waiter.Update([&] { EXPECT_EQ(m_host.vecAsked, std::vector<std::string>{"287454020 25000 127.0.0.1"}); });
    close(iSock);
}

TEST_P(InfoPublishTest, ProgramPublishSendsDocumentsAndResumedMaterial)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strDoc = "hello";
    const std::string strMaterial = Bytes(3000, 3);
    m_host.vecEntries = {Entry(1, 10, 5), Material(20, strMaterial)};
    m_host.vecEntries[0].pData = strDoc.data();
    const std::string strOk = Words({8, 1});
    const std::vector<SStep> steps = {
        {PublishRequest(2), Words({24, 0, 1, 0, 0, 3000}) + Header(m_host.vecEntries[0])},
        {strOk, Words({5})},
        {strOk, strDoc},
        {strOk, Header(m_host.vecEntries[1])},
        {Words({1000, 1, 0, 0, 0, 0, 0, 0}), Words({2000}), true},
        {strOk, strMaterial.substr(1000) + Words({5, 0, 0, 0, 0, 0, 0, 0})},
    };
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(RunScript(iSock, steps, GetParam()), Expected(steps));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    EXPECT_EQ(m_host.struLastRequest.dwKind, 2u);
    EXPECT_EQ(m_host.struLastRequest.dwWord36, 0x36u);
    EXPECT_EQ(m_host.struLastRequest.dwWord76, 0x76u);
    const int iIndex = m_host.vecPublishIndexes[0];
    uint32_t dwState = 0;
    EXPECT_EQ(NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState), 1);
    EXPECT_EQ(dwState, 1u);
    close(iSock);
    EXPECT_TRUE(WaitProgress(iIndex, 100));
}

TEST_P(InfoPublishTest, StatusMessageAnsweringAMaterialHeaderGoesOnAtOnce)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strFirst = Bytes(100, 5);
    const std::string strSecond = Bytes(200, 6);
    m_host.vecEntries = {Material(40, strFirst), Material(41, strSecond)};
    // Each material header is answered by an 8-byte status, not by a resume notice.
    const std::string strOk = Words({8, 1});
    const std::vector<SStep> steps = {
        {PublishRequest(2), Words({24, 0, 1, 0, 0, 300}) + Header(m_host.vecEntries[0])},
        {strOk, Words({100}), true},
        {strOk, strFirst + Header(m_host.vecEntries[1]), true},
        {strOk, Words({200}), true},
        {strOk, strSecond + Words({5, 0, 0, 0, 0, 0, 0, 0}), true},
    };
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // Every answer comes well within the sender's 3000 ms wait for a resume notice.
    EXPECT_EQ(RunScript(iSock, steps, GetParam(), 2000), Expected(steps));
    close(iSock);
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    EXPECT_TRUE(WaitProgress(m_host.vecPublishIndexes[0], 100));
}

TEST_P(InfoPublishTest, SchedulePublishSendsRequestedMaterialsOnly)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strMaterial = Bytes(700, 9);
    m_host.vecEntries = {Material(20, strMaterial), Material(21, "xxxxx")};
    const std::string strFollow = Words({6, 0, 0, 0, 0, 0, 0, 0});
    // The list names id 20 and an id without an entry, which is skipped.
    const std::vector<SStep> steps = {
        {PublishRequest(1), Words({24, 0, 1, 0, 0, 0}) + strFollow},
        {Words({16, 5, 20, 99}), Words({24, 0, 1, 0, 0, 700}) + Header(m_host.vecEntries[0])},
        {Words({0, 1, 0, 0, 0, 0, 0, 0}), Words({700}), true},
        {Words({8, 1}), strMaterial + Words({5, 0, 0, 0, 0, 0, 0, 0})},
    };
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(RunScript(iSock, steps, GetParam()), Expected(steps));
    close(iSock);
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    EXPECT_TRUE(WaitProgress(m_host.vecPublishIndexes[0], 100));
}

// A loaded terminal answers late: the sender's wait for an answer ends after
// the step time and it sends on, so the late answers arrive after the next
// material header. They must still be read as the answers they are (a resume
// notice is told by its place among the answers), not as a resume notice for
// the new material or as statuses that stop the publish.
TEST_P(InfoPublishTest, AnswersArrivingAfterTheStepTimeKeepTheirPlace)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetStepWait(20);
    const std::string strFirst = Bytes(100, 1);
    const std::string strSecond = Bytes(200, 2);
    m_host.vecEntries = {Material(50, strFirst), Material(51, strSecond)};
    const std::string strOk = Words({8, 1});
    auto resume = [](uint32_t dwOffset) { return Words({dwOffset, 1, 0, 0, 0, 0, 0, 0}); };
    struct SCase
    {
        const char *szName;
        std::string strOnTime; // answers written as soon as the first header is in
        std::string strLate;   // written only once the second header is in
    };
    const SCase cases[] = {
        {"length answered late", resume(0), strOk + resume(0)},
        // The first notice's offset belongs to the first material only.
        {"resume notice and length answered late", "", resume(40) + strOk + resume(0)},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szName);
        const std::vector<SStep> steps = {
            {PublishRequest(2), Words({24, 0, 1, 0, 0, 300}) + Header(m_host.vecEntries[0])},
            {c.strOnTime, Words({100}) + strFirst + Header(m_host.vecEntries[1]), true},
            {c.strLate, Words({200}) + strSecond + Words({5, 0, 0, 0, 0, 0, 0, 0}), true},
        };
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0);
        EXPECT_EQ(RunScript(iSock, steps, GetParam()), Expected(steps));
        close(iSock);
    }
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecPublishIndexes.size() == 2; }));
    for (int iIndex : m_host.vecPublishIndexes) {
        EXPECT_TRUE(WaitProgress(iIndex, 100));
    }
}

TEST_P(InfoPublishTest, UpgradeStreamsLengthAndFileAndFollowsStatus)
{
    const std::string strPackage = Bytes(100000, 5);
    m_host.strUpgradePath = TempFile(strPackage);
    const int iPort = Listen(1);
    ASSERT_GT(iPort, 0);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(nettest::ReadExactly(iSock, 4 + strPackage.size()), Words({100000}) + strPackage);
    const std::vector<SStep> steps = {
        {Words({0, 0, 1001, 0}), ""},
        {Words({0, 0, 1000, 0}), ""},
    };
    RunScript(iSock, steps, GetParam());
    uint32_t dwState = 0;
    for (int i = 0; i < kPollRounds && dwState != 1000; ++i) {
        NET_UIPS_GetUploadState(m_iHandle, 0, &dwState);
        usleep(10000);
    }
    EXPECT_EQ(dwState, 1000u);
    close(iSock);
    EXPECT_TRUE(WaitProgress(0, 100));
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoPublishTest,
                         ::testing::Values(EWriteMode::Whole, EWriteMode::ByteByByte, EWriteMode::Merged));

// True when the server closes the connection without sending anything.
bool ClosedAtOnce(int iSock)
{
    char c = 0;
    timeval tv{3, 0};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    return recv(iSock, &c, 1, 0) == 0;
}

std::string ScreenshotRequest(uint32_t dwLen)
{
    std::string req(56, '\0');
    PutWordAt(req, 12, 717404);
    PutWordAt(req, 36, dwLen);
    return req;
}

using InfoPublishEdgeTest = InfoPublishFixture;

TEST_F(InfoPublishEdgeTest, SecondListenerOnTheSameAddressAndPortIsRefused)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    NET_UIPS_LISTEN_PARAM param{};
    std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
    param.wPort = static_cast<uint16_t>(iPort);
    CoreBase_SetLastError(0);
    EXPECT_EQ(NET_UIPS_InfoPublishListen(&param), -1);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
}

TEST_F(InfoPublishEdgeTest, ScreenshotSlotsAreFreedSoManyUploadsFollowEachOther)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    for (int i = 0; i < 140; ++i) {
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0);
        const std::vector<SStep> steps = {{ScreenshotRequest(3) + "abc", strStatus + WordLE(1) + strStatus}};
        ASSERT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps)) << i;
        close(iSock);
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecShots.size() == size_t(i + 1); }));
    }
}

TEST_F(InfoPublishEdgeTest, PictureTheHostRefusesIsNotAcknowledgedAndTheLinkCloses)
{
    m_host.bRefuseShots = true;
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    const std::vector<SStep> steps = {{ScreenshotRequest(3), strStatus}};
    ASSERT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps));
    ASSERT_TRUE(WriteAll(iSock, "abc", false));
    // No acknowledgement: the host's refusal closes the link instead.
    EXPECT_TRUE(ClosedAtOnce(iSock));
    close(iSock);
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecShots.size() == 1; }));
    EXPECT_EQ(m_host.vecShots[0], "abc");
}

TEST_F(InfoPublishEdgeTest, OversizedScreenshotIsRefused)
{
    const int iPort = Listen();
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // The refused request gets no status; a 4-byte notice would be acknowledged, this one is not.
    ASSERT_TRUE(WriteAll(iSock, ScreenshotRequest(10485761) + std::string(100, 'x'), false));
    close(iSock);
    const int iSock2 = nettest::ConnectLoopback(iPort);
    const std::vector<SStep> steps = {{ScreenshotRequest(10485760), WordLE(16) + Words({0, 1, 0})}};
    EXPECT_EQ(RunScript(iSock2, steps, EWriteMode::Whole), Expected(steps));
    close(iSock2);
    EXPECT_TRUE(m_host.vecShots.empty());
}

// The host is asked at a screenshot's command whether it asked that terminal
// for a screenshot with that index; one it did not ask for is closed before
// any picture byte is read (no status, nothing delivered).
TEST_F(InfoPublishEdgeTest, UnrequestedScreenshotIsRefusedBeforeItsBytes)
{
    m_host.bShotsPending = false;
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    std::string strRequest = ScreenshotRequest(3);
    PutWordAt(strRequest, 32, 9);
    const int iSock = nettest::ConnectLoopback(iPort, "127.0.7.1");
    ASSERT_GE(iSock, 0);
    ASSERT_TRUE(WriteAll(iSock, strRequest, false));
    EXPECT_TRUE(ClosedAtOnce(iSock));
    close(iSock);
    m_host.waiter.Update([&] {
        EXPECT_EQ(m_host.vecAsked, std::vector<std::string>{"9 3 127.0.7.1"});
        EXPECT_TRUE(m_host.vecShots.empty());
    });
}

// The limits of Fieldutil's server, set for one test.
class CBodyLimits
{
public:
    CBodyLimits(uint32_t dwMinRate, uint32_t dwWindowMs)
    {
        EXPECT_EQ(NET_UTILS_GetLimits(&m_saved), 1);
        NET_UTILS_LIMITS limits = m_saved;
        limits.dwMinBodyRate = dwMinRate;
        limits.dwBodyRateWindowMs = dwWindowMs;
        EXPECT_EQ(NET_UTILS_SetLimits(&limits), 1);
    }
    ~CBodyLimits() { NET_UTILS_SetLimits(&m_saved); }

private:
    NET_UTILS_LIMITS m_saved{};
};

// A screenshot's bytes must come at the storage server's minimum body rate
// (Fieldutil's), averaged over its window: a terminal that announces a
// picture and then sends too little loses its link long before the link's
// idle time-out.
TEST_F(InfoPublishEdgeTest, SlowScreenshotIsCut)
{
    const CBodyLimits limits(100000, 100); // 10,000 bytes due in each 100 ms
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    const std::vector<SStep> steps = {{ScreenshotRequest(100000) + "ab", WordLE(16) + Words({0, 1, 0})}};
    ASSERT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps));
    // Checked at each receive event of the connection: its bytes, or its receive wait running out.
    char c = 0;
    timeval tv{20, 0};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    EXPECT_EQ(recv(iSock, &c, 1, 0), 0);
    close(iSock);
    EXPECT_TRUE(m_host.vecShots.empty());
}

// How a paced screenshot upload ended at the terminal.
enum class EShotEnd
{
    Acknowledged, // the whole picture went out and the acknowledgement came
    Cut,          // the link closed before the acknowledgement
    StillOpen     // neither within the test's bound
};

// Uploads a requested screenshot from szSource: the request, then the picture
// at dwRate bytes a second (0: its first 1,000 bytes and then nothing), while
// watching the link for its close. Ends within 20 s.
EShotEnd PacedScreenshot(int iPort, const char *szSource, uint32_t dwIndex, const std::string &strPicture,
                         uint32_t dwRate)
{
    const int iSock = nettest::ConnectLoopback(iPort, szSource);
    if (iSock < 0) {
        return EShotEnd::Cut;
    }
    std::string strRequest = ScreenshotRequest(uint32_t(strPicture.size()));
    PutWordAt(strRequest, 32, dwIndex);
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    if (!WriteAll(iSock, strRequest, false) || nettest::ReadExactly(iSock, 16) != strStatus) {
        close(iSock);
        return EShotEnd::Cut;
    }
    using Clock = std::chrono::steady_clock;
    const auto tStart = Clock::now();
    const auto tGiveUp = tStart + std::chrono::seconds(20);
    constexpr size_t kPiece = 500;
    const size_t nStop = dwRate == 0 ? 1000 : strPicture.size();
    size_t nSent = 0;
    EShotEnd eEnd = EShotEnd::StillOpen;
    while (Clock::now() < tGiveUp) {
        if (nSent == strPicture.size()) {
            eEnd = nettest::ReadExactly(iSock, 20) == WordLE(1) + strStatus ? EShotEnd::Acknowledged : EShotEnd::Cut;
            break;
        }
        const double dSeconds = std::chrono::duration<double>(Clock::now() - tStart).count();
        const size_t nDue = std::min(nStop, dwRate == 0 ? nStop : kPiece + size_t(dSeconds * dwRate));
        if (nDue > nSent && !WriteAll(iSock, strPicture.substr(nSent, nDue - nSent), false)) {
            eEnd = EShotEnd::Cut;
            break;
        }
        nSent = std::max(nSent, nDue);
        if (nSent == strPicture.size()) {
            continue;
        }
        // Until the next piece is due, wait for the link's close (nothing else comes before the picture is in).
        pollfd pfd{iSock, POLLIN, 0};
        const int iWaitMs = dwRate == 0 ? 100 : int(1 + kPiece * 1000 / dwRate);
        if (poll(&pfd, 1, iWaitMs) > 0) {
            eEnd = EShotEnd::Cut;
            break;
        }
    }
    close(iSock);
    return eEnd;
}

// Within its time limit, a requested screenshot is cut by the minimum rate
// alone, never by a deadline at an assumed rate: one whose bytes keep the
// rate is stored byte for byte, one below the rate is cut and nothing is
// stored. Scaled down: the floor is 2,000 bytes a second over 1 s windows and
// each picture is 32,000 bytes (four terminals at once, a few seconds).
TEST_F(InfoPublishEdgeTest, RequestedScreenshotIsCutByTheMinimumRateNotByADeadline)
{
    const CBodyLimits limits(2000, 1000);
    struct SCase
    {
        const char *szWhat;
        uint32_t dwRate;
        EShotEnd eEnd;
    };
    const SCase cases[] = {
        {"40,000 bytes/s, below 64 KiB/s", 40000, EShotEnd::Acknowledged},
        {"8,000 bytes/s, four times the floor", 8000, EShotEnd::Acknowledged},
        {"500 bytes/s, a quarter of the floor", 500, EShotEnd::Cut},
        {"silent after its first 1,000 bytes", 0, EShotEnd::Cut},
    };
    constexpr size_t kCases = sizeof(cases) / sizeof(cases[0]);
    constexpr uint32_t kFirstIndex = 20;
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    std::vector<std::string> pictures;
    std::vector<std::string> sources;
    std::vector<EShotEnd> ends(kCases, EShotEnd::StillOpen);
    std::vector<std::thread> terminals;
    for (size_t i = 0; i < kCases; ++i) {
        pictures.push_back(Bytes(32000, unsigned(i + 1)));
        sources.push_back("127.0.9." + std::to_string(i + 1));
    }
    for (size_t i = 0; i < kCases; ++i) {
        terminals.emplace_back([&, i] {
            ends[i] =
                PacedScreenshot(iPort, sources[i].c_str(), kFirstIndex + uint32_t(i), pictures[i], cases[i].dwRate);
        });
    }
    for (std::thread &t : terminals) {
        t.join();
    }
    std::map<uint32_t, std::string> stored;
    m_host.waiter.Update([&] {
        for (size_t i = 0; i < m_host.vecShots.size(); ++i) {
            stored[m_host.vecShotInfo[i]] = m_host.vecShots[i];
        }
    });
    for (size_t i = 0; i < kCases; ++i) {
        EXPECT_EQ(int(ends[i]), int(cases[i].eEnd)) << cases[i].szWhat;
        const auto it = stored.find(kFirstIndex + uint32_t(i));
        if (cases[i].eEnd == EShotEnd::Acknowledged) {
            EXPECT_TRUE(it != stored.end() && it->second == pictures[i]) << cases[i].szWhat << ": not stored whole";
        } else {
            EXPECT_TRUE(it == stored.end()) << cases[i].szWhat << ": stored";
        }
    }
}

// One screenshot may take no longer than its time limit, however well it
// keeps the minimum rate, so a terminal just above the rate cannot hold a
// screenshot slot for hours. Scaled down: a 2 s limit, 32,000 bytes.
TEST_F(InfoPublishEdgeTest, RequestedScreenshotIsCutAtItsTimeLimitWhateverItsRate)
{
    const CBodyLimits limits(2000, 1000);
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetShotTimeLimit(2000);
    struct SCase
    {
        uint32_t dwRate;
        EShotEnd eEnd;
    };
    const SCase cases[] = {{40000, EShotEnd::Acknowledged}, {8000, EShotEnd::Cut}};
    uint32_t dwIndex = 30;
    for (const SCase &c : cases) {
        EXPECT_EQ(int(PacedScreenshot(iPort, "127.0.9.30", dwIndex++, Bytes(32000, 7), c.dwRate)), int(c.eEnd))
            << c.dwRate << " bytes/s";
    }
}

// Terminals that each send one screenshot command and nothing more, from
// more connections than the listener has slots, never shut a release fetch
// out: a screenshot the host did not ask for is refused at its command, and
// those it asked for have a smaller budget of their own, per address and in all.
TEST_F(InfoPublishEdgeTest, ScreenshotFloodNeverTakesTheSlotsOfAReleaseFetch)
{
    struct SCase
    {
        const char *szWhat;
        bool bPending;
        int iAddresses;
        int iPerAddress;
        size_t nHeld;
    };
    const SCase cases[] = {
        {"not asked for, sixteen from each of nine addresses", false, 9, 16, 0},
        {"asked for, sixteen from each of nine addresses", true, 9, 16, 9 * 4},
        {"asked for, four from each of 36 addresses", true, 36, 4, 48},
    };
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    const std::vector<SStep> fetch = ReleaseFetch();
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_host.bShotsPending = c.bPending;
        const int iPort = Listen();
        ASSERT_GT(iPort, 0);
        std::vector<int> vecHeld;
        for (int i = 0; i < c.iAddresses * c.iPerAddress; ++i) {
            const std::string strSource = "127.0.6." + std::to_string(1 + i / c.iPerAddress);
            const int iSock = nettest::ConnectLoopback(iPort, strSource.c_str());
            ASSERT_GE(iSock, 0) << i;
            ASSERT_TRUE(WriteAll(iSock, ScreenshotRequest(1000), false));
            // Each is answered (held, the picture awaited) or closed before the next comes.
            const std::string strAnswer = nettest::ReadExactly(iSock, strStatus.size());
            if (strAnswer == strStatus) {
                vecHeld.push_back(iSock);
            } else {
                EXPECT_EQ(strAnswer, "") << i;
                close(iSock);
            }
        }
        EXPECT_EQ(vecHeld.size(), c.nHeld);
        const int iFetch = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iFetch, 0);
        const std::string strFetched = RunScript(iFetch, fetch, EWriteMode::Whole);
        EXPECT_TRUE(strFetched == Expected(fetch))
            << "the release fetch got " << strFetched.size() << " of " << Expected(fetch).size() << " bytes";
        close(iFetch);
        for (int iSock : vecHeld) {
            close(iSock);
        }
        EXPECT_EQ(NET_UIPS_StopInfoPublisListen(m_iHandle), 1);
        m_iHandle = -1;
    }
}

// Waits until iWanted slots of the listener (all by default) hold a live connection.
bool WaitSlotsTaken(int iHandle, int iWanted = 128)
{
    for (int iRound = 0; iRound < kPollRounds; ++iRound) {
        int iTaken = 0;
        char szPeer[128];
        for (int i = 0; i < 128; ++i) {
            iTaken += NET_UIPS_GetPeerAddress(iHandle, i, szPeer, sizeof(szPeer));
        }
        if (iTaken == iWanted) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

// Empty connections fill every slot, sixteen from each of eight addresses:
// a seventeenth of one address is closed at once, and a terminal of another
// address still uploads its screenshot, the oldest empty connection making room.
TEST_F(InfoPublishEdgeTest, EmptyConnectionsNeverShutATerminalOut)
{
    const int iPort = Listen();
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetFirstCommandWait(600000); // only a full table ends one
    std::vector<pollfd> fds;
    for (int i = 0; i < 128; ++i) {
        const std::string strSource = "127.0.4." + std::to_string(1 + i / 16);
        const int iSock = nettest::ConnectLoopback(iPort, strSource.c_str());
        ASSERT_GE(iSock, 0) << i;
        fds.push_back({iSock, POLLIN, 0});
    }
    ASSERT_TRUE(WaitSlotsTaken(m_iHandle));
    const int iSeventeenth = nettest::ConnectLoopback(iPort, "127.0.4.1");
    ASSERT_GE(iSeventeenth, 0);
    EXPECT_TRUE(ClosedAtOnce(iSeventeenth));
    close(iSeventeenth);

    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    const std::vector<SStep> steps = {{ScreenshotRequest(3) + "abc", strStatus + WordLE(1) + strStatus}};
    EXPECT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps));
    close(iSock);
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecShots.size() == 1; }));
    // Exactly one empty connection saw its end.
    ASSERT_EQ(poll(fds.data(), fds.size(), 3000), 1);
    for (auto &fd : fds) {
        char c = 0;
        if (fd.revents != 0) {
            EXPECT_EQ(recv(fd.fd, &c, 1, MSG_DONTWAIT), 0);
        }
    }
    for (auto &fd : fds) {
        close(fd.fd);
    }
}

std::string Command(uint32_t dwCommand)
{
    std::string strCommand(16, '\0');
    PutWordAt(strCommand, 12, dwCommand);
    return strCommand;
}

// Connections whose command leaves them nothing to do (717405, accepted
// without further action, a command word the server does not know, a
// publish request that never came whole, or one the host refused: it knows
// the terminal at 127.0.0.1 only) fill every slot, sixteen from each of
// eight addresses: a release fetch is still served, the oldest of them
// closed to make room, as for empty connections.
TEST_F(InfoPublishEdgeTest, ConnectionsWithNothingToDoNeverShutOutAReleaseFetch)
{
    struct SCase
    {
        const char *szWhat;
        std::string strSend;
        bool bRefused;
    };
    const SCase cases[] = {
        {"accepted without further action", Command(717405), false},
        {"unknown command word", Command(0x00ABCDEF), false},
        {"publish command head alone", Command(717401), false},
        {"publish request the host refused", PublishRequest(2), true},
    };
    m_host.strKnownPeer = "127.0.0.1";
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szWhat);
        const int iPort = Listen();
        ASSERT_GT(iPort, 0);
        CInfoPublishMgr::Instance().Get(m_iHandle)->SetFirstCommandWait(600000); // only a full table ends one
        m_host.waiter.Update([&] { m_host.vecRefused.clear(); });
        std::vector<pollfd> fds;
        for (int i = 0; i < 128; ++i) {
            const std::string strSource = "127.0.8." + std::to_string(1 + i / 16);
            const int iSock = nettest::ConnectLoopback(iPort, strSource.c_str());
            ASSERT_GE(iSock, 0) << i;
            fds.push_back({iSock, POLLIN, 0});
            ASSERT_TRUE(WriteAll(iSock, c.strSend, false));
            // Taken (and refused) one after the other, so the first is the oldest.
            ASSERT_TRUE(WaitSlotsTaken(m_iHandle, i + 1)) << i;
            const size_t nRefused = c.bRefused ? size_t(i + 1) : 0;
            ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecRefused.size() == nRefused; })) << i;
        }
        const std::vector<SStep> fetch = ReleaseFetch();
        const int iFetch = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iFetch, 0);
        const std::string strFetched = RunScript(iFetch, fetch, EWriteMode::Whole);
        EXPECT_TRUE(strFetched == Expected(fetch))
            << "the release fetch got " << strFetched.size() << " of " << Expected(fetch).size() << " bytes";
        close(iFetch);
        // The oldest, and only it, saw its end.
        EXPECT_EQ(poll(fds.data(), fds.size(), 3000), 1);
        EXPECT_NE(fds[0].revents, 0);
        for (auto &fd : fds) {
            close(fd.fd);
        }
        EXPECT_EQ(NET_UIPS_StopInfoPublisListen(m_iHandle), 1);
        m_iHandle = -1;
    }
}

// The oldest empty connection is cut to make room for a terminal, and its
// publish request, read just before the cut, reaches its receive handling
// only afterwards: it starts nothing. Its terminal sees the link closed
// before any answer, a refusal it tries again, and the host is not asked for
// a package on the shut-down link (a failed link reported for a terminal
// whose retry then succeeds). The terminal that came is served.
TEST_F(InfoPublishEdgeTest, ACommandArrivingAsItsConnectionIsCutStartsNothing)
{
    const int iPort = Listen();
    auto pSession = CInfoPublishMgr::Instance().Get(m_iHandle);
    pSession->SetFirstCommandWait(600000); // only a full table ends one
    // The oldest connection; the test delivers its receive events itself.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    SERVER_LINK_DATA data{};
    data.dwEvent = SERVER_LINK_EVENT_CONNECT;
    data.iPreviewHandle = -1;
    data.iIndex = 4095; // the server link's last connection number, not reached by the connections below
    data.iSocket = pair[0];
    std::snprintf(data.szPeerAddr, sizeof(data.szPeerAddr), "127.0.5.1");
    ASSERT_EQ(pSession->ProcessRecvData(&data), 1);
    std::vector<int> vecEmpty;
    for (int i = 0; i < 127; ++i) {
        const std::string strSource = "127.0.4." + std::to_string(1 + i / 16);
        vecEmpty.push_back(nettest::ConnectLoopback(iPort, strSource.c_str()));
        ASSERT_GE(vecEmpty.back(), 0) << i;
    }
    ASSERT_TRUE(WaitSlotsTaken(m_iHandle));

    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_TRUE(ClosedAtOnce(pair[1])); // cut, nothing sent
    const std::string strRequest = PublishRequest(1);
    data.dwEvent = SERVER_LINK_EVENT_DATA;
    data.pData = strRequest.data();
    data.dwLength = static_cast<uint32_t>(strRequest.size());
    data.dwStatus = 0;
    EXPECT_EQ(pSession->ProcessRecvData(&data), 1);
    data.pData = nullptr;
    data.dwLength = 0;
    data.dwStatus = 73; // then the receive side sees the end
    EXPECT_EQ(pSession->ProcessRecvData(&data), 1);
    m_host.waiter.Update([&] { EXPECT_TRUE(m_host.vecPublishIndexes.empty()); });
    char c = 0;
    EXPECT_EQ(recv(pair[1], &c, 1, MSG_DONTWAIT), 0);

    const std::string strStatus = WordLE(16) + Words({0, 1, 0});
    const std::vector<SStep> steps = {{ScreenshotRequest(3) + "abc", strStatus + WordLE(1) + strStatus}};
    EXPECT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecShots.size() == 1; }));
    close(iSock);
    close(pair[0]);
    close(pair[1]);
    for (int iEmpty : vecEmpty) {
        close(iEmpty);
    }
}

// A publish that the host never accepted (its request never came whole, or
// the host refused it) is followed by nobody: its slot is free as soon as its
// link ends, with no grace period for a state nobody reads.
TEST_F(InfoPublishEdgeTest, APublishTheHostNeverAcceptedFreesItsSlotWhenItsLinkEnds)
{
    struct SCase
    {
        const char *szWhat;
        std::string strSend;
        size_t nRefused;
    };
    const SCase cases[] = {
        {"publish command head alone", Command(717401), 0},
        {"publish request one byte short", PublishRequest(2).substr(0, 95), 0},
        {"publish request the host refused", PublishRequest(2), 1},
    };
    m_host.strKnownPeer = "127.0.0.1";
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szWhat);
        const int iPort = Listen();
        ASSERT_GT(iPort, 0);
        m_host.waiter.Update([&] { m_host.vecRefused.clear(); });
        const int iSock = nettest::ConnectLoopback(iPort, "127.0.8.1");
        ASSERT_GE(iSock, 0);
        ASSERT_TRUE(WriteAll(iSock, c.strSend, false));
        ASSERT_TRUE(WaitSlotsTaken(m_iHandle, 1));
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecRefused.size() == c.nRefused; }));
        close(iSock);
        EXPECT_TRUE(WaitSlotsTaken(m_iHandle, 0));
        EXPECT_EQ(NET_UIPS_StopInfoPublisListen(m_iHandle), 1);
        m_iHandle = -1;
    }
}

// A connection must send its whole command, for a publish its whole request,
// within the deadline.
TEST_F(InfoPublishEdgeTest, AConnectionThatSendsNoCommandIsClosedAfterTheDeadline)
{
    struct SCase
    {
        const char *szWhat;
        std::string strSend;
    };
    const SCase cases[] = {
        {"one byte short of a command", std::string(15, '\0')},
        {"publish request one byte short", PublishRequest(2).substr(0, 95)},
    };
    const int iPort = Listen();
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetFirstCommandWait(0);
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szWhat);
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0);
        ASSERT_TRUE(WriteAll(iSock, c.strSend, false));
        // Checked at each receive event of the connection: its bytes, or its receive wait running out.
        char ch = 0;
        timeval tv{20, 0};
        setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        EXPECT_EQ(recv(iSock, &ch, 1, 0), 0);
        close(iSock);
    }
    m_host.waiter.Update([&] { EXPECT_TRUE(m_host.vecPublishIndexes.empty()); });
}

// The unnamed screenshot files of this process and their total size.
size_t ShotFiles(off_t *pTotal, bool *pPrivate)
{
    size_t nCount = 0;
    *pTotal = 0;
    *pPrivate = true;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string strTarget = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || strTarget.find("/uips-shot-") == std::string::npos) {
            continue;
        }
        struct stat st
        { };
        if (stat(entry.path().c_str(), &st) == 0) {
            ++nCount;
            *pTotal += st.st_size;
            *pPrivate = *pPrivate && (st.st_mode & 0777) == 0600;
        }
    }
    return nCount;
}

// Resident size of this process, in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmRSS:", 0) == 0) {
            return std::stol(strLine.substr(6));
        }
    }
    return -1;
}

// Screenshots announced at the largest size and sent one byte short are
// written to files as they arrive, not held in the process's memory.
TEST_F(InfoPublishEdgeTest, AnnouncedScreenshotsAreWrittenToFilesNotHeld)
{
    const int iPort = Listen();
    constexpr int kShots = 12;
    const size_t nSent = 10485760 - 1;
    const std::string strSend = ScreenshotRequest(10485760) + Bytes(nSent, 3);
    const long lBefore = ResidentKiB();
    std::vector<int> vecSocks;
    for (int i = 0; i < kShots; ++i) {
        // From several terminals: one address has few screenshots under way.
        const std::string strSource = "127.0.7." + std::to_string(1 + i / 4);
        const int iSock = nettest::ConnectLoopback(iPort, strSource.c_str());
        ASSERT_GE(iSock, 0);
        vecSocks.push_back(iSock);
        ASSERT_TRUE(WriteAll(iSock, strSend, false));
    }
    off_t total = 0;
    bool bPrivate = false;
    for (int iRound = 0; iRound < kPollRounds && total < off_t(kShots) * off_t(nSent); ++iRound) {
        ShotFiles(&total, &bPrivate);
        usleep(10000);
    }
    EXPECT_EQ(ShotFiles(&total, &bPrivate), size_t(kShots));
    EXPECT_EQ(total, off_t(kShots) * off_t(nSent));
    EXPECT_TRUE(bPrivate);
    // Held in memory, the pictures alone would be 120 MiB.
    EXPECT_LT(ResidentKiB() - lBefore, 32 * 1024);
    for (int iSock : vecSocks) {
        close(iSock);
    }
    for (int iRound = 0; iRound < kPollRounds && ShotFiles(&total, &bPrivate) > 0; ++iRound) {
        usleep(10000);
    }
    EXPECT_EQ(ShotFiles(&total, &bPrivate), 0u);
    EXPECT_TRUE(m_host.vecShots.empty());
}

TEST_F(InfoPublishEdgeTest, PeerOutsideTheAllowListIsClosedAtOnce)
{
    const int iPort = Listen(0, "10.0.0.1,10.0.0.2");
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_TRUE(ClosedAtOnce(iSock));
    close(iSock);
}

TEST_F(InfoPublishEdgeTest, UpgradeWithoutPathEndsTheExchange)
{
    const int iPort = Listen(1);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_TRUE(ClosedAtOnce(iSock));
    close(iSock);
}

TEST_F(InfoPublishEdgeTest, UpgradeClosedEarlyEndsInFailureAndFreesTheSlot)
{
    m_host.strUpgradePath = TempFile(Bytes(20 * 1024 * 1024, 1));
    const int iPort = Listen(1);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(nettest::ReadExactly(iSock, 4), Words({20 * 1024 * 1024}));
    close(iSock);
    uint32_t dwState = 0;
    for (int i = 0; i < kPollRounds && dwState != 1002; ++i) {
        NET_UIPS_GetUploadState(m_iHandle, 0, &dwState);
        usleep(10000);
    }
    EXPECT_EQ(dwState, 1002u);
}

TEST_F(InfoPublishEdgeTest, SmallPiecesWithTheNetworkEnvironmentSet)
{
    ASSERT_EQ(CoreBase_SetNetworkEnvironment(1), 1);
    const int iPort = Listen();
    const std::string strMaterial = Bytes(3000, 4);
    m_host.vecEntries = {Material(30, strMaterial)};
    const std::string strOk = Words({8, 1});
    const std::vector<SStep> steps = {
        {PublishRequest(2), Words({24, 0, 1, 0, 0, 3000}) + Header(m_host.vecEntries[0])},
        {Words({0, 1, 0, 0, 0, 0, 0, 0}), Words({1448}), true},
        {strOk, strMaterial.substr(0, 1448)},
        {strOk, Words({1448})},
        {strOk, strMaterial.substr(1448, 1448)},
        {strOk, Words({104})},
        {strOk, strMaterial.substr(2896) + Words({5, 0, 0, 0, 0, 0, 0, 0})},
    };
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    EXPECT_EQ(RunScript(iSock, steps, EWriteMode::Whole), Expected(steps));
    close(iSock);
    CoreBase_SetNetworkEnvironment(0);
}

TEST_F(InfoPublishEdgeTest, HostReadsThePeerAddressAndClosesOneConnection)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strMaterial = Bytes(5000, 4);
    m_host.vecEntries = {Material(20, strMaterial)};
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // The request is answered with the material total; the terminal then stalls.
    EXPECT_EQ(RunScript(iSock, {{PublishRequest(2), Words({24, 0, 1, 0, 0, 5000})}}, EWriteMode::Whole),
              Words({24, 0, 1, 0, 0, 5000}));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    const int iIndex = m_host.vecPublishIndexes[0];
    char szPeer[64] = {};
    EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)), 1);
    EXPECT_STREQ(szPeer, "127.0.0.1");
    char szShort[4] = {};
    EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szShort, sizeof(szShort)), 0);
    EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, (iIndex + 1) % 128, szPeer, sizeof(szPeer)), 0);
    EXPECT_EQ(NET_UIPS_CloseConnection(m_iHandle, iIndex), 1);
    // The terminal sees the end of the stream (after whatever was already under way).
    char buf[4096];
    timeval tv{5, 0};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ssize_t r = 0;
    while ((r = recv(iSock, buf, sizeof(buf), 0)) > 0) { }
    EXPECT_EQ(r, 0);
    // The stopped sender (8) or the broken link (2) ends the publish, whichever comes first.
    uint32_t dwState = 0;
    for (int i = 0;
         i < kPollRounds && dwState != NET_UIPS_STATE_PUBLISH_LINK_FAIL && dwState != NET_UIPS_STATE_PUBLISH_SEND_FAIL;
         ++i) {
        NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState);
        usleep(10000);
    }
    EXPECT_TRUE(dwState == NET_UIPS_STATE_PUBLISH_LINK_FAIL || dwState == NET_UIPS_STATE_PUBLISH_SEND_FAIL) << dwState;
    EXPECT_EQ(NET_UIPS_CloseConnection(m_iHandle, iIndex), 0);
    EXPECT_EQ(NET_UIPS_CloseConnection(m_iHandle, 128), 0);
    EXPECT_EQ(NET_UIPS_CloseConnection(m_iHandle + 1, 0), 0);
    close(iSock);
}

TEST_F(InfoPublishEdgeTest, ScheduleStoppedByTheTerminalKeepsItsStatusAndGetsNoEndHeader)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    m_host.vecEntries = {Material(20, "xxxxx")};
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // The materials-follow header is answered with status 3 (no storage) instead of a list.
    EXPECT_EQ(RunScript(iSock,
                        {{PublishRequest(1), Words({24, 0, 1, 0, 0, 0}) + Words({6, 0, 0, 0, 0, 0, 0, 0})},
                         {Words({8, 3}), ""}},
                        EWriteMode::Whole),
              Words({24, 0, 1, 0, 0, 0}) + Words({6, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    const int iIndex = m_host.vecPublishIndexes[0];
    uint32_t dwState = 0;
    for (int i = 0; i < kPollRounds && dwState != 3; ++i) {
        NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState);
        usleep(10000);
    }
    EXPECT_EQ(dwState, 3u);
    // Nothing more comes: no material total, no end header.
    char c = 0;
    timeval tv{0, 300000};
    setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    EXPECT_LT(recv(iSock, &c, 1, 0), 0);
    uint32_t dwProgress = 0;
    EXPECT_EQ(NET_UIPS_GetProgress(m_iHandle, iIndex, &dwProgress), 1);
    EXPECT_EQ(dwProgress, 0u);
    close(iSock);
}

// A final state read while the terminal still holds the connection answers
// at once: the slot stays taken until the connection ends, which then frees
// it itself. Read after the end, it frees the slot at once. Progress 100 (the
// terminal confirmed the package) comes only with the end of the link.
TEST_F(InfoPublishEdgeTest, FinalQueryNeverWaitsForTheConnection)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strDoc = "document";
    m_host.vecEntries = {Entry(2, 1, uint32_t(strDoc.size())), Material(20, "xxxxx")};
    m_host.vecEntries[0].pData = strDoc.data();
    const std::string strOk = Words({8, 1});
    const std::string strTotal = Words({24, 0, 1, 0, 0, 0});
    struct SCase
    {
        const char *szName;
        std::vector<SStep> steps;
        bool bProgress;      // final by progress 100 (GetProgress), else by state 3 (GetUploadState)
        bool bQueryAfterEnd; // the terminal closes before the host reads
    };
    // A schedule whose terminal has no room (status 3 to the materials-follow header)...
    const std::vector<SStep> stopped = {
        {PublishRequest(1), strTotal + Header(m_host.vecEntries[0])},
        {strOk, Words({uint32_t(strDoc.size())})},
        {strOk, strDoc},
        {strOk, Words({6, 0, 0, 0, 0, 0, 0, 0})},
        {Words({8, 3}), ""},
    };
    // ...and one that needs no material: progress 100 once the terminal took
    // the end header and closed its link.
    const std::vector<SStep> finished = {
        {PublishRequest(1), strTotal + Header(m_host.vecEntries[0])},
        {strOk, Words({uint32_t(strDoc.size())})},
        {strOk, strDoc},
        {strOk, Words({6, 0, 0, 0, 0, 0, 0, 0})},
        {Words({8, 5}), strTotal + Words({5, 0, 0, 0, 0, 0, 0, 0})},
    };
    const SCase cases[] = {
        {"state read while open", stopped, false, false},
        {"state read after the end", stopped, false, true},
        {"progress read while open", finished, true, false},
        {"progress read after the end", finished, true, true},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szName);
        const size_t nBefore = m_host.vecPublishIndexes.size();
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0);
        ASSERT_EQ(RunScript(iSock, c.steps, EWriteMode::Whole), Expected(c.steps));
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecPublishIndexes.size() > nBefore; }));
        const int iIndex = m_host.vecPublishIndexes.back();
        uint32_t dwValue = 0;
        const auto finalQuery = [&] {
            return c.bProgress ? NET_UIPS_GetProgress(m_iHandle, iIndex, &dwValue)
                               : NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwValue);
        };
        char szPeer[64] = {};
        if (c.bQueryAfterEnd && c.bProgress) {
            // Only the end of the link tells (closing it from here would be a
            // link that did not end in order): progress 100 frees the ended slot.
            close(iSock);
            EXPECT_TRUE(WaitProgress(iIndex, 100));
            EXPECT_TRUE(WaitSlotFree(iIndex));
            continue;
        }
        if (c.bQueryAfterEnd) {
            close(iSock);
            ASSERT_TRUE(WaitConnectionEnded(iIndex));
            // Ended but not yet read: the slot keeps the state for the host.
            EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)), 1);
            ASSERT_EQ(finalQuery(), 1);
            EXPECT_EQ(dwValue, c.bProgress ? 100u : 3u);
            EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)), 0);
            continue;
        }
        if (c.bProgress) {
            // Every byte went out, but the terminal has not confirmed the
            // package while it holds its link: no progress 100 yet.
            ASSERT_EQ(finalQuery(), 1);
            EXPECT_LT(dwValue, 100u);
            EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)), 1);
            close(iSock);
            EXPECT_TRUE(WaitProgress(iIndex, 100));
            EXPECT_TRUE(WaitSlotFree(iIndex));
            continue;
        }
        // The terminal's status is taken on the server's receive thread: the
        // state is read until it shows (reads before it are not final).
        for (int i = 0; i < kPollRounds && finalQuery() == 1 && dwValue != (c.bProgress ? 100u : 3u); ++i) {
            usleep(10000);
        }
        ASSERT_EQ(dwValue, c.bProgress ? 100u : 3u);
        // The connection is still open, so the slot stays taken...
        char c1 = 0;
        EXPECT_EQ(recv(iSock, &c1, 1, MSG_DONTWAIT), -1);
        EXPECT_EQ(NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)), 1);
        // ...until the connection ends and frees it, with no further query.
        close(iSock);
        EXPECT_TRUE(WaitSlotFree(iIndex));
    }
}

// A publish is delivered only when the terminal took every byte, the end
// header too, and closed its link in order, wholly (not only its sending
// half: a terminal that half-closes may still reset the link, unread bytes
// and all); every other ending after the last byte is a failure with its own
// state, and a schedule's terminal that sends its list late (after the step
// wait) still gets its materials.
TEST_F(InfoPublishEdgeTest, APublishIsDeliveredOnlyWhenTheTerminalTookTheEndHeader)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetStepWait(50);
    ASSERT_EQ(NET_UIPS_SetListWait(m_iHandle, 400), 1);
    const std::string strMaterial = Bytes(700, 4);
    m_host.vecEntries = {Material(20, strMaterial)};
    const std::string strFollow = Words({6, 0, 0, 0, 0, 0, 0, 0});
    const std::string strEnd = Words({5, 0, 0, 0, 0, 0, 0, 0});
    const std::vector<SStep> untilList = {{PublishRequest(1), Words({24, 0, 1, 0, 0, 0}) + strFollow}};
    // The list, then the material up to its last byte (the end header not read).
    const std::vector<SStep> material = {
        {Words({12, 5, 20}), Words({24, 0, 1, 0, 0, 700}) + Header(m_host.vecEntries[0])},
        {Words({0, 1, 0, 0, 0, 0, 0, 0}), Words({700}), true},
        {Words({8, 1}), strMaterial},
    };
    struct SCase
    {
        const char *szName;
        int iListDelayMs;         // the terminal sends its list this late (-1: never)
        std::string strAfterLast; // written after the last byte
        bool bReadsEnd;           // reads the end header before it closes
        uint32_t dwState;
        bool bDelivered;
        int iHalfCloseMs = -1; // closes its sending half first, the whole link this much later
    };
    const SCase cases[] = {
        {"takes the end header and closes", 0, "", true, NET_UIPS_STATE_PUBLISHING, true},
        {"sends its list after the step wait", 200, "", true, NET_UIPS_STATE_PUBLISHING, true},
        {"closes after the last piece", 0, "", false, NET_UIPS_STATE_PUBLISH_UNCONFIRMED, false},
        {"half-closes after the last piece and resets later", 0, "", false, NET_UIPS_STATE_PUBLISH_UNCONFIRMED, false,
         300},
        {"takes the end header, half-closes and closes later", 0, "", true, NET_UIPS_STATE_PUBLISH_UNCONFIRMED, false,
         300},
        {"reports status 3 after the last byte", 0, Words({8, 3}), true, 3, false},
        {"never sends its list", -1, "", false, NET_UIPS_STATE_PUBLISH_NO_LIST, false},
    };
    for (const SCase &c : cases) {
        SCOPED_TRACE(c.szName);
        const size_t nBefore = m_host.vecPublishIndexes.size();
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0);
        ASSERT_EQ(RunScript(iSock, untilList, EWriteMode::Whole), Expected(untilList));
        if (c.iListDelayMs < 0) {
            // The server gives up on the list and closes the link: nothing more comes.
            char cByte = 0;
            timeval tv{10, 0};
            setsockopt(iSock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
            EXPECT_EQ(recv(iSock, &cByte, 1, 0), 0);
        } else {
            // A slow terminal: its list comes after the sender's wait for an answer ran out.
            usleep(static_cast<useconds_t>(c.iListDelayMs) * 1000);
            ASSERT_EQ(RunScript(iSock, material, EWriteMode::Whole), Expected(material));
            WriteAll(iSock, c.strAfterLast, false);
            if (c.bReadsEnd) {
                EXPECT_EQ(nettest::ReadExactly(iSock, strEnd.size()), strEnd);
            }
        }
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecPublishIndexes.size() > nBefore; }));
        const int iIndex = m_host.vecPublishIndexes.back();
        if (c.iHalfCloseMs >= 0) {
            shutdown(iSock, SHUT_WR);
            usleep(static_cast<useconds_t>(c.iHalfCloseMs) * 1000);
        }
        close(iSock);
        // Until the end shows: a final state, or progress 100 with state 1.
        uint32_t dwProgress = 0;
        uint32_t dwState = 0;
        for (int i = 0; i < kPollRounds; ++i) {
            ASSERT_EQ(NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState), 1);
            ASSERT_EQ(NET_UIPS_GetProgress(m_iHandle, iIndex, &dwProgress), 1);
            if ((dwState != 0 && dwState != 1) || dwProgress == 100) {
                break;
            }
            usleep(10000);
        }
        EXPECT_EQ(dwState, c.dwState);
        EXPECT_EQ(dwProgress == 100, c.bDelivered) << dwProgress;
    }
}

// The largest send buffer the system lets a TCP socket grow to (tcp_wmem's third value).
size_t LargestSendBuffer()
{
    std::ifstream in("/proc/sys/net/ipv4/tcp_wmem");
    size_t nMin = 0;
    size_t nDefault = 0;
    size_t nMax = 0;
    in >> nMin >> nDefault >> nMax;
    return nMax != 0 ? nMax : size_t(4) << 20;
}

// What the client's end of a loopback link to the terminal socket still holds
// unacknowledged, as the system lists it (/proc/net/tcp); -1 when not listed.
long ClientUnacked(int iClientPort, int iTerminalSock)
{
    sockaddr_in addr{};
    socklen_t nAddr = sizeof(addr);
    getsockname(iTerminalSock, reinterpret_cast<sockaddr *>(&addr), &nAddr);
    char szWanted[64] = {};
    std::snprintf(szWanted, sizeof(szWanted), "0100007F:%04X 0100007F:%04X", unsigned(iClientPort),
                  unsigned(ntohs(addr.sin_port)));
    std::ifstream in("/proc/net/tcp");
    std::string strLine;
    while (std::getline(in, strLine)) {
        std::istringstream fields(strLine);
        std::string strSlot, strLocal, strRemote, strState, strQueues;
        fields >> strSlot >> strLocal >> strRemote >> strState >> strQueues;
        if (strLocal + " " + strRemote == szWanted) {
            return std::stol(strQueues.substr(0, strQueues.find(':')), nullptr, 16);
        }
    }
    return -1;
}

// Follows the transfer of slot iIndex to a terminal that neither reads nor
// answers any more (without closing) until the client has handed its socket
// a good deal more than the terminal took (a quarter of the nTotal counted
// bytes, or less where the system keeps send buffers small); the most
// progress read meanwhile, 101 when the client did not get that far.
uint32_t MostProgressWhileTheClientQueues(int iHandle, int iIndex, int iPort, int iSock, size_t nTotal)
{
    const long lQueued = static_cast<long>(std::min(nTotal / 4, LargestSendBuffer() / 4));
    uint32_t dwMost = 0;
    for (int i = 0; i < 1000; ++i) {
        const bool bQueued = ClientUnacked(iPort, iSock) >= lQueued;
        uint32_t dwProgress = 0;
        if (NET_UIPS_GetProgress(iHandle, iIndex, &dwProgress) != 1) {
            return 101;
        }
        dwMost = std::max(dwMost, dwProgress);
        if (bQueued) {
            return dwMost;
        }
        // Wakes at once should the link end.
        pollfd pfd{iSock, POLLRDHUP, 0};
        poll(&pfd, 1, 10);
    }
    return 101;
}

// Waits until the slot's progress reads dwWanted; the last reading.
uint32_t WaitForProgress(int iHandle, int iIndex, int iSock, uint32_t dwWanted)
{
    uint32_t dwProgress = 0;
    for (int i = 0; i < 1500 && NET_UIPS_GetProgress(iHandle, iIndex, &dwProgress) == 1 && dwProgress < dwWanted; ++i) {
        pollfd pfd{iSock, POLLRDHUP, 0};
        poll(&pfd, 1, 10);
    }
    return dwProgress;
}

// A publish's progress counts the material the terminal read, as its answers
// confirm, never what waits in the client's socket or in the terminal's: a
// terminal that takes a few pieces and then neither reads nor answers keeps
// the progress of those pieces while the sender goes on handing pieces to
// its socket.
TEST_F(InfoPublishEdgeTest, ProgressCountsOnlyWhatATerminalThatStopsReadingTook)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    // The terminal answers at once, so the sender waits for each answer and
    // its progress follows them.
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetStepWait(1000);
    const size_t nTotal = size_t(4) << 20;
    m_host.vecEntries = {Material(20, Bytes(nTotal, 5))};
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    ASSERT_TRUE(WriteAll(iSock, PublishRequest(2), false));
    ASSERT_EQ(nettest::ReadExactly(iSock, 24 + 32),
              Words({24, 0, 1, 0, 0, uint32_t(nTotal)}) + Header(m_host.vecEntries[0]));
    ASSERT_TRUE(WriteAll(iSock, Words({0, 1, 0, 0, 0, 0, 0, 0}), false));
    const std::string strOk = Words({8, 1});
    size_t nRead = 0;
    for (int i = 0; i < 8; ++i) {
        const std::string strLength = nettest::ReadExactly(iSock, 4);
        ASSERT_EQ(strLength.size(), 4u);
        const uint32_t dwLength = ReadWordAt(strLength, 0);
        ASSERT_TRUE(WriteAll(iSock, strOk, false));
        ASSERT_EQ(nettest::ReadExactly(iSock, dwLength).size(), dwLength);
        ASSERT_TRUE(WriteAll(iSock, strOk, false));
        nRead += dwLength;
    }
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    const int iIndex = m_host.vecPublishIndexes.back();
    const uint32_t dwRead = static_cast<uint32_t>(nRead * 100 / nTotal);
    ASSERT_EQ(WaitForProgress(m_iHandle, iIndex, iSock, dwRead), dwRead);
    // From here the terminal neither reads nor answers, and the sender goes
    // on without its answers at once.
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetStepWait(1);
    EXPECT_EQ(MostProgressWhileTheClientQueues(m_iHandle, iIndex, iPort, iSock, nTotal), dwRead);
    uint32_t dwState = 0;
    ASSERT_EQ(NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState), 1);
    EXPECT_EQ(dwState, NET_UIPS_STATE_PUBLISHING);
    close(iSock);
}

// An upgrade streams its file without answers: its progress counts what the
// terminal's system acknowledged (read, or held unread), never what waits in
// the client's socket.
TEST_F(InfoPublishEdgeTest, UpgradeProgressCountsOnlyWhatATerminalThatStopsReadingTook)
{
    const size_t nTotal = size_t(4) << 20;
    m_host.strUpgradePath = TempFile(Bytes(nTotal, 6));
    const int iPort = Listen(1);
    ASSERT_GT(iPort, 0);
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    const size_t nRead = 256 * 1024;
    ASSERT_EQ(nettest::ReadExactly(iSock, nRead).size(), nRead);
    const uint32_t dwMost = MostProgressWhileTheClientQueues(m_iHandle, 0, iPort, iSock, nTotal);
    // Asked after the progress, so it is never less than when that was read.
    int iUnread = 0;
    ASSERT_EQ(ioctl(iSock, SIOCINQ, &iUnread), 0);
    const uint64_t qwTaken = nRead + static_cast<uint64_t>(iUnread);
    EXPECT_LE(dwMost, qwTaken * 100 / nTotal) << "taken " << qwTaken << " of " << nTotal;
    // What it read counts (less the length word), once the server looks again:
    // at its next send or receive event (its receive wait runs out within 5 s).
    const uint32_t dwRead = static_cast<uint32_t>((nRead - 4) * 100 / nTotal);
    const uint32_t dwLast = WaitForProgress(m_iHandle, 0, iSock, dwRead);
    EXPECT_GE(dwLast, dwRead);
    // The terminal's system may take more meanwhile (its window grows), so
    // what it holds is asked again after the last reading.
    ASSERT_EQ(ioctl(iSock, SIOCINQ, &iUnread), 0);
    const uint64_t qwTakenLast = nRead + static_cast<uint64_t>(iUnread);
    EXPECT_LE(dwLast, qwTakenLast * 100 / nTotal) << "taken " << qwTakenLast << " of " << nTotal;
    close(iSock);
}

TEST_F(InfoPublishEdgeTest, ConnectionClosedDuringTheDocumentsIsNoSuccess)
{
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    const std::string strFirst = "first document";
    const std::string strSecond = "second document";
    m_host.vecEntries = {Entry(2, 1, uint32_t(strFirst.size())), Entry(3, 2, uint32_t(strSecond.size()))};
    m_host.vecEntries[0].pData = strFirst.data();
    m_host.vecEntries[1].pData = strSecond.data();
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // The terminal takes the first header and answers nothing more.
    EXPECT_EQ(RunScript(iSock, {{PublishRequest(2), Words({24, 0, 1, 0, 0, 0}) + Header(m_host.vecEntries[0])}},
                        EWriteMode::Whole),
              Words({24, 0, 1, 0, 0, 0}) + Header(m_host.vecEntries[0]));
    ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
    const int iIndex = m_host.vecPublishIndexes[0];
    ASSERT_EQ(NET_UIPS_CloseConnection(m_iHandle, iIndex), 1);
    uint32_t dwState = 0;
    for (int i = 0; i < kPollRounds && (dwState == 0 || dwState == 1); ++i) {
        NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState);
        usleep(10000);
    }
    EXPECT_TRUE(dwState == NET_UIPS_STATE_PUBLISH_LINK_FAIL || dwState == NET_UIPS_STATE_PUBLISH_SEND_FAIL) << dwState;
    close(iSock);
}

// The package goes out on the connection's receive thread, which reads each
// answer itself: a terminal that goes away while an answer is awaited ends
// the publish as a broken link (2), as when the receive side saw it.
TEST_F(InfoPublishEdgeTest, TerminalGoneWhileAnAnswerIsAwaitedIsABrokenLink)
{
    const std::string strDoc = "doc";
    const std::string strMaterial = Bytes(100000, 8);
    const std::string strOk = Words({8, 1});
    struct SCase
    {
        const char *szWhere;
        std::vector<SStep> steps; // what the terminal takes before it closes
    };
    std::vector<NET_UIPS_FILE_ENTRY> entries = {Entry(1, 10, 3), Entry(4, 20, 100000)};
    const std::string strTotal = Words({24, 0, 1, 0, 0, 100000});
    const std::vector<SCase> cases = {
        {"document header", {{PublishRequest(2), strTotal + Header(entries[0])}}},
        {"material header",
         {{PublishRequest(2), strTotal + Header(entries[0])},
          {strOk, Words({3})},
          {strOk, strDoc},
          {strOk, Header(entries[1])}}},
        {"piece",
         {{PublishRequest(2), strTotal + Header(entries[0])},
          {strOk, Words({3})},
          {strOk, strDoc},
          {strOk, Header(entries[1])},
          {Words({0, 1, 0, 0, 0, 0, 0, 0}), Words({36860}), true},
          {strOk, strMaterial.substr(0, 36860)}}},
    };
    const int iPort = Listen();
    ASSERT_GT(iPort, 0);
    entries[0].pData = strDoc.data();
    std::snprintf(entries[1].szPath, 260, "%s", TempFile(strMaterial).c_str());
    m_host.vecEntries = entries;
    for (const SCase &c : cases) {
        const size_t nBefore = m_host.vecPublishIndexes.size();
        const int iSock = nettest::ConnectLoopback(iPort);
        ASSERT_GE(iSock, 0) << c.szWhere;
        ASSERT_EQ(RunScript(iSock, c.steps, EWriteMode::Whole), Expected(c.steps)) << c.szWhere;
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return m_host.vecPublishIndexes.size() > nBefore; }));
        const int iIndex = m_host.vecPublishIndexes.back();
        close(iSock);
        uint32_t dwState = 0;
        for (int i = 0; i < kPollRounds && dwState != NET_UIPS_STATE_PUBLISH_LINK_FAIL; ++i) {
            NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState);
            usleep(10000);
        }
        EXPECT_EQ(dwState, NET_UIPS_STATE_PUBLISH_LINK_FAIL) << c.szWhere;
    }
}

// Whether the terminal's end of the link has seen the server end it (its
// end of stream or a reset), without reading what is still unread.
bool PeerSawTheEnd(int iSock, int iWaitMs)
{
    pollfd pfd{iSock, POLLRDHUP, 0};
    return poll(&pfd, 1, iWaitMs) == 1 && (pfd.revents & (POLLRDHUP | POLLERR | POLLHUP)) != 0;
}

// What the host's package holds in an exchange the server gives up.
enum class EGivenUpPackage
{
    Large,   // a material larger than both sockets take in
    Small,   // a material of 3000 bytes
    Missing, // a material file that cannot be opened
    Grown,   // a material file longer than its entry announces
    Shrunk,  // a material file shorter than its entry announces
    NoBytes, // a document without bytes
    Nothing,
};

struct SGivenUpCase
{
    const char *szName;
    uint8_t byMode;
    uint32_t dwStepWaitMs;
    EGivenUpPackage ePackage;
    uint32_t dwKind;          // of the publish request
    std::vector<SStep> steps; // after the request's own answer
    size_t nFirstAnswer;      // the bytes answering the request (or the upgrade's accept)
    uint32_t dwState;
};
void PrintTo(const SGivenUpCase &c, std::ostream *pOut)
{
    *pOut << c.szName;
}

class InfoPublishGivenUpTest : public InfoPublishFixture, public ::testing::WithParamInterface<SGivenUpCase>
{
protected:
    // More than the client's socket and the terminal's together take in
    // while the terminal reads nothing.
    static std::string Large() { return Bytes(LargestSendBuffer() + (size_t(2) << 20), 9); }

    std::vector<NET_UIPS_FILE_ENTRY> Package(EGivenUpPackage ePackage)
    {
        NET_UIPS_FILE_ENTRY entry{};
        switch (ePackage) {
        case EGivenUpPackage::Large: return {Material(20, Large())};
        case EGivenUpPackage::Small: return {Material(21, Bytes(3000, 2))};
        case EGivenUpPackage::Missing:
            entry = Entry(4, 20, 3000);
            std::snprintf(entry.szPath, sizeof(entry.szPath), "%s", "/nonexistent/uips_missing_material");
            return {entry};
        // Files that changed after the host described them: the terminal
        // would take them by the length announced.
        case EGivenUpPackage::Grown:
            entry = Material(22, Bytes(3001, 3));
            entry.dwLength = 3000;
            return {entry};
        case EGivenUpPackage::Shrunk:
            entry = Material(23, Bytes(2999, 4));
            entry.dwLength = 3000;
            return {entry};
        case EGivenUpPackage::NoBytes: return {Entry(1, 10, 5)};
        case EGivenUpPackage::Nothing: break;
        }
        return {};
    }
};

// An exchange the server gives up on its own side (a send, a file of the
// package that cannot be opened or whose length is not the one announced,
// a malformed answer) ends the link at once, whatever the terminal
// does: one that keeps holding its link, reading nothing more, sees it end,
// the state tells why, and the slot is free again once that state is read.
TEST_P(InfoPublishGivenUpTest, EndsItsLinkAndFreesTheSlot)
{
    const SGivenUpCase &c = GetParam();
    const int iPort = Listen(c.byMode);
    ASSERT_GT(iPort, 0);
    CInfoPublishMgr::Instance().Get(m_iHandle)->SetStepWait(c.dwStepWaitMs);
    m_host.vecEntries = Package(c.ePackage);
    if (c.byMode == 1) {
        m_host.strUpgradePath = TempFile(Large());
    }
    const int iSock = nettest::ConnectLoopback(iPort);
    ASSERT_GE(iSock, 0);
    // The terminal takes little at a time: its socket holds a small window.
    const int iSmall = 8192;
    setsockopt(iSock, SOL_SOCKET, SO_RCVBUF, &iSmall, sizeof(iSmall));
    if (c.byMode == 0) {
        ASSERT_TRUE(WriteAll(iSock, PublishRequest(c.dwKind), false));
    }
    ASSERT_EQ(nettest::ReadExactly(iSock, c.nFirstAnswer).size(), c.nFirstAnswer);
    EXPECT_EQ(RunScript(iSock, c.steps, EWriteMode::Whole), Expected(c.steps));
    int iIndex = 0;
    if (c.byMode == 0) {
        ASSERT_TRUE(m_host.waiter.WaitFor([&] { return !m_host.vecPublishIndexes.empty(); }));
        iIndex = m_host.vecPublishIndexes.back();
    }
    // From here the terminal holds its link and reads nothing. The
    // time-out of a send that finds no room is 5 s; the link is not idle
    // for the server link's idle time-out (10 min) before it ends.
    bool bEnded = false;
    bool bFree = false;
    uint32_t dwState = 0;
    char szPeer[64] = {};
    for (int i = 0; i < 3000 && !(bEnded && bFree); ++i) {
        bEnded = bEnded || PeerSawTheEnd(iSock, 10);
        ASSERT_EQ(NET_UIPS_GetUploadState(m_iHandle, iIndex, &dwState), 1);
        bFree = NET_UIPS_GetPeerAddress(m_iHandle, iIndex, szPeer, sizeof(szPeer)) == 0;
        if (bEnded) {
            poll(nullptr, 0, 10);
        }
    }
    EXPECT_TRUE(bEnded);
    EXPECT_TRUE(bFree);
    EXPECT_EQ(dwState, c.dwState);
    EXPECT_TRUE(WaitSlotsTaken(m_iHandle, 0));
    close(iSock);
}

const std::string kResumeAtStart = Words({0, 1, 0, 0, 0, 0, 0, 0});

// Each case on its own listener, with its own time: two of them wait for
// the 5 s time-out of a send that finds no room.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoPublishGivenUpTest,
    ::testing::Values(
        // The sender goes on without waiting for answers, so the sockets fill up.
        SGivenUpCase{"ASendFindsNoRoomWithinItsTimeOut",
                     0,
                     1,
                     EGivenUpPackage::Large,
                     2,
                     {{kResumeAtStart, ""}},
                     56,
                     NET_UIPS_STATE_PUBLISH_SEND_FAIL},
        SGivenUpCase{"AResumeOffsetBeyondTheMaterialsLength",
                     0,
                     3000,
                     EGivenUpPackage::Small,
                     2,
                     {{Words({3001, 1, 0, 0, 0, 0, 0, 0}), ""}},
                     56,
                     NET_UIPS_STATE_PUBLISH_SEND_FAIL},
        SGivenUpCase{"AMaterialFileThatCannotBeOpened",
                     0,
                     3000,
                     EGivenUpPackage::Missing,
                     2,
                     {},
                     24,
                     NET_UIPS_STATE_PUBLISH_LINK_FAIL},
        SGivenUpCase{"AMaterialFileLongerThanAnnounced",
                     0,
                     3000,
                     EGivenUpPackage::Grown,
                     2,
                     {},
                     24,
                     NET_UIPS_STATE_PUBLISH_SEND_FAIL},
        SGivenUpCase{"AMaterialFileShorterThanAnnounced",
                     0,
                     3000,
                     EGivenUpPackage::Shrunk,
                     2,
                     {},
                     24,
                     NET_UIPS_STATE_PUBLISH_SEND_FAIL},
        SGivenUpCase{
            "ADocumentWithoutBytes", 0, 3000, EGivenUpPackage::NoBytes, 2, {}, 24, NET_UIPS_STATE_PUBLISH_LINK_FAIL},
        SGivenUpCase{"AMaterialListOfAnInvalidLength",
                     0,
                     3000,
                     EGivenUpPackage::Nothing,
                     1,
                     {{Words({9, 5}), ""}},
                     56,
                     NET_UIPS_STATE_PUBLISH_LINK_FAIL},
        SGivenUpCase{"AnUpgradeSendFindsNoRoomWithinItsTimeOut",
                     1,
                     3000,
                     EGivenUpPackage::Nothing,
                     0,
                     {},
                     4,
                     NET_UIPS_STATE_UPGRADE_FAIL}),
    [](const ::testing::TestParamInfo<SGivenUpCase> &info) { return std::string(info.param.szName); });

TEST(InfoPublishQueryTest, IndexOutsideTheTableAndBadArgumentsAreRefused)
{
    ASSERT_EQ(NET_UIPS_Init(), 1);
    NET_UIPS_LISTEN_PARAM param{};
    std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
    const int iHandle = NET_UIPS_InfoPublishListen(&param);
    ASSERT_GE(iHandle, 0);
    uint32_t dwValue = 7;
    for (int iIndex : {-1, 128, 100000}) {
        CoreBase_SetLastError(0);
        EXPECT_EQ(NET_UIPS_GetUploadState(iHandle, iIndex, &dwValue), 0) << iIndex;
        EXPECT_EQ(CoreBase_GetLastError(), 17u);
        CoreBase_SetLastError(0);
        EXPECT_EQ(NET_UIPS_GetProgress(iHandle, iIndex, &dwValue), 0) << iIndex;
        EXPECT_EQ(CoreBase_GetLastError(), 17u);
    }
    CoreBase_SetLastError(0);
    EXPECT_EQ(NET_UIPS_GetProgress(iHandle, 0, nullptr), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(NET_UIPS_GetUploadState(iHandle, 0, &dwValue), 1);
    EXPECT_EQ(dwValue, 0u);
    EXPECT_EQ(NET_UIPS_GetUploadState(iHandle + 1, 0, &dwValue), 0);
    EXPECT_EQ(NET_UIPS_InfoPublishListen(nullptr), -1);
    EXPECT_EQ(NET_UIPS_StopInfoPublisListen(iHandle), 1);
    EXPECT_EQ(NET_UIPS_StopInfoPublisListen(iHandle), 0);
    EXPECT_EQ(NET_UIPS_Fini(), 1);
}

TEST(InfoPublishModuleTest, InitIsCountedAndTheLastFiniStopsEveryListener)
{
    NET_UIPS_LISTEN_PARAM param{};
    std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
    // Before Init: the listen and the log setting are refused, the last error reads 3.
    EXPECT_EQ(NET_UIPS_InfoPublishListen(&param), -1);
    EXPECT_EQ(NET_UIPS_GetLastError(), 3u);
    EXPECT_EQ(NET_UIPS_SetLogToFile(3, "/tmp/", 1), 0);

    ASSERT_EQ(NET_UIPS_Init(), 1);
    EXPECT_EQ(NET_UIPS_GetLastError(), 0u);
    ASSERT_EQ(NET_UIPS_Init(), 1);
    const int iHandle = NET_UIPS_InfoPublishListen(&param);
    ASSERT_GE(iHandle, 0);
    const int iPort = NET_UIPS_GetListenPort(iHandle);
    ASSERT_GT(iPort, 0);
    EXPECT_EQ(NET_UIPS_InfoPublishListen(nullptr), -1);
    EXPECT_EQ(NET_UIPS_GetLastError(), 17u);

    // One Fini of two leaves the listener running; the second stops it.
    ASSERT_EQ(NET_UIPS_Fini(), 1);
    const int iSock = nettest::ConnectLoopback(iPort);
    EXPECT_GE(iSock, 0);
    close(iSock);
    ASSERT_EQ(NET_UIPS_Fini(), 1);
    EXPECT_EQ(NET_UIPS_GetListenPort(iHandle), 0);
    EXPECT_EQ(NET_UIPS_GetLastError(), 3u);
    EXPECT_EQ(NET_UIPS_Fini(), 0);
}

} // namespace

namespace {

// The answers (of uCount) before which the sender watched, when an answer
// takes fnWait(watched, answer number) microseconds.
template<typename FWait>
std::vector<size_t> WatchedAnswers(Uplinqstore::CAnswerWatch &watch, size_t uCount, FWait fnWait)
{
    std::vector<size_t> vecWatched;
    for (size_t i = 0; i < uCount; ++i) {
        const bool bWatched = watch.Watch();
        if (bWatched) {
            vecWatched.push_back(i);
        }
        watch.Arrived(std::chrono::microseconds(fnWait(bWatched, i)), bWatched);
    }
    return vecWatched;
}

} // namespace

TEST(InfoPublishAnswerWatchTest, TheSenderWatchesOnlyWhileItPays)
{
    // A terminal on another processor answers within the window: every wait watches.
    Uplinqstore::CAnswerWatch near;
    EXPECT_EQ(WatchedAnswers(near, 5000, [](bool, size_t) { return 12; }).size(), 5000u);

    // A watching terminal on the sender's processor answers only once the
    // sender sleeps: the watches that do not pay space out to one in 1,025.
    Uplinqstore::CAnswerWatch shared;
    const std::vector<size_t> vecShared =
        WatchedAnswers(shared, 5000, [](bool bWatched, size_t) { return bWatched ? 119 : 15; });
    const std::vector<size_t> vecFirst = {0, 2, 5, 10, 19, 36, 69, 134, 263, 520, 1033, 2058, 3083, 4108};
    EXPECT_EQ(vecShared, vecFirst);

    // A distant terminal never answers within the window: one watch, then
    // none until its answers come quickly again.
    Uplinqstore::CAnswerWatch distant;
    EXPECT_EQ(WatchedAnswers(distant, 3000, [](bool, size_t) { return 400; }), std::vector<size_t>{0});
    const std::vector<size_t> vecCloser = {1, 2, 3};
    EXPECT_EQ(WatchedAnswers(distant, 4, [](bool, size_t) { return 20; }), vecCloser);

    // A new connection starts watching at once.
    shared.Reset();
    EXPECT_TRUE(shared.Watch());
}

// The public listener against real terminals: the information-publish server
// on 127.0.0.1 (a port the system picks), the uplink SDK's listener for the
// commands, and simulated terminals (termsimcore) on 127.0.0.x fetching
// releases and uploading screenshots.
#include "COnlineTerminals.h"
#include "ContentFolderTest.h"
#include "CUplinkTestHost.h"

#include <WaitUntil.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CScreenShotRequests.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/PublishPackage.h>
#include <Datacourt/TerminalControl.h>

#include <CLogCapture.h>
#include <CTerminal.h>
#include <JpegPicture.h>

#include <Keel/CSingleton.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <vector>
#include <string>
#include <thread>
#include <mutex>

using namespace Datacourt;
using namespace Datacourt::ProgramModuleNameSpace;

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

using vlmtest::waitUntil;

// The headers of a 24-bit BMP picture of that size, without its pixels.
std::vector<uint8_t> bmpHeader(uint32_t nWidth, uint32_t nHeight)
{
    std::vector<uint8_t> bytes(54, 0);
    const auto put = [&](size_t nAt, uint32_t nValue) {
        for (int i = 0; i < 4; ++i)
            bytes[nAt + i] = uint8_t(nValue >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 54 + nWidth * nHeight * 3);
    put(10, 54);
    put(14, 40);
    put(18, nWidth);
    put(22, nHeight);
    put(26, 1 | (24 << 16));
    return bytes;
}

std::string bytesText(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

// The package's files as (kind, id, word8) -> content; material files read from disk.
using FileMap = std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::string>;

FileMap expectedFiles(const PublishPackage& package)
{
    FileMap files;
    for (const PublishFile& file : package.files) {
        std::string content = file.data;
        if (file.kind == PublishFile::MaterialFile) {
            QFile material(QString::fromStdString(file.path));
            EXPECT_TRUE(material.open(QIODevice::ReadOnly));
            content = material.readAll().toStdString();
        }
        files[{file.kind, file.id, file.word8}] = content;
    }
    return files;
}

FileMap fetchedFiles(const uplinqwire::SFetchResult& result)
{
    FileMap files;
    for (const auto& file : result.files)
        files[{file.nKind, file.nId, file.nWord8}] = bytesText(file.data);
    return files;
}

// A terminal's publish connection written by hand: it asks for schedule
// nSchedule as strAccount, answers the first document header with nStatus
// ("no storage"; 0: nothing, a terminal that stalls) and then holds the
// connection open. Answers the socket, -1 on failure.
int fetchAndHoldOpen(int nPort, const std::string& strAccount, unsigned nSchedule,
                     uint32_t nStatus = uplinqwire::kPublishNoStorage)
{
    const int nSock = socket(AF_INET, SOCK_STREAM, 0);
    if (nSock < 0)
        return -1;
    timeval timeout{10, 0};
    setsockopt(nSock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(nPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto putWord = [](std::string& bytes, size_t nAt, uint32_t nWord) {
        for (int i = 0; i < 4; ++i)
            bytes[nAt + size_t(i)] = char(nWord >> (24 - 8 * i));
    };
    std::string request(96, '\0');
    putWord(request, 12, 717401);
    putWord(request, 32, 1);
    putWord(request, 36, nSchedule);
    putWord(request, 40, 1);
    request.replace(44, strAccount.size(), strAccount);
    std::string status(8, '\0');
    putWord(status, 0, 8);
    putWord(status, 4, nStatus);
    // The material total (24 bytes) and the first document header (32 bytes) come first.
    char answer[56];
    size_t nRead = 0;
    ssize_t r = 0;
    bool bOk = connect(nSock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        send(nSock, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    while (bOk && nRead < sizeof(answer) && (r = recv(nSock, answer + nRead, sizeof(answer) - nRead, 0)) > 0)
        nRead += size_t(r);
    bOk = bOk && nRead == sizeof(answer) &&
        (nStatus == 0 || send(nSock, status.data(), status.size(), MSG_NOSIGNAL) == ssize_t(status.size()));
    if (!bOk) {
        close(nSock);
        return -1;
    }
    return nSock;
}

// A terminal's screenshot upload written by hand from strSource: it asks for
// request index nIndex announcing nLength bytes and sends no picture yet.
// Answers the socket when the client answered with its status (the upload
// is admitted and its picture awaited), -1 when the link closed unanswered.
int beginScreenshot(int nPort, const std::string& strSource, uint32_t nIndex, uint32_t nLength)
{
    const int nSock = socket(AF_INET, SOCK_STREAM, 0);
    if (nSock < 0)
        return -1;
    timeval timeout{10, 0};
    setsockopt(nSock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(nPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string request(56, '\0');
    for (int i = 0; i < 4; ++i) {
        request[12 + size_t(i)] = char(717404u >> (24 - 8 * i));
        request[32 + size_t(i)] = char(nIndex >> (24 - 8 * i));
        request[36 + size_t(i)] = char(nLength >> (24 - 8 * i));
    }
    char status[16];
    size_t nRead = 0;
    ssize_t r = 0;
    bool bOk = inet_pton(AF_INET, strSource.c_str(), &source.sin_addr) == 1 &&
        bind(nSock, reinterpret_cast<const sockaddr*>(&source), sizeof(source)) == 0 &&
        connect(nSock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        send(nSock, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    while (bOk && nRead < sizeof(status) && (r = recv(nSock, status + nRead, sizeof(status) - nRead, 0)) > 0)
        nRead += size_t(r);
    if (!bOk || nRead != sizeof(status)) {
        close(nSock);
        return -1;
    }
    return nSock;
}

class PublicListenerTest : public ContentFolderTest
{
protected:
    void SetUp() override
    {
        ContentFolderTest::SetUp();
        ASSERT_TRUE(single<CScreenDeviceManager>()->initManager());
        CPortConfigManager* pPorts = single<CPortConfigManager>();
        ASSERT_TRUE(pPorts->InitManager());
        PortConfigurationStruct config = pPorts->getPortConfigParam();
        config.ipAddress = "127.0.0.1";
        ASSERT_TRUE(pPorts->modifyPortConfig(config));
        ASSERT_TRUE(m_host.start());
        CErrorInfoMgr::CreateInstance();
        m_pListener = CUplinqPublicListener::CreateInstance();
        ASSERT_TRUE(m_pListener->initListener("127.0.0.1", 0));
        m_nPort = m_pListener->listenPort();
        ASSERT_GT(m_nPort, 0);
        QObject::connect(CGetUploadProcessThreadPool::Instance(), &CGetUploadProcessThreadPool::signalUploadStateUpdate,
                         m_pListener, [this](const UploadState& state) { m_records.push_back(state); });
        QObject::connect(m_pListener, &CUplinqPublicListener::signalDoScreenShotData, m_pListener,
                         [this](int nIndex, const QString& strPath) { m_shots.emplace_back(nIndex, strPath); });
    }

    void TearDown() override
    {
        m_terminals.clear();
        CUplinqPublicListener::DeleteInstance();
        CGetUploadProcessThreadPool::Instance()->setClock(nullptr);
        m_host.stop();
        single<CScreenShotRequests>()->clear();
        single<CPortConfigManager>()->UnInitManager();
        single<CScreenDeviceManager>()->unInitManager();
        ContentFolderTest::TearDown();
    }

    // A registered, online terminal on 127.0.0.<nHost> that acts on releases.
    std::shared_ptr<CScreenDevice> online(const std::string& strId, int nHost)
    {
        DeviceParam record;
        record.strDevAccount = strId;
        record.strDeviceId = strId;
        return m_terminals.add(strId, nHost, record,
                               [](termsim::CTerminal& terminal) { terminal.publisher().setEnabled(true); });
    }

    termsim::CPublishAgent& agent(size_t nIndex = 0) { return m_terminals.terminal(nIndex).publisher(); }

    // A program of one page: a background picture, a picture-and-sound
    // window (its sound nChimeMs long, 16 bytes a millisecond) and a clock
    // window with its own picture.
    unsigned storeProgram(const QString& strName, int nChimeMs = 400)
    {
        auto* pMaterials = single<CProgramResourceManager>();
        const int nBack = pMaterials->addStaticMaterial(writePng(strName + "-back.png", 64, 48), false);
        const int nPic = pMaterials->addStaticMaterial(writePng(strName + "-pic.png", 120, 90), false);
        const int nWav = pMaterials->addStaticMaterial(writeWav(strName + "-chime.wav", nChimeMs), false);
        const int nClock = pMaterials->addStaticMaterial(writePng(strName + "-clock.png", 30, 30), false);
        EXPECT_GT(nBack, 0);
        EXPECT_GT(nWav, 0);
        Program program;
        program.programName = strName.toStdString();
        Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        page.PageBasicInfo.backgroundPic = nBack;
        Windows media;
        media.id = 1;
        media.WinMaterialInfo.materialType = "static";
        media.WinMaterialInfo.staticMaterialType = "picture";
        for (int nMaterial : {nPic, nWav}) {
            PlayItem item;
            item.id = nMaterial;
            item.materialNo = nMaterial;
            media.PlayItemList.push_back(item);
        }
        Windows clock;
        clock.id = 2;
        clock.WinMaterialInfo.materialType = "other";
        clock.WinMaterialInfo.otherType = "clock";
        clock.ClockParam.backPicId = nClock;
        page.WindowsList = {media, clock};
        program.PageList.push_back(page);
        EXPECT_TRUE(single<CProgramBasicInfoManager>()->saveProgram(program, QImage()));
        return program.id;
    }

    unsigned storeSchedule(const std::vector<unsigned>& programs)
    {
        ScheduleXML::ScheduleInfo info;
        info.name = "release";
        info.scheduleType = ScheduleXML::kTypeDaily;
        int nSpan = 0;
        for (unsigned nProgram : programs) {
            ScheduleXML::PlaySpan span;
            span.id = ++nSpan;
            span.programId = int(nProgram);
            span.beginTime = "0" + std::to_string(nSpan) + ":00:00";
            span.endTime = "0" + std::to_string(nSpan) + ":30:00";
            info.dailySpans.push_back(span);
        }
        unsigned nId = 0;
        EXPECT_TRUE(single<CPlayScheduleEditor>()->writeScheduleFile(info, &nId));
        return nId;
    }

    NET_UPLINQ_POST_SCHEDULE release(unsigned nSchedule, int nSequence) const
    {
        NET_UPLINQ_POST_SCHEDULE record{};
        EXPECT_TRUE(TerminalControl::setRecordText(record.szServerIP, sizeof(record.szServerIP), "127.0.0.1"));
        record.nServerPort = m_nPort;
        record.nScheduleID = int(nSchedule);
        record.nSequence = nSequence;
        return record;
    }

    std::vector<UploadState> recordsOf(const std::string& strAccount) const
    {
        std::vector<UploadState> records;
        std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(records),
                     [&](const UploadState& state) { return state.strDevAccount == strAccount; });
        return records;
    }

    // "link:type" of each record, in the order they came, for a failure's message.
    static std::string describe(const std::vector<UploadState>& records)
    {
        std::string strText;
        for (const UploadState& record : records)
            strText += std::to_string(record.nLinkHandle) + ":" + std::to_string(record.type) + " ";
        return strText;
    }

    bool waitFinal(const std::string& strAccount)
    {
        return waitUntil([&] {
            const auto records = recordsOf(strAccount);
            return !records.empty() && records.back().isFinal();
        });
    }

    CUplinkTestHost m_host;
    CUplinqPublicListener* m_pListener = nullptr;
    int m_nPort = 0;
    COnlineTerminals m_terminals{m_host};
    std::vector<UploadState> m_records;
    std::vector<std::pair<int, QString>> m_shots;
};

TEST_F(PublicListenerTest, ScheduleReleaseFetchesExactlyTheScheduleContent)
{
    auto pDevice = online("PUB-1", 21);
    ASSERT_TRUE(pDevice);
    const unsigned nFirst = storeProgram("first");
    const unsigned nSecond = storeProgram("second");
    // The first program plays twice: it travels once.
    const unsigned nSchedule = storeSchedule({nFirst, nSecond, nFirst});
    ASSERT_TRUE(pDevice->doScheduleRelease(release(nSchedule, 4242)));
    ASSERT_TRUE(agent().waitFor([&] { return agent().fetches().size() == 1; }, 20000));
    const termsim::SFetchRecord fetch = agent().fetches().front();
    EXPECT_TRUE(fetch.result.bComplete) << fetch.result.strError;

    PublishPackage expected;
    ASSERT_TRUE(expected.buildSchedule(nSchedule));
    // Schedule, 2 programs, 2 pages, 8 material documents and files.
    EXPECT_EQ(expected.files.size(), 1u + 2 + 2 + 8 + 8);
    EXPECT_EQ(fetchedFiles(fetch.result), expectedFiles(expected));
    EXPECT_EQ(fetch.result.files.front().nKind, uint32_t(PublishFile::ScheduleDoc));

    ASSERT_TRUE(waitFinal("PUB-1"));
    const auto records = recordsOf("PUB-1");
    EXPECT_EQ(records.back().type, UploadState::Succeeded);
    EXPECT_EQ(records.back().nProgress, 100);
    int nLastProgress = -1;
    for (const UploadState& state : records) {
        EXPECT_NE(state.nLinkHandle, 0);
        EXPECT_EQ(state.nLinkHandle, records.front().nLinkHandle);
        EXPECT_EQ(state.nSequence, 4242u);
        EXPECT_EQ(state.nSourceId, nSchedule);
        EXPECT_EQ(state.nKind, 1u);
        EXPECT_EQ(state.byIgnore, 0);
        EXPECT_GE(state.nProgress, nLastProgress);
        nLastProgress = state.nProgress;
        if (&state != &records.back()) {
            EXPECT_EQ(state.type, UploadState::Publishing);
        }
    }
    EXPECT_FALSE(m_pListener->isTaskActive());
}

TEST_F(PublicListenerTest, InsertedProgramIsFetchedFromTheRegistrationAddress)
{
    auto pDevice = online("PUB-2", 22);
    ASSERT_TRUE(pDevice);
    const unsigned nProgram = storeProgram("cut-in");
    NET_UPLINQ_INSERT_TEXT_INFO insert{};
    insert.nProgramID = int(nProgram);
    TerminalControl::setRecordText(insert.szInsertMode, sizeof(insert.szInsertMode), "byTime");
    insert.nDuration = 60;
    insert.nSequence = 77;
    ASSERT_TRUE(pDevice->doDeviceControlProgramInsert(m_nPort, insert));
    ASSERT_TRUE(agent().waitFor([&] { return agent().fetches().size() == 1; }, 20000));
    const termsim::SFetchRecord fetch = agent().fetches().front();
    EXPECT_TRUE(fetch.result.bComplete) << fetch.result.strError;
    PublishPackage expected;
    ASSERT_TRUE(expected.buildProgram(nProgram));
    EXPECT_EQ(fetchedFiles(fetch.result), expectedFiles(expected));
    ASSERT_TRUE(waitFinal("PUB-2"));
    const auto records = recordsOf("PUB-2");
    EXPECT_EQ(records.back().type, UploadState::Succeeded);
    EXPECT_EQ(records.back().nKind, 2u);
    EXPECT_EQ(records.back().nSourceId, nProgram);
    EXPECT_EQ(records.back().nSequence, 77u);
}

// Each way a fetch can fail ends in its type and cause, also after the last byte.
TEST_F(PublicListenerTest, TerminalStatusesAndCutLinksEndInTheirTypes)
{
    struct Case
    {
        const char* szWhat;
        std::function<void(termsim::CPublishAgent&)> prepare;
        std::set<int> types;
        std::set<std::string> causes; // one of them, as the operator reads it
    };
    const std::string strNoStorage = "The terminal reported failure (status 3: insufficient storage space).";
    const std::vector<Case> cases = {
        {"insufficient storage",
         [](termsim::CPublishAgent& a) { a.setStatus(uplinqwire::kPublishNoStorage); },
         {UploadState::NoStorage},
         {strNoStorage}},
        {"data not taken",
         [](termsim::CPublishAgent& a) { a.setStatus(uplinqwire::kPublishDataFailed); },
         {UploadState::DataFailed},
         {"The terminal reported failure (status 7: data was not received)."}},
        {"link cut",
         [](termsim::CPublishAgent& a) { a.setCutAfter(1); },
         {UploadState::Failed, UploadState::SendFailed},
         {"The link was cut before the terminal had every file.", "Sending to the terminal failed."}},
        {"link cut after the last piece",
         [](termsim::CPublishAgent& a) { a.setCutAtPercent(100); },
         {UploadState::Failed},
         {"The link was cut before the terminal confirmed the last file."}},
        {"insufficient storage after the last byte",
         [](termsim::CPublishAgent& a) { a.setStatusAfterLast(uplinqwire::kPublishNoStorage); },
         {UploadState::NoStorage},
         {strNoStorage}},
        {"no material list",
         [](termsim::CPublishAgent& a) { a.setListDelay(-1); },
         {UploadState::Failed},
         {"The terminal did not send its material list in time."}},
    };
    ASSERT_TRUE(m_pListener->setMaterialListWait(1000));
    const unsigned nSchedule = storeSchedule({storeProgram("status")});
    int nHost = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const std::string strId = std::string("PUB-S") + std::to_string(nHost);
        auto pDevice = online(strId, nHost++);
        ASSERT_TRUE(pDevice);
        c.prepare(m_terminals.back().publisher());
        ASSERT_TRUE(pDevice->doScheduleRelease(release(nSchedule, nHost)));
        ASSERT_TRUE(waitFinal(strId));
        EXPECT_EQ(c.types.count(recordsOf(strId).back().type), 1u) << recordsOf(strId).back().type;
        EXPECT_EQ(c.causes.count(recordsOf(strId).back().strCause), 1u) << recordsOf(strId).back().strCause;
        // The terminal records its fetch on its own thread, after or before
        // the client's final state: wait for the record itself.
        termsim::CPublishAgent& publisher = m_terminals.back().publisher();
        ASSERT_TRUE(publisher.waitFor(
            [&] { return !publisher.fetches().empty() && publisher.fetchEnds().size() == publisher.fetches().size(); },
            20000));
        const std::vector<termsim::SFetchRecord> fetches = publisher.fetches();
        const std::vector<termsim::SFetchEnd> ends = publisher.fetchEnds();
        ASSERT_EQ(ends.size(), fetches.size());
        EXPECT_FALSE(ends.back().bComplete);
        EXPECT_EQ(ends.back().strError, fetches.back().result.strError);
        EXPECT_EQ(ends.back().nFiles, fetches.back().result.files.size());
        EXPECT_EQ(ends.back().nAttempts, fetches.back().result.nAttempts);
    }
}

TEST_F(PublicListenerTest, CancelClosesTheTransferAndReports104)
{
    auto pDevice = online("PUB-3", 23);
    ASSERT_TRUE(pDevice);
    agent().setAnswerDelay(200);
    ASSERT_TRUE(pDevice->doScheduleRelease(release(storeSchedule({storeProgram("slow")}), 5)));
    // Once the terminal answered, its link is under way (not a refused connection it would try again).
    ASSERT_TRUE(waitUntil([&] { return !recordsOf("PUB-3").empty() && agent().answersSent() > 0; }));
    EXPECT_TRUE(m_pListener->isTaskActive());
    EXPECT_FALSE(m_pListener->cancelReleaseUploadTask("nobody"));
    EXPECT_TRUE(m_pListener->cancelReleaseUploadTask("PUB-3"));
    ASSERT_TRUE(waitFinal("PUB-3"));
    EXPECT_EQ(recordsOf("PUB-3").back().type, UploadState::Canceled);
    ASSERT_TRUE(agent().waitFor([&] { return agent().fetches().size() == 1; }, 20000));
    EXPECT_FALSE(agent().fetches().front().result.bComplete);
    EXPECT_FALSE(m_pListener->isTaskActive());
}

TEST_F(PublicListenerTest, RemovedLinkIsForgotten)
{
    auto pDevice = online("PUB-4", 24);
    ASSERT_TRUE(pDevice);
    ASSERT_TRUE(pDevice->doScheduleRelease(release(storeSchedule({storeProgram("once")}), 9)));
    ASSERT_TRUE(waitFinal("PUB-4"));
    const int nLink = recordsOf("PUB-4").back().nLinkHandle;
    EXPECT_FALSE(m_pListener->removeReleaseLinkData(nLink + 1000));
    EXPECT_TRUE(m_pListener->removeReleaseLinkData(nLink));
    EXPECT_FALSE(m_pListener->removeReleaseLinkData(nLink));
    EXPECT_FALSE(m_pListener->cancelReleaseUploadTask("PUB-4"));
}

TEST_F(PublicListenerTest, ScreenshotCommandBringsThePictureWithItsIndex)
{
    auto pDevice = online("PUB-5", 25);
    ASSERT_TRUE(pDevice);
    ASSERT_TRUE(pDevice->doScreenShotCommand(12, m_nPort));
    ASSERT_TRUE(waitUntil([&] { return !m_shots.empty(); }));
    EXPECT_EQ(m_shots.front().first, 12);
    QImage picture(m_shots.front().second);
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 320);
    EXPECT_TRUE(m_shots.front().second.startsWith(QDir(folder()).filePath("ScreenShotRecv/")));
    EXPECT_FALSE(single<CScreenShotRequests>()->isPending(12));
}

TEST_F(PublicListenerTest, PictureNotPendingOrFromAnotherAddressIsRefused)
{
    auto pDevice = online("PUB-6", 26);
    ASSERT_TRUE(pDevice);
    agent().setScreenshotUploads(false);
    const std::vector<uint8_t> picture = termsim::makeJpeg(64, 48, 6);
    std::string strError;
    // Nothing is pending for index 3: the link closes at the command, before the picture.
    EXPECT_FALSE(uplinqwire::uploadScreenshot("127.0.0.26", "127.0.0.1", uint16_t(m_nPort), 3, picture, strError));
    EXPECT_EQ(strError, "the client did not take the screenshot request");
    // Index 4 is pending for the terminal at 127.0.0.26, not for 127.0.0.99.
    ASSERT_TRUE(pDevice->doScreenShotCommand(4, m_nPort));
    EXPECT_FALSE(uplinqwire::uploadScreenshot("127.0.0.99", "127.0.0.1", uint16_t(m_nPort), 4, picture, strError));
    EXPECT_EQ(strError, "the client did not take the screenshot request");
    EXPECT_TRUE(single<CScreenShotRequests>()->isPending(4));
    // The terminal's own picture is still taken.
    EXPECT_TRUE(uplinqwire::uploadScreenshot("127.0.0.26", "127.0.0.1", uint16_t(m_nPort), 4, picture, strError))
        << strError;
    ASSERT_TRUE(waitUntil([&] { return !m_shots.empty(); }));
    ASSERT_EQ(m_shots.size(), 1u);
    EXPECT_EQ(m_shots.front().first, 4);
    QFile file(m_shots.front().second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(picture.data()), int(picture.size())));
    EXPECT_EQ(QDir(folder() + "/ScreenShotRecv").entryList(QDir::Files).size(), 1);
    // Received from a terminal: the owner's alone.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFileInfo(folder() + "/ScreenShotRecv").permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// One screenshot command admits one upload, taken when it begins: twelve
// terminals asked once each that open four uploads each for their index
// (10 MiB announced, the picture to trickle in) get one admitted each, the
// other three refused at once, and another terminal's screenshot is taken
// meanwhile. An upload that ended unfinished used its command up.
TEST_F(PublicListenerTest, EachScreenshotCommandAdmitsOneUpload)
{
    constexpr int kTerminals = 12;
    constexpr uint32_t kFirstIndex = 60;
    const auto sourceOf = [](int nTerminal) { return "127.0.0." + std::to_string(60 + nTerminal); };
    for (int i = 0; i < kTerminals; ++i)
        single<CScreenShotRequests>()->add(int(kFirstIndex) + i, sourceOf(i));
    std::vector<int> held;
    for (int i = 0; i < kTerminals; ++i) {
        for (int nUpload = 0; nUpload < 4; ++nUpload) {
            const int nSock = beginScreenshot(m_nPort, sourceOf(i), kFirstIndex + uint32_t(i), 10485760);
            EXPECT_EQ(nSock >= 0, nUpload == 0) << sourceOf(i) << ", upload " << nUpload;
            if (nSock >= 0)
                held.push_back(nSock);
        }
    }
    EXPECT_EQ(held.size(), size_t(kTerminals));
    auto pDevice = online("PUB-8", 28);
    ASSERT_TRUE(pDevice);
    ASSERT_TRUE(pDevice->doScreenShotCommand(12, m_nPort));
    ASSERT_TRUE(waitUntil([&] { return !m_shots.empty(); }));
    EXPECT_EQ(m_shots.front().first, 12);
    for (int nSock : held)
        close(nSock);
    EXPECT_EQ(beginScreenshot(m_nPort, sourceOf(0), kFirstIndex, 1000), -1);
}

TEST_F(PublicListenerTest, ScreenshotThatIsNoPictureIsRefusedAndNotStored)
{
    auto pDevice = online("PUB-7", 27);
    ASSERT_TRUE(pDevice);
    agent().setScreenshotUploads(false);
    std::vector<uint8_t> program(20000);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = uint8_t(i * 131 + 7);
    const char szElf[] = "\x7f"
                         "ELF";
    std::copy(szElf, szElf + 4, program.begin());
    // A PNG signature over garbage: readers take it up, none decodes it.
    std::vector<uint8_t> fakePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    fakePng.insert(fakePng.end(), program.begin() + 8, program.begin() + 4000);
    const std::vector<uint8_t> large = termsim::makeJpeg(2048, 2048, 7);
    struct Case
    {
        const char* szWhat;
        std::vector<uint8_t> bytes;
        const char* szReason;
    };
    const Case cases[] = {
        {"a program", program, "not a picture"},
        {"a PNG head over garbage", fakePng, ""},
        {"a picture announcing 10000 x 10000 pixels", bmpHeader(10000, 10000),
         "10000 x 10000 pixels, more than 8192 a side"},
    };
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    uint32_t nIndex = 20;
    for (const Case& c : cases) {
        ASSERT_TRUE(pDevice->doScreenShotCommand(int(nIndex), m_nPort));
        std::string strError;
        EXPECT_FALSE(
            uplinqwire::uploadScreenshot("127.0.0.27", "127.0.0.1", uint16_t(m_nPort), nIndex, c.bytes, strError))
            << c.szWhat;
        EXPECT_EQ(strError, "the client did not acknowledge the picture") << c.szWhat;
        EXPECT_TRUE(log.text().contains(QStringLiteral("the screenshot for index %1 from 127.0.0.27 (%2 bytes) refused")
                                            .arg(nIndex)
                                            .arg(c.bytes.size())))
            << c.szWhat << log.text().toStdString();
        EXPECT_TRUE(log.text().contains(QString::fromLatin1(c.szReason))) << c.szWhat; // "" for any reason
        ++nIndex;
    }
    // A real picture afterwards is taken: the refusals left nothing behind.
    ASSERT_TRUE(pDevice->doScreenShotCommand(int(nIndex), m_nPort));
    std::string strError;
    EXPECT_TRUE(uplinqwire::uploadScreenshot("127.0.0.27", "127.0.0.1", uint16_t(m_nPort), nIndex, large, strError))
        << strError;
    ASSERT_TRUE(waitUntil([&] { return !m_shots.empty(); }));
    ASSERT_EQ(m_shots.size(), 1u);
    EXPECT_EQ(m_shots.front().first, int(nIndex));
    EXPECT_EQ(QDir(folder() + "/ScreenShotRecv").entryList(QDir::Files).size(), 1);
}

// All links are followed from one loop whose queries never wait: a link that
// has ended on the terminal's status while its connection stays open holds
// up none of the others, which end with their own records meanwhile.
TEST_F(PublicListenerTest, LinksEndWhileAnEndedLinksConnectionStaysOpen)
{
    const unsigned nSchedule = storeSchedule({storeProgram("held")});
    ASSERT_TRUE(online("HELD", 40));
    const int nHeld = fetchAndHoldOpen(m_nPort, "HELD", nSchedule);
    ASSERT_GE(nHeld, 0);
    ASSERT_TRUE(waitFinal("HELD"));
    EXPECT_EQ(recordsOf("HELD").back().type, UploadState::NoStorage);
    constexpr int kTerminals = 12;
    std::vector<std::shared_ptr<CScreenDevice>> devices;
    for (int i = 0; i < kTerminals; ++i) {
        devices.push_back(online("MANY-" + std::to_string(i), 41 + i));
        ASSERT_TRUE(devices.back());
    }
    for (int i = 0; i < kTerminals; ++i)
        ASSERT_TRUE(devices[size_t(i)]->doScheduleRelease(release(nSchedule, 500 + i)));
    for (int i = 0; i < kTerminals; ++i) {
        const std::string strId = "MANY-" + std::to_string(i);
        ASSERT_TRUE(waitFinal(strId)) << strId;
        const auto records = recordsOf(strId);
        EXPECT_EQ(records.back().type, UploadState::Succeeded) << strId << ": " << describe(records);
        EXPECT_EQ(records.back().nSequence, uint32_t(500 + i));
        EXPECT_EQ(records.back().nProgress, 100);
    }
    EXPECT_TRUE(waitUntil([] { return CGetUploadProcessThreadPool::Instance()->activeCount() == 0; }));
    // The held connection is still open: nothing has waited for it to end.
    char c = 0;
    EXPECT_EQ(recv(nHeld, &c, 1, MSG_DONTWAIT), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << errno;
    const auto held = recordsOf("HELD");
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const UploadState& r) { return r.isFinal(); }), 1)
        << describe(held);
    close(nHeld);
}

// A terminal that stops answering is given up after the stall time of the
// follower's clock: the client closes its connection (the terminal sees the
// end at once, not when the server's own waits run out) and the link is no
// longer active.
TEST_F(PublicListenerTest, AStalledTransferIsClosedWhenItIsGivenUp)
{
    std::atomic<int64_t> nAheadMs{0};
    CGetUploadProcessThreadPool* pPool = CGetUploadProcessThreadPool::Instance();
    pPool->setClock([&] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(nAheadMs.load()); });
    const unsigned nSchedule = storeSchedule({storeProgram("stalled")});
    ASSERT_TRUE(online("STALL", 60));
    const int nSock = fetchAndHoldOpen(m_nPort, "STALL", nSchedule, 0);
    ASSERT_GE(nSock, 0);
    ASSERT_TRUE(waitUntil([&] { return !recordsOf("STALL").empty(); }));
    nAheadMs = (CGetUploadProcessThreadPool::kStallSeconds + 1) * 1000;
    ASSERT_TRUE(waitFinal("STALL"));
    const auto records = recordsOf("STALL");
    EXPECT_EQ(records.back().type, UploadState::Failed) << describe(records);
    EXPECT_EQ(records.back().strCause, "The transfer made no progress for 120 s.");
    // The terminal reads what was sent, then the end of its link.
    timeval timeout{3, 0};
    setsockopt(nSock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    char buffer[4096];
    ssize_t r = 0;
    while ((r = recv(nSock, buffer, sizeof(buffer), 0)) > 0) { }
    const int nError = errno;
    EXPECT_TRUE(r == 0 || nError == ECONNRESET) << "still open: " << nError;
    EXPECT_FALSE(m_pListener->isTaskActive());
    EXPECT_EQ(pPool->activeCount(), 0);
    close(nSock);
}

// A terminal that stops reading and answering without closing its link
// keeps the progress its answers confirmed, below the share at which it
// stopped, while the client may still hand it pieces; the client gives its
// link up by the stall rule, with that cause, and the terminal sees its link end.
TEST_F(PublicListenerTest, ATerminalThatStopsReadingShowsOnlyWhatItTookUntilItIsGivenUp)
{
    std::atomic<int64_t> nAheadMs{0};
    CGetUploadProcessThreadPool* pPool = CGetUploadProcessThreadPool::Instance();
    pPool->setClock([&] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(nAheadMs.load()); });
    // A chime of 4 MiB: one piece is less than 1 % of the material total.
    const unsigned nSchedule = storeSchedule({storeProgram("halted", 262144)});
    auto pDevice = online("HALT", 62);
    ASSERT_TRUE(pDevice);
    constexpr int kStallPercent = 40;
    agent().setStallAtPercent(kStallPercent);
    ASSERT_TRUE(pDevice->doScheduleRelease(release(nSchedule, 11)));
    // Its answers confirmed everything before the piece it stopped after.
    ASSERT_TRUE(waitUntil([&] {
        const auto records = recordsOf("HALT");
        return !records.empty() && records.back().nProgress >= kStallPercent - 1;
    })) << describe(recordsOf("HALT"));
    nAheadMs = (CGetUploadProcessThreadPool::kStallSeconds + 1) * 1000;
    ASSERT_TRUE(waitFinal("HALT"));
    const auto records = recordsOf("HALT");
    for (const UploadState& record : records)
        EXPECT_LT(record.nProgress, kStallPercent);
    EXPECT_EQ(records.back().type, UploadState::Failed) << describe(records);
    EXPECT_EQ(records.back().strCause, "The transfer made no progress for 120 s.");
    ASSERT_TRUE(agent().waitFor([&] { return agent().fetches().size() == 1; }, 20000));
    EXPECT_EQ(agent().fetches().front().result.strError, "stalled on purpose until the client ended the link");
    EXPECT_FALSE(m_pListener->isTaskActive());
}

// A link's final record goes to the final-record sink on the follower
// thread before it is signalled, so a receiver keeps it before anyone hears
// of it. Closing the listener ends the links still under way, which is the
// client's end and no terminal's result: nothing of it is reported.
TEST_F(PublicListenerTest, AFinalRecordReachesTheSinkFirstAndAClosingListenerReportsNone)
{
    CGetUploadProcessThreadPool* pPool = CGetUploadProcessThreadPool::Instance();
    std::mutex mutex;
    std::vector<std::string> heard; // "sink:" or "signal:", account, type, in the order heard
    bool bSinkOnThisThread = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    const auto hear = [&](const char* szWho, const UploadState& state) {
        std::lock_guard<std::mutex> lock(mutex);
        heard.push_back(std::string(szWho) + state.strDevAccount + ":" + std::to_string(state.type));
    };
    pPool->setFinalRecordSink([&](const UploadState& state) {
        hear("sink:", state);
        std::lock_guard<std::mutex> lock(mutex);
        bSinkOnThisThread = bSinkOnThisThread || std::this_thread::get_id() == mainThread;
    });
    const std::shared_ptr<void> removeSink(nullptr, [pPool](void*) { pPool->setFinalRecordSink(nullptr); });
    const QMetaObject::Connection spy = QObject::connect(
        pPool, &CGetUploadProcessThreadPool::signalUploadStateUpdate, m_pListener,
        [&](const UploadState& state) {
            if (state.isFinal())
                hear("signal:", state);
        },
        Qt::DirectConnection);
    const std::shared_ptr<void> disconnect(nullptr, [&spy](void*) { QObject::disconnect(spy); });
    const auto heardSoFar = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return heard;
    };

    auto pWhole = online("WHOLE", 64);
    auto pHalted = online("HALTED", 65);
    ASSERT_TRUE(pWhole && pHalted);
    agent(1).setStallAtPercent(40);
    const unsigned nSchedule = storeSchedule({storeProgram("closing", 262144)});
    ASSERT_TRUE(pWhole->doScheduleRelease(release(nSchedule, 12)));
    ASSERT_TRUE(pHalted->doScheduleRelease(release(nSchedule, 13)));
    ASSERT_TRUE(waitFinal("WHOLE"));
    EXPECT_EQ((std::vector<std::string>{"sink:WHOLE:100", "signal:WHOLE:100"}), heardSoFar());
    EXPECT_FALSE(bSinkOnThisThread);
    ASSERT_TRUE(waitUntil([&] {
        const auto records = recordsOf("HALTED");
        return !records.empty() && records.back().nProgress >= 39;
    })) << describe(recordsOf("HALTED"));

    m_pListener->uninitListener();
    EXPECT_EQ(pPool->activeCount(), 0);
    ASSERT_TRUE(agent(1).waitFor([&] { return agent(1).fetches().size() == 1; }, 20000));
    EXPECT_FALSE(agent(1).fetches().front().result.bComplete);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ((std::vector<std::string>{"sink:WHOLE:100", "signal:WHOLE:100"}), heardSoFar());
    EXPECT_FALSE(recordsOf("HALTED").back().isFinal()) << describe(recordsOf("HALTED"));
}

TEST_F(PublicListenerTest, HundredThirtyTerminalsAtOnceAllFinish)
{
    const unsigned nSchedule = storeSchedule({storeProgram("crowd")});
    constexpr int kTerminals = 130;
    std::vector<std::shared_ptr<CScreenDevice>> devices;
    for (int i = 0; i < kTerminals; ++i) {
        devices.push_back(online("CROWD-" + std::to_string(i), 100 + i));
        ASSERT_TRUE(devices.back());
        // Connected but holding back their requests, the terminals keep their slots taken.
        agent(size_t(i)).setHoldRequest(true);
        // 128 requests then reach the server at once; a sanitizer build on a
        // loaded machine takes longer than a terminal's usual 10 s to answer
        // the last of them, and this test is about the slots, not that time.
        agent(size_t(i)).setReadTimeout(60000);
    }
    for (int i = 0; i < kTerminals; ++i)
        ASSERT_TRUE(devices[size_t(i)]->doScheduleRelease(release(nSchedule, 1000 + i)));
    // 128 connections hold the slots; the other two terminals were refused and try again.
    ASSERT_TRUE(waitUntil(
        [&] {
            const uint32_t nTries =
                std::accumulate(m_terminals.begin(), m_terminals.end(), 0u,
                                [](uint32_t n, const auto& t) { return n + t->publisher().attempts(); });
            return nTries >= kTerminals + 2;
        },
        60000));
    for (const auto& terminal : m_terminals)
        terminal->publisher().setHoldRequest(false);
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(m_terminals.begin(), m_terminals.end(),
                               [](const auto& t) { return t->publisher().fetches().size() == 1; });
        },
        120000));
    int nWaited = 0;
    for (const auto& terminal : m_terminals) {
        const termsim::SFetchRecord fetch = terminal->publisher().fetches().front();
        EXPECT_TRUE(fetch.result.bComplete) << terminal->config().strName << ": " << fetch.result.strError;
        nWaited += fetch.result.nAttempts > 1 ? 1 : 0;
    }
    // 128 slots: at least the last two waited for a free one.
    EXPECT_GE(nWaited, 2);
    // A terminal that gave up a link under load (its fetch then counts more
    // than one attempt) has a failed record for that link: its newest link
    // is the one that must have succeeded.
    for (int i = 0; i < kTerminals; ++i) {
        const std::string strId = "CROWD-" + std::to_string(i);
        ASSERT_TRUE(waitUntil([&] {
            const auto records = recordsOf(strId);
            if (records.empty())
                return false;
            const int nNewest = std::max_element(records.begin(), records.end(), [](const auto& a, const auto& b) {
                                    return a.nLinkHandle < b.nLinkHandle;
                                })->nLinkHandle;
            return std::any_of(records.begin(), records.end(), [&](const UploadState& record) {
                return record.nLinkHandle == nNewest && record.type == UploadState::Succeeded;
            });
        })) << strId
            << ": " << describe(recordsOf(strId));
    }
}

} // namespace

/*
 * Tests small parts of the data library that have no test program of their own: number helpers,
 * the managers' start and stop, the device state loop, the program folder and the image cache.
 * Several of them keep state for the whole process, such as the folder and the loop's single
 * instance, so those tests put back or stop what they changed. The manager test builds on the
 * program folder fixture because the content stores open their databases when started.
 */
#include "TestSupport.h"

#include <Datacourt/BuiltInTemplateUpgradeManager.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CImageAccessor.h>
#include <Datacourt/CMessageLoopForGetDeviceState.h>
#include <Datacourt/COrganizationManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CServerManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/CUserManager.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/FileUtil.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <set>

using namespace Datacourt;

TEST(HelpersTest, RandomIndexStaysInRangeAndReachesBothEnds)
{
    std::set<int> seen;
    // With 20000 draws over 128 values, an even generator misses a given value with a chance of
    // about e^-157, so demanding all 128 does not make the test flaky.
    for (int i = 0; i < 20000; ++i) {
        const int nIndex = CDatacourt::generateRandomIndex(128);
        ASSERT_GE(nIndex, 0);
        ASSERT_LT(nIndex, 128);
        seen.insert(nIndex);
    }
    EXPECT_EQ(128u, seen.size());
    // A count of 0 also answers 0, which is no valid index into an empty list, so a caller must
    // check for emptiness itself.
    EXPECT_EQ(0, CDatacourt::generateRandomIndex(0));
    EXPECT_EQ(0, CDatacourt::generateRandomIndex(1));
}

TEST(HelpersTest, ClockSequenceIncreasesStrictlyEvenAcrossThreads)
{
    const long nStart = CDatacourt::getSequeceByTime();
    EXPECT_GT(nStart, 1600000000000L); // milliseconds since 1970
    // Each thread appends to its own vector, so the clock sequence is the only thing they share
    // and the vectors need no lock.
    std::vector<long> values[2];
    std::unique_ptr<QThread> threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t].reset(QThread::create([&values, t] {
            for (int i = 0; i < 5000; ++i)
                values[t].push_back(CDatacourt::getSequeceByTime());
        }));
        threads[t]->start();
    }
    // Both threads must end before the vectors are read and before the QThread objects are
    // destroyed.
    for (auto& pThread : threads)
        pThread->wait();
    // The set drops duplicates: 2 threads with 5000 values each leave 10000 entries only if no
    // value was given out twice.
    std::set<long> all;
    for (const auto& list : values) {
        for (size_t i = 1; i < list.size(); ++i)
            ASSERT_LT(list[i - 1], list[i]);
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(10000u, all.size());
    EXPECT_GT(*all.begin(), nStart);
}

// The content stores open the databases of the program folder when started.
class HelpersManagerTest : public ProgramFolderTest
{ };

TEST_F(HelpersManagerTest, ManagersStartAndStopInTheHostsOrder)
{
    CScreenDeviceManager screens;
    CHologramDeviceManager holograms;
    COrganizationManager organizations;
    CSystemManager system;
    CUserManager users;
    UpgradePortManager upgrades;
    BuiltInTemplateUpgradeManager builtIn;
    CProgramResourceManager resources;
    CProgramBasicInfoManager programs;
    MultiTemplateManager templates;
    CServerManager server;
    const std::vector<CManagerShell*> all = {&screens, &holograms, &organizations, &system,    &users, &upgrades,
                                             &builtIn, &resources, &programs,      &templates, &server};
    // The operands run from left to right and stop at the first failure, so this chain is also the
    // start order.
    EXPECT_TRUE(screens.initManager() && holograms.initManager() && organizations.InitManager() &&
                system.InitManager() && users.InitManager() && upgrades.initManager() && builtIn.initManager() &&
                resources.initManager() && programs.initManager() && templates.initManager() && server.InitManager());
    for (CManagerShell* pManager : all)
        EXPECT_TRUE(pManager->isManagerStarted());
    // Stopping has its own order, with the system manager first and the screen and hologram
    // managers last.
    EXPECT_TRUE(system.UninitManager() && programs.unInitManager() && resources.unInitManager() &&
                organizations.UnInitManager() && users.UnInitManager() && screens.unInitManager() &&
                holograms.unInitManager());
    EXPECT_FALSE(system.isManagerStarted());
    // Stopping the others leaves a manager that was not asked to stop running.
    EXPECT_TRUE(templates.isManagerStarted());
    EXPECT_TRUE(system.UninitManager()); // a second stop is harmless

    // The local server address can be set and read although the system manager is stopped by now.
    system.setLocalServerIp("10.0.0.5");
    EXPECT_EQ("10.0.0.5", system.getLocalServerIp());
}

TEST(HelpersTest, DeviceStateLoopRunsPostedTasksOnItsOwnThread)
{
    CMessageLoopForGetDeviceState* pLoop = CMessageLoopForGetDeviceState::Instance();
    ASSERT_EQ(pLoop, CMessageLoopForGetDeviceState::Instance());
    ASSERT_TRUE(pLoop->Start());
    std::mutex mutex;
    std::condition_variable done;
    bool bRan = false;
    bool bOnLoop = false;
    // The task writes to this function's locals by reference, under the same mutex the waiting
    // side holds when it reads them.
    ASSERT_TRUE(pLoop->PostTask([&] {
        std::lock_guard<std::mutex> lock(mutex);
        bOnLoop = pLoop->IsLoopThread();
        bRan = true;
        done.notify_one();
    }));
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The bRan predicate covers a task that finished before the wait began, when its
        // notification would otherwise be lost, and also spurious wake-ups.
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return bRan; }));
    }
    EXPECT_TRUE(bOnLoop);
    EXPECT_FALSE(pLoop->IsLoopThread());
    EXPECT_TRUE(pLoop->Stop());
    EXPECT_FALSE(pLoop->IsRunning());
}

// Files lie in the program's folder (Keel's, which other tests of this
// process may have moved, so it is set here and given back) until a caller
// sets a folder of its own.
TEST(HelpersTest, FilesLieInTheProgramFolderOrTheOneACallerSet)
{
    ensureApplication();
    const std::string strKeelFolder = Keel::FileUtil::GetCurExeDir();
    // A shared pointer runs its deleter even when it holds null, so this restores both folders on
    // every way out, including an early return from a failed ASSERT.
    const std::shared_ptr<void> restore(nullptr, [strKeelFolder](void*) {
        Keel::FileUtil::InitCurExeDirUtf8(strKeelFolder);
        CDatacourt::setProgramFolder(QString());
    });
    // An empty folder withdraws the caller's choice, so the program folder follows Keel's again.
    CDatacourt::setProgramFolder(QString());
    EXPECT_EQ(QString::fromStdString(strKeelFolder), CDatacourt::programFolder());
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8("/opt/Velmora"));
    EXPECT_EQ("/opt/Velmora/", CDatacourt::programFolder());
    // The caller's folder now wins over Keel's, which is still /opt/Velmora; a missing final slash
    // is added in both cases.
    CDatacourt::setProgramFolder("/tmp/stage");
    EXPECT_EQ("/tmp/stage/", CDatacourt::programFolder());
    EXPECT_EQ("/tmp/stage/db/ReleaseDB.db", CDatacourt::databasePath("ReleaseDB"));
}

TEST(HelpersTest, CachedImageFollowsItsFileAndKeepsTheLentObject)
{
    // A thumbnail read before its file exists, and one written again, must
    // show the file as it is now (programs are saved again under one name).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strPath = folder.filePath(QStringLiteral("Program_1.png"));
    CImageAccessor images;
    // A missing file gives a null image instead of an error, and the reference stays bound to the
    // cache's own object.
    QImage& lent = images.getImage(strPath);
    EXPECT_TRUE(lent.isNull());

    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(strPath));
    // Asking again reloads into the same object, so the reference lent earlier shows the 4 by 3
    // picture without being fetched anew.
    EXPECT_EQ(&lent, &images.getImage(strPath));
    EXPECT_EQ(QSize(4, 3), lent.size());

    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The second picture differs in size and colour, so a stale copy would show in either check.
    ASSERT_TRUE(blue.save(strPath));
    EXPECT_EQ(&lent, &images.getImage(strPath));
    EXPECT_EQ(QSize(8, 6), lent.size());
    EXPECT_EQ(QColor(Qt::blue).rgb(), lent.pixel(0, 0));
}

/*
 * Checks that jobs handed over by a worker thread run on the GUI thread, and that a synchroniser
 * not yet started or already stopped refuses them. A refused post returns false and leaves
 * ErrNoMainThreadSynch as the last error, also through a CInterfaceSet that was given no
 * synchroniser. Jobs need a turning event loop, so the tests decide when events are processed.
 */
#include "TestSupport.h"

#include <Datacourt/CBaseMainThreadSynch.h>
#include <Datacourt/CInterfaceSet.h>
#include <Datacourt/DatacourtError.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTest>

#include <atomic>

#include <WaitUntil.h>

using namespace Datacourt;

TEST(MainThreadSynchTest, JobPostedFromAWorkerRunsOnTheGuiThread)
{
    ensureApplication();
    CBaseMainThreadSynch synch;
    ASSERT_TRUE(synch.startSynch());
    CInterfaceSet interfaces;
    interfaces.setIMainThreadSynch(&synch);

    QThread* pGuiThread = QThread::currentThread();
    std::atomic<QThread*> pRanOn{nullptr};
    std::atomic<bool> bPosted{false};
    std::atomic<bool> bSent{false};
    std::unique_ptr<QThread> pWorker(QThread::create([&] {
        EXPECT_FALSE(synch.IsMainThread());
        bPosted = interfaces.postToMainThread([&] { pRanOn = QThread::currentThread(); });
        // A waiting call returns only after the job ran on the GUI thread.
        bSent = synch.SendToMainThread([&] { EXPECT_EQ(pGuiThread, QThread::currentThread()); });
    }));
    pWorker->start();
    // qWaitFor keeps the event loop turning while it waits. Calling only wait() here would block
    // the GUI thread while the worker waits for it in SendToMainThread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pWorker->isFinished(); }, vlmtest::kHangBoundMs));
    pWorker->wait();
    EXPECT_TRUE(bPosted);
    EXPECT_TRUE(bSent);
    EXPECT_EQ(pGuiThread, pRanOn.load());
}

TEST(MainThreadSynchTest, StoppedSynchroniserDropsQueuedAndNewJobs)
{
    ensureApplication();
    CBaseMainThreadSynch synch;
    EXPECT_FALSE(synch.PostToMainThread([] {}));
    EXPECT_EQ(ErrNoMainThreadSynch, GetLastErrorCode());
    ASSERT_TRUE(synch.startSynch());
    int nRuns = 0;
    ASSERT_TRUE(synch.PostToMainThread([&] { ++nRuns; }));
    synch.stopSynch();
    // No events were processed between the post and the stop, so this is the queued job's first
    // chance to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, nRuns);
    EXPECT_FALSE(synch.SendToMainThread([&] { ++nRuns; }));
    EXPECT_EQ(0, nRuns);

    CInterfaceSet interfaces;
    EXPECT_FALSE(interfaces.postToMainThread([] {}));
    EXPECT_EQ(ErrNoMainThreadSynch, GetLastErrorCode());
}

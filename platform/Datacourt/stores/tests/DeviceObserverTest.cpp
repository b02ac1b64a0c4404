/*
 * Tests how a screen device's login changes reach observers registered on a copy of that device,
 * across threads and during removal. A copy is made for a device id, observers are registered on
 * it, and the test then drives setLoginHandle and logout on the device itself. One observer passes
 * each notice on to its own thread by signal, the other counts calls from inside the notice.
 * Observers are removed with SyncUnregisterObserver before the copy is destroyed and before they
 * go out of scope.
 */
#include "DeviceTestSupport.h"

#include <Datacourt/ScreenDeviceDelegate.h>
#include <Datacourt/ScreenDeviceEvent.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <WaitUntil.h>

using namespace Datacourt;

namespace {

using DeviceCopyTest = DeviceRegistryFixture;

// An observer living on a thread of its own, as a wall tile hands the
// notice to its thread: onDeviceChanged only emits a signal.
class CThreadObserver : public QObject, public CDeviceObserver
{
    Q_OBJECT
public:
    // The notice is only borrowed for this call, so it is turned into an event value that can
    // travel to the other thread.
    void onDeviceChanged(const Param& param) override { emit signalScreenDeviceEvent(ScreenDeviceEvent(param)); }

    // Written on the observer's thread and read by the test, hence atomic.
    std::atomic<int> nOnline{0};
    std::atomic<int> nOffline{0};
    std::atomic<bool> bOnOwnThread{true};

signals:
    void signalScreenDeviceEvent(Datacourt::ScreenDeviceEvent eventDevice);

public slots:
    void onScreenDeviceEvent(Datacourt::ScreenDeviceEvent eventDevice)
    {
        if (QThread::currentThread() != thread())
            bOnOwnThread = false;
        // Any kind other than CameOnline counts as offline, so an unexpected kind would show up in
        // nOffline.
        ++(eventDevice.getEventKind() == CameOnline ? nOnline : nOffline);
    }
};

// Counts calls and notes any call after it was unregistered.
class CCountingObserver : public CDeviceObserver
{
public:
    void onDeviceChanged(const Param&) override
    {
        // The flag is set only after the removal has returned, so a call that the removal waited
        // for is not counted as late.
        if (bUnregistered.load())
            ++nLate;
        ++nCalls;
    }
    std::atomic<int> nCalls{0};
    std::atomic<int> nLate{0};
    std::atomic<bool> bUnregistered{false};
};

} // namespace

TEST_F(DeviceCopyTest, OnlineAndOfflineReachAnObserverOnAnotherThread)
{
    auto pDevice = screens()->createDevice("tile", param("TILE", "10.0.0.5"));
    ASSERT_TRUE(pDevice);
    EXPECT_EQ(nullptr, screens()->createDeviceCopy(999));
    ScreenDeviceDelegate* pCopy = screens()->createDeviceCopy(pDevice->getID());
    ASSERT_TRUE(pCopy);
    EXPECT_EQ(pDevice->getID(), pCopy->getID());

    QThread thread;
    CThreadObserver observer;
    observer.moveToThread(&thread);
    // The default connection compares threads when the signal is emitted: sent from a thread other
    // than the observer's, the slot is queued there.
    QObject::connect(&observer, &CThreadObserver::signalScreenDeviceEvent, &observer,
                     &CThreadObserver::onScreenDeviceEvent);
    thread.start();
    ASSERT_TRUE(pCopy->RegisterObserver(&observer));

    // Three calls, two changes: 11 brings the device online, 12 changes nothing and logout takes
    // it offline, so each counter must stop at 1.
    pDevice->setLoginHandle(11);
    pDevice->setLoginHandle(12); // still online: no notice
    pDevice->logout();
    QTRY_COMPARE_WITH_TIMEOUT(observer.nOnline.load(), 1, vlmtest::kHangBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(observer.nOffline.load(), 1, vlmtest::kHangBoundMs);
    EXPECT_TRUE(observer.bOnOwnThread.load());

    // The observer leaves the copy before the copy goes, and the thread is stopped last. A QThread
    // must not be destroyed while it runs, so wait() has to return before the locals are released.
    EXPECT_TRUE(pCopy->SyncUnregisterObserver(&observer));
    screens()->destroyDeviceCopy(pCopy);
    thread.quit();
    thread.wait();
}

TEST_F(DeviceCopyTest, NoCallArrivesAfterSyncUnregisterObserverReturns)
{
    auto pDevice = screens()->createDevice("tile", param("TILE", "10.0.0.5"));
    ASSERT_TRUE(pDevice);
    constexpr int kObservers = 8;
    for (int nRound = 0; nRound < 20; ++nRound) {
        ScreenDeviceDelegate* pCopy = screens()->createDeviceCopy(pDevice->getID());
        ASSERT_TRUE(pCopy);
        // The observers live on the stack for one round, so all of them must be removed before the
        // round ends.
        CCountingObserver observers[kObservers];
        for (auto& observer : observers)
            pCopy->RegisterObserver(&observer);
        std::atomic<bool> bDone{false};
        // Each observer's owner removes it while the GUI thread keeps toggling.
        std::thread remover([&] {
            for (auto& observer : observers) {
                // Two calls prove that the observer was really being notified when it is removed,
                // so the removal competes with live notices.
                while (observer.nCalls.load() < 2)
                    std::this_thread::yield();
                ASSERT_TRUE(pCopy->SyncUnregisterObserver(&observer));
                observer.bUnregistered = true;
            }
            bDone = true;
        });
        // Even steps set a handle and odd steps set -1, so every step changes the login state. The
        // upper bound ends the loop if the remover leaves early without setting bDone.
        for (long lHandle = 0; !bDone.load() && lHandle < 2000000; ++lHandle)
            pDevice->setLoginHandle(lHandle % 2 == 0 ? lHandle : -1);
        remover.join();
        // Twenty more changes after the last removal: a registration left behind would be called
        // now and counted as late.
        for (int i = 0; i < 20; ++i)
            pDevice->setLoginHandle(i % 2 == 0 ? i : -1);
        for (const auto& observer : observers)
            EXPECT_EQ(0, observer.nLate.load());
        screens()->destroyDeviceCopy(pCopy);
    }
}

#include "DeviceObserverTest.moc"

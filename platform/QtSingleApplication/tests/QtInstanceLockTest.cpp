#include "QtSingleApplication/QtInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <functional>
#include <memory>

#include <WaitUntil.h>

using SharedTools::QtInstanceLock;

namespace {

const QString kAppId = QStringLiteral("Plakard Lite");

// Runs fn on a QThread (the instance lock uses Qt sockets there) and hands
// its answer back through a future.
std::future<bool> runOnQThread(std::function<bool()> fn)
{
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> result = promise->get_future();
    QThread* thread = QThread::create([fn = std::move(fn), promise] { promise->set_value(fn()); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return result;
}

class InstanceLockTest : public ::testing::Test
{
protected:
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(InstanceLockTest, SecondInstanceFindsTheFirstRunning)
{
    QtInstanceLock first(kAppId, m_folder.path());
    EXPECT_FALSE(first.isRunning());
    QtInstanceLock second(kAppId, m_folder.path());
    EXPECT_TRUE(second.isRunning());
    // The answer is decided once.
    EXPECT_FALSE(first.isRunning());

    QtInstanceLock otherApp(QStringLiteral("Other"), m_folder.path());
    EXPECT_FALSE(otherApp.isRunning());
}

TEST_F(InstanceLockTest, LockIsFreeAgainAfterTheFirstEnds)
{
    {
        QtInstanceLock first(kAppId, m_folder.path());
        ASSERT_FALSE(first.isRunning());
    }
    QtInstanceLock next(kAppId, m_folder.path());
    EXPECT_FALSE(next.isRunning());
}

TEST_F(InstanceLockTest, LockOfACrashedInstanceIsTakenOver)
{
    // Find the lock file name by taking and releasing the lock once.
    QStringList before = QDir(m_folder.path()).entryList(QDir::Files);
    QString lockName;
    {
        QtInstanceLock probe(kAppId, m_folder.path());
        ASSERT_FALSE(probe.isRunning());
        for (const QString& name : QDir(m_folder.path()).entryList(QDir::Files))
            if (!before.contains(name))
                lockName = name;
    }
    ASSERT_FALSE(lockName.isEmpty());

    // A lock file left by a process that no longer exists.
    QFile stale(m_folder.filePath(lockName));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\nVelmora\n\n");
    stale.close();

    QtInstanceLock next(kAppId, m_folder.path());
    EXPECT_FALSE(next.isRunning());
}

TEST_F(InstanceLockTest, LaterInstanceReachesTheRunningOne)
{
    QtInstanceLock first(kAppId, m_folder.path());
    ASSERT_FALSE(first.isRunning());
    QSignalSpy received(&first, &QtInstanceLock::messageReceived);

    // The sender blocks on its socket, so it runs beside the receiver's loop.
    std::future<bool> sent = runOnQThread([folder = m_folder.path()] {
        QtInstanceLock second(kAppId, folder);
        return second.sendMessage(QStringLiteral("activate"), 5000);
    });
    ASSERT_TRUE(received.wait(vlmtest::kHangBoundMs));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("activate"));
    EXPECT_TRUE(sent.get());
}

TEST_F(InstanceLockTest, WaitsForTheOldInstanceOfARestart)
{
    auto first = std::make_unique<QtInstanceLock>(kAppId, m_folder.path());
    ASSERT_FALSE(first->isRunning());

    std::future<bool> restarted = runOnQThread([folder = m_folder.path()] {
        QtInstanceLock next(kAppId, folder);
        next.setLockWaitMs(5000);
        return next.isRunning();
    });
    // The restarted instance keeps waiting while the old one holds the lock...
    EXPECT_EQ(restarted.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // ...and takes it over once the old one has ended.
    first.reset();
    EXPECT_FALSE(restarted.get());
}

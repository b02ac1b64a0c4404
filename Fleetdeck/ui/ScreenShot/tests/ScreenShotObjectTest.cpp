// The screenshot service on a fake terminal side (commands recorded, a
// settable monotonic clock) with pictures handed to its slot as the public
// listener hands them.
#include "ui/ScreenShot/CScreenShotObject.h"

#include <WaitUntil.h>

#include <Datacourt/CErrorInfoMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

using namespace Fleetdeck;

namespace {

// Runs a real service, with its own threads, against fake terminals 1, 2 and 3. The sendCommand
// hook can run on the test thread or on a sender thread, so m_mutex guards m_commands and m_bHold,
// while the clock and the refusal flag are atomics. Signals are collected through m_receiver on
// the test thread.
class ScreenShotObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SScreenShotHooks hooks;
        hooks.hasTerminal = [this](int idDevice) { return m_terminals.count(idDevice) != 0; };
        // Records the command before it waits, so that lastIndex() can see a command whose
        // terminal is still holding its answer. The wait gives up the mutex meanwhile and returns
        // at once when m_bHold is false.
        hooks.sendCommand = [this](int idDevice, int iIndex) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_commands.emplace_back(idDevice, iIndex);
            // A held terminal answers once released (bounded: a failed test must not hang).
            m_released.wait_for(lock, std::chrono::seconds(10), [this] { return !m_bHold; });
            return !m_bRefuse;
        };
        hooks.clockMs = [this] { return m_iClockMs.load(); };
        // A separate service for each test, not Instance(): no pending index or scan count carries
        // over from one test to the next.
        m_pService = std::make_unique<CScreenShotObject>(hooks);
        // Signals reach the test thread queued, as they reach the views.
        QObject::connect(m_pService.get(), &CScreenShotObject::signalDoScreenShotData, &m_receiver,
                         [this](int idDevice, const QString& strPath) { m_pictures.emplace_back(idDevice, strPath); });
        QObject::connect(m_pService.get(), &CScreenShotObject::signalScreenShotFailed, &m_receiver,
                         [this](int idDevice) { m_failures.push_back(idDevice); });
    }

    // Ends the service while the clock, the mutex and the lists that its hooks and connections
    // refer to still exist. Left to member destruction, m_receiver and the result lists would go
    // before the service.
    void TearDown() override { m_pService.reset(); }

    // The last index sent.
    int lastIndex()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // -1 is outside 0..127, so "no command was sent" cannot be mistaken for an index.
        return m_commands.empty() ? -1 : m_commands.back().second;
    }

    // Sets the clock and waits until the service thread scanned at least once after that.
    void advanceTo(qint64 iMs)
    {
        // The clock is set before the count is read. With a count of 7, scan 8 may have begun
        // under the old time, but scan 9 began after scan 8 ended and so saw the new one; hence
        // the + 2 below. isWaiting() covers the case of nothing pending, where the count stands
        // still.
        m_iClockMs = iMs;
        const quint64 iScans = m_pService->scanCount();
        ASSERT_TRUE(
            vlmtest::waitUntil([&] { return m_pService->isWaiting() || m_pService->scanCount() >= iScans + 2; }));
        // Delivers the failures that the service thread emitted, which are queued for m_receiver.
        QCoreApplication::processEvents();
    }

    // A received file as the public listener leaves it.
    QString receivedFile(const QString& strName, const QByteArray& content)
    {
        // The same folder as in shotPath(), because the service renames a picture within the
        // folder it arrived in. The QFile closes on return, so the content is written out before
        // the service gets the path.
        QDir(m_dir.path()).mkpath(QStringLiteral("ScreenShotRecv"));
        const QString strPath = m_dir.path() + QStringLiteral("/ScreenShotRecv/") + strName;
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return strPath;
    }

    // The name the service has to give a picture: terminal 2 yields screen_2.jpg, whatever request
    // index was used.
    QString shotPath(int idDevice) const
    {
        return m_dir.path() + QStringLiteral("/ScreenShotRecv/screen_%1.jpg").arg(idDevice);
    }

    // Empty for a file that is missing or unreadable, so a match with non-empty content also
    // proves that the file exists.
    static QByteArray contentOf(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    // The ids hasTerminal accepts; the tests use 42 as the unknown one.
    std::set<int> m_terminals{1, 2, 3};
    // Starts on a whole second (100 s), which keeps the time-out sums in the tests simple: a
    // request sent now is out at 106000.
    std::atomic<qint64> m_iClockMs{100000};
    std::atomic<bool> m_bRefuse{false};
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bHold = false; // under m_mutex
    std::vector<std::pair<int, int>> m_commands;
    std::unique_ptr<CScreenShotObject> m_pService;
    // Lives on the test thread. A signal emitted there arrives directly, one from a service or
    // sender thread arrives queued, so m_pictures and m_failures are touched by the test thread
    // alone.
    QObject m_receiver;
    std::vector<std::pair<int, QString>> m_pictures;
    std::vector<int> m_failures;
};

// The age is the difference of the two times cut to seconds, not the cut difference. Sent at
// 100999 and scanned at 106000 gives 106 - 100 = 6, which is more than 5, although only 5001 ms
// went by; at 105999 it is 105 - 100 = 5 and the request stays.
TEST_F(ScreenShotObjectTest, TimeOutAfterMoreThanFiveWholeSecondsOfTheMonotonicClock)
{
    struct Case
    {
        qint64 iSentMs;
        qint64 iStillPendingMs;
        qint64 iTimedOutMs;
    };
    // Sent at the end of a second: out 5.001 s later; at its start: 6 s later.
    const Case cases[] = {{100999, 105999, 106000}, {100000, 105999, 106000}, {100500, 105999, 106000}};
    // Each case sets the clock back from 106000. That is harmless because the case before it ended
    // with nothing pending, so no request is timed across the jump.
    for (const Case& c : cases) {
        m_failures.clear();
        m_iClockMs = c.iSentMs;
        ASSERT_TRUE(m_pService->sendScreenShotCommand(1, -1));
        advanceTo(c.iStillPendingMs);
        EXPECT_TRUE(m_failures.empty()) << c.iSentMs;
        EXPECT_EQ(m_pService->pendingCount(), 1);
        advanceTo(c.iTimedOutMs);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_failures.empty(); })) << c.iSentMs;
        EXPECT_EQ(m_failures, std::vector<int>{1});
        EXPECT_EQ(m_pService->pendingCount(), 0);
        const qint64 iAfterMs = c.iTimedOutMs - c.iSentMs;
        // The elapsed times are 5001, 6000 and 5500 ms. One scan interval of 200 ms on top of the
        // longest gives the 6200 ms limit below.
        EXPECT_GT(iAfterMs, 5000);
        EXPECT_LE(iAfterMs + CScreenShotObject::kScanIntervalMs, 6200);
    }
}

// Three requests take the three ways to end: a picture for terminal 1, a time-out for terminal 2
// and a failed rename for terminal 3. Different terminals let the signals show which request ended
// how.
TEST_F(ScreenShotObjectTest, EveryRequestEndsInExactlyOneSignal)
{
    ASSERT_TRUE(m_pService->sendScreenShotCommand(1, -1));
    const int iPicture = lastIndex();
    ASSERT_TRUE(m_pService->sendScreenShotCommand(2, -1));
    const int iTimedOut = lastIndex();
    ASSERT_TRUE(m_pService->sendScreenShotCommand(3, -1));
    const int iLost = lastIndex();

    m_pService->onScreenShotFinish(iPicture, receivedFile("shot_a.jpg", "A"));
    // The received file is gone before it could be renamed: failed, not a path without a picture.
    m_pService->onScreenShotFinish(iLost, m_dir.path() + "/ScreenShotRecv/missing.jpg");
    advanceTo(106000);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pictures.size() + m_failures.size() == 3; }));
    // A picture after the time-out is ignored and its file left alone.
    const QString strLate = receivedFile("shot_late.jpg", "late");
    m_pService->onScreenShotFinish(iTimedOut, strLate);
    // Gives a second signal for any of the three requests time to turn up before the counts are
    // checked.
    advanceTo(120000);

    ASSERT_EQ(m_pictures.size(), 1u);
    EXPECT_EQ(m_pictures[0].first, 1);
    EXPECT_EQ(m_pictures[0].second, shotPath(1));
    EXPECT_EQ(contentOf(shotPath(1)), "A");
    EXPECT_EQ(std::multiset<int>(m_failures.begin(), m_failures.end()), (std::multiset<int>{2, 3}));
    EXPECT_EQ(contentOf(strLate), "late");
    EXPECT_FALSE(QFile::exists(shotPath(2)));
    EXPECT_TRUE(m_pService->isWaiting());
}

// Requests are told apart by index, not by terminal. At 106000 the first is 6 seconds old and
// fails, while the second, sent at 103000, is 3 seconds old and still gets its picture.
TEST_F(ScreenShotObjectTest, TwoRequestsForOneTerminalEndIndependently)
{
    ASSERT_TRUE(m_pService->sendScreenShotCommand(1, -1));
    const int iFirst = lastIndex();
    m_iClockMs = 103000;
    ASSERT_TRUE(m_pService->sendScreenShotCommand(1, -1));
    const int iSecond = lastIndex();
    ASSERT_NE(iFirst, iSecond);

    advanceTo(106000);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_failures.size() == 1; }));
    EXPECT_EQ(m_pService->pendingCount(), 1);
    m_pService->onScreenShotFinish(iSecond, receivedFile("shot_b.jpg", "B"));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_pictures.size(), 1u);
    EXPECT_EQ(m_pictures[0], std::make_pair(1, shotPath(1)));
    EXPECT_EQ(m_failures, std::vector<int>{1});
}

// The second round finds screen_2.jpg already there, so the rename has to replace an existing
// file. The folder listing at the end shows that neither a received file nor a spare copy stays
// behind.
TEST_F(ScreenShotObjectTest, ANewerPictureReplacesTheTerminalsFile)
{
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        ASSERT_TRUE(m_pService->sendScreenShotCommand(2, -1));
        const QString strReceived = receivedFile(QStringLiteral("shot_%1.jpg").arg(lastIndex()), content);
        m_pService->onScreenShotFinish(lastIndex(), strReceived);
        EXPECT_FALSE(QFile::exists(strReceived));
        EXPECT_EQ(contentOf(shotPath(2)), content);
    }
    EXPECT_EQ(QDir(m_dir.path() + "/ScreenShotRecv").entryList(QDir::Files), QStringList{"screen_2.jpg"});
    // No event processing is needed: onScreenShotFinish ran on the test thread, so its signals
    // reached m_receiver directly.
    EXPECT_EQ(m_pictures.size(), 2u);
}

// Index 9 is free and therefore used as asked. A picture for index 10 must not touch the request
// under 9, send a signal or rename the file.
TEST_F(ScreenShotObjectTest, PictureForAnIndexNotPendingIsIgnored)
{
    ASSERT_TRUE(m_pService->sendScreenShotCommand(1, 9));
    ASSERT_EQ(lastIndex(), 9);
    const QString strStray = receivedFile("shot_stray.jpg", "stray");
    m_pService->onScreenShotFinish(10, strStray);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pictures.empty());
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(contentOf(strStray), "stray");
    EXPECT_FALSE(QFile::exists(shotPath(1)));
    EXPECT_EQ(m_pService->pendingCount(), 1);
}

TEST_F(ScreenShotObjectTest, RequestsOnlyTakeFreeIndexesAndTheHundredTwentyNinthIsRefused)
{
    // A page of 48 asking with one and the same index gets 48 different ones.
    std::set<int> indexes;
    // The first request gets 77 itself; the other 47 find it pending and are given free indexes.
    // The clock stands still, so none of them times out while the table fills up.
    for (int i = 0; i < 48; ++i) {
        ASSERT_TRUE(m_pService->sendScreenShotCommand(1 + i % 3, 77));
        indexes.insert(lastIndex());
    }
    EXPECT_EQ(indexes.size(), 48u);
    EXPECT_EQ(indexes.count(77), 1u);
    for (int i = 48; i < CScreenShotObject::kIndexCount; ++i)
        ASSERT_TRUE(m_pService->sendScreenShotCommand(1, -1));
    // The set is sorted, so its first and last elements are the smallest and largest index.
    EXPECT_EQ(*indexes.begin() >= 0 && *indexes.rbegin() < 128, true);

    // The refusal has to come before the command is sent: the count of commands stays the same and
    // the 128 pending requests are kept.
    const size_t iSent = m_commands.size();
    EXPECT_FALSE(m_pService->sendScreenShotCommand(2, -1));
    EXPECT_EQ(m_commands.size(), iSent);
    EXPECT_EQ(m_pService->pendingCount(), 128);
    EXPECT_TRUE(Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo().contains(QStringLiteral("128")));
}

// Terminal 42 fails the hasTerminal check, so no command is recorded. Terminal 1 does get its
// command, and the refusal then has to give the reserved index 5 back.
TEST_F(ScreenShotObjectTest, RefusedCommandsAndUnknownTerminalsLeaveNothingPending)
{
    EXPECT_FALSE(m_pService->sendScreenShotCommand(42, -1));
    EXPECT_TRUE(m_commands.empty());
    m_bRefuse = true;
    EXPECT_FALSE(m_pService->sendScreenShotCommand(1, 5));
    EXPECT_EQ(m_commands.size(), 1u);
    EXPECT_EQ(m_pService->pendingCount(), 0);
    // Checked without waiting: a refused request must not have woken the service thread.
    EXPECT_TRUE(m_pService->isWaiting());
    // The refused index is free again.
    m_bRefuse = false;
    EXPECT_TRUE(m_pService->sendScreenShotCommand(1, 5));
    EXPECT_EQ(lastIndex(), 5);
}

TEST_F(ScreenShotObjectTest, ServiceThreadSleepsWhileNothingIsPending)
{
    EXPECT_TRUE(m_pService->isWaiting());
    const quint64 iIdleScans = m_pService->scanCount();
    ASSERT_TRUE(m_pService->sendScreenShotCommand(3, -1));
    // Holds as soon as the send returns, so the waiting state must end with the accepted request
    // and not only when the service thread gets to run.
    EXPECT_FALSE(m_pService->isWaiting());
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pService->scanCount() > iIdleScans; }));
    m_pService->onScreenShotFinish(lastIndex(), receivedFile("shot_c.jpg", "C"));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pService->isWaiting(); }));
    // Asleep: the next request is what wakes it.
    const quint64 iAsleep = m_pService->scanCount();
    ASSERT_TRUE(m_pService->sendScreenShotCommand(3, -1));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pService->scanCount() > iAsleep; }));
}

// Follows one request through both stages: index 7 counts as pending from the moment it is
// reserved, but the service thread sleeps on until the terminal has taken the command.
TEST_F(ScreenShotObjectTest, ARequestThatDoesNotWaitReturnsBeforeTheTerminalAnswers)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = true;
    }
    ASSERT_TRUE(m_pService->requestScreenShot(1, 7));
    // Returned while the terminal has not answered: the index is only reserved.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return lastIndex() == 7; }));
    EXPECT_EQ(m_pService->pendingCount(), 1);
    EXPECT_TRUE(m_pService->isWaiting());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = false;
    }
    // The flag was changed under the mutex that the waiting hook checks it with, so the wake-up
    // cannot be lost.
    m_released.notify_all();
    m_pService->waitForSentCommands();
    EXPECT_FALSE(m_pService->isWaiting());
    m_pService->onScreenShotFinish(7, receivedFile("shot_7.jpg", "seven"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pictures, (std::vector<std::pair<int, QString>>{{1, shotPath(1)}}));
    EXPECT_TRUE(m_failures.empty());
}

// All cases ask for index 3, which works only if the case before left it free. The unknown
// terminal is turned down in the return value and gets no signal at all.
TEST_F(ScreenShotObjectTest, ARequestThatDoesNotWaitEndsInExactlyOneSignal)
{
    struct Case
    {
        const char* szCase;
        int idDevice;
        bool bRefuse;
        bool bAccepted; // requestScreenShot's answer
        bool bCommand;  // a command reached the terminal
        bool bPicture;  // a picture follows
        bool bFailed;   // signalScreenShotFailed
    };
    const Case cases[] = {
        {"taken, picture follows", 2, false, true, true, true, false},
        {"refused by the terminal", 2, true, true, true, false, true},
        {"no such terminal", 42, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        m_pictures.clear();
        m_failures.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Emptied so that lastIndex() gives -1, not the index of an earlier case, when no
            // command goes out.
            m_commands.clear();
        }
        m_bRefuse = c.bRefuse;
        EXPECT_EQ(m_pService->requestScreenShot(c.idDevice, 3), c.bAccepted) << c.szCase;
        m_pService->waitForSentCommands();
        EXPECT_EQ(lastIndex() == 3, c.bCommand) << c.szCase;
        if (c.bPicture)
            m_pService->onScreenShotFinish(3, receivedFile("shot_3.jpg", "three"));
        if (c.bFailed) {
            // The refusal is emitted on a sender thread and reaches m_failures queued, possibly
            // after waitForSentCommands has returned.
            ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_failures.empty(); })) << c.szCase;
        }
        // Also brings in signals that should not have been sent, so that the counts below would
        // show them.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_pictures.size(), c.bPicture ? 1u : 0u) << c.szCase;
        EXPECT_EQ(m_failures, c.bFailed ? std::vector<int>{c.idDevice} : std::vector<int>()) << c.szCase;
        EXPECT_EQ(m_pService->pendingCount(), 0) << c.szCase;
    }
}

} // namespace

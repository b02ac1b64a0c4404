// The capture of a thread's Qt warnings: it holds the warnings of its own
// thread alone, and every other message reaches the handler installed
// before it unchanged, whichever of the two was installed first. Each order
// runs in a process of its own, as the handler is installed once a process.
#include <Datacourt/CThreadWarningCapture.h>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using Datacourt::CThreadWarningCapture;

namespace {

// What reached the other handler: its type, text and where it was raised.
struct Passed
{
    QtMsgType type;
    QString strText;
    int nLine;
};

std::mutex g_passedMutex;
std::vector<Passed> g_passed;
bool g_bOfferFirst = false; // installed after the capture's: offers each message to it, as the program's log does

void recordPassed(QtMsgType type, const QMessageLogContext& context, const QString& strText)
{
    if (g_bOfferFirst && CThreadWarningCapture::take(type, strText))
        return;
    std::lock_guard<std::mutex> lock(g_passedMutex);
    g_passed.push_back({type, strText, context.line});
}

std::vector<Passed> passed()
{
    std::lock_guard<std::mutex> lock(g_passedMutex);
    return g_passed;
}

// The failures the child reports on its error output before it exits 1.
QStringList g_failures;

void expectEqual(const QStringList& actual, const QStringList& expected, const char* szWhat)
{
    if (actual != expected)
        g_failures.append(
            QStringLiteral("%1: [%2], not [%3]")
                .arg(QLatin1String(szWhat), actual.join(QLatin1Char('|')), expected.join(QLatin1Char('|'))));
}

// Ends the child: 0 when no rule failed, else 1 with the failures on the error output.
[[noreturn]] void exitWithFailures()
{
    for (const QString& strFailure : g_failures)
        std::fprintf(stderr, "%s\n", strFailure.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(g_failures.isEmpty() ? 0 : 1);
}

QStringList textsOf(const std::vector<Passed>& messages)
{
    QStringList texts;
    for (const Passed& message : messages)
        texts.append(message.strText);
    return texts;
}

// Two threads each with a capture of its own, their warnings interleaved:
// each capture holds its own thread's alone.
void checkTwoCapturingThreads()
{
    std::mutex mutex;
    std::condition_variable changed;
    int nStep = 0;
    const auto waitForStep = [&](int nWanted) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return nStep >= nWanted; });
    };
    const auto nextStep = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++nStep;
        changed.notify_all();
    };
    QStringList first;
    QStringList second;
    std::thread other([&] {
        CThreadWarningCapture capture;
        waitForStep(1);
        qWarning("second thread: one");
        nextStep();
        waitForStep(3);
        qWarning("second thread: two");
        second = capture.warnings();
    });
    {
        CThreadWarningCapture capture;
        nextStep();
        waitForStep(2);
        qWarning("first thread: one");
        nextStep();
        other.join();
        first = capture.warnings();
    }
    expectEqual(first, {QStringLiteral("first thread: one")}, "first thread's capture");
    expectEqual(second, {QStringLiteral("second thread: one"), QStringLiteral("second thread: two")},
                "second thread's capture");
}

[[noreturn]] void checkCaptureAndExit(bool bCaptureFirst)
{
    if (bCaptureFirst) {
        {
            const CThreadWarningCapture installs;
        }
        g_bOfferFirst = true;
    }
    qInstallMessageHandler(&recordPassed);

    QStringList outer;
    QStringList inner;
    int nOtherLine = 0;
    {
        CThreadWarningCapture capture;
        qWarning("decoder: corrupt data");
        qDebug("a debug line");
        qInfo("an info line");
        std::thread other([&nOtherLine] {
            nOtherLine = __LINE__ + 1;
            qWarning("another thread's warning %d", 7);
        });
        other.join();
        {
            CThreadWarningCapture nested;
            qCritical("nested: critical");
            inner = nested.warnings();
        }
        qWarning("decoder: after the nested one");
        outer = capture.warnings();
    }
    qWarning("after the capture");
    expectEqual(outer, {QStringLiteral("decoder: corrupt data"), QStringLiteral("decoder: after the nested one")},
                "outer capture");
    expectEqual(inner, {QStringLiteral("nested: critical")}, "nested capture");
    const std::vector<Passed> before = passed();
    expectEqual(textsOf(before),
                {QStringLiteral("a debug line"), QStringLiteral("an info line"),
                 QStringLiteral("another thread's warning 7"), QStringLiteral("after the capture")},
                "passed on");
    if (before.size() == 4 &&
        (before[0].type != QtDebugMsg || before[1].type != QtInfoMsg || before[2].type != QtWarningMsg ||
         before[2].nLine != nOtherLine || before[3].type != QtWarningMsg))
        g_failures.append(QStringLiteral("a message passed on changed its type or its place"));

    checkTwoCapturingThreads();
    expectEqual(textsOf(passed()), textsOf(before), "passed on while two threads captured");

    exitWithFailures();
}

class ThreadWarningCaptureTest : public ::testing::TestWithParam<bool>
{ };

TEST_P(ThreadWarningCaptureTest, HoldsItsThreadsWarningsAndPassesOnEveryOtherMessageUnchanged)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkCaptureAndExit(GetParam()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Messages raised on other threads while the first captures install the
// handler are all passed on, each once.
[[noreturn]] void raceTheInstallationAndExit()
{
    qInstallMessageHandler(&recordPassed);
    constexpr int kMessages = 2000;
    constexpr int kCapturingThreads = 4;
    std::thread talker([] {
        for (int i = 0; i < kMessages; ++i)
            qWarning("talker %d", i);
    });
    std::vector<std::thread> capturing;
    for (int i = 0; i < kCapturingThreads; ++i)
        capturing.emplace_back([] {
            const CThreadWarningCapture capture;
            qWarning("held");
        });
    talker.join();
    for (std::thread& thread : capturing)
        thread.join();
    QStringList expected;
    for (int i = 0; i < kMessages; ++i)
        expected.append(QStringLiteral("talker %1").arg(i));
    expectEqual(textsOf(passed()), expected, "passed on");
    exitWithFailures();
}

TEST(ThreadWarningCaptureInstallTest, NoMessageOfAnotherThreadIsLostWhileTheHandlerIsInstalled)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(raceTheInstallationAndExit(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

INSTANTIATE_TEST_SUITE_P(InstallationOrders, ThreadWarningCaptureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CaptureFirst" : "OtherHandlerFirst");
                         });

} // namespace

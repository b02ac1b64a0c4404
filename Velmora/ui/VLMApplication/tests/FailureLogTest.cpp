// The program's log of Qt messages beside a capture of a thread's warnings
// (a picture check capturing its decoder's): whichever handler is installed
// first, the capturing thread's warnings go to its capture alone, and every
// other line reaches the log, or standard error while the log is off. Each
// order runs in a process of its own, as both handlers stay for the process.
#include "ui/VLMApplication/FailureLog.h"

#include <CLogCapture.h>
#include <Datacourt/CThreadWarningCapture.h>

#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

// Runs in the child: exits 0 when every rule held, else 1 with the reason
// on the error output.
[[noreturn]] void logBesideACaptureAndExit(bool bCaptureFirst)
{
    if (bCaptureFirst) {
        const Datacourt::CThreadWarningCapture installs;
    }
    Velmora::InstallQtMessageLog();
    if (!bCaptureFirst) {
        const Datacourt::CThreadWarningCapture installs;
    }
    qWarning("while the log is off");
    QStringList held;
    QString strLogged;
    {
        const KeelTest::CLogCapture log;
        {
            const Datacourt::CThreadWarningCapture capture;
            qWarning("held by the capture");
            std::thread([] { qWarning("from another thread"); }).join();
            held = capture.warnings();
        }
        qWarning("after the capture");
        strLogged = log.text();
    }
    QStringList failures;
    if (held != QStringList{QStringLiteral("held by the capture")})
        failures.append(QStringLiteral("the capture held [%1]").arg(held.join(QLatin1Char('|'))));
    const QStringList lines = strLogged.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines != QStringList{QStringLiteral("WARN from another thread"), QStringLiteral("WARN after the capture")})
        failures.append(QStringLiteral("the log holds [%1]").arg(lines.join(QLatin1Char('|'))));
    for (const QString& strFailure : failures)
        std::fprintf(stderr, "%s\n", strFailure.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(failures.isEmpty() ? 0 : 1);
}

class FailureLogTest : public ::testing::TestWithParam<bool>
{ };

TEST_P(FailureLogTest, CapturedWarningsStayOutOfTheLogAndNoOtherLineIsLost)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(logBesideACaptureAndExit(GetParam()), ::testing::ExitedWithCode(0), "while the log is off");
    GTEST_FLAG_SET(death_test_style, style);
}

INSTANTIATE_TEST_SUITE_P(InstallationOrders, FailureLogTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CaptureFirst" : "LogFirst");
                         });

} // namespace

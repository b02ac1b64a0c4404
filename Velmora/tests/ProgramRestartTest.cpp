// The program's restart of itself: a listen address that is not (or no
// longer) an address of this computer opens the port configuration; after
// its save and the confirmation the program shuts down in order and a new
// process starts and passes the login.
#include "TestProgramFolder.h"

#include <stage/CProgramFolderStage.h>

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Keel/CSingleton.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>

#include <WaitUntil.h>

using VelmoraTools::CProgramFolderStage;

namespace {

constexpr int kTimeoutMs = 60000;
// An address of the documentation range that no card of this computer has.
const char kVanishedAddress[] = "198.51.100.77";

// Stores a port configuration with ports the test picked, so that parallel
// programs never hold them when the form checks them at its save.
bool storeFreePorts(const CProgramFolderStage& stage)
{
    Datacourt::CDatacourt::setProgramFolder(stage.path());
    auto* pManager = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    bool bStored = pManager->InitManager();
    Datacourt::PortConfigurationStruct config = pManager->getPortConfigParam();
    VelmoraTest::useFreePorts(config);
    bStored = bStored && pManager->modifyPortConfig(config);
    pManager->UnInitManager();
    return bStored;
}

// Ids of the running processes of the staged program file.
QList<qint64> runningInstances(const QString& programPath)
{
    QList<qint64> result;
    const QString target = QFileInfo(programPath).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() == target)
            result << pid;
    }
    return result;
}

} // namespace

TEST(ProgramRestart, VanishedListenAddressRestartsAfterTheSave)
{
    CProgramFolderStage stage;
    ASSERT_TRUE(stage.isValid()) << stage.errorString().toStdString();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(stage.filePath("log")).removeRecursively();
    stage.writeFile("Setup.xml", "<Setup><ShowScreenSizeTip>0</ShowScreenSizeTip></Setup>");
    ASSERT_TRUE(storeFreePorts(stage));
    ASSERT_TRUE(VelmoraTest::seedAdministrator(true));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    // The port configuration is saved, then the restart is confirmed.
    environment.insert("LOOMKIT_TEST_ANSWERS", "1,1");
    environment.insert("LOOMKIT_TEST_DEFAULT_ANSWER", "0");
    environment.remove("VELMORA_RESTARTED");
    // The watcher finds the listen address gone once the main window runs.
    environment.insert("VELMORA_TEST_LISTEN_ADDRESS", kVanishedAddress);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(stage.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(stage.programPath(), QStringList());

    const auto log = [&stage] {
        QFile file(stage.filePath("log/Velmora.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The first process ends by itself, in order and with success.
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << log().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    // The new process passes the single-instance test and shows the login
    // dialog, which reports the start-up progress until the login is done.
    const bool restarted = QTest::qWaitFor([&] { return log().count("InitLogical Success.") >= 2; }, kTimeoutMs);
    const QList<qint64> instances = runningInstances(stage.programPath());
    for (qint64 pid : instances)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return runningInstances(stage.programPath()).isEmpty(); }, vlmtest::kHangBoundMs));

    const QString text = log();
    ASSERT_TRUE(restarted) << text.toStdString();
    EXPECT_EQ(instances.size(), 1);
    EXPECT_FALSE(text.contains("Client is already running."));
    const int restart = text.indexOf("The program restarts with the new port configuration.");
    ASSERT_GE(restart, 0) << text.toStdString();
    // The old process stopped its plug-ins before the new one started.
    const int secondStart = text.indexOf("InitLoomkit Success.", text.indexOf("InitLoomkit Success.") + 1);
    EXPECT_GT(secondStart, restart);
    // Only the first instance was fed the vanished address: the new one,
    // which inherits the test's environment, does not restart again.
    EXPECT_EQ(text.count("The configured listen address is not an address of this computer."), 1);
    // The old process closed its uplink listeners on the way out, if it had
    // opened them: on a loaded machine the restart can come first.
    const int opened = text.indexOf(QRegularExpression(QStringLiteral("Uplink listeners open on \\S+")));
    if (opened >= 0 && opened < restart) {
        const int closed = text.indexOf(QRegularExpression(QStringLiteral("Uplink listeners on \\S+ closed")));
        EXPECT_GT(closed, restart) << text.toStdString();
        EXPECT_LT(closed, secondStart);
    }
    EXPECT_EQ(text.count("Start-up progress 100."), 2);
}

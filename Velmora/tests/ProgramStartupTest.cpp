// The main program started as an operator would, each run in its own staged
// program folder with its own runtime folder (so single-instance locks of
// parallel tests never meet), headless, answering boxes through the
// toolkit's environment seam. The staged store holds the administrator with
// automatic login, so a run goes through the login on its own.
#include "TestProgramFolder.h"

#include <stage/CProgramFolderStage.h>

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <TestPorts.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using VelmoraTools::CProgramFolderStage;

namespace {

// Bounds one wait, not a whole test: a test that waits several times in a row can take a multiple
// of it before it fails.
constexpr int kStartTimeoutMs = 30000;

// Owns one staged folder, one runtime folder and the processes started in them. Starts on the same
// object share the log file and the runtime folder, which the second-instance and crash tests rely
// on. Settings such as ports, Setup.xml and local addresses have to be changed before start().
class CStagedProgram
{
public:
    // autoLogin false leaves the login dialog waiting for the operator.
    explicit CStagedProgram(bool autoLogin = true)
    {
        // A runtime folder named by XDG_RUNTIME_DIR has to be accessible to its owner only.
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The tests count log lines and compare their positions, so lines left from an earlier run
        // would distort them.
        QDir(m_stage.filePath("log")).removeRecursively();
        // Has to be picked before setScreenSizeTip(), which writes it into Setup.xml.
        m_nFileServerPort = vlmtest::freeLoopbackPort();
        setScreenSizeTip(false);
        // The ports are stored only if the administrator could be seeded; a failure of either
        // shows up in isValid(). The empty address keeps the stored listen address.
        m_bSeeded = seedAdministrator(autoLogin) && storePorts(QString());
    }
    // Checked first by the tests, because the constructor itself reports no error.
    bool isValid() const { return m_stage.isValid() && m_runtime.isValid() && m_bSeeded; }
    CProgramFolderStage& stage() { return m_stage; }

    void setScreenSizeTip(bool on)
    {
        // Replaces the whole file, so the file server port is written again each time; a file with
        // the tip alone would lose it.
        m_stage.writeFile("Setup.xml",
                          QByteArray("<Setup><ShowScreenSizeTip>") + (on ? "1" : "0") +
                              "</ShowScreenSizeTip><FileServerPort>" + QByteArray::number(m_nFileServerPort) +
                              "</FileServerPort></Setup>");
    }
    int fileServerPort() const { return m_nFileServerPort; }
    // The computer's addresses as the started program sees them.
    void setLocalAddresses(const QString& addresses) { m_localAddresses = addresses; }

    // Ports nobody else holds (so parallel programs never meet on the uplink
    // listeners), on the given listen address (empty: the stored one).
    bool storePorts(const QString& address)
    {
        // Each call picks new ports and replaces those of the call before, so ports() matches the
        // store only if this returned true.
        return inStage([&] {
            auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
            bool bStored = pPorts->InitManager();
            // Starting from the stored configuration keeps the fields that are not replaced below.
            m_ports = pPorts->getPortConfigParam();
            VelmoraTest::useFreePorts(m_ports);
            if (!address.isEmpty())
                m_ports.ipAddress = address.toStdString();
            // When the manager could not be opened, m_ports is filled all the same but nothing is
            // written.
            bStored = bStored && pPorts->modifyPortConfig(m_ports);
            // Closes the shared manager on success and failure alike, while the data library still
            // points at the staged folder.
            pPorts->UnInitManager();
            return bStored;
        });
    }
    const Datacourt::PortConfigurationStruct& ports() const { return m_ports; }

    bool storeGeneralCode(const std::string& code)
    {
        return inStage([&] {
            auto* pCode = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance();
            // The code is written only if the manager opened; the manager is closed below in
            // either case.
            const bool bStored = pCode->InitManager() && pCode->updateGeneralAuthCode(code);
            pCode->UnInitManager();
            return bStored;
        });
    }

    // Starts the staged program; answers are given to its boxes in order.
    // cancelLogin closes the login dialog as soon as it runs.
    QProcess* start(const QString& answers = QString(), bool cancelLogin = false)
    {
        auto* process = new QProcess;
        // The list owns the process from here on. The returned pointer stays valid as long as this
        // object lives, and the caller must not delete it.
        m_processes.emplace_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.insert("LOOMKIT_TEST_ANSWERS", answers);
        environment.insert("LOOMKIT_TEST_DEFAULT_ANSWER", "0");
        if (cancelLogin)
            environment.insert("VELMORA_TEST_LOGIN", "cancel");
        // Without an override the variable stays as the test's own environment has it.
        if (!m_localAddresses.isEmpty())
            environment.insert("VELMORA_TEST_LOCAL_ADDRESSES", m_localAddresses);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_stage.path());
        // Error output joins standard output, so one readAll() gives the tests both.
        process->setProcessChannelMode(QProcess::MergedChannels);
        // Returns without waiting for the program to come up; the caller waits for a log line or
        // for the end of the process.
        process->start(m_stage.programPath(), QStringList());
        return process;
    }

    QString log() const
    {
        // Reads the whole file anew on every call. A file that cannot be opened counts as an empty
        // log, so a check that a line is absent also passes when there is no log; a check for a
        // present line should stand beside it.
        QFile file(m_stage.filePath("log/Velmora.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    bool waitForLog(const QString& text, int timeoutMs = kStartTimeoutMs)
    {
        // Looks at the whole log, not just at what is added during the wait: a line from an
        // earlier run in the same folder ends the wait at once.
        return QTest::qWaitFor([&] { return log().contains(text); }, timeoutMs);
    }

    // Where each line stands in the log; -1 for a missing one.
    std::vector<int> positions(const QStringList& lines) const
    {
        // All positions come from one reading, so they can be compared even while the program goes
        // on writing. For a repeated line the first occurrence counts.
        const QString text = log();
        std::vector<int> result;
        for (const QString& line : lines)
            result.push_back(text.indexOf(line));
        return result;
    }

    ~CStagedProgram()
    {
        // Many tests end with the program still running. It is killed and waited for here, before
        // the members and with them its folders are destroyed.
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

private:
    // Runs a change of the staged store with the data library pointed at it.
    bool inStage(const std::function<bool()>& change)
    {
        // The program folder is a setting of the whole test process, so the previous one is put
        // back after the change, whether that succeeded or not.
        const QString previousFolder = Datacourt::CDatacourt::programFolder();
        Datacourt::CDatacourt::setProgramFolder(m_stage.path());
        const bool done = change();
        Datacourt::CDatacourt::setProgramFolder(previousFolder);
        return done;
    }

    // The administrator of the staged store, with a remembered login.
    bool seedAdministrator(bool autoLogin)
    {
        return inStage([autoLogin] { return VelmoraTest::seedAdministrator(autoLogin); });
    }

    // Members are destroyed in reverse order, so the process objects go before the runtime folder
    // and the stage they use.
    CProgramFolderStage m_stage;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    bool m_bSeeded = false;
    int m_nFileServerPort = 0;
    Datacourt::PortConfigurationStruct m_ports;
    QString m_localAddresses;
};

// True if no line is missing and none stands before its predecessor: {5, 9, 12} passes, {5, -1,
// 12} and {9, 5} fail. Equal positions and an empty list pass.
bool inOrder(const std::vector<int>& positions)
{
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0 || (i > 0 && positions[i] < positions[i - 1]))
            return false;
    }
    return true;
}

} // namespace

TEST(ProgramStartup, NormalRunReportsProgressAndLoadsThePluginsBetween40And100)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    QProcess* process = program.start();
    ASSERT_TRUE(program.waitForLog("The main window is shown.")) << program.log().toStdString();
    EXPECT_EQ(process->state(), QProcess::Running);
    // The plug-in entry is only the beginning of its line, so the check does not depend on which
    // plug-ins are listed.
    EXPECT_TRUE(
        inOrder(program.positions({"LoadSkin Success.", "LoadStyle Success.", "InitLoomkit Success.",
                                   "Start-up progress 0.", "Start-up progress 40.", "The plug-in list names ",
                                   "InitLogical Success.", "Start-up progress 100.", "The main window is shown."})))
        << program.log().toStdString();
    // The three skins of the start-up are found; their lines reach the log at warning level.
    for (const char* line :
         {"LoadSkin = LoomkitBlackRedSkin Success", "LoadSkin = BlackRedSkin Success", "LoadSkin = Velmoskin Success"})
        EXPECT_TRUE(program.log().contains(QLatin1String(line))) << line;
    // Exactly the three values, each once.
    EXPECT_EQ(program.log().count("Start-up progress "), 3) << program.log().toStdString();
    EXPECT_FALSE(program.log().contains("InitDatabase Failed."));
    // A normal start is quiet: no fatal line, nothing about Config.xml.
    EXPECT_FALSE(program.log().contains(" FATAL ")) << program.log().toStdString();
    // The program editor is loaded and initialised before the schedule editor.
    EXPECT_TRUE(inOrder(program.positions({"Start load plugin [libCanvasmith.so].",
                                           "Canvasmith: the program editor plug-in is initialised.",
                                           "Start load plugin [libTimeweave.so]."})))
        << program.log().toStdString();
    for (const char* line :
         {"Failed to load library,  libCanvasmith.so", "Failed to initialize plugin, libCanvasmith.so"})
        EXPECT_FALSE(program.log().contains(QLatin1String(line))) << line;
    // Takes what the process has written so far; it is still running at this point.
    const QString output = QString::fromLocal8Bit(process->readAll());
    EXPECT_FALSE(output.contains("Config.xml")) << output.toStdString();
}

TEST(ProgramStartup, CancelledLoginEndsTheStartWithoutPlugins)
{
    // With automatic login the dialog would pass on its own; here it has to stay open for the
    // cancel that start() requests.
    CStagedProgram program(false);
    ASSERT_TRUE(program.isValid());
    QProcess* process = program.start(QString(), true);
    ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    // A parent sees only the low eight bits of an exit code, so a return value of -1 would arrive
    // as 255 too.
    EXPECT_EQ(process->exitCode(), 255);
    const QString log = program.log();
    EXPECT_TRUE(log.contains("ShowLogin Failed.")) << log.toStdString();
    EXPECT_FALSE(log.contains("The plug-in list names")) << log.toStdString();
    EXPECT_FALSE(log.contains("Start-up progress")) << log.toStdString();
}

TEST(ProgramStartup, SecondInstanceIsRefused)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    program.start();
    // The first program has to be through its own start before the second begins; otherwise the
    // two would race and either could be the refused one.
    ASSERT_TRUE(program.waitForLog("InitLogical Success.")) << program.log().toStdString();

    // Started from the same object, so both programs use the same runtime folder and write to the
    // same log. The answer is for the box the second one may show.
    QProcess* second = program.start("1");
    ASSERT_TRUE(second->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 255);
    // The second instance stopped before the database check and the login.
    EXPECT_EQ(program.log().count("InitLoomkit Success."), 2);
    // The shared log holds the early line twice, once for each program, but this one only from the
    // first.
    EXPECT_EQ(program.log().count("InitLogical Success."), 1);
}

TEST(ProgramStartup, MissingDatabaseEndsTheStartBeforeTheLogin)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    // The file can go only after the constructor has seeded the store. The assertion also proves
    // that it was there, so the test cannot pass because of a wrong path.
    ASSERT_TRUE(QFile::remove(program.stage().filePath("db/Velmo.db")));
    QProcess* process = program.start();
    ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(process->exitCode(), 255);
    EXPECT_TRUE(inOrder(
        program.positions({"LoadSkin Success.", "LoadStyle Success.", "InitLoomkit Success.", "InitDatabase Failed."})))
        << program.log().toStdString();
    EXPECT_FALSE(program.log().contains("The plug-in list names"));
}

TEST(ProgramStartup, SmallScreenQuestionDeclinedEndsTheStart)
{
    // The headless screen is 800 by 600.
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    // The constructor switched the question off, so it has to be switched on before the start.
    program.setScreenSizeTip(true);
    QProcess* process = program.start("0");
    ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(process->exitCode(), 255);
    EXPECT_TRUE(program.log().contains("InitLoomkit Success."));
    EXPECT_FALSE(program.log().contains("InitLogical Success."));
}

TEST(ProgramStartup, SmallScreenQuestionAcceptedGoesOn)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    program.setScreenSizeTip(true);
    program.start("1");
    // This line is missing when the question is declined, so it shows that the start went past it.
    // The program is left running for the destructor to end.
    EXPECT_TRUE(program.waitForLog("InitLogical Success.")) << program.log().toStdString();
}

TEST(ProgramStartup, CrashLeavesOneDump)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    // Both runs use the same folder, so the second shows that dumps do not pile up: after run 1
    // there must still be one file, not two.
    for (int run = 0; run < 2; ++run) {
        // With the log of run 0 in place, the wait below would end before the new process is up.
        // Only the log file goes, because the dump folder beside it has to survive into the next
        // run.
        QDir(program.stage().filePath("log")).remove("Velmora.log");
        QProcess* process = program.start();
        ASSERT_TRUE(program.waitForLog("InitLogical Success.")) << program.log().toStdString();
        ::kill(static_cast<pid_t>(process->processId()), SIGSEGV);
        ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));
        // QProcess reports a crash only if the process died of a signal, so a handler that wrote
        // the dump and then exited normally would fail here.
        EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(program.stage().filePath("log/dump")).entryList(QDir::Files).size(), 1) << "run " << run;
    }
}

TEST(ProgramStartup, EmptySkinFolderLeavesTheSkinLoaderWarningsInTheLogFile)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    QDir skins(program.stage().filePath("skins"));
    ASSERT_TRUE(skins.removeRecursively());
    // The folder is created again, so the program meets an empty skin folder and not a missing
    // one.
    ASSERT_TRUE(QDir().mkpath(skins.path()));
    program.start();
    ASSERT_TRUE(program.waitForLog("The main window is shown.")) << program.log().toStdString();
    // The toolkit's warnings reach the log file at warning level.
    const QString log = program.log();
    // Each text is searched on its own; the order of the lines does not matter. The two spaces
    // after WARN are part of the expected text.
    for (const char* line : {"WARN  CVLMApplication.cpp:", "LoadSkin = LoomkitBlackRedSkin failed",
                             "LoadSkin = BlackRedSkin failed", "LoadSkin = Velmoskin failed"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();
}

TEST(ProgramStartup, MissingClientSkinIsReportedAndTheStartGoesOn)
{
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    // Only this one skin is taken away, so the test can tell a single failure from a loader that
    // fails altogether.
    ASSERT_TRUE(QFile::remove(program.stage().filePath("skins/libVelmoskin.so")));
    program.start();
    ASSERT_TRUE(program.waitForLog("The main window is shown.")) << program.log().toStdString();
    const QString log = program.log();
    for (const char* line : {"LoadSkin = LoomkitBlackRedSkin Success", "LoadSkin = Velmoskin failed"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();
}

namespace {

bool isListening(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(3000);
}

// Names of the screen terminals stored in the staged "DevicesDB"; empty when it cannot be read.
QStringList storedTerminalNames(const QString& databasePath)
{
    QStringList names;
    sqlite3* pDb = nullptr;
    // Read-only without the create flag: a file that does not exist yet is an error and gives an
    // empty list, and the test cannot change the program's database.
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        if (sqlite3_prepare_v2(pDb, "SELECT Name FROM ScreenDevice ORDER BY ID", -1, &pStmt, nullptr) == SQLITE_OK) {
            // Anything but a row ends the loop, an error such as a locked database included, so
            // the list can be short while the program writes. The polling caller simply reads
            // again.
            while (sqlite3_step(pStmt) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        }
        // Has to come before the close, which refuses a connection with open statements. A null
        // statement after a failed prepare is harmless.
        sqlite3_finalize(pStmt);
    }
    // Also needed after a failed open, because SQLite usually hands out a connection even then.
    sqlite3_close(pDb);
    return names;
}

} // namespace

TEST(ProgramStartup, UplinkListenersServeSimulatedTerminals)
{
    constexpr int kTerminals = 20;
    const std::string code = "staged-general-code-4711";
    CStagedProgram program;
    ASSERT_TRUE(program.isValid());
    // Replaces the ports the constructor stored; ports() below gives the new ones.
    ASSERT_TRUE(program.storePorts(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(program.storeGeneralCode(code));
    // The listeners use the loopback address, so the program is told that this is an address of
    // the computer.
    program.setLocalAddresses(QStringLiteral("127.0.0.1"));
    const Datacourt::PortConfigurationStruct& ports = program.ports();
    QProcess* process = program.start();
    // The text has to match the log line exactly. The storage port comes from Setup.xml, the other
    // two from the port configuration.
    const QString opened = QStringLiteral("Uplink listeners open on 127.0.0.1: registration port %1, storage port %2, "
                                          "alarm port %3.")
                               .arg(ports.uplinqPort)
                               .arg(program.fileServerPort())
                               .arg(ports.alarmPort);
    ASSERT_TRUE(program.waitForLog(opened)) << program.log().toStdString();
    for (int port : {ports.uplinqPort, program.fileServerPort(), ports.alarmPort})
        EXPECT_TRUE(isListening(port)) << port;
    // Terminals fetch releases and upload screenshots on the schedule port.
    ASSERT_TRUE(program.waitForLog(
        QStringLiteral("Publish listener open on 127.0.0.1: schedule port %1.").arg(ports.schedulePort)))
        << program.log().toStdString();
    EXPECT_TRUE(isListening(ports.schedulePort));

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile keyFile(work.filePath("key"));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write(QByteArray::fromStdString(code) + "\n");
    // Closing writes the buffered code to the disk before the simulator reads the file.
    keyFile.close();
    QProcess termsim;
    termsim.setProcessChannelMode(QProcess::MergedChannels);
    termsim.start(CProgramFolderStage::defaultBuiltFolder() + "/termsim",
                  {"--key-file", keyFile.fileName(), "--server", "127.0.0.1", "--cms-port",
                   QString::number(ports.uplinqPort), "--alarm-port", "1", "--count", QString::number(kTerminals),
                   "--prefix", "STAGED", "--first-ip", "127.0.3.1", "--parallel", "4", "--log", work.filePath("log")});
    ASSERT_TRUE(termsim.waitForFinished(kStartTimeoutMs)) << termsim.readAll().toStdString();
    QFile termsimLog(work.filePath("log"));
    termsimLog.open(QIODevice::ReadOnly);
    EXPECT_EQ(termsim.exitCode(), 0) << termsim.readAll().toStdString() << termsimLog.readAll().toStdString();

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return program.log().count("device online, userid=") == kTerminals; }, kStartTimeoutMs))
        << program.log().toStdString();
    // The comma ends the number, so STAGED1 is not found in the line of STAGED10.
    for (int i = 1; i <= kTerminals; ++i)
        EXPECT_TRUE(program.log().contains(QStringLiteral("devID=STAGED%1,").arg(i))) << i;
    // Stored in one transaction per event-loop turn: wait until all are there, then end the program.
    const QString database = program.stage().filePath("db/DevicesDB.db");
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedTerminalNames(database).size() == kTerminals; }, kStartTimeoutMs));
    // Asks the program to end by itself instead of killing it, so that the last reading of the
    // database below happens after its exit.
    process->terminate();
    ASSERT_TRUE(process->waitForFinished(kStartTimeoutMs));

    QStringList expected;
    for (int i = 1; i <= kTerminals; ++i)
        expected << QStringLiteral("127.0.3.%1").arg(i);
    QStringList stored = storedTerminalNames(database);
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    // The general code is a secret shared with the terminals and must not appear in the log.
    EXPECT_FALSE(program.log().contains(QString::fromStdString(code)));
}

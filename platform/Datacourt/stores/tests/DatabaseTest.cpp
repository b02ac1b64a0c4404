/*
 * Tests the database presence check, the creation of missing databases and the command-line tool
 * built for that creation, against real files. The check tests work through a fixture, while the
 * creator tests each set up a temporary folder of their own or need none. Results are verified
 * from outside the tested classes: table names are read with plain SQLite, contents compared by
 * SHA-256 digest and permissions read with stat. The tool runs as a child process, so only its
 * exit code, its output and the files on disk are judged.
 */
#include "TestSupport.h"

#include <Datacourt/CBaseDBCheckImpl.h>
#include <Datacourt/CDBCheckImplHelper.h>
#include <Datacourt/CDBCheckOperation.h>
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/DatacourtError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QCryptographicHash>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace Datacourt;

namespace {

// A check as the program and the plug-ins write them.
class CTestDBCheck : public CBaseDBCheckImpl, public CDBCheckImplHelper
{
public:
    explicit CTestDBCheck(std::string strName) : m_strName(std::move(strName)) { }
    // The helper fills m_strMessage during this call, so GetCheckMessage has a result to give only
    // after CheckDB has run.
    bool CheckDB() override { return CheckSingleDBExisted(m_strMessage, m_strName); }
    QString GetCheckMessage() override { return m_strMessage; }

protected:
    // Accepts every database, so this hook never turns one down.
    bool AcceptDatabase(const std::string&, const QString&, QString&) override { return true; }

private:
    std::string m_strName;
    QString m_strMessage;
};

// Returns the table names in alphabetical order, so expected lists must be sorted too. A file that
// cannot be opened or queried gives an empty list. Opening read-only also keeps SQLite from
// creating a missing file.
QStringList tablesOf(const QString& strPath)
{
    QStringList tables;
    sqlite3* pDb = nullptr;
    if (sqlite3_open_v2(strPath.toUtf8().constData(), &pDb, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* pStmt = nullptr;
        // Names starting with sqlite_ are reserved for SQLite's internal tables, so they are left
        // out.
        sqlite3_prepare_v2(
            pDb, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1,
            &pStmt, nullptr);
        // pStmt stays null when the statement cannot be prepared, for instance because the file is
        // not a database; the loop is then skipped.
        while (pStmt && sqlite3_step(pStmt) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
        sqlite3_finalize(pStmt);
    }
    // Runs after a failed open as well, because SQLite usually hands back a handle even then;
    // closing null does nothing.
    sqlite3_close(pDb);
    return tables;
}

// An unreadable file gives an empty array, which differs from the 32-byte digest of any readable
// file, even an empty one.
QByteArray digestOf(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// The permission bits of a file or folder.
unsigned modeOf(const QString& strPath)
{
    struct stat info
    { };
    // The mask drops the file type: a regular file's 0100600 becomes 0600. A failed stat gives 0,
    // which matches none of the expected modes.
    return ::stat(QFile::encodeName(strPath).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

} // namespace

using DatabaseCheckTest = ProgramFolderTest;

TEST_F(DatabaseCheckTest, ExecAnswersZeroForEachPresentDatabaseAndNonZeroWhenItIsGone)
{
    for (const char* szName : {"Velmo", "DevicesDB", "ReleaseDB", "ScheduleEditorDB"}) {
        SCOPED_TRACE(szName);
        // The pointer is kept so that the message can be read after Exec, while the operation is
        // still in scope.
        auto* pCheck = new CTestDBCheck(szName);
        CDBCheckOperation operation(pCheck);
        EXPECT_EQ(0, operation.Exec());
        EXPECT_EQ(CDatacourt::databasePath(szName), pCheck->GetCheckMessage());

        // Only the database just checked is removed, so the later names in the loop still find
        // theirs.
        ASSERT_TRUE(QFile::remove(CDatacourt::databasePath(szName)));
        CDBCheckOperation missing(new CTestDBCheck(szName));
        EXPECT_NE(0, missing.Exec());
        EXPECT_EQ(ErrDatabaseMissing, GetLastErrorCode());
    }
}

TEST_F(DatabaseCheckTest, RefusesNamesThatLeaveTheDatabaseFolderAndMissingCheckObjects)
{
    for (const char* szName : {"", "../Velmo", "db/Velmo", ".."}) {
        SCOPED_TRACE(szName);
        CDBCheckOperation operation(new CTestDBCheck(szName));
        EXPECT_NE(0, operation.Exec());
    }
    // A null check object must lead to a non-zero answer from Exec, not a crash.
    CDBCheckOperation empty(nullptr);
    EXPECT_NE(0, empty.Exec());
}

TEST(DatabaseCreatorTest, CreatesTheFourDatabasesWithTheirTablesInAnEmptyFolder)
{
    QTemporaryDir dir;
    QStringList created;
    // The db folder does not exist yet, so createMissing has to make it as well.
    ASSERT_TRUE(CDatabaseCreator::createMissing(dir.path() + "/db", &created));
    // List comparison is order-sensitive, so this also fixes the order in which created databases
    // are reported.
    EXPECT_EQ(QStringList({"Velmo", "DevicesDB", "ReleaseDB", "ScheduleEditorDB"}), created);
    EXPECT_EQ(QStringList({"DbInfo", "GeneralAuthCode", "LocalUser", "PortConfig"}),
              tablesOf(dir.path() + "/db/Velmo.db"));
    EXPECT_EQ(QStringList({"DbInfo", "ReleaseDevice", "ReleaseTask"}), tablesOf(dir.path() + "/db/ReleaseDB.db"));
    EXPECT_EQ(QStringList({"DbInfo", "HologramDevice", "ScreenDevice"}), tablesOf(dir.path() + "/db/DevicesDB.db"));
    EXPECT_EQ(QStringList({"DbInfo"}), tablesOf(dir.path() + "/db/ScheduleEditorDB.db"));
    // No file ending in .new may remain once creation has succeeded.
    EXPECT_TRUE(QDir(dir.path() + "/db").entryList({"*.new"}).isEmpty());
}

TEST(DatabaseCreatorTest, DatabasesAndTheirFolderAreTheOwnersOnlyAndAreNarrowedWhenFoundWider)
{
    QTemporaryDir dir;
    const QString strDb = dir.path() + "/db";
    ASSERT_TRUE(CDatabaseCreator::createMissing(strDb));
    EXPECT_EQ(0700u, modeOf(strDb));
    for (const QString& strName : CDatabaseCreator::databaseNames())
        EXPECT_EQ(0600u, modeOf(strDb + "/" + strName + ".db")) << qPrintable(strName);

    // Found wider (an earlier version made them so): the folder is narrowed
    // by the start-up check, a database when it is opened.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strDb).constData(), 0755));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strDb + "/Velmo.db").constData(), 0644));
    CDatacourt::setProgramFolder(dir.path());
    EXPECT_EQ(CDBCheckOperation::ResultOk, CDBCheckOperation(new CTestDBCheck("Velmo")).Exec());
    EXPECT_EQ(0700u, modeOf(strDb));
    EXPECT_EQ(0644u, modeOf(strDb + "/Velmo.db"));
    CPortConfigManager ports;
    EXPECT_TRUE(ports.InitManager());
    EXPECT_EQ(0600u, modeOf(strDb + "/Velmo.db"));
    ports.UnInitManager();
    // The program folder is set through a static call and would outlast this test, whose temporary
    // folder is deleted at the end.
    CDatacourt::setProgramFolder(QString());
}

TEST(DatabaseCreatorTest, ToolCreatesMissingDatabasesAndLeavesExistingOnesUntouched)
{
    QTemporaryDir dir;
    const QString strDb = dir.path() + "/db";
    ASSERT_TRUE(QDir().mkpath(strDb));
    // An existing database, even one that is not SQLite, is never touched.
    QFile velmo(strDb + "/Velmo.db");
    ASSERT_TRUE(velmo.open(QIODevice::WriteOnly));
    velmo.write("kept as it is");
    // Closing flushes the text to disk, so the digest below covers the full content.
    velmo.close();
    const QByteArray before = digestOf(strDb + "/Velmo.db");

    QProcess tool;
    tool.start(QStringLiteral(DATACOURT_DBINIT), {strDb});
    // False if the tool did not start or ran past 30 seconds; the exit code means something only
    // after this has passed.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(0, tool.exitCode()) << tool.readAllStandardError().constData();
    EXPECT_EQ(before, digestOf(strDb + "/Velmo.db"));
    for (const char* szName : {"DevicesDB", "ReleaseDB", "ScheduleEditorDB"})
        EXPECT_TRUE(QFileInfo(strDb + "/" + szName + ".db").isFile()) << szName;

    // A second run changes nothing at all.
    QMap<QString, QByteArray> digests;
    // Records a digest for each file the first run left, including the planted Velmo.db, to
    // compare after the second run.
    for (const QString& strFile : QDir(strDb).entryList(QDir::Files))
        digests.insert(strFile, digestOf(strDb + "/" + strFile));
    tool.start(QStringLiteral(DATACOURT_DBINIT), {strDb});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(0, tool.exitCode());
    // With nothing left to create, the tool must print nothing on standard output.
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        EXPECT_EQ(it.value(), digestOf(strDb + "/" + it.key())) << qPrintable(it.key());
}

TEST(DatabaseCreatorTest, ToolAnswersHelpAndRefusesUnknownOptionsWithoutCreatingAnything)
{
    QTemporaryDir dir;
    const struct
    {
        const char* szArgument;
        int nExit;
        const char* szOutput; // on stdout for 0, else on stderr
    } cases[] = {
        {"--help", 0, "usage: datacourt_dbinit <database folder>"},
        {"-h", 0, "usage: datacourt_dbinit <database folder>"},
        {"--bogus", 2, "datacourt_dbinit: unknown option --bogus"},
    };
    for (const auto& c : cases) {
        QProcess tool;
        // If the tool took an option for a relative folder name, the folder would appear here and
        // fail the emptiness check below.
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(DATACOURT_DBINIT), {QLatin1String(c.szArgument)});
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(c.nExit, tool.exitCode()) << c.szArgument;
        const QByteArray output = c.nExit == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError();
        EXPECT_TRUE(output.contains(c.szOutput)) << c.szArgument << ": " << output.constData();
        // Hidden entries count too, so even a dot file left behind fails the test.
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << c.szArgument;
    }
}

TEST(DatabaseCreatorTest, ToolWithoutFolderFails)
{
    QProcess tool;
    tool.start(QStringLiteral(DATACOURT_DBINIT), QStringList());
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(0, tool.exitCode());
}

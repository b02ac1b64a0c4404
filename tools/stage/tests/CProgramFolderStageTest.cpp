/*
 * Checks a stage mostly from the outside, through the file system: which entries are real copies,
 * which are links, what is left out, and whether the folder disappears. The fixture writes a small
 * fake build into its own temporary folder before each of its tests, so a test can add files to
 * that build without touching the next. The last two tests do without the fixture: one names a
 * folder that does not exist, the other stages the default folder and so needs a finished build
 * there.
 */
#include "stage/CProgramFolderStage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using VelmoraTools::CProgramFolderStage;

namespace {

// ASSERT_TRUE only leaves the function it stands in. When the open fails, the test is marked as
// failed but the caller still runs on to its next line.
void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (extra)
        file.setPermissions(file.permissions() | extra);
}

// A file that cannot be opened reads as empty. A comparison with EXPECT_NE therefore also passes
// for a missing file and needs an existence check beside it.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fake built program folder: an executable, a library, a skin and a setting.
class StageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_built.isValid());
        // The first test expects the staged program to be executable, which rests on this
        // permission being set in the fake build.
        writeFile(m_built.filePath("Velmora"), "program", QFileDevice::ExeOwner);
        writeFile(m_built.filePath("libKeel.so"), "library");
        writeFile(m_built.filePath("skins/libVelmoskin.so"), "skin");
        writeFile(m_built.filePath("Plugin.xml"), "<Plugins/>");
    }
    QTemporaryDir m_built;
};

} // namespace

TEST_F(StageTest, CopiesProgramAndDataLinksLibraries)
{
    CProgramFolderStage stage(m_built.path());
    ASSERT_TRUE(stage.isValid()) << stage.errorString().toStdString();
    EXPECT_TRUE(stage.path().endsWith('/'));

    const QFileInfo program(stage.programPath());
    EXPECT_FALSE(program.isSymLink());
    EXPECT_TRUE(program.isExecutable());

    EXPECT_TRUE(QFileInfo(stage.filePath("libKeel.so")).isSymLink());
    EXPECT_TRUE(QFileInfo(stage.filePath("skins/libVelmoskin.so")).isSymLink());
    // QFile follows links, so this shows that the link leads to the built file and does not
    // dangle.
    EXPECT_EQ(readFile(stage.filePath("skins/libVelmoskin.so")), "skin");

    // The data file is a private copy: changing it leaves the build alone.
    ASSERT_TRUE(stage.writeFile("Plugin.xml", "<Plugins changed=\"1\"/>"));
    EXPECT_EQ(readFile(m_built.filePath("Plugin.xml")), "<Plugins/>");
}

TEST_F(StageTest, LeavesOutWhatARunOfTheBuiltProgramLeft)
{
    // An operator started the built program: it registered an account,
    // wrote its key, settings and logs.
    const char* const leftovers[] = {"db/Velmo.db",           "log/Velmora.log",
                                     "keel_aes_params",       "Setup.xml",
                                     "UplinqGate.ini",        "ProgramResources/Screenshots/Program_1.png",
                                     "StorageFile/upload.bin"};
    for (const char* leftover : leftovers)
        writeFile(m_built.filePath(leftover), "state of an earlier run");

    CProgramFolderStage stage(m_built.path());
    ASSERT_TRUE(stage.isValid()) << stage.errorString().toStdString();
    for (const char* leftover : leftovers) {
        // This name exists in the stage again as a fresh database, so its absence cannot be
        // expected. The loop below compares its content instead.
        if (QString(leftover) != "db/Velmo.db") {
            EXPECT_FALSE(QFile::exists(stage.filePath(leftover))) << leftover;
        }
    }
    // Every database is there, fresh.
    for (const char* name : {"Velmo", "DevicesDB", "ReleaseDB", "ScheduleEditorDB"}) {
        const QString path = stage.filePath(QStringLiteral("db/%1.db").arg(name));
        EXPECT_TRUE(QFile::exists(path)) << name;
        EXPECT_NE(readFile(path), "state of an earlier run") << name;
    }
}

TEST_F(StageTest, TwoStagesShareNothing)
{
    CProgramFolderStage first(m_built.path());
    CProgramFolderStage second(m_built.path());
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_NE(first.path(), second.path());
    ASSERT_TRUE(first.writeFile("Setup.xml", "first"));
    EXPECT_FALSE(QFile::exists(second.filePath("Setup.xml")));
}

TEST_F(StageTest, RemovesItsFolderWhenDestroyed)
{
    // Declared outside the inner block so that the name outlives the stage, whose destructor runs
    // at the closing brace.
    QString path;
    {
        CProgramFolderStage stage(m_built.path());
        path = stage.path();
        EXPECT_TRUE(QDir(path).exists());
    }
    EXPECT_FALSE(QDir(path).exists());
}

TEST_F(StageTest, RefusesWritesOutsideTheStage)
{
    CProgramFolderStage stage(m_built.path());
    EXPECT_FALSE(stage.writeFile("../escaped.txt", "x"));
    EXPECT_FALSE(stage.writeFile("/tmp/escaped.txt", "x"));
    EXPECT_FALSE(stage.errorString().isEmpty());
}

TEST(StageErrors, MissingBuiltFolderIsReported)
{
    CProgramFolderStage stage(QStringLiteral("/nonexistent/velmora/bin/"));
    EXPECT_FALSE(stage.isValid());
    EXPECT_TRUE(stage.errorString().contains("does not exist"));
}

TEST(StageBuild, StagesTheBuiltProgramFolder)
{
    CProgramFolderStage stage;
    ASSERT_TRUE(stage.isValid()) << stage.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(stage.programPath()).isExecutable());
}

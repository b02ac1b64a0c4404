#include "model/ContentFolders.h"
#include "tests/ContentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Tapsuite;

namespace {

// Builds folders and content files below a temporary folder from relative
// paths; a path ending in '/' is a folder.
class FolderImport : public ::testing::Test
{
protected:
    void make(const QString& strRoot, const QStringList& paths)
    {
        for (const QString& strPath : paths) {
            const QString strFull = QDir(strRoot).filePath(strPath);
            if (strPath.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir().mkpath(strFull));
                continue;
            }
            ASSERT_TRUE(writeContentFile(strFull));
        }
    }
    QString path(const QString& strName) const { return m_dir.filePath(strName); }

    QTemporaryDir m_dir;
};

TEST_F(FolderImport, LayoutTest)
{
    const struct
    {
        const char* szName;
        QStringList paths;
        bool bAccepted;
    } cases[] = {
        {"files only", {"a.png", "b.mp4"}, false},
        {"series without product folder", {"S1/P1/a.png", "S2/a.png"}, false},
        {"product folder with a sub-folder", {"S1/P1/a.png", "S1/P2/sub/"}, false},
        {"empty folder", {"x/"}, false},
        {"three levels, stray files ignored", {"top.txt", "S1/note.txt", "S1/P1/a.png", "S2/P2/"}, true},
    };
    for (const auto& c : cases) {
        const QString strRoot = path(QString::fromLatin1(c.szName));
        ASSERT_TRUE(QDir().mkpath(strRoot));
        make(strRoot, c.paths);
        EXPECT_EQ(isContentFolderLayout(strRoot), c.bAccepted) << c.szName;
    }
    EXPECT_FALSE(isContentFolderLayout(path(QStringLiteral("missing"))));
}

TEST_F(FolderImport, FileKindsFollowNameAndSuffix)
{
    const struct
    {
        const char* szName;
        int nKind;
    } cases[] = {
        {"TITLE.PNG", 0}, {"title.mp4", 2},   {"TITLE.MOV", 2},  {"Title.jpg", 0}, {"title.old.png", 0},
        {"b.JPEG", 1},    {"x.title.png", 1}, {"c.mov", 2},      {"C.MOV", 2},     {"V.Mp4", 2},
        {"d.gif", -1},    {"e.txt", -1},      {"title.gif", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentFileKind(QString::fromLatin1(c.szName)), c.nKind) << c.szName;
}

TEST_F(FolderImport, ScanAndContentCoverEveryFolder)
{
    const QString strRoot = path(QStringLiteral("content"));
    make(strRoot,
         {"Spring/Vase/TITLE.PNG", "Spring/Vase/title.mp4", "Spring/Vase/b.JPEG", "Spring/Vase/c.mov",
          "Spring/Vase/d.gif", "Spring/Vase/e.txt", "Spring/Vase/x.title.png", "Spring/Bowl/", "Winter/Vase/",
          "Winter/Cup/readme.txt"});
    ContentFolderList folders;
    folders.series.resize(3); // emptied first
    scanContentFolders(folders, strRoot);
    ASSERT_EQ(folders.series.size(), 2u);
    ASSERT_EQ(folders.products.size(), 2u);
    for (size_t i = 0; i < folders.series.size(); ++i) {
        EXPECT_EQ(folders.series[i].flag, 0);
        EXPECT_EQ(folders.series[i].path,
                  QDir(strRoot).filePath(QString::fromStdString(folders.series[i].name)).toStdString());
        EXPECT_EQ(folders.products[i].size(), 2u);
    }

    SeriesContentList content;
    content["stale"];
    buildFolderContent(content, folders);
    SeriesContentList expected;
    expected["Spring"].products["Vase"].files = {
        {0, "TITLE.PNG"}, {2, "title.mp4"}, {1, "b.JPEG"}, {2, "c.mov"}, {1, "x.title.png"}};
    expected["Spring"].products["Bowl"];
    expected["Winter"].products["Vase"];
    expected["Winter"].products["Cup"];
    EXPECT_EQ(content, expected);
}

} // namespace

#include "model/ContentFolders.h"
#include "tests/ContentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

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
            // "!" at the end: a picture cut short.
            const bool bTorn = strFull.endsWith(QLatin1Char('!'));
            ASSERT_TRUE(writeContentFile(bTorn ? strFull.chopped(1) : strFull, bTorn));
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

    // A product folder without a content file (empty, or a note alone) is
    // no product, and a series folder left without one is none either.
    SeriesContentList content;
    content["stale"];
    ProductNames leftOut;
    buildFolderContent(content, folders, nullptr, nullptr, &leftOut);
    SeriesContentList expected;
    expected["Spring"].products["Vase"].files = {
        {0, "TITLE.PNG"}, {2, "title.mp4"}, {1, "b.JPEG"}, {2, "c.mov"}, {1, "x.title.png"}};
    EXPECT_EQ(content, expected);
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(leftOut, (ProductNames{{"Spring", "Bowl"}, {"Winter", "Cup"}, {"Winter", "Vase"}}));
    // What an update may stage of each product folder: the files shown, none of a folder left out.
    for (size_t i = 0; i < folders.series.size(); ++i)
        for (const ContentFolder& product : folders.products[i]) {
            const bool bShown = folders.series[i].name == "Spring" && product.name == "Vase";
            EXPECT_EQ(product.files, bShown ? expected["Spring"].products["Vase"].files : std::set<ContentFile>())
                << folders.series[i].name << "/" << product.name;
        }
}

// A product folder that keeps no picture after the picture check is no
// product when it had pictures (whatever else it holds) or holds no
// content file at all; a series folder left without a product by that is
// none either; each is named. A video alone stays a product.
TEST_F(FolderImport, AProductLeftWithoutAPictureIsNone)
{
    const QString strRoot = path(QStringLiteral("content"));
    make(strRoot,
         {"Spring/Vase/torn.png!", "Spring/Bowl/b.png", "Spring/Bowl/cut.jpg!", "Spring/Cup/turn.mp4",
          "Spring/Cup/half.png!", "Spring/Jug/spin.mov", "Spring/Empty/", "Autumn/Leaf/a.png!", "Autumn/Leaf/b.jpeg!"});
    ContentFolderList folders;
    scanContentFolders(folders, strRoot);
    SeriesContentList content;
    QStringList refused;
    ProductNames leftOut;
    buildFolderContent(content, folders, nullptr, &refused, &leftOut);
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(leftOut, (ProductNames{{"Autumn", "Leaf"}, {"Spring", "Cup"}, {"Spring", "Empty"}, {"Spring", "Vase"}}));
    EXPECT_EQ(refused.size(), 5);
    SeriesContentList expected;
    expected["Spring"].products["Bowl"].files = {{1, "b.png"}};
    expected["Spring"].products["Jug"].files = {{2, "spin.mov"}};
    EXPECT_EQ(content, expected);
}

// The one rule, case by case: the files left after the check and whether
// the check refused a picture.
TEST_F(FolderImport, WhatIsAProduct)
{
    const struct
    {
        const char* szCase;
        std::set<ContentFile> files;
        bool bRefused;
        bool bProduct;
    } cases[] = {
        {"nothing", {}, false, false},
        {"every picture refused", {}, true, false},
        {"a video, its picture refused", {{2, "v.mp4"}}, true, false},
        {"a video alone", {{2, "v.mp4"}}, false, true},
        {"a title picture", {{0, "title.png"}}, false, true},
        {"a picture left beside a refused one", {{1, "b.jpg"}, {2, "v.mov"}}, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isProductContent(c.files, c.bRefused), c.bProduct) << c.szCase;
}

// Products the update's copy left without a picture come out of a
// selection, and a series left without a product with them.
TEST_F(FolderImport, LeftOutProductsLeaveTheSelection)
{
    const SeriesContentList selection = {{"Spring", {0, {{"Bowl", {}}, {"Jug", {}}}}}, {"Autumn", {3, {{"Leaf", {}}}}}};
    const struct
    {
        const char* szCase;
        ProductNames names;
        SeriesContentList left;
    } cases[] = {
        {"none", {}, selection},
        {"one of two", {{"Spring", "Bowl"}}, {{"Spring", {0, {{"Jug", {}}}}}, {"Autumn", {3, {{"Leaf", {}}}}}}},
        {"a series' only product", {{"Autumn", "Leaf"}}, {{"Spring", {0, {{"Bowl", {}}, {"Jug", {}}}}}}},
        {"names not selected", {{"Autumn", "Bowl"}, {"Winter", "Leaf"}}, selection},
    };
    for (const auto& c : cases) {
        SeriesContentList left = selection;
        leaveOutProducts(left, c.names);
        EXPECT_EQ(left, c.left) << c.szCase;
    }
}

} // namespace

#include "controller/Plugin/SkinPluginLoader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QtCore/qfactoryinterface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using Velmora::LoadSkinPlugin;

namespace {

const char* const kSkins[] = {"libTestBlackRedSkin.so", "libTestVelmoskin.so", "libTestOtherSkin.so"};

// A skins folder with three skin libraries, a library that is no plug-in
// and a file that is no library.
class SkinLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString built = QStringLiteral(VLM_PROGRAM_FOLDER "../tests/");
        for (const char* skin : kSkins)
            ASSERT_TRUE(QFile::link(built + "testskins/" + skin, path(skin)));
        ASSERT_TRUE(QFile::link(built + "libvlmtestjournal.so", path("libvlmtestjournal.so")));
        QFile readme(path("readme.txt"));
        ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
        readme.write("not a library");
    }
    QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    bool isLoaded(const char* name) const { return QPluginLoader(path(name)).isLoaded(); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SkinLoaderTest, KeepsTheMatchingSkinAndTheClientsOwn)
{
    QFactoryInterface* skin = LoadSkinPlugin(QStringLiteral("LoomkitBlackRedSkin"), m_folder.path());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->keys(), QStringList{"LoomkitBlackRedSkin"});
    EXPECT_TRUE(isLoaded("libTestBlackRedSkin.so"));
    EXPECT_FALSE(isLoaded("libTestOtherSkin.so"));

    // No skin answers this key, so every library is looked at: the other
    // skin is unloaded again, the client's own skin stays.
    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("BlackRedSkin"), m_folder.path()), nullptr);
    EXPECT_TRUE(isLoaded("libTestBlackRedSkin.so"));
    EXPECT_TRUE(isLoaded("libTestVelmoskin.so"));
    EXPECT_FALSE(isLoaded("libTestOtherSkin.so"));
    EXPECT_FALSE(isLoaded("libvlmtestjournal.so"));
}

TEST_F(SkinLoaderTest, KeysAreCaseSensitive)
{
    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("loomkitblackredskin"), m_folder.path()), nullptr);
    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("velmoskin"), m_folder.path()), nullptr);
    EXPECT_NE(LoadSkinPlugin(QStringLiteral("Velmoskin"), m_folder.path()), nullptr);
}

TEST_F(SkinLoaderTest, NullKeyOrMissingFolderFindsNothing)
{
    EXPECT_EQ(LoadSkinPlugin(QString(), m_folder.path()), nullptr);
    EXPECT_EQ(LoadSkinPlugin(QStringLiteral("LoomkitBlackRedSkin"), m_folder.filePath("none")), nullptr);
}

namespace {

// The start-up's skin loading over a skins folder holding the two built skin
// libraries, created in either order (an unsorted listing follows the file
// system, so the program cannot rely on one). The parameter: the client's
// skin is created first. A skin the loader matched stays loaded for the rest
// of its process, so the loading runs in a child process of its own and
// leaves this one as it was.
class StartupSkinsTest : public ::testing::TestWithParam<bool>
{ };

const char kBar[] = ":/Velmo/Login/Images/Login/loading_nor.png";

// Runs in the child: exits 0 when every start-up key found its skin and the
// client's pictures resolve, else 1 with the reason on the error output.
[[noreturn]] void loadStartupSkinsAndExit(const QString& folder)
{
    int iCode = 0;
    for (const char* key : Velmora::kStartupSkinKeys) {
        if (!LoadSkinPlugin(QLatin1String(key), folder)) {
            std::fprintf(stderr, "no skin for %s\n", key);
            iCode = 1;
        }
    }
    const QSize size = QImage(QString::fromLatin1(kBar)).size();
    if (size != QSize(290, 4)) {
        std::fprintf(stderr, "the bar picture is %dx%d\n", size.width(), size.height());
        iCode = 1;
    }
    std::fflush(stderr);
    std::_Exit(iCode);
}

} // namespace

TEST_P(StartupSkinsTest, ClientSkinPicturesResolveAfterTheStartUpKeys)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<const char*> libraries = {"libLoomkitBlackRedSkin.so", "libVelmoskin.so"};
    if (GetParam())
        std::reverse(libraries.begin(), libraries.end());
    for (const char* library : libraries)
        ASSERT_TRUE(QFile::link(QStringLiteral(VLM_PROGRAM_FOLDER "skins/") + library, folder.filePath(library)));
    ASSERT_FALSE(QFile::exists(QString::fromLatin1(kBar)));

    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loadStartupSkinsAndExit(folder.path()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_FALSE(QFile::exists(QString::fromLatin1(kBar)));
}

INSTANTIATE_TEST_SUITE_P(ListingOrders, StartupSkinsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ClientSkinFirst" : "ToolkitSkinFirst");
                         });

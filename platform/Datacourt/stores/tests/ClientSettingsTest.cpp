/*
 * Checks how CClientConfigManager reads Setup.xml and writes a single setting back to it, and how
 * CClientPropertyMgr turns a language number into a locale. The settings tests put a small
 * document into a temporary directory, load it and compare the getters with literal values. Saved
 * settings are read back through a second manager, so the answer comes from the file and not from
 * memory. A failed load leaves the manager usable: its getters give defaults and a save still
 * succeeds.
 */
#include "TestSupport.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Datacourt/CDatacourt.h>
#include <Frontledger/CClientConfigManager.h>

#include <QFile>

#include <sys/stat.h>

using namespace Frontledger;

namespace {

// Returns nothing because ASSERT_TRUE needs a void function; a failed open ends this helper, not
// the calling test. The file closes on return, so the content is on disk before a manager loads
// it.
void writeFile(const QString& strPath, const QByteArray& content)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void expectDefaults(const CClientConfigManager& config)
{
    EXPECT_TRUE(config.IsShowScreenSizeTip());
    EXPECT_TRUE(config.GetClientConfig().isEmpty());
    EXPECT_EQ(0, config.GetClientLanguage());
    EXPECT_EQ(QList<int>({0, 1, 6, 7, 16, 17, 19}), config.GetClientLanguages());
    EXPECT_EQ(7661, config.getFileServerPort());
    EXPECT_EQ(0, config.GetVersionType());
}

} // namespace

TEST(ClientSettingsTest, MissingOrUnreadableSetupGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString strPath = dir.path() + "/Setup.xml";
    // The loop writes nothing for the first entry, so that round finds no file; it has to come
    // first, as the later rounds leave one behind. The others are a document cut inside an element
    // and a whole one with another root.
    const QByteArray contents[] = {QByteArray(), "<Setup><FileServerPort>7", "<Other/>"};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.constData());
        if (!content.isEmpty())
            writeFile(strPath, content);
        CClientConfigManager config;
        EXPECT_FALSE(config.LoadConfigXml(strPath));
        expectDefaults(config);
    }
}

TEST(ClientSettingsTest, ReadsEveryValueAndReplacesInvalidOnesByDefaults)
{
    QTemporaryDir dir;
    const QString strPath = dir.path() + "/Setup.xml";
    // Key 0 of ClientConfig is the client language, here 6. The language list keeps its order,
    // ignores blanks and drops repeats and what is no number: "1, 0,x,19,1" gives 1, 0, 19.
    writeFile(strPath,
              "<Setup><ShowScreenSizeTip>0</ShowScreenSizeTip><FileServerPort>8661</FileServerPort>"
              "<VersionType>1</VersionType><Languages>1, 0,x,19,1</Languages>"
              "<ClientConfig><Item key=\"0\" value=\"6\"/><Item key=\"3\" value=\"abc\"/></ClientConfig></Setup>");
    CClientConfigManager config;
    ASSERT_TRUE(config.LoadConfigXml(strPath));
    EXPECT_FALSE(config.IsShowScreenSizeTip());
    EXPECT_EQ(8661, config.getFileServerPort());
    EXPECT_EQ(1, config.GetVersionType());
    EXPECT_EQ(QList<int>({1, 0, 19}), config.GetClientLanguages());
    EXPECT_EQ(6, config.GetClientLanguage());
    EXPECT_EQ("abc", config.GetClientConfig().value(3));

    // Loaded into the same manager, so 8661 and 1 from the first file must not survive. 70000 is
    // above the highest port, 65535, and 5 is no accepted version type; both fall back, to 7661
    // and 0.
    writeFile(strPath, "<Setup><FileServerPort>70000</FileServerPort><VersionType>5</VersionType></Setup>");
    ASSERT_TRUE(config.LoadConfigXml(strPath));
    EXPECT_EQ(7661, config.getFileServerPort());
    EXPECT_EQ(0, config.GetVersionType());
}

TEST(ClientSettingsTest, SavedLanguageIsReadBackAndOtherSettingsStay)
{
    QTemporaryDir dir;
    Datacourt::CDatacourt::setProgramFolder(dir.path());
    const QString strPath = dir.path() + "/Setup.xml";
    {
        CClientConfigManager config;
        EXPECT_FALSE(config.LoadConfigXml(strPath));
        ASSERT_TRUE(config.SaveConfigXml(CClientConfigManager::KeyLanguage, "16"));
        EXPECT_EQ(16, config.GetClientLanguage());
    }
    {
        CClientConfigManager config;
        ASSERT_TRUE(config.LoadConfigXml(strPath));
        EXPECT_EQ(16, config.GetClientLanguage());
    }
    writeFile(strPath,
              "<Setup><FileServerPort>8661</FileServerPort><ClientConfig><Item key=\"0\" value=\"1\"/>"
              "</ClientConfig></Setup>");
    CClientConfigManager config;
    ASSERT_TRUE(config.LoadConfigXml(strPath));
    ASSERT_TRUE(config.SaveConfigXml(CClientConfigManager::KeyLanguage, "19"));
    CClientConfigManager reread;
    ASSERT_TRUE(reread.LoadConfigXml(strPath));
    EXPECT_EQ(19, reread.GetClientLanguage());
    EXPECT_EQ(8661, reread.getFileServerPort());
    // Still one entry: saving replaced the value under key 0 instead of adding a second item.
    EXPECT_EQ(1, reread.GetClientConfig().size());
    Datacourt::CDatacourt::setProgramFolder(QString());
}

TEST(ClientSettingsTest, SettingsFileIsTheOwnersOnlyAndIsNarrowedWhenFoundWider)
{
    QTemporaryDir dir;
    const QString strPath = dir.path() + "/Setup.xml";
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions anyone = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Gives the permission bits without the file type. A file that cannot be examined gives 0,
    // which matches no expected mode, so a missing file fails the test too.
    const auto modeOf = [&strPath] {
        struct stat info
        { };
        return ::stat(QFile::encodeName(strPath).constData(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    {
        CClientConfigManager config;
        EXPECT_FALSE(config.LoadConfigXml(strPath));
        ASSERT_TRUE(config.SaveConfigXml(CClientConfigManager::KeyLanguage, "1"));
    }
    EXPECT_EQ(0600u, modeOf());

    // Widened to 0644 twice, because loading and saving must each narrow the file on their own.
    ASSERT_TRUE(QFile::setPermissions(strPath, anyone));
    CClientConfigManager config;
    ASSERT_TRUE(config.LoadConfigXml(strPath));
    EXPECT_EQ(0600u, modeOf());
    ASSERT_TRUE(QFile::setPermissions(strPath, anyone));
    ASSERT_TRUE(config.SaveConfigXml(CClientConfigManager::KeyLanguage, "0"));
    EXPECT_EQ(0600u, modeOf());
}

TEST(ClientSettingsTest, SavingOverAnUnreadableFileKeepsItAside)
{
    QTemporaryDir dir;
    const QString strPath = dir.path() + "/Setup.xml";
    writeFile(strPath, "not xml");
    CClientConfigManager config;
    EXPECT_FALSE(config.LoadConfigXml(strPath));
    ASSERT_TRUE(config.SaveConfigXml(CClientConfigManager::KeyLanguage, "1"));
    QFile bad(strPath + ".bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ("not xml", bad.readAll());
    CClientConfigManager reread;
    ASSERT_TRUE(reread.LoadConfigXml(strPath));
    EXPECT_EQ(1, reread.GetClientLanguage());
}

TEST(ClientPropertyTest, LanguageTypesChooseTheirLocales)
{
    // 9, 10 and -4 have no locale of their own and give English, while the number itself is kept.
    // As 9 follows German on the same object, its English cannot be left over from the round
    // before.
    const std::pair<int, QLocale::Language> cases[] = {
        {0, QLocale::English},  {1, QLocale::Chinese},  {6, QLocale::French},  {7, QLocale::Italian},
        {16, QLocale::Spanish}, {17, QLocale::Polish},  {19, QLocale::German}, {9, QLocale::English},
        {10, QLocale::English}, {-4, QLocale::English},
    };
    Datacourt::CClientPropertyMgr property;
    for (const auto& test : cases) {
        property.Init(test.first);
        EXPECT_EQ(test.first, property.GetCurrentLanguage());
        EXPECT_EQ(test.second, property.GetLocale().language()) << test.first;
    }
}

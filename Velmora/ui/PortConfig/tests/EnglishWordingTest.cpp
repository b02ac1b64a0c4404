// The translation keys of the port form, the lock and the account dialogs
// have English wording in the embedded translation files.
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(EnglishWordingTest, KeysTurnIntoWords)
{
    struct Case
    {
        const char* szFile;
        const char* szContext;
        const char* szKey;
        const char* szWords;
    };
    const Case cases[] = {
        {"PortConfig_en.qm", "Velmora::PortConfig", "ServerConfEqpoEfqw", "Server Configuration"},
        {"PortConfig_en.qm", "Velmora::PortConfig", "ThePortIsOccupiedByAjEPyzwmV",
         "The port is occupied by another program."},
        {"PortConfig_en.qm", "Velmora::PortConfig", "NIC%1", "Network Card %1"},
        {"Lock_en.qm", "Velmora::CLockDlg", "In correct username or password, please try again.",
         "Incorrect user name or password, please try again."},
        {"Account_en.qm", "Velmora::PasswordStatusLineEdit", "show plain text", "Show password"},
    };
    for (const Case& c : cases) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/VLM/Translations/") + QLatin1String(c.szFile))) << c.szFile;
        EXPECT_EQ(QString::fromUtf8(c.szWords), translator.translate(c.szContext, c.szKey)) << c.szKey;
    }
}

} // namespace

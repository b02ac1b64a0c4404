/*
 * Checks the date conversion on fixed texts, then the about box's labels, logo and size. The box
 * tests build a real dialog on the title bar fixture and find its labels by object name, so
 * renaming one in the form breaks them.
 */
#include "ui/About/BuildDate.h"
#include "ui/About/CAboutDialog.h"
#include "ui/TitleBar/tests/TitleBarTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

using namespace Velmora;

TEST(BuildDate, DateTextBecomesEightDigits)
{
    struct Case
    {
        const char* szDate;
        const char* szExpected;
    };
    const Case cases[] = {
        {"Jul 24 2020", "20200724"}, {"Jan  5 2021", "20210105"}, {"Dec 31 1999", "19991231"},
        {"Feb 29 2024", "20240229"}, {"Xyz  1 2020", "20200001"}, // an unknown month gives 00
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.szExpected), FormatBuildDate(c.szDate)) << c.szDate;
    // The day of the build is not known here, so just the shape is checked: "20" and six more
    // digits.
    EXPECT_TRUE(GetBuildDate().contains(QRegularExpression(QStringLiteral("^20\\d{6}$"))));
}

namespace {
class AboutDialogTest : public VelmoraTest::TitleBarFixture
{ };
} // namespace

TEST_F(AboutDialogTest, ShowsNameAndVersionWithTheBuildDate)
{
    CAboutDialog dialog;
    EXPECT_EQ(QStringLiteral("About"), dialog.GetTitle());
    // The dialog is not shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the button itself was hidden.
    EXPECT_FALSE(dialog.GetCloseBtn()->isHidden());
    struct Case
    {
        const char* szName;
        QString strText;
    };
    const Case cases[] = {
        {"label_6", QStringLiteral("Name:")},
        {"m_pNameLabel", QStringLiteral("Plakard Lite")},
        {"label_9", QStringLiteral("Version:")},
        {"label_10", QStringLiteral("V1.1.2.50 build") + GetBuildDate()},
    };
    for (const Case& c : cases) {
        auto* pLabel = dialog.findChild<QLabel*>(QLatin1String(c.szName));
        ASSERT_NE(nullptr, pLabel) << c.szName;
        EXPECT_EQ(c.strText, pLabel->text()) << c.szName;
    }
    auto* pLogo = dialog.findChild<QLabel*>(QStringLiteral("m_pLogoLabel"));
    ASSERT_NE(nullptr, pLogo);
    EXPECT_EQ(60, pLogo->maximumWidth());
    // A wrong resource path would leave an empty pixmap without any other sign.
    EXPECT_FALSE(pLogo->pixmap(Qt::ReturnByValue).isNull());
}

// The size follows the version type and, for version type 0, the language.
TEST_F(AboutDialogTest, SizeFollowsVersionTypeAndLanguage)
{
    struct Case
    {
        int nVersionType;
        int nLanguage;
        QSize size;
    };
    // Language 7 stands for the values other than 1: they get the height 220 as language 0 does.
    const Case cases[] = {
        {1, 0, QSize(360, 125)}, {1, 1, QSize(360, 125)}, {0, 0, QSize(430, 220)},
        {0, 1, QSize(430, 260)}, {0, 7, QSize(430, 220)},
    };
    for (const Case& c : cases) {
        // Written before the dialog is built, because its constructor is where the settings are
        // read.
        writeSettings({0, 1}, c.nLanguage, c.nVersionType, c.nLanguage);
        CAboutDialog dialog;
        dialog.show();
        EXPECT_EQ(c.size, dialog.size()) << "version type " << c.nVersionType << ", language " << c.nLanguage;
    }
}

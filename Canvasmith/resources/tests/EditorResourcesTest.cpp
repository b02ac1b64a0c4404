// The editor's style sheet and pictures: every picture the sheet and the
// new-program dialog name is compiled in and loads, the guide pictures fit
// the guide's labels pixel for pixel and show the editor, and the sheet
// styles the frame's header and the program area's tool buttons by their
// object names.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QString styleSheet()
{
    QFile file(QStringLiteral(":/VLM/Qss/Canvasmith/Canvasmith.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(EditorResourcesTest, EveryPictureOfTheSheetLoads)
{
    const QString strSheet = styleSheet();
    ASSERT_FALSE(strSheet.isEmpty());
    QSet<QString> urls;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(([^)]*)\\)")).globalMatch(strSheet);
    while (it.hasNext())
        urls.insert(it.next().captured(1));
    EXPECT_EQ(40, urls.size());
    for (const QString& strUrl : urls) {
        EXPECT_TRUE(strUrl.startsWith(QLatin1String(":/VLM/Images/ProgramEditor/"))) << qPrintable(strUrl);
        EXPECT_FALSE(QImage(strUrl).isNull()) << qPrintable(strUrl);
    }
}

// Each guide label's rule names its own picture, one full guide page.
TEST(EditorResourcesTest, GuideLabelsGetTheirPictures)
{
    const QString strSheet = styleSheet();
    for (const char* pszLanguage : {"CN", "en"}) {
        for (int i = 1; i <= 6; ++i) {
            const QString strPicture = QStringLiteral(":/VLM/Images/ProgramEditor/Guide/%1/guide%2.png")
                                           .arg(QLatin1String(pszLanguage))
                                           .arg(i);
            const QString strRule = QStringLiteral("QLabel#m_pLabel%1_%2 { border-image: url(%3); }")
                                        .arg(i)
                                        .arg(QLatin1String(pszLanguage))
                                        .arg(strPicture);
            EXPECT_TRUE(strSheet.contains(strRule)) << qPrintable(strRule);
            EXPECT_EQ(QSize(1258, 746), QImage(strPicture).size()) << qPrintable(strPicture);
        }
    }
}

// The guide shows the editor itself, one area lit per page: the first page
// lights the header, whose ground is the sheet's header colour; the other
// pages dim it. (The main window's tour has a title bar of another colour.)
TEST(EditorResourcesTest, GuidePicturesShowTheEditorsHeaderLitOnTheFirstPageOnly)
{
    const QColor header(0x2B, 0x2D, 0x30);
    ASSERT_TRUE(styleSheet().contains(QStringLiteral("QFrame#headerFrame {\n    background-color: #2B2D30;")));
    for (const char* pszLanguage : {"CN", "en"}) {
        for (int i = 1; i <= 6; ++i) {
            const QImage picture(QStringLiteral(":/VLM/Images/ProgramEditor/Guide/%1/guide%2.png")
                                     .arg(QLatin1String(pszLanguage))
                                     .arg(i));
            ASSERT_FALSE(picture.isNull()) << pszLanguage << i;
            // The header's ground beside the program's name.
            for (const QPoint& at : {QPoint(20, 5), QPoint(300, 20), QPoint(400, 30)}) {
                const QColor colour = picture.pixelColor(at);
                if (i == 1)
                    EXPECT_EQ(colour.rgb(), header.rgb()) << pszLanguage << i << " " << at.x() << "," << at.y();
                else
                    EXPECT_LT(colour.lightness(), header.lightness() - 10)
                        << pszLanguage << i << " " << at.x() << "," << at.y();
            }
        }
    }
}

TEST(EditorResourcesTest, SheetStylesTheHeaderByName)
{
    const QString strSheet = styleSheet();
    for (const char* pszName : {"headerFrame", "programNameLabel", "editBtn", "exitBtn", "saveBtn", "insertProgramBtn",
                                "createScheduleBtn", "quickReleaseBtn", "line"})
        EXPECT_TRUE(strSheet.contains(QLatin1Char('#') + QLatin1String(pszName))) << pszName;
}

// The program area's and the page tabs' visible tool buttons have no text: each one's picture,
// and its disabled picture, come from the sheet.
TEST(EditorResourcesTest, SheetGivesEveryVisibleToolButtonItsPictures)
{
    const QString strSheet = styleSheet();
    for (const char* pszName : {"textWindowBtn", "emptyWindowBtn", "buttonWindowBtn", "alignLeftBtn", "alignCenterBtn",
                                "alignRightBtn", "alignTopBtn", "alignMiddleBtn", "alignBottomBtn",
                                "displayActualSizeBtn", "displayByWindowSizeBtn", "addPageBtn", "detailBtn"}) {
        const QString strRule =
            QStringLiteral("Loomkit--CIconToolButton#%1 {\n    image: url(").arg(QLatin1String(pszName));
        const QString strDisabled =
            QStringLiteral("Loomkit--CIconToolButton#%1:disabled {\n    image: url(").arg(QLatin1String(pszName));
        EXPECT_TRUE(strSheet.contains(strRule)) << pszName;
        EXPECT_TRUE(strSheet.contains(strDisabled)) << pszName;
    }
}

TEST(EditorResourcesTest, SizeIconsOfTheDialog)
{
    for (const char* pszName : {"horizion_sel", "vertical_sel"}) {
        const QImage icon(QStringLiteral(":/VLM/Images/ProgramEditor/filterWidget/%1.png").arg(QLatin1String(pszName)));
        EXPECT_FALSE(icon.isNull()) << pszName;
    }
}

} // namespace

// The beginner guide through real mouse events on its pictures: turning,
// closing, the exact edges of the areas, the pointing hand, and what the
// client language changes.
#include "dialogs/GreenHandGuide.h"

#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Canvasmith;

namespace {

// Holds one guide at a time and drives it through the label of its current page. The language goes
// through the process-wide client configuration, so a test that changes it would affect the next
// one if TearDown() did not set it back to 0.
class EditorGuideTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_pGuide.reset();
        // Override cursors form a stack, so one restore may not be enough. A hand left behind
        // would be seen by handAt() in the next test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        setLanguage(0);
    }
    // Writes a small configuration file and loads it into the singleton. The ASSERT macros need a
    // function returning void, and a failure leaves this helper, not the calling test.
    void setLanguage(int nLanguage)
    {
        QFile file(m_dir.filePath(QStringLiteral("Setup.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("<Setup><ClientConfig><Item key=\"0\" value=\"%1\"/></ClientConfig></Setup>\n")
                       .arg(nLanguage)
                       .toUtf8());
        // Closed before loading, because the loader opens the file by name and must find the text
        // written out.
        file.close();
        ASSERT_TRUE(Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(file.fileName()));
    }
    // The language is set before the guide is built, so the guide comes up with that language's
    // pictures. The fixture keeps ownership: the returned pointer is valid until the next
    // openGuide() or reset.
    GreenHandGuide* openGuide(int nLanguage, QWidget* pParent = nullptr)
    {
        setLanguage(nLanguage);
        m_pGuide = std::make_unique<GreenHandGuide>(pParent);
        m_pGuide->show();
        return m_pGuide.get();
    }
    QStackedWidget* stack() const { return m_pGuide->findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidget")); }
    QLabel* currentLabel() const { return stack()->currentWidget()->findChild<QLabel*>(); }
    // Positions are in the label's own coordinates. At full size these are the picture's
    // coordinates, so the numbers of the area tables can be used directly.
    void click(const QPoint& pos, Qt::MouseButton eButton = Qt::LeftButton) const
    {
        QTest::mouseClick(currentLabel(), eButton, Qt::NoModifier, pos);
    }
    // Sends the move straight to the label without moving the real pointer. Delivery is
    // synchronous, so the cursor can be read right after it; what is read is the application's
    // override cursor, not the label's own.
    bool handAt(const QPoint& pos) const
    {
        QLabel* pLabel = currentLabel();
        QMouseEvent move(QEvent::MouseMove, pos, pLabel->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pLabel, &move);
        const QCursor* pCursor = QGuiApplication::overrideCursor();
        return pCursor && pCursor->shape() == Qt::PointingHandCursor;
    }
    bool isOpen() const { return m_pGuide->isVisible(); }

    QTemporaryDir m_dir;
    std::unique_ptr<GreenHandGuide> m_pGuide;
};

// The labels carry the picture names of the client language; every
// language but 1 gets the English set.
TEST_F(EditorGuideTest, SixPagesNamedByLanguage)
{
    struct Case
    {
        int nLanguage;
        const char* pszSuffix;
    };
    // Language 7 stands for the languages that have no pictures of their own.
    const Case cases[] = {{0, "_en"}, {1, "_CN"}, {7, "_en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        GreenHandGuide* pGuide = openGuide(c.nLanguage);
        EXPECT_TRUE(pGuide->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(QSize(1280, 768), pGuide->size());
        EXPECT_EQ(0, pGuide->step());
        ASSERT_EQ(6, stack()->count());
        EXPECT_EQ(0, stack()->currentIndex());
        for (int i = 0; i < 6; ++i) {
            auto* pLabel = stack()->widget(i)->findChild<QLabel*>();
            ASSERT_NE(nullptr, pLabel);
            // Pages count from 0 and names from 1: page 0 in language 1 is m_pLabel1_CN.
            EXPECT_EQ(QStringLiteral("m_pLabel%1%2").arg(i + 1).arg(QLatin1String(c.pszSuffix)), pLabel->objectName());
            // Without tracking, Qt sends a widget moves only while a button is pressed, and the
            // hand would not appear on hovering. handAt() sends its event directly and would not
            // notice.
            EXPECT_TRUE(pLabel->hasMouseTracking());
        }
        // The picture fills the label pixel for pixel, so its drawn buttons lie on the areas.
        EXPECT_EQ(QSize(1258, 746), currentLabel()->size());
    }
}

// The style sheet paints the page's picture into its label, pixel for pixel.
TEST_F(EditorGuideTest, LabelsShowThePicturesOfTheLanguage)
{
    struct Case
    {
        int nLanguage;
        const char* pszSet;
    };
    const Case cases[] = {{0, "en"}, {1, "CN"}, {7, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        GreenHandGuide* pGuide = openGuide(c.nLanguage);
        // Compares the first two pages, turning after each one.
        for (int i = 1; i <= 2; ++i) {
            const QImage expected = QImage(QStringLiteral(":/VLM/Images/ProgramEditor/Guide/%1/guide%2.png")
                                               .arg(QLatin1String(c.pszSet))
                                               .arg(i))
                                        .convertToFormat(QImage::Format_RGB32);
            // A missing resource gives a null image; stopping here tells that apart from a wrongly
            // painted label.
            ASSERT_FALSE(expected.isNull());
            // Both images are brought to the same format, since images of different formats do not
            // compare equal.
            const QImage shown = currentLabel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(shown == expected) << "page " << i;
            pGuide->nextStep();
        }
    }
}

// Clicks in order on the pictures shown; the step reached and whether the guide is still open.
TEST_F(EditorGuideTest, ClicksTurnAndClose)
{
    struct Click
    {
        QPoint pos;
        Qt::MouseButton eButton;
    };
    struct Case
    {
        const char* pszWhat;
        int nLanguage;
        std::vector<Click> clicks;
        int nStep;
        bool bOpen;
    };
    const Qt::MouseButton L = Qt::LeftButton;
    // The edge cases follow from the 96 x 32 areas: 579 + 95 is the last column inside and 579 +
    // 96 the first outside. After a turn the same point is judged by the next step's area: 683,
    // 296 closes step 0 but lies above step 1's close area, which starts at y 365. Chinese steps 3
    // and 4 share one next area, so two clicks on the same spot turn twice.
    const Case cases[] = {
        {"next of the first Chinese picture", 1, {{{579, 296}, L}}, 1, true},
        {"close of the first Chinese picture", 1, {{{683, 296}, L}}, 0, false},
        {"far corner of the next area", 1, {{{579 + 95, 296 + 31}, L}}, 1, true},
        {"one pixel right of the next area", 1, {{{579 + 96, 296}, L}}, 0, true},
        {"one pixel below the next area", 1, {{{579, 296 + 32}, L}}, 0, true},
        {"one pixel right of the close area", 1, {{{683 + 96, 296}, L}}, 0, true},
        {"right button in the next area", 1, {{{579, 296}, Qt::RightButton}}, 0, true},
        {"right button in the close area", 0, {{{757, 315}, Qt::RightButton}}, 0, true},
        {"a Chinese area on the English picture", 0, {{{579, 296}, L}}, 0, true},
        {"an old step's area after a turn", 1, {{{579, 296}, L}, {{683, 296}, L}}, 1, true},
        {"through every English picture",
         0,
         {{{653, 315}, L}, {{473, 384}, L}, {{820, 232}, L}, {{969, 219}, L}, {{1044, 219}, L}},
         5,
         true},
        {"the last English picture's one area closes",
         0,
         {{{653, 315}, L}, {{473, 384}, L}, {{820, 232}, L}, {{969, 219}, L}, {{1044, 219}, L}, {{571 + 95, 366}, L}},
         5,
         false},
        {"the last Chinese picture's next area does nothing",
         1,
         {{{579, 296}, L}, {{570, 365}, L}, {{838, 232}, L}, {{1044, 219}, L}, {{1044, 219}, L}, {{433, 366}, L}},
         5,
         true},
        {"the last Chinese picture's close area",
         1,
         {{{579, 296}, L}, {{570, 365}, L}, {{838, 232}, L}, {{1044, 219}, L}, {{1044, 219}, L}, {{537, 366}, L}},
         5,
         false},
        {"another language: no area reacts",
         7,
         {{{653, 315}, L}, {{579, 296}, L}, {{757, 315}, L}, {{683, 296}, L}},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        GreenHandGuide* pGuide = openGuide(c.nLanguage);
        // Connected before the first click, so that a close by any of them is counted.
        QSignalSpy rejected(pGuide, &QDialog::rejected);
        for (const Click& click : c.clicks) {
            // Fails at once if an earlier click closed the guide, as the remaining clicks would
            // then prove nothing.
            ASSERT_TRUE(isOpen());
            // The loop variable hides the fixture's method of the same name, hence this->.
            this->click(click.pos, click.eButton);
        }
        // Closing hides the guide without deleting it, so its step can still be read.
        EXPECT_EQ(c.nStep, pGuide->step());
        EXPECT_EQ(c.nStep, stack()->currentIndex());
        EXPECT_EQ(c.bOpen, isOpen());
        EXPECT_EQ(c.bOpen ? 0 : 1, rejected.count());
    }
}

// On a window the size of a 1366 x 768 screen the guide is smaller in
// proportion, centred, and its areas are where its smaller pictures draw
// the buttons.
TEST_F(EditorGuideTest, OnASmallScreenTheGuideIsSmallerAndItsAreasFollow)
{
    QWidget window;
    window.setGeometry(0, 0, 1366, 768);
    // The guide goes before its parent, which would delete it too.
    const auto guard = qScopeGuard([this] { m_pGuide.reset(); });
    GreenHandGuide* pGuide = openGuide(0, &window);
    // In whole numbers this limit is 652.
    EXPECT_LE(pGuide->height(), 768 * 85 / 100);
    EXPECT_NEAR(double(pGuide->width()) / pGuide->height(), 1280.0 / 768.0, 0.01);
    // Allows for the rounding of the two centres.
    EXPECT_LE((pGuide->geometry().center() - window.geometry().center()).manhattanLength(), 2);
    const QSize label = currentLabel()->size();
    // The middle of an area of the full-size picture, on the smaller one.
    const auto middle = [&label](int x, int y) {
        // Half of 96 x 32 is added to reach the middle, then the point is scaled from 1258 x 746
        // to the label. For 653, 315 the middle is 701, 331; a label of 629 x 373 would give 350,
        // 165. Multiplying before dividing keeps the rounding loss below one pixel.
        return QPoint((x + 48) * label.width() / 1258, (y + 16) * label.height() / 746);
    };
    click(middle(653, 315));
    EXPECT_EQ(1, pGuide->step());
    click(middle(473, 384));
    EXPECT_EQ(2, pGuide->step());
    EXPECT_TRUE(handAt(middle(924, 232)));
    // In full-size terms x is 1112, well past the close area's last column at 1019.
    EXPECT_FALSE(handAt(middle(924 + 140, 232)));
    click(middle(924, 232));
    EXPECT_FALSE(isOpen());
}

// The pointing hand over either area of the step, gone when leaving it; none for other languages.
TEST_F(EditorGuideTest, PointingHandOverAreas)
{
    struct Case
    {
        int nLanguage;
        QPoint pos;
        bool bHand;
    };
    // The point 653, 340 is tried in both languages: it lies in the English next area, y 315 to
    // 346, but below the Chinese one, which ends at y 327.
    const Case cases[] = {
        {1, {579, 296}, true},  {1, {683 + 95, 296 + 31}, true}, {1, {683 + 96, 296}, false},
        {1, {653, 340}, false}, {0, {653, 340}, true},           {0, {757, 340}, true},
        {0, {10, 10}, false},   {7, {653, 315}, false},          {7, {579, 296}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLanguage);
        SCOPED_TRACE(c.pos.x());
        openGuide(c.nLanguage);
        EXPECT_EQ(c.bHand, handAt(c.pos));
        EXPECT_EQ(c.bHand, handAt(c.pos)) << "a second move keeps it as it is";
        // Leaving must empty the cursor stack, not just change the shape on top. A guide that set
        // the hand again on the second move would still have one left here.
        EXPECT_FALSE(handAt(QPoint(5, 5)));
        EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
    }
}

TEST_F(EditorGuideTest, EscapeClosesAndNextStepStopsAtTheLastPage)
{
    GreenHandGuide* pGuide = openGuide(0);
    // Five calls reach the last page, step 5; the other three must change nothing.
    for (int i = 0; i < 8; ++i)
        pGuide->nextStep();
    EXPECT_EQ(5, pGuide->step());
    EXPECT_EQ(5, stack()->currentIndex());
    QSignalSpy rejected(pGuide, &QDialog::rejected);
    // Escape reaches QDialog's reject, so it counts as one rejection, like a click on a close
    // area.
    QTest::keyClick(pGuide, Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(1, rejected.count());
}

// Centred on its parent, full size where the parent leaves room around it,
// smaller in proportion where it would not.
TEST_F(EditorGuideTest, PlacedOnItsParent)
{
    struct Case
    {
        QRect parent;
        QRect expected;
    };
    // The first parent leaves room, so the guide keeps its size with margins of 320 and 156. The
    // others give a height of 85 percent of the parent's, rounded down, and a width in proportion:
    // 769 gives 653, and 653 * 1280 / 768 gives 1088, placed at (1281 - 1088) / 2 = 96 and (769 -
    // 653) / 2 = 58.
    const Case cases[] = {
        {{100, 50, 1920, 1080}, {100 + 320, 50 + 156, 1280, 768}},
        {{0, 0, 1281, 769}, {96, 58, 1088, 653}},
        {{30, 20, 1280, 768}, {127, 78, 1086, 652}},
        {{40, 60, 1366, 701}, {227, 113, 991, 595}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.setGeometry(c.parent);
        // Declared after its parent and so destroyed before it; the parent never deletes this
        // stack object. The geometry is checked without showing the guide, so it must be settled
        // on construction.
        GreenHandGuide guide(&parent);
        EXPECT_EQ(c.expected, guide.geometry()) << c.parent.width();
    }
}

} // namespace

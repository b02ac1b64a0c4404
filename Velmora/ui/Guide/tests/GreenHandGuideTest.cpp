#include "ui/Guide/GreenHandGuide.h"
#include "ui/TitleBar/tests/TitleBarTestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <memory>

using namespace Velmora;

namespace {

class GreenHandGuideTest : public VelmoraTest::TitleBarFixture
{
protected:
    void TearDown() override
    {
        m_pGuide.reset();
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        TitleBarFixture::TearDown();
    }
    GreenHandGuide* openGuide(int nLanguage)
    {
        writeSettings({0, 1}, nLanguage, 0, nLanguage);
        m_pGuide = std::make_unique<GreenHandGuide>();
        m_pGuide->show();
        return m_pGuide.get();
    }
    // The picture label of the page shown.
    QLabel* currentLabel() const
    {
        auto* pStack = m_pGuide->findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidget"));
        return pStack->currentWidget()->findChild<QLabel*>();
    }
    void click(const QPoint& pos, Qt::MouseButton eButton = Qt::LeftButton)
    {
        QTest::mouseClick(currentLabel(), eButton, Qt::NoModifier, pos);
    }
    bool handShownAt(const QPoint& pos)
    {
        VelmoraTest::moveMouse(currentLabel(), pos);
        const QCursor* pCursor = QGuiApplication::overrideCursor();
        return pCursor && pCursor->shape() == Qt::PointingHandCursor;
    }

    std::unique_ptr<GreenHandGuide> m_pGuide;
};

} // namespace

// The labels carry the picture names of the client language; other
// languages keep the generic names, which have no picture.
TEST_F(GreenHandGuideTest, SixPagesNamedByLanguage)
{
    struct Case
    {
        int nLanguage;
        QString strSuffix;
    };
    const Case cases[] = {{0, QStringLiteral("_en")}, {1, QStringLiteral("_CN")}, {7, QString()}};
    for (const Case& c : cases) {
        GreenHandGuide* pGuide = openGuide(c.nLanguage);
        EXPECT_EQ(QSize(1280, 768), pGuide->size());
        EXPECT_EQ(0, pGuide->GetStep());
        auto* pStack = pGuide->findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidget"));
        ASSERT_EQ(6, pStack->count());
        EXPECT_EQ(0, pStack->currentIndex());
        for (int i = 0; i < 6; ++i) {
            auto* pLabel = pStack->widget(i)->findChild<QLabel*>();
            ASSERT_NE(nullptr, pLabel);
            EXPECT_EQ(QStringLiteral("m_pLabel%1%2").arg(i + 1).arg(c.strSuffix), pLabel->objectName());
            EXPECT_TRUE(pLabel->text().isEmpty());
        }
        // The picture fills the label pixel for pixel, so the drawn buttons lie on the hot spots.
        EXPECT_EQ(QSize(1258, 746), currentLabel()->size());
    }
}

// A walk through all six pages with the next buttons, then the close button.
TEST_F(GreenHandGuideTest, NextButtonsTurnEveryPageThenCloseEnds)
{
    const QPoint nextEnglish[] = {{660, 320}, {480, 390}, {830, 240}, {980, 230}, {1050, 230}};
    const QPoint nextChinese[] = {{590, 300}, {575, 370}, {845, 240}, {1050, 230}, {1050, 230}};
    for (int nLanguage : {0, 1}) {
        GreenHandGuide* pGuide = openGuide(nLanguage);
        for (int i = 0; i < 5; ++i) {
            const QPoint pos = (nLanguage == 0 ? nextEnglish : nextChinese)[i];
            EXPECT_TRUE(handShownAt(pos)) << "page " << i;
            click(pos);
            EXPECT_EQ(i + 1, pGuide->GetStep()) << "language " << nLanguage;
        }
        EXPECT_TRUE(pGuide->isVisible());
        click(nLanguage == 0 ? QPoint(575, 370) : QPoint(540, 370));
        EXPECT_FALSE(pGuide->isVisible());
        EXPECT_EQ(QDialog::Rejected, pGuide->result());
    }
}

// Each row: language, a click on the first or last page, and what follows.
TEST_F(GreenHandGuideTest, ClicksOutsideTheHotSpotsOrWithOtherButtonsDoNothing)
{
    struct Case
    {
        int nLanguage;
        bool bLastPage;
        QPoint pos;
        Qt::MouseButton eButton;
        bool bHand;
        int nStepAfter;
        bool bClosed;
    };
    const Case cases[] = {
        {0, false, {660, 320}, Qt::LeftButton, true, 1, false},
        {0, false, {760, 320}, Qt::LeftButton, true, 0, true},
        {0, false, {653 + 96, 320}, Qt::LeftButton, false, 0, false}, // just right of "next"
        {0, false, {660, 320}, Qt::RightButton, true, 0, false},
        {1, true, {440, 370}, Qt::LeftButton, true, 5, false}, // the last page's "next" only shows the hand
        {1, true, {540, 370}, Qt::LeftButton, true, 5, true},
        {7, false, {660, 320}, Qt::LeftButton, false, 0, false},
        {7, false, {760, 320}, Qt::LeftButton, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.nLanguage << " at " << c.pos.x() << "," << c.pos.y());
        GreenHandGuide* pGuide = openGuide(c.nLanguage);
        if (c.bLastPage) {
            const QPoint nextChinese[] = {{590, 300}, {575, 370}, {845, 240}, {1050, 230}, {1050, 230}};
            for (const QPoint& pos : nextChinese)
                click(pos);
            ASSERT_EQ(5, pGuide->GetStep());
        }
        EXPECT_EQ(c.bHand, handShownAt(c.pos));
        click(c.pos, c.eButton);
        EXPECT_EQ(c.nStepAfter, pGuide->GetStep());
        EXPECT_EQ(c.bClosed, !pGuide->isVisible());
    }
}

TEST_F(GreenHandGuideTest, EscapeClosesTheGuideInAnyLanguage)
{
    for (int nLanguage : {0, 1, 7}) {
        GreenHandGuide* pGuide = openGuide(nLanguage);
        QTest::keyClick(pGuide, Qt::Key_Escape);
        EXPECT_FALSE(pGuide->isVisible()) << nLanguage;
    }
}

// Wider parents centre the guide; others give it their own position.
// Full size where the parent leaves room around it; smaller in proportion
// where it would not (a window the size of a 1366 x 768 screen), so that the
// guide never covers the window behind it and passes for it.
TEST_F(GreenHandGuideTest, PlacedOnItsParent)
{
    struct Case
    {
        QRect parent;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(320, 156, 1280, 768)},   {QRect(0, 0, 1366, 768), QRect(140, 58, 1086, 652)},
        {QRect(100, 50, 1281, 801), QRect(196, 124, 1088, 652)}, {QRect(10, 20, 1280, 800), QRect(106, 94, 1088, 652)},
        {QRect(30, 40, 1024, 700), QRect(107, 129, 870, 522)},
    };
    for (const Case& c : cases) {
        QWidget parent;
        parent.setGeometry(c.parent);
        GreenHandGuide guide(&parent);
        EXPECT_EQ(c.expected, guide.geometry()) << c.parent.width() << "x" << c.parent.height();
    }
}

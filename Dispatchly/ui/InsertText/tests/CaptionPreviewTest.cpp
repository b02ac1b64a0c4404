// The caption preview (terminal picture, caption line) and the byte-limited
// text editor, offscreen.
#include "ui/InsertText/CMarqueeScene.h"
#include "CaptionFixture.h"
#include "ui/InsertText/CPlainTextEdit.h"
#include "ui/InsertText/CTextEditWidget.h"
#include "ui/InsertText/CTextInfoScene.h"

#include <TestSupport.h>
#include "ui/InsertText/ScrollDirection.h"

#include <QImage>
#include <QTest>
#include <QTextCursor>

#include <cmath>
#include <gtest/gtest.h>

namespace Dispatchly {

namespace {

class CaptionPreviewTest : public ::testing::Test
{
protected:
    // Widgets can only be created once an application object exists.
    void SetUp() override { ensureApplication(); }
};

} // namespace

// The picture must be the largest that fits, so at least one side equals the screen's. Landscape
// on 800 x 600: the picture's proportion 1307 / 897 = 1.457 is wider than the screen's 1.333, so
// the width fills 800, the height becomes about 549, and some 25 pixels stay free above and below.
TEST_F(CaptionPreviewTest, FitToScreenKeepsThePictureProportionAndCentres)
{
    const QSize screens[] = {{1920, 1080}, {1366, 768}, {1080, 1920}, {800, 600}, {3840, 2160}, {640, 1600}};
    for (bool bPortrait : {true, false}) {
        const double dRatio = bPortrait ? 560.0 / 1024.0 : 1307.0 / 897.0;
        for (const QSize& screen : screens) {
            CTextInfoScene scene;
            scene.setOrientation(bPortrait ? "vertical" : "horizontal");
            scene.fitToScreen(screen);
            const QRect geometry = scene.geometry();
            const QString strCase = QStringLiteral("%1 on %2x%3")
                                        .arg(bPortrait ? "portrait" : "landscape")
                                        .arg(screen.width())
                                        .arg(screen.height());
            EXPECT_LE(geometry.width(), screen.width()) << qPrintable(strCase);
            EXPECT_LE(geometry.height(), screen.height()) << qPrintable(strCase);
            // Without this check a picture that is far too small would also pass the two limits
            // above.
            EXPECT_TRUE(geometry.width() == screen.width() || geometry.height() == screen.height())
                << qPrintable(strCase);
            // Whole pixels: the proportion holds to within one pixel of the height.
            EXPECT_NEAR(dRatio, double(geometry.width()) / geometry.height(), dRatio / geometry.height() * 2)
                << qPrintable(strCase);
            EXPECT_LE(std::abs(geometry.x() - (screen.width() - geometry.width()) / 2), 1) << qPrintable(strCase);
            EXPECT_LE(std::abs(geometry.y() - (screen.height() - geometry.height()) / 2), 1) << qPrintable(strCase);
        }
    }
}

// The preview places the caption by fixed margins in these pictures, so a picture that is replaced
// must keep its size and the exact rectangle of its screen, or captions would be drawn over the
// frame.
TEST_F(CaptionPreviewTest, TerminalPicturesHaveTheirScreenExactlyAtTheMargins)
{
    const struct
    {
        const char* szPath;
        QSize size;
        QRect screen;
    } pictures[] = {{":/VLM/Images/Common/TerminalDisplayHorizontal.png", {1307, 897}, {32, 56, 1245, 695}},
                    {":/VLM/Images/Common/TerminalDisplayVertical.png", {560, 1024}, {27, 25, 509, 902}}};
    for (const auto& p : pictures) {
        const QImage image(QString::fromLatin1(p.szPath));
        ASSERT_FALSE(image.isNull()) << p.szPath;
        EXPECT_EQ(p.size, image.size()) << p.szPath;
        // The colour at the centre serves as the reference for what counts as screen.
        const QRgb inside = image.pixel(p.screen.center());
        // Each corner of the screen is screen, and the pixel just outside is not.
        const QPoint corners[] = {p.screen.topLeft(), p.screen.topRight(), p.screen.bottomLeft(),
                                  p.screen.bottomRight()};
        // Same order as the corners: each entry gives the direction out of the screen at the
        // corner with the same index.
        const QPoint outward[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const QRgb corner = image.pixel(corners[i]);
            EXPECT_EQ(255, qAlpha(corner)) << p.szPath << " corner " << i;
            // Only the blue part is compared, and a difference below 40 is accepted, so the screen
            // need not be one flat colour.
            EXPECT_LT(std::abs(qBlue(corner) - qBlue(inside)), 40) << p.szPath << " corner " << i;
            // The steps sideways and up or down are tested separately, so both edges that meet at
            // a corner are checked. QRect's corners are the last pixels inside, which makes one
            // step further the first pixel of the frame.
            EXPECT_NE(corner, image.pixel(corners[i] + QPoint(outward[i].x(), 0))) << p.szPath << " corner " << i;
            EXPECT_NE(corner, image.pixel(corners[i] + QPoint(0, outward[i].y()))) << p.szPath << " corner " << i;
        }
    }
}

// Follows one full pass of the text. With a text 203 pixels wide, x goes 1000, 995 and so on to
// -200, where 3 pixels are still visible; the next step would put the right edge at -2, so the
// line returns to 1000 instead.
TEST_F(CaptionPreviewTest, LeftScrollingStartsAtTheRightEdgeAndRestartsOnceTheTextHasPassed)
{
    CMarqueeScene line;
    line.setFixedSize(1000, 60);
    line.setFontSize(20);
    line.setText(QStringLiteral("Caption moving to the left"));
    line.setSpeed(5);
    line.setDirection(ScrollDirection::Left);
    line.moveToStart();
    ASSERT_EQ(1000, line.textRect().x());
    const int nTextWidth = line.textWidth();
    ASSERT_GT(nTextWidth, 0);

    int nLastX = line.textRect().x();
    int nTicks = 0;
    // The bound ends the test if the text never restarts; the last check on x then fails.
    for (; nTicks < 10000; ++nTicks) {
        line.OnUpdateTextIndex();
        const int x = line.textRect().x();
        if (x == 1000)
            break;
        // Each tick moves the text by exactly the speed, until the one that restarts it.
        EXPECT_EQ(nLastX - 5, x);
        nLastX = x;
    }
    // The last frame showed the text's right edge at the line's left edge
    // (less than one step from it); the next one would have shown nothing.
    EXPECT_GE(nLastX + nTextWidth, 0);
    // A remainder of 5 or more would mean that the text restarted while another visible step was
    // still possible.
    EXPECT_LT(nLastX + nTextWidth, 5);
    EXPECT_EQ(1000, line.textRect().x());
}

// Speeds are set through the scene and read back from its line: 0 and -3 become 1, and 9 stays 9.
// The ticks that follow carry no check of their own; they only have to run through in the chosen
// direction.
TEST_F(CaptionPreviewTest, SpeedIsNeverBelowOneSoStartPositionsNeverDivideByZero)
{
    const struct
    {
        int nSpeed;
        int nDirection;
        int nExpectedSpeed;
    } cases[] = {{0, ScrollDirection::Left, 1}, {-3, ScrollDirection::Right, 1}, {9, ScrollDirection::Left, 9}};
    for (const auto& c : cases) {
        CTextInfoScene scene;
        scene.fitToScreen(QSize(1307, 897));
        scene.setText(QStringLiteral("Speed"));
        scene.setScrollSpeed(c.nSpeed);
        scene.setScrollDirection(c.nDirection);
        CMarqueeScene* pLine = scene.captionLine();
        EXPECT_EQ(c.nExpectedSpeed, pLine->speed());
        for (int i = 0; i < 3; ++i)
            pLine->OnUpdateTextIndex();
    }
    CMarqueeScene fresh;
    // A new line has a usable speed before anyone sets one.
    EXPECT_EQ(5, fresh.speed());
}

// Line breaks are dropped without a space in their place, so "first line" and "second line" run
// together, and \r\n goes as a whole. Scrolling upward is the case where the text may take several
// lines, each limited to the width of the caption line.
TEST_F(CaptionPreviewTest, LineBreaksAreRemovedAndUpwardScrollingWraps)
{
    CTextInfoScene scene;
    scene.fitToScreen(QSize(1307, 897));
    scene.setFontSize(24);
    scene.setText(QStringLiteral("first line\nsecond line\r\nthird"));
    EXPECT_EQ(QStringLiteral("first linesecond linethird"), scene.text());
    EXPECT_EQ(scene.text(), scene.captionLine()->text());
    EXPECT_EQ(1, scene.captionLine()->lineCount());

    scene.setScrollDirection(ScrollDirection::Up);
    // A thousand characters are far too wide for one line at this size, so the text has to wrap.
    scene.setText(QString(QStringLiteral("word ")).repeated(200));
    CMarqueeScene* pLine = scene.captionLine();
    EXPECT_GT(pLine->lineCount(), 1);
    EXPECT_GT(pLine->textRect().height(), pLine->lineHeight());
    EXPECT_LE(pLine->textRect().width(), pLine->width());
}

// At scale 1 the screen area is the picture's own margin rectangle, which lets the expected values
// be written in picture pixels. Top, bottom and middle place the line by that area; a custom area
// is first scaled from terminal pixels to preview pixels and then moved by the margins.
TEST_F(CaptionPreviewTest, PositionsPlaceTheLineInsideTheScreenArea)
{
    CTextInfoScene scene;
    scene.setOrientation("horizontal");
    scene.fitToScreen(QSize(1307, 897)); // the picture's own size: scale 1 (to a pixel)
    scene.setFontSize(20);
    scene.setText(QStringLiteral("Where am I"));
    scene.show();
    const QRectF area = scene.screenArea();
    EXPECT_NEAR(32, area.left(), 0.1);
    EXPECT_NEAR(56, area.top(), 0.1);
    EXPECT_NEAR(1245, area.width(), 1);
    EXPECT_NEAR(695, area.height(), 1);

    CMarqueeScene* pLine = scene.captionLine();
    scene.setPosition(PlaceTop, CaptionPosition());
    EXPECT_NEAR(56, pLine->y(), 1);
    EXPECT_NEAR(32, pLine->x(), 1);
    EXPECT_NEAR(1245, pLine->width(), 1);
    scene.setPosition(PlaceBottom, CaptionPosition());
    // QRect's bottom is the last row inside, so one is added to get the edge at 56 + 695 = 751.
    EXPECT_NEAR(56 + 695, pLine->geometry().bottom() + 1, 1);
    scene.setPosition(PlaceMiddle, CaptionPosition());
    // The middle of the area is 56 + 347.5 = 403.5. The wider tolerance leaves room for rounding
    // in both the line's position and its height.
    EXPECT_NEAR(56 + 695 / 2.0, pLine->geometry().center().y(), 2);

    // A custom rectangle in terminal pixels of a 2490 x 1390 terminal: half scale.
    scene.setTerminalResolution(0, 0); // ignored
    scene.setTerminalResolution(2490, 1390);
    CaptionPosition area2;
    area2.x = 200;
    area2.y = 100;
    area2.width = 1000;
    area2.height = 300;
    scene.setPosition(PlaceCustom, area2);
    // 1245 / 2490 = 695 / 1390 = 0.5, so x 200 becomes 100 and y 100 becomes 50, each plus its
    // margin: 132 and 106. The size 1000 x 300 becomes 500 x 150 without a margin.
    const QRect expected(32 + 100, 56 + 50, 500, 150);
    EXPECT_NEAR(expected.x(), pLine->x(), 1);
    EXPECT_NEAR(expected.y(), pLine->y(), 1);
    EXPECT_NEAR(expected.width(), pLine->width(), 1);
    EXPECT_NEAR(expected.height(), pLine->height(), 1);
}

namespace {

// One typing case. Cursor positions count UTF-16 units, while the editor's limit counts UTF-8
// bytes, so the two differ as soon as a text has a character beyond ASCII.
struct STyping
{
    const char* szName;
    QString strStart;
    int nCursor;
    QString strTyped;
    QString strExpected;
    int nExpectedCursor;
};

} // namespace

// What goes over the limit is taken from the newly typed text at the cursor, not from the end of
// the document. Typing b at position 100 of 512 a's must leave only a's; cutting the end would
// have kept the b. A two-byte character typed after 511 bytes is removed whole, leaving 511 bytes
// and the cursor back at 7.
TEST_F(CaptionPreviewTest, TheEditorRemovesBytesBeyondItsLimitAtTheCursor)
{
    const QString strFull = QString(512, QLatin1Char('a'));
    const QString strAlmost = QString(511, QLatin1Char('a'));
    const QString e = QString::fromUtf8("\xC3\xA9"); // two bytes
    const STyping cases[] = {
        {"513th byte in the middle", strFull, 100, QStringLiteral("b"), strFull, 100},
        {"513th byte at the end", strFull, 512, QStringLiteral("b"), strFull, 512},
        {"512th byte fits", strAlmost, 0, QStringLiteral("b"), QStringLiteral("b") + strAlmost, 1},
        {"a two-byte character over the limit", strAlmost, 7, e, strAlmost, 7},
        {"several keys, the last ones go", QString(508, QLatin1Char('a')), 508, QStringLiteral("xyz12"),
         QString(508, QLatin1Char('a')) + QStringLiteral("xyz1"), 512},
    };
    for (const STyping& c : cases) {
        CTextEditWidget cell;
        CPlainTextEdit* pEditor = cell.editor();
        ASSERT_TRUE(pEditor);
        // A search among the cell's children must find the same editor that the accessor returns.
        EXPECT_EQ(pEditor, cell.findChild<CPlainTextEdit*>());
        pEditor->setMaxLength(512);
        pEditor->setPlainText(c.strStart);
        QTextCursor cursor = pEditor->textCursor();
        cursor.setPosition(c.nCursor);
        pEditor->setTextCursor(cursor);
        cell.show();
        pEditor->setFocus();
        QString strReported;
        // Connected after the start text is set, so only typing can fill the reported text. Later
        // reports overwrite earlier ones, so the comparison below sees the last one, which must
        // already be the shortened text.
        QObject::connect(pEditor, &CPlainTextEdit::SignalTextChanged,
                         [&strReported](const QString& strText) { strReported = strText; });
        // The keys arrive one by one. In the last case 508 + 4 bytes reach exactly 512, so only
        // the fifth key, 2, is refused.
        typeText(pEditor, c.strTyped);
        EXPECT_EQ(c.strExpected, pEditor->toPlainText()) << c.szName;
        EXPECT_EQ(c.nExpectedCursor, pEditor->textCursor().position()) << c.szName;
        EXPECT_EQ(c.strExpected, strReported) << c.szName;
        EXPECT_LE(pEditor->toPlainText().toUtf8().size(), 512) << c.szName;
    }
}

} // namespace Dispatchly

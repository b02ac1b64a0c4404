// The program cards: sizing, painting, clicks, tooltips and "Select All",
// on a model that carries the program list roles.
#include "ui/ProgramCards/CProgramThumbnailListDelegate.h"
#include "ui/ProgramCards/CProgramThumnailListWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Velmora;

namespace {

// Card background that the pixel checks compare with exactly, so a change of the delegate's
// background must be repeated here.
const QColor kCardColour(QStringLiteral("#3D4045"));

// One page of programs as the list model gives them; the header carries
// the check-state role as the table model does.
std::unique_ptr<QStandardItemModel> makePrograms(int nRows, const QString& strThumbnail = QString())
{
    // Rows carry what the delegate reads: 259 the program id, 260 to 263 name, type, orientation
    // and time, 264 the picture's path. Roles 258 and 271 are left unset; tests that need a page
    // number or a resolution add them.
    auto model = std::make_unique<QStandardItemModel>(0, 1);
    model->setHorizontalHeaderItem(0, new QStandardItem);
    model->setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
    const char* texts[] = {"Edit", "Preview", "Cut-in", "Release", "Set Default"};
    for (int row = 0; row < nRows; ++row) {
        auto* item = new QStandardItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        // Ids start at 100 so that they differ from the row: row 1 has id 101, and a signal that
        // carried the row instead would be noticed.
        item->setData(100u + row, 259);
        item->setData(QStringLiteral("Program %1").arg(row), 260);
        item->setData(QStringLiteral("Normal"), 261);
        item->setData(QStringLiteral("Landscape"), 262);
        // The day has room for one digit, so at most 9 rows give valid dates; row 1 becomes
        // 2027-01-02 10:00:00.
        item->setData(QStringLiteral("2027-01-0%1 10:00:00").arg(row + 1), 263);
        item->setData(strThumbnail, 264);
        // Button i takes its picture from role 265 + i and its text from role 466 + i, so button 4
        // uses 269 and 470. The white fill lets a test recognise a drawn button by the pixel at
        // its centre.
        for (int i = 0; i < 5; ++i) {
            QPixmap pixmap(24, 24);
            pixmap.fill(Qt::white);
            item->setData(pixmap, 265 + i);
            item->setData(QLatin1String(texts[i]), 466 + i);
        }
        model->appendRow(item);
    }
    return model;
}

// Each test builds its own wall through showWall(), or paints single cards with a delegate that
// has no view. The model stays with the test, since setModel() takes no ownership.
class ProgramCardsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The wall as the browser sets it up, shown, with its view at the size.
    void showWall(QAbstractItemModel* pModel, QSize sizeView = QSize(1048, 400))
    {
        // The height of what surrounds the view is known only once the wall is laid out. The first
        // resize therefore adds a rough 100, and after show() the real difference is measured and
        // used for the second. The final assertion ends only this helper, not the test that called
        // it.
        m_pWall = std::make_unique<CProgramThumnailListWidget>();
        m_pDelegate = new CProgramThumbnailListDelegate(m_pWall.get());
        view()->setModel(pModel);
        view()->setItemDelegate(m_pDelegate);
        connect(pModel);
        m_pWall->resize(sizeView.width(), sizeView.height() + 100);
        m_pWall->show();
        const int nFrame = m_pWall->height() - view()->height();
        m_pWall->resize(sizeView.width(), sizeView.height() + nFrame);
        ASSERT_EQ(view()->size(), sizeView);
    }
    // The wall hears of changed check marks only through this connection. Header changes raise
    // headerDataChanged instead and do not arrive here.
    void connect(QAbstractItemModel* pModel)
    {
        QObject::connect(pModel, &QAbstractItemModel::dataChanged, m_pWall.get(),
                         &CProgramThumnailListWidget::onDataChanged);
    }
    QListView* view() const { return m_pWall->getListView(); }
    // Both children are looked up by object name; renaming them in the wall makes these return
    // null.
    QCheckBox* selectAll() const { return m_pWall->findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox")); }
    QScrollBar* wallBar() const { return m_pWall->findChild<QScrollBar*>(QStringLiteral("verticalScrollBar")); }

    QString writePicture(const char* szName, int nWidth, int nHeight)
    {
        // One solid colour in a lossless format: a pixel of the drawn picture can be compared with
        // pure red, and counting red pixels measures its width.
        QImage image(nWidth, nHeight, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString strPath = m_dir.filePath(QLatin1String(szName));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(image.save(strPath, "PNG"));
        return strPath;
    }

    // Declared before the wall, so it is destroyed after it and the picture files outlive the
    // widgets that show them.
    QTemporaryDir m_dir;
    std::unique_ptr<CProgramThumnailListWidget> m_pWall;
    // Owned by the wall as its parent; null until showWall() has run.
    CProgramThumbnailListDelegate* m_pDelegate = nullptr;
};

// Paints one card of the model's first row at the delegate's card size.
QImage paintCard(CProgramThumbnailListDelegate& delegate, const QModelIndex& index, QStyle::State state)
{
    // The card sits at the origin, so image coordinates are card coordinates and match
    // buttonRect(). The transparent fill makes any spot the delegate leaves unpainted differ from
    // the card colour.
    QImage image(delegate.cardSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), delegate.cardSize());
    option.state = state | QStyle::State_Enabled;
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

// Counts exact red only, so blended edge pixels are left out. The result is a width because the
// red in a row is one unbroken run.
int redWidthAt(const QImage& image, int nY)
{
    int nCount = 0;
    for (int x = 0; x < image.width(); ++x)
        nCount += image.pixelColor(x, nY) == QColor(Qt::red);
    return nCount;
}

} // namespace

TEST_F(ProgramCardsTest, CardsFitFiveAcrossAndTwoDownBesideTheScrollBar)
{
    auto model = makePrograms(3);
    showWall(model.get());
    // Five cards and six gaps of 8 fill the width, 5 * 200 + 6 * 8 = 1048; two cards and three
    // gaps fill the height, 2 * 188 + 3 * 8 = 400.
    EXPECT_EQ(m_pDelegate->cardSize(), QSize(200, 188));
    // The left offset follows the card width: 200 gives 170 here, and 198 gives 168 further down.
    EXPECT_TRUE(view()->styleSheet().contains(QStringLiteral("left: 170px;")));
    EXPECT_TRUE(view()->styleSheet().contains(QStringLiteral("top: -79px;")));
    EXPECT_EQ(view()->visualRect(model->index(0, 0)).size(), QSize(200, 188));
    EXPECT_TRUE(wallBar()->isHidden());

    // The shown bar narrows the view: five cards still fit across.
    m_pWall->onScrollBarRangeChange(0, 120);
    EXPECT_FALSE(wallBar()->isHidden());
    EXPECT_EQ(wallBar()->maximum(), 120);
    EXPECT_LE(5 * m_pDelegate->cardSize().width() + 6 * 8, view()->width());
    // Widening the wall by the bar's width brings the view back to 1048, so the card can be
    // compared with the 200 from before. With the bar shown it is 198, and the row takes 5 * 198 +
    // 48 = 1038.
    m_pWall->resize(m_pWall->width() + wallBar()->width(), m_pWall->height());
    ASSERT_EQ(view()->width(), 1048);
    EXPECT_EQ(m_pDelegate->cardSize(), QSize(198, 188));
    EXPECT_TRUE(view()->styleSheet().contains(QStringLiteral("left: 168px;")));

    // The two bars move together.
    view()->verticalScrollBar()->setRange(0, 120);
    // The view's own bar was given its range first; otherwise it would clamp 40 to its old
    // maximum.
    wallBar()->setValue(40);
    EXPECT_EQ(view()->verticalScrollBar()->value(), 40);

    // An empty range means there is nothing to scroll, which hides the bar again.
    m_pWall->onScrollBarRangeChange(0, 0);
    EXPECT_TRUE(wallBar()->isHidden());
}

TEST_F(ProgramCardsTest, ThumbnailKeepsItsShapeCentredOnTheCard)
{
    // The drawn width is the picture's width at 124 high, in whole pixels, less 8: 124 * 1920 /
    // 1080 gives 220 and so 212, 124 * 1080 / 1920 gives 69 and so 61, and the square gives 124
    // and so 116.
    const struct
    {
        const char* szName;
        int nWidth;
        int nHeight;
        int nDrawnWidth;
    } cases[] = {{"wide.png", 1920, 1080, 212}, {"tall.png", 1080, 1920, 61}, {"square.png", 400, 400, 116}};
    // Without a view the delegate keeps its initial card size, 233 wide, on which the horizontal
    // positions below are based.
    CProgramThumbnailListDelegate delegate;
    for (const auto& picture : cases) {
        auto model = makePrograms(1, writePicture(picture.szName, picture.nWidth, picture.nHeight));
        const QImage card = paintCard(delegate, model->index(0, 0), QStyle::State_None);
        EXPECT_EQ(redWidthAt(card, 60), picture.nDrawnWidth) << picture.szName;
        // Both halves are whole-number divisions, as 233 is odd: the wide picture starts at 116 -
        // 106 = 10, the tall one at 116 - 30 = 86. Checking this pixel and its left neighbour pins
        // the edge exactly.
        const int nLeft = 233 / 2 - picture.nDrawnWidth / 2;
        EXPECT_EQ(card.pixelColor(nLeft, 60), QColor(Qt::red)) << picture.szName;
        EXPECT_EQ(card.pixelColor(nLeft - 1, 60), kCardColour) << picture.szName;
        EXPECT_EQ(card.pixelColor(116, 32), QColor(Qt::red)) << picture.szName; // 124 high from y 32
        EXPECT_EQ(card.pixelColor(116, 31), kCardColour) << picture.szName;
        // The last picture row is 32 + 124 - 1 = 155; row 156 is card background again.
        EXPECT_EQ(card.pixelColor(116, 155), QColor(Qt::red)) << picture.szName;
        EXPECT_EQ(card.pixelColor(116, 156), kCardColour) << picture.szName;
    }
    // A missing thumbnail file: background and texts, no picture.
    auto model = makePrograms(1, m_dir.filePath(QStringLiteral("missing.png")));
    const QImage card = paintCard(delegate, model->index(0, 0), QStyle::State_None);
    EXPECT_EQ(redWidthAt(card, 60), 0);
    EXPECT_EQ(card.pixelColor(116, 60), kCardColour);
}

TEST_F(ProgramCardsTest, ButtonsShowOnlyOnTheHoveredCardAndSelectionDrawsTheRedFrame)
{
    CProgramThumbnailListDelegate delegate;
    auto model = makePrograms(1);
    const QPoint inButton = delegate.buttonRect(0).center();
    // Same height as the buttons but 20 pixels past the last one, so this point shows the bar's
    // own colour and no button picture.
    const QPoint inBar(delegate.buttonRect(4).right() + 20, inButton.y()); // bar, past the buttons

    const QImage plain = paintCard(delegate, model->index(0, 0), QStyle::State_None);
    // Without the hover state neither bar nor buttons leave a trace: both points keep the plain
    // background.
    EXPECT_EQ(plain.pixelColor(inButton), kCardColour);
    EXPECT_EQ(plain.pixelColor(inBar), kCardColour);
    EXPECT_EQ(plain.pixelColor(1, 1), kCardColour);

    const QImage hovered = paintCard(delegate, model->index(0, 0), QStyle::State_MouseOver);
    EXPECT_EQ(hovered.pixelColor(inButton), QColor(Qt::white));
    // The bar is tested by darkness, not by an exact colour: the card's lightness is 65, so the
    // bar must stay below 32.
    EXPECT_LT(hovered.pixelColor(inBar).lightness(), kCardColour.lightness() / 2);

    const QImage selected = paintCard(delegate, model->index(0, 0), QStyle::State_Selected);
    EXPECT_EQ(selected.pixelColor(1, 1), QColor(QStringLiteral("#F5252C")));
    EXPECT_EQ(selected.pixelColor(116, 1), QColor(QStringLiteral("#F5252C")));
    // The middle keeps its colour, which shows that selection adds a frame and no fill.
    EXPECT_EQ(selected.pixelColor(116, 60), kCardColour);
}

TEST_F(ProgramCardsTest, TheHoveredCardKeepsItsPictureAndTextsAndShowsItsButtons)
{
    // The program's style sheet washes hovered and selected items of every list.
    auto model = makePrograms(2, writePicture("wide.png", 1920, 1080));
    showWall(model.get());
    // These colours are opaque, so if the view painted them over the card, the picture, texts and
    // buttons checked below would vanish.
    m_pWall->setStyleSheet(QStringLiteral("QListView::item:hover { background-color: #33353A; }"
                                          "QListView::item:selected { background-color: #4A2A2C; }"));
    const QRect card = view()->visualRect(model->index(1, 0));
    // The pointer is moved first so that the card is both hovered and selected when it is grabbed.
    // Row 1 is used so that the card does not start at the view's left edge and the offsets are
    // really tested.
    QTest::mouseMove(view()->viewport(), card.center());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, card.center());
    ASSERT_TRUE(view()->selectionModel()->isSelected(model->index(1, 0)));
    const QImage shown = view()->viewport()->grab().toImage();
    // Counts text pixels inside a rectangle given in card coordinates. The limit of 140 lies above
    // the background (65) and the red picture (about 128). The frame colour reaches 141, so the
    // rectangles must keep clear of the card's border.
    auto brightPixels = [&](const QRect& rect) {
        int nCount = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                nCount += shown.pixelColor(card.topLeft() + QPoint(x, y)).lightness() > 140;
        return nCount;
    };
    for (int button = 0; button < 5; ++button)
        EXPECT_EQ(shown.pixelColor(card.topLeft() + m_pDelegate->buttonRect(button).center()), QColor(Qt::white))
            << "button " << button;
    EXPECT_EQ(shown.pixelColor(card.topLeft() + QPoint(card.width() / 2, 60)), QColor(Qt::red));
    EXPECT_GT(brightPixels(QRect(8, 8, 120, 20)), 20) << "title";
    EXPECT_GT(brightPixels(QRect(8, card.height() - 24, 40, 20)), 10) << "type";
    EXPECT_GT(brightPixels(QRect(card.width() - 60, card.height() - 24, 56, 20)), 10) << "time";
    EXPECT_EQ(shown.pixelColor(card.topLeft() + QPoint(1, 1)), QColor(QStringLiteral("#F5252C")));
}

TEST_F(ProgramCardsTest, CardsNumberOnAcrossPagesAndShowTheWholeTime)
{
    auto model = makePrograms(1);
    model->setData(model->index(0, 0), 21u, 258); // numbered by the browser's paging
    // The ISO form with a "T" goes in, while tooltip and card must show a space in its place.
    model->setData(model->index(0, 0), QStringLiteral("2026-06-15T10:20:30"), 263);
    showWall(model.get());
    const QRect card = view()->visualRect(model->index(0, 0));
    const struct
    {
        QPoint point;
        QString strText;
    } cases[] = {
        {QPoint(10, 15), QStringLiteral("21-Program 0-Landscape")},
        {QPoint(card.width() - 10, card.height() - 14), QStringLiteral("2026-06-15 10:20:30")},
    };
    // The title tooltip joins number, name and orientation. The 21 comes from role 258; a model
    // without that role numbers by row, starting at 1.
    for (const auto& part : cases) {
        QToolTip::hideText();
        const QPoint pos = card.topLeft() + part.point;
        // Sent to the viewport, because an item view handles tooltips there and passes them on to
        // its delegate. sendEvent() returns after the handling, so the text can be read at once.
        QHelpEvent event(QEvent::ToolTip, pos, view()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view()->viewport(), &event);
        EXPECT_EQ(QToolTip::text(), part.strText);
    }

    // The time is drawn whole: its ink is as wide as the text in the card font.
    const QImage withTime = paintCard(*m_pDelegate, model->index(0, 0), QStyle::State_None);
    // Only the time differs between the two paintings, so each differing pixel in the bottom strip
    // is ink of the time.
    model->setData(model->index(0, 0), QString(), 263);
    const QImage withoutTime = paintCard(*m_pDelegate, model->index(0, 0), QStyle::State_None);
    // Starting values for an empty result: if no pixel differs, nRight - nLeft is negative and the
    // width check fails.
    int nLeft = withTime.width(), nRight = -1;
    for (int y = withTime.height() - 24; y < withTime.height() - 4; ++y)
        for (int x = 0; x < withTime.width(); ++x)
            if (withTime.pixel(x, y) != withoutTime.pixel(x, y)) {
                nLeft = qMin(nLeft, x);
                nRight = qMax(nRight, x);
            }
    // Must match the font the delegate uses for the time, or the measured width means nothing.
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    // The 4 pixels allow for the blank margins of the first and last glyph, which the advance
    // includes and the ink does not.
    EXPECT_GE(nRight - nLeft + 4, QFontMetrics(font).horizontalAdvance(QStringLiteral("2026-06-15 10:20:30")));
    // Ink reaching the last two columns would mean that the time runs into the card's edge.
    EXPECT_LT(nRight, withTime.width() - 2);
}

TEST_F(ProgramCardsTest, AProgramWithoutScreenshotShowsAStandInOfItsResolution)
{
    CProgramThumbnailListDelegate delegate;
    auto model = makePrograms(1, m_dir.filePath(QStringLiteral("missing.png")));
    model->setData(model->index(0, 0), QSize(1920, 1080), 271);
    const QImage card = paintCard(delegate, model->index(0, 0), QStyle::State_None);
    // Shaped as a 1920 x 1080 screenshot would be: 212 wide, 124 high, centred.
    const QColor standIn(QStringLiteral("#2A2C30"));
    // The left edge is at 116 - 106 = 10. The sample is taken 3 pixels inside, at 13, while 9 must
    // still be background.
    EXPECT_EQ(card.pixelColor(233 / 2 - 106 + 3, 40), standIn);
    EXPECT_EQ(card.pixelColor(233 / 2 - 106 - 1, 40), kCardColour);
    EXPECT_EQ(card.pixelColor(116, 34), standIn);
    EXPECT_EQ(card.pixelColor(116, 31), kCardColour);
    int nInk = 0; // the resolution text in the middle
    for (int x = 60; x < 170; ++x)
        nInk += card.pixelColor(x, 32 + 62).lightness() > standIn.lightness() + 30;
    EXPECT_GT(nInk, 5);
}

TEST_F(ProgramCardsTest, ClicksOnTheButtonsRaiseTheirSignalsWithTheProgramId)
{
    auto model = makePrograms(3);
    showWall(model.get());
    using Signal = void (CProgramThumbnailListDelegate::*)(int);
    // The order is that of the buttons: signal i belongs to buttonRect(i), and the loop below
    // relies on it.
    const Signal cardSignals[] = {
        &CProgramThumbnailListDelegate::signalEditProgram,
        &CProgramThumbnailListDelegate::signalPreviewProgram,
        &CProgramThumbnailListDelegate::signalCutinProgram,
        &CProgramThumbnailListDelegate::signalQuickReleaseProgram,
        &CProgramThumbnailListDelegate::signalSetDefaultProgram,
    };
    // Held by pointer because a QSignalSpy can be neither copied nor moved into a vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Signal signal : cardSignals)
        spies.push_back(std::make_unique<QSignalSpy>(m_pDelegate, signal));

    const QRect card = view()->visualRect(model->index(1, 0));
    for (int button = 0; button < 5; ++button) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                          card.topLeft() + m_pDelegate->buttonRect(button).center());
        // All five spies are checked after each click, so a button that also raised a neighbour's
        // signal would fail.
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(spies[i]->count(), i == button ? 1 : 0) << "button " << button << " signal " << i;
            if (i == button) {
                // takeFirst() also empties the spy, so that the next round can expect 0 from it.
                EXPECT_EQ(spies[i]->takeFirst().at(0).toInt(), 101);
            }
        }
    }
    // Elsewhere on the card: only selected.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, card.center());
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_TRUE(view()->selectionModel()->isSelected(model->index(1, 0)));

    // A double click anywhere edits.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, card.center());
    // An assertion, since at(0) on an empty spy would crash the test program.
    ASSERT_EQ(spies[0]->count(), 1);
    EXPECT_EQ(spies[0]->at(0).at(0).toInt(), 101);
}

TEST_F(ProgramCardsTest, TooltipsNameThePartUnderThePointer)
{
    auto model = makePrograms(2);
    // Too long for the card, so the tooltip must take the name from the model and not the
    // shortened text that is drawn.
    model->setData(model->index(1, 0), QStringLiteral("A program name far too long for the title box of a card"), 260);
    showWall(model.get());
    const QRect card = view()->visualRect(model->index(1, 0));
    // The fixed 200 and 188 are the card size in the default 1048 x 400 view; a different view
    // size would move these points to other parts.
    const struct
    {
        QPoint point;
        QString strText;
    } cases[] = {
        {QPoint(10, 15), QStringLiteral("2-A program name far too long for the title box of a card-Landscape")},
        {QPoint(10, 188 - 14), QStringLiteral("Normal")},
        {QPoint(200 - 10, 188 - 14), QStringLiteral("2027-01-02 10:00:00")},
        {m_pDelegate->buttonRect(0).center(), QStringLiteral("Edit")},
        {m_pDelegate->buttonRect(4).center(), QStringLiteral("Set Default")},
    };
    for (const auto& part : cases) {
        QToolTip::hideText();
        const QPoint pos = card.topLeft() + part.point;
        QHelpEvent event(QEvent::ToolTip, pos, view()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view()->viewport(), &event);
        EXPECT_EQ(QToolTip::text(), part.strText);
    }
}

TEST_F(ProgramCardsTest, SelectAllAndTheCardsCheckMarksStayInStep)
{
    auto model = makePrograms(3);
    showWall(model.get());
    // A check box reacts only on its indicator and text, so the click goes near the left edge; the
    // middle of a wide box may be blank.
    QTest::mouseClick(selectAll(), Qt::LeftButton, {}, QPoint(8, selectAll()->height() / 2));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked) << row;
        EXPECT_TRUE(view()->selectionModel()->isSelected(model->index(row, 0))) << row;
    }
    EXPECT_EQ(selectAll()->checkState(), Qt::Checked);

    // Each step builds on the one before, from three checked cards: 2 of 3 is partial; 1 with a
    // full page of 1 is checked; 2 of 3 is partial again once the header value is gone; 1 of 3 is
    // partial; 0 is unchecked.
    const struct
    {
        int nRow;
        int nValue;
        QVariant fullPage; // header value under role 257
        Qt::CheckState expected;
    } cases[] = {
        {0, Qt::Unchecked, QVariant(), Qt::PartiallyChecked},
        {1, Qt::Unchecked, 1, Qt::Checked}, // one checked makes a full page
        {0, Qt::Checked, QVariant(), Qt::PartiallyChecked},
        {0, Qt::Unchecked, QVariant(), Qt::PartiallyChecked},
        {2, Qt::Unchecked, QVariant(), Qt::Unchecked},
    };
    for (const auto& step : cases) {
        // Set before the card's mark, because only the item's dataChanged makes the wall count
        // again; the other way round it would count with the old page size.
        model->setHeaderData(0, Qt::Horizontal, step.fullPage, 257);
        model->setData(model->index(step.nRow, 0), step.nValue, Qt::CheckStateRole);
        EXPECT_EQ(selectAll()->checkState(), step.expected) << step.nRow << " " << step.nValue;
    }

    // Unchecking "Select All" clears and deselects every card.
    selectAll()->setCheckState(Qt::Checked);
    // The steps above left the box unchecked, and setting an unchanged state raises no signal. It
    // is therefore checked first, so that this call is a real change.
    selectAll()->setCheckState(Qt::Unchecked);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << row;
        EXPECT_FALSE(view()->selectionModel()->isSelected(model->index(row, 0))) << row;
    }
}

// Window items on a 1920 by 1080 program: dragging, resizing by handles,
// double-clicks, snapping and the delete icon, through mouse input on a
// view. Every change goes through the window model.
#include "CanvasFixture.h"
#include "canvas/CEmptyWindow.h"
#include "canvas/CItemSelection.h"
#include "canvas/CPictureWindowItem.h"
#include "canvas/CScaleSquareItem.h"
#include "model/tests/WindowModelFixture.h"

#include <Loomkit/CInformationDlg.h>

#include <QSignalSpy>
#include <QTest>

namespace Canvasmith {

namespace {

class WindowItemTest : public CanvasTest
{
protected:
    // The heights in the row count on a scale of 1920 and are brought to the page's 1080: 160 *
    // 1080 / 1920 = 90 and 1600 * 1080 / 1920 = 900. The widths apply as they are.
    void SetUp() override
    {
        CanvasTest::SetUp();
        // Picture windows: 120 by 90 to 1000 by 900 program pixels.
        m_context.setWinSizeList(
            {sizeRow(ProgramWindowType::Picture, QSize(400, 400), QSize(120, 160), QSize(1000, 1600))});
    }
    CNormalWindowItem* addPicture(const QRect& rect) { return addWindow(ProgramWindowType::Picture, rect); }
    // The shared pointer from lock() ends with this statement, so the reference is good only while
    // another owner keeps the model. The model must not have expired.
    CWindowDataContainer& modelOf(const CProgramWindowBaseItem* pItem)
    {
        return *pItem->getWindowDataContainer().lock();
    }
    void dragHandle(CItemSelection& frame, int iIndex, const QPointF& delta)
    {
        const QPointF from = frame.handle(iIndex)->scenePos();
        drag(from, from + delta);
    }
};

TEST_F(WindowItemTest, AWindowIsDraggedOnlyWithinThePage)
{
    CNormalWindowItem* pItem = addPicture(QRect(100, 100, 200, 100));
    // Moves by (1700, -130). The x would be 1800 but stops at 1920 - 200 = 1720, and y would be
    // -30 but stops at 0. Position lists the height before the width, hence 100, 200 below.
    drag(QPointF(150, 150), QPointF(1850, 20));
    EXPECT_EQ(modelOf(pItem).getResolutionPosition(), Position(1720, 0, 100, 200));
    EXPECT_EQ(pItem->pos(), QPointF(1720, 0));
    EXPECT_EQ(pItem->getRectInScene(), QRectF(1720, 0, 200, 100));
}

TEST_F(WindowItemTest, AWindowDroppedWithoutAdsorptionStaysOnWholePixels)
{
    setZoom(3.0); // a view pixel is a third of a program pixel
    CNormalWindowItem* pItem = addPicture(QRect(30, 30, 200, 100));
    // Ten and twenty view pixels. The item would land on (33.33, 36.67) and is put on (33, 36):
    // fractions are cut, not rounded.
    drag(QPointF(40, 40), QPointF(40 + 10 / 3.0, 40 + 20 / 3.0));
    EXPECT_EQ(pItem->pos(), QPointF(33, 36));
    EXPECT_EQ(modelRect(modelOf(pItem)), QRect(33, 36, 200, 100));
}

TEST_F(WindowItemTest, HandlesKeepTheMinimumWidthWithTheOppositeEdgeInPlace)
{
    CNormalWindowItem* pLeft = addPicture(QRect(300, 300, 200, 100));
    CItemSelection frame(&m_scene);
    frame.setItem(pLeft);
    // Held at 120, with the right edge still at 500, so x is 500 - 120 = 380. The handle ends on
    // the real edge, not under the pointer at 450.
    dragHandle(frame, 7, QPointF(150, 0)); // width would be 50
    EXPECT_EQ(modelRect(modelOf(pLeft)), QRect(380, 300, 120, 100));
    EXPECT_EQ(frame.handle(7)->scenePos(), QPointF(380, 350));

    CNormalWindowItem* pRight = addPicture(QRect(300, 600, 200, 100));
    frame.setItem(pRight);
    dragHandle(frame, 3, QPointF(-150, 0));
    EXPECT_EQ(modelRect(modelOf(pRight)), QRect(300, 600, 120, 100));
}

TEST_F(WindowItemTest, ResizingStopsAtThePageEdgeAndAtTheMaximumSize)
{
    CNormalWindowItem* pEdge = addPicture(QRect(1700, 100, 200, 100));
    CItemSelection frame(&m_scene);
    frame.setItem(pEdge);
    // The right edge would reach 2050; cut at 1920 it leaves a width of 220.
    dragHandle(frame, 3, QPointF(150, 0));
    EXPECT_EQ(modelRect(modelOf(pEdge)), QRect(1700, 100, 220, 100));

    CNormalWindowItem* pLarge = addPicture(QRect(100, 300, 200, 100));
    frame.setItem(pLarge);
    // Each axis meets its own nearest limit. The width would be 1700 and stops at the maximum of
    // 1000. The height would be 1000, and the page ends before the maximum of 900 is reached: 1080
    // - 300 = 780.
    dragHandle(frame, 4, QPointF(1500, 900));
    EXPECT_EQ(modelRect(modelOf(pLarge)), QRect(100, 300, 1000, 780));
}

TEST_F(WindowItemTest, DoubleClickFillsThePageAndASecondRestores)
{
    CNormalWindowItem* pItem = addPicture(QRect(100, 200, 300, 150));
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    doubleClick(QPointF(200, 250));
    EXPECT_EQ(modelRect(modelOf(pItem)), QRect(0, 0, 1920, 1080)); // above the maximum size
    EXPECT_EQ(frame.handle(4)->scenePos(), QPointF(1920, 1080));
    QRectF saved;
    bool bFullPage = false;
    // Fills both arguments: the rectangle from before the page was filled, which the second
    // double-click returns to, and whether the window fills the page now.
    pItem->getStartScaleRect(saved, bFullPage);
    EXPECT_EQ(saved, QRectF(100, 200, 300, 150));
    EXPECT_TRUE(bFullPage);
    doubleClick(QPointF(200, 250));
    EXPECT_EQ(modelRect(modelOf(pItem)), QRect(100, 200, 300, 150));
}

TEST_F(WindowItemTest, TemplateAndLockedWindowsIgnoreDoubleClicks)
{
    auto pTemplate = addModel(ProgramWindowType::Picture, QRect(100, 200, 300, 150));
    // Set before the item is built, since the item takes its lock on the canvas from it while the
    // model's own flag stays false.
    pTemplate->setFromTemplate(true);
    auto* pTemplateItem = addItem<CPictureWindowItem>(pTemplate);
    EXPECT_TRUE(pTemplateItem->isLocked()); // locked on the canvas only
    EXPECT_FALSE(pTemplate->isWindowLocked());
    doubleClick(QPointF(200, 250));
    EXPECT_EQ(modelRect(*pTemplate), QRect(100, 200, 300, 150));
    // The model's flag is false already, so it is set first and then cleared; the item follows the
    // change and becomes movable.
    pTemplate->setWindowLocked(true);
    pTemplate->setWindowLocked(false);
    EXPECT_TRUE(pTemplateItem->flags() & QGraphicsItem::ItemIsMovable);

    CNormalWindowItem* pLocked = addPicture(QRect(600, 600, 300, 150));
    modelOf(pLocked).setWindowLocked(true);
    doubleClick(QPointF(700, 650));
    EXPECT_EQ(modelRect(modelOf(pLocked)), QRect(600, 600, 300, 150));
    drag(QPointF(700, 650), QPointF(800, 700));
    EXPECT_EQ(modelRect(modelOf(pLocked)), QRect(600, 600, 300, 150));
}

class CRefusingItem : public CNormalWindowItem
{
public:
    using CNormalWindowItem::CNormalWindowItem;
    // Turns down each rectangle whatever its size, standing in for a window whose sub-windows
    // cannot be scaled to it.
    bool scaleSubWindows(const QRectF&) override { return false; }
};

TEST_F(WindowItemTest, ARefusedRectangleShowsTheToastAndStoresNothing)
{
    auto* pItem = new CRefusingItem(addModel(ProgramWindowType::Picture, QRect(100, 100, 200, 100)), nullptr);
    m_scene.addItem(pItem);
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    // 250 by 150 is within the size limits and the page, so nothing but the refusal can keep the
    // old rectangle.
    dragHandle(frame, 4, QPointF(50, 50));
    EXPECT_EQ(modelRect(modelOf(pItem)), QRect(100, 100, 200, 100));
    const auto toasts = Loomkit::CInformationDlg::VisibleToasts();
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.back()->GetText(),
              QStringLiteral("Zooming in/out failed. Sub-window font size limit being exceeded."));
    // The toasts are top-level state shared by the whole process; closing them keeps them from
    // turning up in a later test.
    for (auto* pToast : toasts)
        pToast->close();
}

TEST_F(WindowItemTest, ARectangleSetInTheModelMovesTheItemAndItsHandles)
{
    CNormalWindowItem* pItem = addPicture(QRect(100, 100, 200, 100));
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    // Height 120 and width 240, in that order, so the bottom right handle goes to (400 + 240, 300
    // + 120).
    modelOf(pItem).setResolutionPosition(Position(400, 300, 120, 240));
    EXPECT_EQ(pItem->getRectInScene(), QRectF(400, 300, 240, 120));
    EXPECT_EQ(frame.handle(4)->scenePos(), QPointF(640, 420));
    modelOf(pItem).setWindowHidden(true);
    EXPECT_FALSE(pItem->isVisible());
}

class SnapTest : public WindowItemTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, as it prepares what the zoom and the context below work on.
        WindowItemTest::SetUp();
        setZoom(0.5); // snap distance 10 view pixels = 20 program pixels
        m_context.setAutoAdsorption(true);
    }
};

TEST_F(SnapTest, AClickSnapsTheTopEdgeToTheBottomEdgeAboveAndKeepsX)
{
    addPicture(QRect(100, 100, 400, 200));
    CNormalWindowItem* pItem = addPicture(QRect(150, 312, 200, 100)); // 6 view pixels below
    // A press and release without a move is enough to snap. The left edges are 50 program pixels
    // apart, beyond the reach of 20, so x stays at 150.
    click(QPointF(250, 350));
    EXPECT_EQ(modelRect(modelOf(pItem)), QRect(150, 300, 200, 100));
}

TEST_F(SnapTest, TopSnappedMeansNoBottomAndRightSnappedMeansNoLeft)
{
    addPicture(QRect(100, 100, 400, 200)); // above, gap 10
    addPicture(QRect(100, 418, 400, 200)); // below, gap 8
    CNormalWindowItem* pVertical = addPicture(QRect(150, 310, 200, 100));
    // The lower neighbour is nearer, 8 against 10, yet the top edge is served first and y becomes
    // 300.
    click(QPointF(250, 350));
    EXPECT_EQ(modelRect(modelOf(pVertical)), QRect(150, 300, 200, 100));

    addPicture(QRect(800, 700, 200, 200));  // left, gap 6
    addPicture(QRect(1224, 700, 200, 200)); // right, gap 4
    CNormalWindowItem* pHorizontal = addPicture(QRect(1006, 750, 214, 100));
    // The right edge at 1220 is 4 short of 1224, so the window moves to x 1010. The left gap of 6
    // would have given 1000.
    click(QPointF(1100, 800));
    EXPECT_EQ(modelRect(modelOf(pHorizontal)), QRect(1010, 750, 214, 100));
}

TEST_F(SnapTest, OutOfReachOrOffOrLockedNothingSnaps)
{
    addPicture(QRect(100, 100, 400, 200));
    CNormalWindowItem* pFar = addPicture(QRect(150, 330, 200, 100)); // 15 view pixels below
    click(QPointF(250, 380));
    EXPECT_EQ(modelRect(modelOf(pFar)), QRect(150, 330, 200, 100));

    CNormalWindowItem* pLocked = addPicture(QRect(600, 310, 200, 100));
    addPicture(QRect(600, 100, 200, 200));
    // The gap above is 10 program pixels, well within reach, so the lock alone holds this window.
    // The last case has the same gap with the setting switched off.
    modelOf(pLocked).setWindowLocked(true);
    click(QPointF(700, 350));
    EXPECT_EQ(modelRect(modelOf(pLocked)), QRect(600, 310, 200, 100));

    m_context.setAutoAdsorption(false);
    CNormalWindowItem* pOff = addPicture(QRect(1000, 310, 200, 100));
    addPicture(QRect(1000, 100, 200, 200));
    click(QPointF(1100, 350));
    EXPECT_EQ(modelRect(modelOf(pOff)), QRect(1000, 310, 200, 100));
}

TEST_F(WindowItemTest, APressOnTheDeleteIconDeletesAfterTheEventLoopTurns)
{
    CNormalWindowItem* pItem = addPicture(QRect(100, 100, 200, 100));
    auto* pEmpty = addItem<CEmptyWindow>(addModel(ProgramWindowType::Empty, QRect(500, 100, 200, 100)));
    auto pTemplateModel = addModel(ProgramWindowType::Picture, QRect(900, 100, 200, 100));
    pTemplateModel->setFromTemplate(true);
    auto* pTemplate = addItem<CPictureWindowItem>(pTemplateModel);
    struct Case
    {
        CNormalWindowItem* pItem;
        QPointF at;
        int iExpected;
    };
    // The icon lies in the top right corner: a point 10 in from both edges hits it, one 30 in from
    // the right misses. The template window gets its press at the same inner spot, 1100 - 10 =
    // 1090, and must not ask for deletion.
    const Case cases[] = {
        {pItem, {290, 110}, 1},  {pItem, {150, 150}, 0},  {pItem, {270, 110}, 0},
        {pEmpty, {690, 110}, 1}, {pEmpty, {600, 150}, 0}, {pTemplate, {1090, 110}, 0},
    };
    for (const Case& c : cases) {
        // A new spy for each case counts from zero. The signal only asks for the deletion, so
        // pItem can serve several cases.
        QSignalSpy deleted(c.pItem, &CNormalWindowItem::signalDeleteItem);
        hover(c.at);
        paintView();
        press(c.at);
        release(c.at);
        // Nothing may be signalled yet. The signal comes with the next turn of the event loop, so
        // a receiver that deletes the item does so after the item's mouse handler has returned.
        EXPECT_EQ(deleted.count(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(deleted.count(), c.iExpected) << c.at.x() << "," << c.at.y();
        // An empty spot of the page, so each case begins with the pointer outside the windows and
        // enters its window afresh.
        hover(QPointF(10, 1000));
    }
}

} // namespace

} // namespace Canvasmith

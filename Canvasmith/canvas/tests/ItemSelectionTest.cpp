// The selection frame and its handles, on an item that records what the
// handles ask of it.
#include "CanvasFixture.h"
#include "canvas/CItemSelection.h"
#include "canvas/CScaleSquareItem.h"

#include <QPainter>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;

// An item that applies nothing and records every call of the handles.
class CRecordingItem : public CProgramWindowBaseItem
{
public:
    // Size and position are set apart: the size from the rectangle's extent, the position from its
    // top left corner. With (50, 40, 100, 80) the item therefore covers x 50 to 150 and y 40 to
    // 120 in the scene, the starting point of the numbers in the tests below.
    CRecordingItem(const std::weak_ptr<CWindowDataContainer>& model, const QRectF& rect)
        : CProgramWindowBaseItem(model, nullptr)
    {
        updateItemSize(rect.width(), rect.height());
        setPos(rect.topLeft());
    }
    void startScale() override { m_calls.push_back(QStringLiteral("start")); }
    // Keeps a copy of the rectangle and leaves both it and the item's own geometry alone, so a
    // test sees the raw request of the handle, before an item limits it.
    void resizeTo(QRectF& rect) override
    {
        m_calls.push_back(QStringLiteral("resize"));
        m_rects.push_back(rect);
    }
    void beforeResize(int iIndex) override { m_calls.push_back(QStringLiteral("before %1").arg(iIndex)); }
    void finishResize() override { m_calls.push_back(QStringLiteral("finish")); }
    void writeRectToModel(const QRectF&) override { }

    // In call order, with the handle's index written into the "before" entries, so one list
    // comparison checks order, number and argument together.
    QStringList m_calls;
    std::vector<QRectF> m_rects;
};

class ItemSelectionTest : public CanvasTest
{
protected:
    CRecordingItem* addRecordingItem(const QRectF& rect)
    {
        // The model takes whole pixels while the item takes the rectangle as it is, so the two
        // agree only for integral rectangles. The scene owns the item once it is added; the
        // returned pointer is for looking only.
        auto* pItem = new CRecordingItem(addModel(ProgramWindowType::Picture, rect.toRect()), rect);
        m_scene.addItem(pItem);
        return pItem;
    }
    // Drags handle iIndex of the attached item by delta (scene units).
    void dragHandle(const CItemSelection& frame, int iIndex, const QPointF& delta)
    {
        // Read before the press, and both later points derive from it, so the pointer travels
        // exactly delta. The single move is what makes a drag record a single rectangle.
        const QPointF from = frame.handle(iIndex)->scenePos();
        press(from);
        moveTo(from + delta);
        release(from + delta);
    }
};

TEST_F(ItemSelectionTest, EachHandleAsksForTheRectangleOfItsTable)
{
    struct Case
    {
        int iIndex;
        QPointF delta;
        QRectF expected;
    };
    // All cases start from (50, 40, 100, 80). Handle 0 moved by (10, 10) pulls the left and top
    // edges, so x is 60, y is 50, the width 90 and the height 70. A side handle ignores the other
    // axis: handle 1 changes y and height only. In the last case the left edge lands on 180 and
    // the width becomes 100 - 130 = -30.
    const Case cases[] = {
        {0, {10, 10}, {60, 50, 90, 70}},
        {1, {10, 10}, {50, 50, 100, 70}},
        {2, {10, 10}, {50, 50, 110, 70}},
        {3, {10, 10}, {50, 40, 110, 80}},
        {4, {10, 10}, {50, 40, 110, 90}},
        {5, {10, 10}, {50, 40, 100, 90}},
        {6, {10, 10}, {60, 40, 90, 90}},
        {7, {10, 10}, {60, 40, 90, 80}},
        {0, {-20, -5}, {30, 35, 120, 85}},
        // Past the right edge: a negative width, passed on unchanged.
        {7, {130, 0}, {180, 40, -30, 80}},
    };
    for (const Case& c : cases) {
        // A new item per case starts with an empty record, so the count below concerns this drag
        // alone.
        CRecordingItem* pItem = addRecordingItem(QRectF(50, 40, 100, 80));
        CItemSelection frame(&m_scene);
        frame.setItem(pItem);
        dragHandle(frame, c.iIndex, c.delta);
        // Has to stop the test on failure, since front() on an empty vector is undefined.
        ASSERT_EQ(pItem->m_rects.size(), 1u) << c.iIndex;
        EXPECT_EQ(pItem->m_rects.front(), c.expected) << c.iIndex;
        frame.setItem(nullptr);
    }
}

TEST_F(ItemSelectionTest, SizesAreTruncatedTowardsZero)
{
    setZoom(5.0); // one view pixel is 0.2 program pixels
    // A move of 0.6 makes the width 100.6, which is cut to 100 where rounding would give 101. A
    // move of -0.6 makes it 99.4, which is cut to 99. At this zoom 0.6 is three view pixels.
    for (const auto& [dDelta, dWidth] : {std::pair{0.6, 100.0}, std::pair{-0.6, 99.0}}) {
        CRecordingItem* pItem = addRecordingItem(QRectF(50, 40, 100, 80));
        CItemSelection frame(&m_scene);
        frame.setItem(pItem);
        dragHandle(frame, 4, QPointF(dDelta, 0));
        ASSERT_FALSE(pItem->m_rects.empty());
        EXPECT_EQ(pItem->m_rects.back().width(), dWidth) << dDelta;
        frame.setItem(nullptr);
    }
}

TEST_F(ItemSelectionTest, HandlesCallStartThenBeforeAndResizePerStepThenFinish)
{
    CRecordingItem* pItem = addRecordingItem(QRectF(50, 40, 100, 80));
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    const QPointF from = frame.handle(3)->scenePos();
    press(from);
    moveTo(from + QPointF(5, 0));
    moveTo(from + QPointF(9, 0));
    // Released where the last move ended, and the list below has no third "before" and "resize"
    // pair: the release only finishes.
    release(from + QPointF(9, 0));
    EXPECT_EQ(pItem->m_calls, QStringList({"start", "before 3", "resize", "before 3", "resize", "finish"}));
}

TEST_F(ItemSelectionTest, HandlesSitOnCornersAndMidpointsAndFollowTheItem)
{
    CRecordingItem* pItem = addRecordingItem(QRectF(50, 40, 100, 80));
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    ASSERT_TRUE(frame.hasItem());
    // Clockwise from the top left corner: even indices are corners, odd ones the midpoints between
    // them, such as x = (50 + 150) / 2 = 100 for handle 1.
    const QPointF expected[8] = {{50, 40},   {100, 40},  {150, 40}, {150, 80},
                                 {150, 120}, {100, 120}, {50, 120}, {50, 80}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(frame.handle(i)->scenePos(), expected[i]) << i;
        EXPECT_TRUE(frame.handle(i)->isVisible()) << i;
        EXPECT_EQ(frame.handle(i)->zValue(), 1000) << i;
        EXPECT_EQ(frame.handle(i)->type(), 4);
        // The rectangle is centred on the handle's origin, which is why scenePos() can be compared
        // with the corner itself.
        EXPECT_EQ(frame.handle(i)->boundingRect(), QRectF(-4, -4, 8, 8));
    }
    pItem->setPos(10, 10);
    // Emitted by hand because the item is moved directly here, not through its model. The frame
    // places its handles on this signal: handle 4 goes to (10 + 100, 10 + 80).
    emit pItem->signalItemRectChanged();
    EXPECT_EQ(frame.handle(4)->scenePos(), QPointF(110, 90));
    EXPECT_TRUE(pItem->isItemSelected());

    // Detaching also clears the selected state of the item and hides the handles, which go on
    // existing.
    frame.setItem(nullptr);
    EXPECT_FALSE(frame.hasItem());
    EXPECT_FALSE(pItem->isItemSelected());
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(frame.handle(i)->isVisible()) << i;
}

TEST_F(ItemSelectionTest, HandlesKeepTheirScreenSizeAtEveryZoom)
{
    setZoom(0.5);
    CItemSelection frame(&m_scene);
    // 16 scene units at zoom 0.5 are 8 view pixels, the same as the 8 units expected in the test
    // above. No item is attached: the handles exist from the frame's construction.
    EXPECT_EQ(frame.handle(0)->boundingRect(), QRectF(-8, -8, 16, 16));
}

TEST_F(ItemSelectionTest, LockedItemsHandlesDoNothingAndKeepTheArrow)
{
    CRecordingItem* pItem = addRecordingItem(QRectF(50, 40, 100, 80));
    pItem->setLocked(true);
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    const QPointF from = frame.handle(4)->scenePos();
    hover(from);
    EXPECT_EQ(frame.handle(4)->cursor().shape(), Qt::ArrowCursor);
    dragHandle(frame, 4, QPointF(20, 20));
    EXPECT_TRUE(pItem->m_calls.isEmpty());
    EXPECT_TRUE(frame.handle(4)->isVisible());

    // The pointer leaves before the lock is lifted, so the next hover enters the handle anew and
    // the cursor is chosen for the unlocked item.
    hover(QPointF(500, 500));
    pItem->setLocked(false);
    hover(from);
    EXPECT_EQ(frame.handle(4)->cursor().shape(), Qt::SizeFDiagCursor);
    hover(QPointF(500, 500));
    hover(frame.handle(3)->scenePos());
    EXPECT_EQ(frame.handle(3)->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(ItemSelectionTest, OutlineIsDashedForPopupsSolidOtherwiseAndAbsentUnselected)
{
    // Paints an item straight onto an image, without a scene, and returns its top row as text. The
    // window type is set before the item is built, and pModel stays in scope because the item is
    // handed only a weak pointer.
    const auto outlineOf = [this](const std::string& strWord, bool bSelected) {
        auto pModel = addModel(ProgramWindowType::Picture, QRect(0, 0, 40, 40));
        Datacourt::ProgramModuleNameSpace::TouchProperty touch;
        touch.windType = strWord;
        pModel->setTouchProperty(touch);
        CRecordingItem item(pModel, QRectF(0, 0, 40, 40));
        item.setItemSelected(bSelected);
        QImage image(40, 40, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the white ground is needed for the dark test
        // below to mean anything.
        image.fill(Qt::white);
        QPainter painter(&image);
        item.paint(&painter, nullptr, nullptr);
        painter.end();
        // The top edge, pixel by pixel: dark or not.
        QString strEdge;
        for (int x = 0; x < 40; ++x)
            strEdge += qGray(image.pixel(x, 0)) < 128 ? QLatin1Char('#') : QLatin1Char('.');
        return strEdge;
    };
    const QString strSolid = outlineOf("page", true);
    EXPECT_EQ(strSolid, QString(40, QLatin1Char('#')));
    EXPECT_EQ(outlineOf("", true), strSolid);
    const QString strDashed = outlineOf("popup", true);
    // Asks only for both dark and light pixels, so the lengths of the dashes may change without
    // breaking the test.
    EXPECT_TRUE(strDashed.contains(QLatin1Char('#')) && strDashed.contains(QLatin1Char('.'))) << qPrintable(strDashed);
    EXPECT_EQ(outlineOf("popup", false), QString(40, QLatin1Char('.')));
}

TEST_F(ItemSelectionTest, AnItemWhoseModelIsGoneIsInert)
{
    std::weak_ptr<CWindowDataContainer> gone;
    {
        auto pModel = std::make_shared<CWindowDataContainer>(7, ProgramWindowType::Picture, -1);
        // The only owner dies with this block, so the pointer has already expired when the item's
        // constructor sees it.
        gone = pModel;
    }
    CRecordingItem item(gone, QRectF(0, 0, 40, 40));
    EXPECT_FALSE(item.flags() & QGraphicsItem::ItemIsMovable);
    EXPECT_FALSE(item.acceptHoverEvents());
    EXPECT_EQ(item.getWindowId(), 0);
}

} // namespace

} // namespace Canvasmith

namespace Canvasmith {

namespace {

class FrameLifetimeTest : public CanvasTest
{ };

TEST_F(FrameLifetimeTest, AFrameOutlivesHandlesTheSceneDeleted)
{
    CNormalWindowItem* pItem = addWindow(Datacourt::ProgramWindowType::Picture, QRect(50, 40, 100, 80));
    CItemSelection frame(&m_scene);
    frame.setItem(pItem);
    // Deletes the handles while the frame, which lives on the stack, still refers to them. The
    // frame must notice, hence the null handle and the missing item.
    m_scene.clear(); // the window item and the handles
    EXPECT_EQ(frame.handle(0), nullptr);
    EXPECT_FALSE(frame.hasItem());
    // Neither call has an item or handles to work on; the test passes if both return.
    frame.setItem(nullptr);
    frame.placeHandles();
}

} // namespace

} // namespace Canvasmith

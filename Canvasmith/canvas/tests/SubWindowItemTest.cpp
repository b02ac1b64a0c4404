// Sub-window items inside their containers: moving and resizing within the
// window, scaling with the window (fonts included), and in-place editing of
// the event window's texts, through mouse input on a view.
#include "CanvasFixture.h"
#include "canvas/CClockWindowItem.h"
#include "canvas/CCountDownWindowItem.h"
#include "canvas/CEventWindowItem.h"
#include "canvas/CInnerTextEditableItem.h"
#include "canvas/CInnerTextItem.h"
#include "canvas/CItemSelection.h"
#include "canvas/CPlainTextEdit.h"
#include "canvas/CScaleSquareItem.h"
#include "canvas/CTextWindowProxyWidget.h"
#include "model/tests/WindowModelFixture.h"

#include <Datacourt/ColorConvert.h>

#include <QSignalSpy>

namespace Canvasmith {

namespace {

QRect subRect(const CWindowDataContainer& model, SubWindowType::Type enumType)
{
    const auto position = model.getSubWindowResolutionPosition(enumType);
    return QRect(position.positionX, position.positionY, position.width, position.height);
}

// Position takes the height before the width, the reverse of QRect. Swapping them here would turn
// a 200 by 100 text into 100 by 200 without a compiler error.
Position position(const QRect& rect)
{
    return Position(rect.x(), rect.y(), rect.height(), rect.width());
}

class SubWindowItemTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The ranges are wide enough for the windows here to go down to 100 by 50 and up to 1600
        // by 800, so what the tests meet are the limits of the sub-windows.
        m_context.setWinSizeList(
            {sizeRow(ProgramWindowType::Countdown, QSize(400, 400), QSize(20, 20), QSize(1920, 1920)),
             sizeRow(ProgramWindowType::Event, QSize(400, 400), QSize(20, 20), QSize(1920, 1920))});
    }
    // A countdown window at (100, 100, 800, 400) with its text at the rectangle.
    CCountDownWindowItem* addCountdown(const QRect& text, int iFontSize = 100)
    {
        // The text's rectangle and font are stored before the item is built, so the item finds
        // them in its model at construction. Sub-window rectangles are relative to the window: a
        // text at (100, 100) lies at (200, 200) in the scene.
        m_pModel = addModel(ProgramWindowType::Countdown, QRect(100, 100, 800, 400));
        m_pModel->setSubWindowResolutionPosition(SubWindowType::RemainingTime, position(text));
        m_pModel->setSubWindowFontSize(SubWindowType::RemainingTime, iFontSize, false);
        auto* pItem = new CCountDownWindowItem(m_pModel, nullptr);
        m_scene.addItem(pItem);
        return pItem;
    }
    // Reads the model of the window added last, so a window must have been added before.
    QRect textRect() const { return subRect(*m_pModel, SubWindowType::RemainingTime); }
    void dragHandle(CItemSelection& frame, int iIndex, const QPointF& delta)
    {
        // Asked for on every drag, because the handles move with the item between two drags of the
        // same test.
        const QPointF from = frame.handle(iIndex)->scenePos();
        drag(from, from + delta);
    }

    std::shared_ptr<CWindowDataContainer> m_pModel;
};

TEST_F(SubWindowItemTest, MovingStopsAtTheWindowsEdges)
{
    CCountDownWindowItem* pWindow = addCountdown(QRect(100, 100, 200, 100));
    auto* pText = pWindow->subWindowItem(SubWindowType::RemainingTime);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->getRectInScene(), QRectF(200, 200, 200, 100));
    // Moves by (750, 10). The x would be 850 but stops at 800 - 200 = 600, where the text touches
    // the right edge; y goes freely from 100 to 110.
    drag(QPointF(250, 250), QPointF(1000, 260));
    EXPECT_EQ(textRect(), QRect(600, 110, 200, 100));
    // The text now covers x 700 to 900 in the scene, so the press at 750 still hits it. Moving by
    // (-250, -230) gives x 350, and y would be -120 but stops at 0.
    drag(QPointF(750, 250), QPointF(500, 20));
    EXPECT_EQ(textRect(), QRect(350, 0, 200, 100));
}

TEST_F(SubWindowItemTest, ASubWindowTallerThanItsWindowGoesToTheTopWithTheWindowsHeight)
{
    CCountDownWindowItem* pWindow = addCountdown(QRect(100, 100, 200, 100));
    // 500 is more than the window's 400, so the height is cut to 400 and y has to be 0. The x of
    // 50 and the width fit and are kept. The stored rectangle and the item both show the corrected
    // values.
    m_pModel->setSubWindowResolutionPosition(SubWindowType::RemainingTime, position(QRect(50, 30, 200, 500)));
    EXPECT_EQ(textRect(), QRect(50, 0, 200, 400));
    EXPECT_EQ(pWindow->subWindowItem(SubWindowType::RemainingTime)->pos(), QPointF(50, 0));
}

TEST_F(SubWindowItemTest, SideHandlesKeepFiftyWithTheOppositeEdgeInPlace)
{
    CCountDownWindowItem* pWindow = addCountdown(QRect(100, 100, 200, 100));
    CItemSelection frame(&m_scene);
    frame.setItem(pWindow->subWindowItem(SubWindowType::RemainingTime));
    // The width would be 200 - 180 = 20 and is held at 50. The right edge stays at 300, so x
    // becomes 250 and not 280.
    dragHandle(frame, 7, QPointF(180, 0));
    EXPECT_EQ(textRect(), QRect(250, 100, 50, 100));
    // Back to the starting rectangle through the model. The handles follow, which the next drag
    // relies on when it asks for the position of handle 3.
    m_pModel->setSubWindowResolutionPosition(SubWindowType::RemainingTime, position(QRect(100, 100, 200, 100)));
    dragHandle(frame, 3, QPointF(-180, 0));
    EXPECT_EQ(textRect(), QRect(100, 100, 50, 100));
}

TEST_F(SubWindowItemTest, ResizingTheWindowScalesPositionsSizesAndFont)
{
    CCountDownWindowItem* pWindow = addCountdown(QRect(200, 100, 400, 200), 100);
    CItemSelection frame(&m_scene);
    frame.setItem(pWindow);
    // The window shrinks from 800 by 400 to 400 by 200, so each number of the text's rectangle is
    // halved, and the font goes from 100 to 50.
    dragHandle(frame, 4, QPointF(-400, -200)); // to half
    EXPECT_EQ(modelRect(*m_pModel), QRect(100, 100, 400, 200));
    EXPECT_EQ(textRect(), QRect(100, 50, 200, 100));
    EXPECT_EQ(m_pModel->getSubWindowFontSize(SubWindowType::RemainingTime), 50);
    // The item keeps a font size of its own for drawing, so it is checked next to the model's.
    auto* pText = static_cast<CInnerTextItem*>(pWindow->subWindowItem(SubWindowType::RemainingTime));
    EXPECT_EQ(pText->getFontSize(), 50);

    dragHandle(frame, 4, QPointF(400, 200)); // back to double
    EXPECT_EQ(textRect(), QRect(200, 100, 400, 200));
    EXPECT_EQ(m_pModel->getSubWindowFontSize(SubWindowType::RemainingTime), 100);
}

TEST_F(SubWindowItemTest, ScaledFontsStayBetweenTenAndFourHundred)
{
    CCountDownWindowItem* pSmall = addCountdown(QRect(0, 0, 800, 400), 12);
    CItemSelection frame(&m_scene);
    frame.setItem(pSmall);
    // 800 by 400 becomes 100 by 50. The font would be 12 * 100 / 800 = 1.5 and is raised to 10,
    // while the rectangle scales without regard to that limit.
    dragHandle(frame, 4, QPointF(-700, -350)); // a tenth of each side, never below 50 by 50
    EXPECT_EQ(textRect(), QRect(0, 0, 100, 50));
    EXPECT_EQ(m_pModel->getSubWindowFontSize(SubWindowType::RemainingTime), 10);
    // Deletes the first window together with the handles of its frame. That frame cannot serve the
    // second window, which is why another one is made below.
    m_scene.clear();

    CCountDownWindowItem* pLarge = addCountdown(QRect(0, 0, 400, 200), 300);
    frame.setItem(nullptr);
    CItemSelection largeFrame(&m_scene);
    largeFrame.setItem(pLarge);
    // The window grows to 1600 by 800, which still fits the page from (100, 100). The font would
    // be 600 and is held at 400.
    dragHandle(largeFrame, 4, QPointF(800, 400)); // twice the size
    EXPECT_EQ(textRect(), QRect(0, 0, 800, 400));
    EXPECT_EQ(m_pModel->getSubWindowFontSize(SubWindowType::RemainingTime), 400);
}

TEST_F(SubWindowItemTest, ARectangleForAnotherTypeDoesNotMoveTheItem)
{
    auto pModel = addModel(ProgramWindowType::Clock, QRect(100, 100, 340, 800));
    auto* pClock = new CClockWindowItem(pModel, nullptr);
    m_scene.addItem(pClock);
    auto* pTime = pClock->subWindowItem(SubWindowType::Time);
    // Both sub-windows hear of every rectangle set in their common model, so each has to ignore
    // those of another type. The position is copied here to compare it after the change.
    const QPointF before = pTime->pos();
    pModel->setSubWindowResolutionPosition(SubWindowType::Date, position(QRect(5, 5, 100, 60)));
    EXPECT_EQ(pTime->pos(), before);
    EXPECT_EQ(pClock->subWindowItem(SubWindowType::Date)->pos(), QPointF(5, 5));
}

class EditableTextTest : public SubWindowItemTest
{
protected:
    CEventWindowItem* addEvent()
    {
        m_pModel = addModel(ProgramWindowType::Event, QRect(100, 100, 1200, 900));
        auto* pItem = new CEventWindowItem(m_pModel, nullptr);
        m_scene.addItem(pItem);
        return pItem;
    }
    // The cast is unchecked, so it is valid only for types that the event window shows with an
    // editable text, such as those used below.
    static CInnerTextEditableItem* editable(CEventWindowItem* pWindow, SubWindowType::Type enumType)
    {
        return static_cast<CInnerTextEditableItem*>(pWindow->subWindowItem(enumType));
    }
};

TEST_F(EditableTextTest, DoubleClickStartsAndEndsEditing)
{
    CEventWindowItem* pWindow = addEvent();
    CInnerTextEditableItem* pTitle = editable(pWindow, SubWindowType::EventTitle);
    ASSERT_NE(pTitle, nullptr);
    const QPointF centre = pTitle->getRectInScene().center();
    doubleClick(centre);
    EXPECT_TRUE(pTitle->isEditing());
    EXPECT_TRUE(pTitle->proxy()->m_bEditingMark);
    EXPECT_EQ(pTitle->editor()->textInteractionFlags(), Qt::TextEditorInteraction);
    // The same gesture at the same point ends the editing, and the editing mark on the host must
    // go with it, as it keeps the hover icon away.
    doubleClick(centre);
    EXPECT_FALSE(pTitle->isEditing());
    EXPECT_FALSE(pTitle->proxy()->m_bEditingMark);
    // Not editing: a drag moves the sub-window again.
    const QRect before = subRect(*m_pModel, SubWindowType::EventTitle);
    drag(centre, centre + QPointF(0, 30));
    EXPECT_EQ(subRect(*m_pModel, SubWindowType::EventTitle), before.translated(0, 30));
}

TEST_F(EditableTextTest, AnEmptiedTextGetsTheSubWindowsColourBack)
{
    CEventWindowItem* pWindow = addEvent();
    CInnerTextEditableItem* pTitle = editable(pWindow, SubWindowType::EventTitle);
    m_pModel->setSubWindowFontColor(SubWindowType::EventTitle, 0x112233);
    pTitle->editor()->setPlainText(QStringLiteral("typed"));
    EXPECT_EQ(m_pModel->getSubWindowText(SubWindowType::EventTitle), "typed");
    // Emptying a document can lose the colour its characters had. The format checked below is the
    // one the next typed character gets, so new text appears in the sub-window's colour.
    pTitle->editor()->clear();
    EXPECT_EQ(pTitle->editor()->currentCharFormat().foreground().color(), Datacourt::Int2Color(0x112233));
}

TEST_F(EditableTextTest, OnlyMaskAndTemperaturePromptsHaveAnOpaqueBackground)
{
    CEventWindowItem* pWindow = addEvent();
    for (auto enumType :
         {SubWindowType::EventTitle, SubWindowType::Prompt, SubWindowType::MaskPrompt, SubWindowType::TemperaturePrompt,
          SubWindowType::AvailablePeopleTitle, SubWindowType::InsidePeopleTitle}) {
        const bool bOpaque = enumType == SubWindowType::MaskPrompt || enumType == SubWindowType::TemperaturePrompt;
        const QString strSheet = editable(pWindow, enumType)->editor()->styleSheet();
        EXPECT_TRUE(strSheet.startsWith(QStringLiteral("background-color: rgba(")));
        EXPECT_TRUE(strSheet.endsWith(bOpaque ? QStringLiteral(", 255);") : QStringLiteral(", 0);")))
            << enumType << " " << qPrintable(strSheet);
    }
    // 0x33, 0x66 and 0x99 are 51, 102 and 153. The change is made in the model only, and the
    // existing editor has to take it over.
    m_pModel->setSubWindowBackColor(SubWindowType::MaskPrompt, 0x336699);
    EXPECT_EQ(editable(pWindow, SubWindowType::MaskPrompt)->editor()->styleSheet(),
              QStringLiteral("background-color: rgba(51, 102, 153, 255);"));
}

} // namespace

} // namespace Canvasmith

/*
 * Turns a mouse drag on one handle into rectangles for the attached item. The press records the
 * scene position and the item's size, each move derives a rectangle from them and from the item's
 * present position, and the release ends the resize. The handle's index selects both the cursor
 * and the edges that move. A handle without an item, or with a locked one, leaves these steps out.
 */
#include "canvas/CScaleSquareItem.h"

#include "canvas/CItemSelection.h"
#include "canvas/CProgramWindowBaseItem.h"
#include "model/ICurrentProgramContext.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace Canvasmith {

namespace {

// Indexed like kEdges by handle number; opposite handles, such as 0 and 4, share a cursor.
const Qt::CursorShape kCursors[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                     Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};

// Which edges a handle moves: -1 the left (top) edge, +1 the right (bottom)
// edge, 0 neither.
struct HandleEdges
{
    int iHorizontal;
    int iVertical;
};
const HandleEdges kEdges[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

} // namespace

CScaleSquareItem::CScaleSquareItem(int iIndex, QGraphicsScene* pScene) : m_iIndex(iIndex)
{
    // The movable flag keeps QGraphicsItem::mousePressEvent from ignoring the press, so the handle
    // stays the mouse grabber; mouseMoveEvent skips the base call, so the flag does not move the
    // handle.
    setFlags(ItemIsMovable);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    if (pScene)
        pScene->addItem(this);
    updateCursor();
}

CScaleSquareItem::~CScaleSquareItem()
{
    if (m_pFrame)
        m_pFrame->forgetHandle(this);
}

bool CScaleSquareItem::isActive() const
{
    return m_pItem && !m_pItem->isLocked();
}

void CScaleSquareItem::updateCursor()
{
    if (isActive() && m_iIndex >= 0 && m_iIndex < 8)
        setCursor(kCursors[m_iIndex]);
    else
        setCursor(Qt::ArrowCursor);
}

QRectF CScaleSquareItem::boundingRect() const
{
    QSizeF margin(8.0, 8.0);
    if (const ICurrentProgramContext* pContext = currentProgramContext())
        margin = pContext->getItemMargin();
    // Centred on the origin, so the handle's position is the corner or edge midpoint itself.
    return QRectF(-margin.width() / 2.0, -margin.height() / 2.0, margin.width(), margin.height());
}

void CScaleSquareItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPen pen(QColor(QStringLiteral("#191C1F")), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    pPainter->setPen(pen);
    pPainter->setBrush(Qt::white);
    pPainter->drawRect(boundingRect());
}

void CScaleSquareItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !isActive())
        return;
    pEvent->accept();
    m_pressPos = pEvent->scenePos();
    m_startRect = m_pItem->boundingRect();
    m_pItem->startScale();
    QGraphicsItem::mousePressEvent(pEvent);
}

void CScaleSquareItem::mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (!(pEvent->buttons() & Qt::LeftButton) || !isActive() || m_iIndex < 0 || m_iIndex >= 8)
        return;
    pEvent->accept();
    const QPointF delta = pEvent->scenePos() - m_pressPos;
    const QRectF current = m_pItem->getRectInParent();
    const HandleEdges edges = kEdges[m_iIndex];
    // The size follows the mouse from the size at the press; the edge
    // opposite the handle stays where the item is now. Truncation towards
    // zero, exactly where the resize table has it.
    double dLeft = current.x();
    double dTop = current.y();
    double dWidth = current.width();
    double dHeight = current.height();
    if (edges.iHorizontal != 0) {
        dWidth = static_cast<int>(m_startRect.width() + edges.iHorizontal * delta.x());
        // Handle 0 on an item at x 100, 200 wide, dragged 20.5 to the left: the width becomes 220
        // and the left edge 80, so the right edge stays at 300.
        if (edges.iHorizontal < 0)
            dLeft = current.x() + static_cast<int>(current.width() - dWidth);
    }
    if (edges.iVertical != 0) {
        dHeight = static_cast<int>(m_startRect.height() + edges.iVertical * delta.y());
        if (edges.iVertical < 0)
            dTop = current.y() + static_cast<int>(current.height() - dHeight);
    }
    // Dragging past the opposite edge makes a side negative here; limiting the rectangle is left
    // to resizeTo.
    QRectF rect(dLeft, dTop, dWidth, dHeight);
    m_pItem->beforeResize(m_iIndex);
    m_pItem->resizeTo(rect);
}

void CScaleSquareItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton || !isActive())
        return;
    pEvent->accept();
    m_pItem->finishResize();
    QGraphicsItem::mouseReleaseEvent(pEvent);
}

void CScaleSquareItem::hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent)
{
    if (!isActive())
        return;
    pEvent->accept();
    // The lock may have changed since the item was attached, so the cursor is chosen again.
    updateCursor();
    QGraphicsItem::hoverEnterEvent(pEvent);
}

} // namespace Canvasmith

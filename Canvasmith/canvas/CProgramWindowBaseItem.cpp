/*
 * Binds a canvas item to its window model and supplies the geometry, lock and outline code that
 * window and sub-window items share. The constructor copies id, type and lock from the model and
 * lets its refresh signal trigger a repaint. Size lives in one width and height pair from which
 * the bounding, parent and scene rectangles are built, so a change to it must be preceded by
 * prepareGeometryChange in the caller.
 */
#include "canvas/CProgramWindowBaseItem.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace Canvasmith {

namespace {

const QColor kOutlineColor(QStringLiteral("#191C1F"));
const char* const kPopupWord = "popup";

} // namespace

CProgramWindowBaseItem::CProgramWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : QObject(nullptr), QGraphicsItem(parent)
{
    const auto pModel = model.lock();
    if (!pModel)
        return;
    m_pWindowModel = model;
    m_iWindowId = pModel->getWindowId();
    m_enumWindowType = pModel->getWindowType();
    // ItemSendsGeometryChanges makes Qt call itemChange before a move, on which derived items that
    // limit or store positions depend.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    m_bLocked = pModel->isWindowLocked();
    setFlag(ItemIsMovable, !m_bLocked);
    update();
    setAcceptHoverEvents(true);
    connect(pModel.get(), &CWindowDataContainer::signalRefreshItem, this, &CProgramWindowBaseItem::updateWindow);
}

CProgramWindowBaseItem::~CProgramWindowBaseItem() = default;

void CProgramWindowBaseItem::setItemSize(const QRectF& rect)
{
    // The absolute value accepts rectangles dragged past their opposite edge: with limits 50 to
    // 800, a width of -120 gives 120 and -30 gives 50.
    m_dWidth = qBound(m_dMinWidth, std::abs(rect.width()), m_dMaxWidth);
    m_dHeight = qBound(m_dMinHeight, std::abs(rect.height()), m_dMaxHeight);
}

void CProgramWindowBaseItem::setLocked(bool bLocked)
{
    m_bLocked = bLocked;
    setFlag(ItemIsMovable, !bLocked);
    update();
}

bool CProgramWindowBaseItem::isLocked() const
{
    return m_bLocked;
}

void CProgramWindowBaseItem::setItemSelected(bool bSelected)
{
    m_bSelected.exchange(bSelected);
}

bool CProgramWindowBaseItem::isSubWindowItem() const
{
    return false;
}

void CProgramWindowBaseItem::updateItemSize(double dWidth, double dHeight)
{
    m_dWidth = dWidth;
    m_dHeight = dHeight;
    update();
}

QRectF CProgramWindowBaseItem::getRectInParent() const
{
    return QRectF(mapToParent(QPointF(0.0, 0.0)), QSizeF(m_dWidth, m_dHeight));
}

QRectF CProgramWindowBaseItem::getRectInScene() const
{
    return QRectF(scenePos(), QSizeF(m_dWidth, m_dHeight));
}

QRectF CProgramWindowBaseItem::boundingRect() const
{
    return QRectF(0.0, 0.0, m_dWidth, m_dHeight);
}

void CProgramWindowBaseItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_bSelected.load())
        return;
    const auto pModel = m_pWindowModel.lock();
    if (!pModel)
        return;
    pPainter->save();
    const bool bPopup = pModel->getTouchProperty().windType == kPopupWord;
    QPen pen(kOutlineColor, 0, bPopup ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen keeps the outline one pixel wide at every zoom.
    pen.setCosmetic(true);
    pPainter->setPen(pen);
    pPainter->setBrush(Qt::NoBrush);
    pPainter->drawRect(boundingRect());
    pPainter->restore();
}

void CProgramWindowBaseItem::updateWindow()
{
    update();
}

} // namespace Canvasmith

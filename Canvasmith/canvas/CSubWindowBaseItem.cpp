/*
 * Keeps a sub-window's rectangle in step between canvas and model. Changes made by dragging, by a
 * handle or by scaling the window are limited here and written through the container; the model's
 * position signal then sets size and position. Scaling works from the two rectangles that
 * startScale recorded, so startScale must have run before applyScale has an effect.
 */
#include "canvas/CSubWindowBaseItem.h"

#include "canvas/CContainSubWindowBaseItem.h"

#include <QGraphicsSceneMouseEvent>

namespace Canvasmith {

Q_LOGGING_CATEGORY(lcSubWindowItems, "canvasmith.subwindowitems", QtWarningMsg)

namespace {

const double kMinimumSide = 50.0;

} // namespace

CSubWindowBaseItem::CSubWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                                       CContainSubWindowBaseItem* pParent)
    : CProgramWindowBaseItem(model, pParent), m_pParentItem(pParent), m_enumSubWindowType(enumType)
{
    const auto pModel = model.lock();
    if (!pModel)
        return;
    m_dMinWidth = kMinimumSide;
    m_dMinHeight = kMinimumSide;
    // The first rectangle is applied directly, before the signals are connected; m_pParentItem is
    // already set, which itemChange needs during this call.
    onSubWindowPositionChanged(enumType, pModel->getSubWindowResolutionPosition(enumType));
    setVisible(pModel->isSubWindowVisible(enumType));
    connect(pModel.get(), &CWindowDataContainer::signalSubWindowPositionChanged, this,
            &CSubWindowBaseItem::onSubWindowPositionChanged);
    // When the window moves, this item's position inside it stays the same but its handles must
    // follow, so the signal is passed on.
    connect(pModel.get(), &CWindowDataContainer::signalCurrentWindowPositionChanged, this,
            &CProgramWindowBaseItem::signalItemRectChanged);
    connect(pModel.get(), &CWindowDataContainer::signalTransformationChanged, this,
            &CSubWindowBaseItem::onTransformationChanged);
}

void CSubWindowBaseItem::startScale()
{
    if (m_pParentItem)
        m_rectParentStart = m_pParentItem->getRectInParent();
    m_rectStart = getRectInParent();
}

void CSubWindowBaseItem::beforeResize(int)
{
}

void CSubWindowBaseItem::finishResize()
{
}

bool CSubWindowBaseItem::isSubWindowItem() const
{
    return true;
}

void CSubWindowBaseItem::writeRectToModel(const QRectF& rect)
{
    if (m_pParentItem)
        m_pParentItem->writeSubWindowRect(m_enumSubWindowType, rect);
}

void CSubWindowBaseItem::resizeTo(QRectF& rect)
{
    if (!m_pParentItem)
        return;
    const double dWidth = m_pParentItem->boundingRect().width();
    const double dHeight = m_pParentItem->boundingRect().height();
    if (rect.x() < 0)
        rect.setLeft(0);
    // A changed x means the left edge is being dragged, so that edge gives way and the right one
    // stays: for an item at x 100, 200 wide, a rectangle at 270, 30 wide, becomes one at 250, 50
    // wide.
    if (rect.width() < kMinimumSide && rect.x() != x())
        rect.setLeft(rect.left() + (rect.width() - kMinimumSide));
    if (rect.right() > dWidth)
        rect.setRight(dWidth);
    if (rect.y() < 0)
        rect.setTop(0);
    if (rect.height() < kMinimumSide && rect.y() != y())
        rect.setTop(rect.top() + (rect.height() - kMinimumSide));
    if (rect.bottom() > dHeight)
        rect.setBottom(dHeight);
    rect.setWidth(qMax(rect.width(), kMinimumSide));
    rect.setHeight(qMax(rect.height(), kMinimumSide));
    writeRectToModel(rect);
}

bool CSubWindowBaseItem::canScale(const QRectF&) const
{
    return true;
}

QRectF CSubWindowBaseItem::scaledRect(const QRectF& rect) const
{
    const QRectF& p = m_rectParentStart;
    const QRectF& s = m_rectStart;
    if (p.width() <= 0 || p.height() <= 0)
        return QRectF();
    // Each step scales the recorded rectangles, not the previous result, so truncation does not
    // add up. With a window scaled from 400 by 300 to 200 by 150, a sub-window at (40, 30) of 200
    // by 60 goes to (20, 15) with 100 by 50, its height raised from 30.
    const int iX = static_cast<int>(s.x() * rect.width() / p.width());
    const int iY = static_cast<int>(s.y() * rect.height() / p.height());
    int iW = qMax(static_cast<int>(s.width() * rect.width() / p.width()), static_cast<int>(kMinimumSide));
    int iH = qMax(static_cast<int>(s.height() * rect.height() / p.height()), static_cast<int>(kMinimumSide));
    // The fit comes after the minimum and wins over it: at y 120 in a height of 150, a side of 50
    // is cut to 30.
    if (iY + iH > rect.height())
        iH = static_cast<int>(rect.height()) - iY;
    if (iX + iW > rect.width())
        iW = static_cast<int>(rect.width()) - iX;
    return QRectF(iX, iY, iW, iH);
}

void CSubWindowBaseItem::applyScale(const QRectF& rect)
{
    const QRectF scaled = scaledRect(rect);
    if (!scaled.isEmpty() && m_pParentItem)
        m_pParentItem->writeSubWindowRect(m_enumSubWindowType, scaled);
}

void CSubWindowBaseItem::setFontSize(int)
{
}

void CSubWindowBaseItem::setFontColor(int)
{
}

void CSubWindowBaseItem::setBackColor(int)
{
}

void CSubWindowBaseItem::onSubWindowPositionChanged(SubWindowType::Type enumType,
                                                    const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition)
{
    if (enumType != m_enumSubWindowType)
        return;
    prepareGeometryChange();
    // The size is set before the position because setPos calls itemChange, which limits the
    // position with the item's size.
    updateItemSize(struResolutionPosition.width, struResolutionPosition.height);
    setPos(struResolutionPosition.positionX, struResolutionPosition.positionY);
    emit signalItemRectChanged();
}

void CSubWindowBaseItem::onTransformationChanged()
{
    if (const auto pModel = getWindowDataContainer().lock())
        onSubWindowPositionChanged(m_enumSubWindowType, pModel->getSubWindowResolutionPosition(m_enumSubWindowType));
}

QVariant CSubWindowBaseItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt sends ItemPositionChange before moving the item and uses the returned point instead.
    // Positions set from the model pass through here too and are written like those of a drag.
    if (change != ItemPositionChange || !m_pParentItem)
        return QGraphicsItem::itemChange(change, value);
    QPointF p = value.toPointF();
    const double dParentWidth = m_pParentItem->boundingRect().width();
    const double dParentHeight = m_pParentItem->boundingRect().height();
    qCDebug(lcSubWindowItems) << m_dWidth << dParentWidth;
    qCDebug(lcSubWindowItems) << m_dHeight << dParentHeight;
    qCDebug(lcSubWindowItems) << "m_pParentItem->height(): " << dParentHeight << "height() : " << m_dHeight;
    if (p.x() < 0)
        p.setX(0);
    if (p.y() < 0)
        p.setY(0);
    if (p.x() + m_dWidth > dParentWidth)
        p.setX(dParentWidth - m_dWidth);
    if (p.y() + m_dHeight > dParentHeight)
        p.setY(m_dHeight > dParentHeight ? 0 : dParentHeight - m_dHeight);
    writeRectToModel(QRectF(p.x(), p.y(), m_dWidth, qMin(m_dHeight, dParentHeight)));
    return p;
}

void CSubWindowBaseItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (m_pParentItem && !m_pParentItem->isSubWindowSelected(this))
        m_pParentItem->selectSubWindow(this);
    QGraphicsItem::mousePressEvent(pEvent);
}

void CSubWindowBaseItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    // After a plain click or drag the snapshot is renewed, so the next window scaling starts from
    // where the item now lies.
    if (pEvent->button() == Qt::LeftButton && pEvent->modifiers() == Qt::NoModifier && m_pParentItem &&
        m_pParentItem->isSubWindowSelected(this))
        startScale();
    QGraphicsItem::mouseReleaseEvent(pEvent);
}

} // namespace Canvasmith

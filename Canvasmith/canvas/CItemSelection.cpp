/*
 * Ties eight scene handles to one item and copes with either side going first. setItem() moves the
 * signal connection, tells the handles their item, then places and shows them. Frame and handles
 * know each other by plain pointers: the destructor clears the handles' side and forgetHandle()
 * the frame's, which is why a handle is tested for null before use.
 */
#include "canvas/CItemSelection.h"

#include "canvas/CScaleSquareItem.h"

namespace Canvasmith {

CItemSelection::CItemSelection(QGraphicsScene* pScene) : QObject(nullptr)
{
    for (int i = 0; i < 8; ++i) {
        m_handles[i] = new CScaleSquareItem(i, pScene);
        m_handles[i]->setZValue(1000);
        m_handles[i]->setPos(0.0, 0.0);
        m_handles[i]->setFrame(this);
    }
}

CItemSelection::~CItemSelection()
{
    for (CScaleSquareItem* pHandle : m_handles)
        if (pHandle)
            pHandle->setFrame(nullptr);
}

void CItemSelection::forgetHandle(CScaleSquareItem* pHandle)
{
    for (CScaleSquareItem*& pKnown : m_handles)
        if (pKnown == pHandle)
            pKnown = nullptr;
}

CScaleSquareItem* CItemSelection::handle(int iIndex) const
{
    return iIndex >= 0 && iIndex < 8 ? m_handles[iIndex] : nullptr;
}

void CItemSelection::setItem(CProgramWindowBaseItem* pItem)
{
    // Dropping the old connection first also keeps a second call with the same item from
    // connecting twice.
    if (m_pItem)
        disconnect(m_pItem, &CProgramWindowBaseItem::signalItemRectChanged, this, &CItemSelection::placeHandles);
    if (!pItem) {
        // The handles are hidden before the pointer is cleared, because hideHandles() needs it to
        // unselect the item.
        hideHandles();
        m_pItem = nullptr;
        for (CScaleSquareItem* pHandle : m_handles)
            if (pHandle)
                pHandle->setAttachedItem(nullptr);
        return;
    }
    m_pItem = pItem;
    connect(pItem, &CProgramWindowBaseItem::signalItemRectChanged, this, &CItemSelection::placeHandles);
    for (CScaleSquareItem* pHandle : m_handles)
        if (pHandle)
            pHandle->setAttachedItem(pItem);
    placeHandles();
    showHandles();
}

void CItemSelection::showHandles()
{
    for (CScaleSquareItem* pHandle : m_handles)
        if (pHandle)
            pHandle->show();
    if (m_pItem) {
        m_pItem->setItemSelected(true);
        m_pItem->update();
    }
}

void CItemSelection::hideHandles()
{
    for (CScaleSquareItem* pHandle : m_handles)
        if (pHandle)
            pHandle->hide();
    if (m_pItem) {
        m_pItem->setItemSelected(false);
        m_pItem->update();
    }
}

void CItemSelection::placeHandles()
{
    if (!m_pItem)
        return;
    const QRectF rect = m_pItem->getRectInScene();
    // Clockwise from the top left, in index order: for a rectangle at (100, 50) sized 200 x 100,
    // handle 0 is at (100, 50), handle 3 at (300, 100) and handle 7 at (100, 100).
    const QPointF points[8] = {rect.topLeft(),     QPointF(rect.center().x(), rect.top()),
                               rect.topRight(),    QPointF(rect.right(), rect.center().y()),
                               rect.bottomRight(), QPointF(rect.center().x(), rect.bottom()),
                               rect.bottomLeft(),  QPointF(rect.left(), rect.center().y())};
    for (int i = 0; i < 8; ++i)
        if (m_handles[i])
            m_handles[i]->setPos(points[i]);
}

} // namespace Canvasmith

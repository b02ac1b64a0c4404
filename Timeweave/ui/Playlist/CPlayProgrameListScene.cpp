/*
 * Keeps the entries of a playlist on a grid of rows and carries out drags, icon clicks and
 * removals. No list of rows is stored: an entry's row follows from its y, so each change of order
 * is a change of position. A press finishes running slides and notes the row, moves shift the
 * entries passed by one row, and the release snaps the dragged entry and then acts on the icon
 * under the mouse. The base class handles each mouse event first, because a press there sets the
 * selection the drag relies on.
 */
#include "ui/Playlist/CPlayProgrameListScene.h"

#include "ui/Playlist/CPlayProgrameListItem.h"

#include <Loomkit/CInformationDlg.h>

#include <QGraphicsSceneMouseEvent>

namespace Timeweave {

CPlayProgrameListScene::CPlayProgrameListScene(QObject* pParent) : QGraphicsScene(pParent)
{
}

// The order is Qt's stacking order, not the row order, and raiseSelected changes it; callers must
// go by row.
QList<CPlayProgrameListItem*> CPlayProgrameListScene::entries() const
{
    QList<CPlayProgrameListItem*> list;
    for (QGraphicsItem* pItem : items())
        if (auto* pEntry = dynamic_cast<CPlayProgrameListItem*>(pItem))
            list << pEntry;
    return list;
}

CPlayProgrameListItem* CPlayProgrameListScene::entryInRow(int iRow, const CPlayProgrameListItem* pExcept) const
{
    for (CPlayProgrameListItem* pEntry : entries())
        if (pEntry != pExcept && pEntry->row() == iRow)
            return pEntry;
    return nullptr;
}

void CPlayProgrameListScene::addProgram(int iProgramId, const QString& strName)
{
    const int iCount = items().size();
    if (iCount >= kMaxEntries) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("Maximum number of rounds supported by lists %1.").arg(kMaxEntries), nullptr, false, false, false,
            false);
        return;
    }
    auto* pEntry = new CPlayProgrameListItem(iProgramId, strName, kRowHeight, this);
    // The count is also the first free row: with 3 entries the new one stands at y 108, row 3.
    pEntry->setPos(0, kRowHeight * iCount);
    pEntry->setWidth(sceneRect().width());
    addItem(pEntry);
    emit signalEntryCountChanged(iCount + 1);
}

void CPlayProgrameListScene::removeEntry(CPlayProgrameListItem* pEntry)
{
    if (!pEntry || pEntry->scene() != this)
        return;
    // Read before the delete. The pointer is dangling once this method returns, so callers must
    // not use it again.
    const int iRow = pEntry->row();
    removeItem(pEntry);
    delete pEntry;
    for (CPlayProgrameListItem* pOther : entries())
        if (pOther->row() > iRow)
            pOther->moveBy(0, -kRowHeight);
    emit signalEntryCountChanged(entryCount());
}

void CPlayProgrameListScene::moveEntry(CPlayProgrameListItem* pEntry, int iDirection)
{
    if (!pEntry || pEntry->scene() != this)
        return;
    const int iRow = pEntry->row();
    const int iTarget = iDirection == 0 ? iRow - 1 : iRow + 1;
    if (!rowExists(iTarget))
        return;
    // Looked up before the entry moves, while the target row still holds just the neighbour.
    CPlayProgrameListItem* pOther = entryInRow(iTarget, pEntry);
    pEntry->setY(kRowHeight * iTarget);
    if (pOther)
        pOther->setY(kRowHeight * iRow);
}

bool CPlayProgrameListScene::rowExists(int iRow) const
{
    return iRow >= 0 && iRow < items().size();
}

// The map sorts by row, which gives the caller the playing order; existing contents are not
// cleared.
void CPlayProgrameListScene::collectProgramIds(std::map<int, int>& mapIds) const
{
    // Final rows: the order is right also while rows still slide.
    for (const CPlayProgrameListItem* pEntry : entries())
        mapIds[pEntry->finalRow()] = pEntry->programId();
}

void CPlayProgrameListScene::finishAnimations()
{
    for (CPlayProgrameListItem* pEntry : entries()) {
        const QVariantAnimation* pAnimation = pEntry->moveAnimation();
        if (pAnimation && pAnimation->state() == QAbstractAnimation::Running)
            pEntry->finishMoveAnimation();
    }
    m_bDragInProgress = false;
    m_ptLast = QPointF();
    update();
}

void CPlayProgrameListScene::raiseSelected()
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.size() != 1)
        return;
    QGraphicsItem* pSelected = selected.first();
    for (QGraphicsItem* pItem : collidingItems(pSelected))
        pItem->stackBefore(pSelected);
}

void CPlayProgrameListScene::fitToRect(const QRectF& rect)
{
    setSceneRect(0, 0, rect.width(), rect.height());
    for (CPlayProgrameListItem* pEntry : entries())
        pEntry->setWidth(rect.width());
    update();
}

void CPlayProgrameListScene::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    QGraphicsScene::mousePressEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton) {
        pEvent->ignore();
        return;
    }
    // Must come before the press point is stored, because it resets that point, and before the row
    // is used, so that rows stand at their final places.
    finishAnimations();
    m_iDragRow = int(pEvent->scenePos().y() / kRowHeight);
    if (rowExists(m_iDragRow))
        m_ptLast = pEvent->scenePos();
    raiseSelected();
}

void CPlayProgrameListScene::mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent)
{
    QGraphicsScene::mouseMoveEvent(pEvent);
    if (!(pEvent->buttons() & Qt::LeftButton)) {
        pEvent->ignore();
        return;
    }
    const QList<QGraphicsItem*> selected = selectedItems();
    auto* pDragged = selected.size() == 1 ? dynamic_cast<CPlayProgrameListItem*>(selected.first()) : nullptr;
    if (!pDragged || m_iDragRow == -1)
        return;

    m_bDragInProgress = true;
    const int iDy = int(pEvent->scenePos().y() - m_ptLast.y());
    double dNewY = pDragged->y() + iDy;
    const QRectF rectScene = sceneRect();
    // Keeps the whole row inside the scene: with a height of 288, y lies between 0 and 252.
    if (dNewY < 0)
        dNewY = rectScene.top();
    if (dNewY + kRowHeight > rectScene.bottom())
        dNewY = rectScene.bottom() - kRowHeight;
    const bool bUpwards = dNewY < pDragged->y();
    const int iNewRow = int(dNewY / kRowHeight);

    if (iNewRow != m_iDragRow && iNewRow != -1) {
        for (CPlayProgrameListItem* pEntry : entries()) {
            if (pEntry == pDragged)
                continue;
            // Where a row still slides, its final row counts: two quick
            // passes must not leave two entries in one row.
            const int iRow = pEntry->finalRow();
            // Moves the rows between old and new one step toward the gap. Dragging from row 0 to
            // row 3 gives rows 1, 2 and 3 an offset of -36 each; dragging from row 3 to row 1
            // gives rows 1 and 2 an offset of 36.
            if (bUpwards && iNewRow <= iRow && iRow < m_iDragRow)
                pEntry->addOffset(kRowHeight);
            else if (!bUpwards && m_iDragRow < iRow && iRow <= iNewRow)
                pEntry->addOffset(-kRowHeight);
            else
                continue;
            pEntry->startMoveAnimation(kSlideMilliseconds);
        }
    }
    // Updated after the loop, which still compares against the old row.
    m_iDragRow = iNewRow;
    pDragged->setY(dNewY);
    m_ptLast.setY(pEvent->scenePos().y());
    update();
    raiseSelected();
}

void CPlayProgrameListScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    QGraphicsScene::mouseReleaseEvent(pEvent);
    const QList<QGraphicsItem*> selected = selectedItems();
    auto* pEntry = selected.isEmpty() ? nullptr : dynamic_cast<CPlayProgrameListItem*>(selected.first());
    if (pEntry) {
        // A dragged entry goes back onto the row grid first, also when the
        // release lands on an icon, so no entry is left between rows.
        if (m_bDragInProgress) {
            const int iLast = items().size() - 1;
            // The scene has room for 8 rows even when fewer are filled, so the row is limited to
            // the last entry: with 3 entries, a drag row of 5 becomes 2, y 72.
            pEntry->setY(kRowHeight * qBound(0, m_iDragRow, iLast));
            endDrag();
        }
        // Asked after the snap, since the icon's place moves with the entry.
        switch (pEntry->iconAt(pEvent->scenePos())) {
        case CPlayProgrameListItem::IconMoveUp: moveEntry(pEntry, 0); break;
        case CPlayProgrameListItem::IconMoveDown: moveEntry(pEntry, 1); break;
        case CPlayProgrameListItem::IconDelete: removeEntry(pEntry); break;
        default: break;
        }
    }
    update();
}

// Row -1 makes mouseMoveEvent return early until the next press.
void CPlayProgrameListScene::endDrag()
{
    m_bDragInProgress = false;
    m_ptLast = QPointF();
    m_iDragRow = -1;
}

} // namespace Timeweave

/*
 * Sets up a flat, row-selecting table and turns raw mouse events into signals about cells. The
 * handlers share two remembered indexes: the pressed one, which a release must match to count as a
 * click, and the hovered one, which decides when enter and leave signals go out. Column widths
 * given as percentages are kept and applied again on each resize.
 */
#include <Loomkit/CTableView.h>

#include "CCheckHeaderView.h"

#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>

#include <QHeaderView>
#include <QMouseEvent>

namespace Loomkit {

CTableView::CTableView(QWidget* pParent) : QTableView(pParent)
{
    auto* pHeader = new CCheckHeaderView(this);
    // Comes before the horizontalHeader() calls, which act on whichever header is installed at
    // that moment.
    setHorizontalHeader(pHeader);
    connect(pHeader, &CCheckHeaderView::SignalHeaderCheckStateChanged, this,
            &CTableView::SignalHeaderCheckStateChanged);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(36);
    setVerticalScrollBar(new CComplexVerScrollBar(this));
    setHorizontalScrollBar(new CComplexHorScrollBar(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without tracking, move events arrive only while a button is held, so plain hovering would
    // emit nothing.
    setMouseTracking(true);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
}

QAbstractItemView* CTableView::GetItemView()
{
    return this;
}

void CTableView::SetColumnWidthPercent(int nColumn, int nPercent)
{
    if (nColumn < 0)
        return;
    m_mapColumnPercent.insert(nColumn, qBound(0, nPercent, 100));
    ApplyColumnPercents();
}

void CTableView::ShowGridLine(bool bShow)
{
    setShowGrid(bShow);
}

void CTableView::ApplyColumnPercents()
{
    // Integer division rounds down: 50 percent of a 333 pixel viewport gives 166.
    const int nWidth = viewport()->width();
    for (auto it = m_mapColumnPercent.constBegin(); it != m_mapColumnPercent.constEnd(); ++it)
        setColumnWidth(it.key(), nWidth * it.value() / 100);
}

void CTableView::resizeEvent(QResizeEvent* pEvent)
{
    QTableView::resizeEvent(pEvent);
    ApplyColumnPercents();
}

void CTableView::mousePressEvent(QMouseEvent* pEvent)
{
    m_pressIndex = indexAt(pEvent->pos());
    QTableView::mousePressEvent(pEvent);
    if (m_pressIndex.isValid())
        emit SignalPressed(m_pressIndex);
}

void CTableView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->pos());
    QTableView::mouseReleaseEvent(pEvent);
    // A press on one cell released over another is no click, and neither is a right-button
    // release.
    if (pEvent->button() == Qt::LeftButton && index.isValid() && index == m_pressIndex)
        emit SignalClicked(index, HitRole(this, index, pEvent->pos()));
}

void CTableView::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->pos());
    // Going from A to B emits leave for A, on for B, then move for B; moving within B emits only
    // the last.
    if (index != m_hoverIndex) {
        if (m_hoverIndex.isValid())
            emit SignalModelIndexMouseLeave(m_hoverIndex);
        m_hoverIndex = index;
        if (index.isValid())
            emit SignalModelIndexMouseOn(index);
    }
    if (index.isValid())
        emit SignalModelIndexMouseMoveOn(index);
    QTableView::mouseMoveEvent(pEvent);
}

void CTableView::leaveEvent(QEvent* pEvent)
{
    if (m_hoverIndex.isValid())
        emit SignalModelIndexMouseLeave(m_hoverIndex);
    // Forgotten so that coming back to the same cell counts as entering it again.
    m_hoverIndex = QPersistentModelIndex();
    QTableView::leaveEvent(pEvent);
}

} // namespace Loomkit

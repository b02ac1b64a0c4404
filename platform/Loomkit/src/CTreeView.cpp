/*
 * Sets up a frameless tree with a checkable header and custom scroll bars, and forwards the
 * header's check signal as its own. Press and release share a remembered index, so a click is
 * reported only when the left button is released over the pressed cell. Grid lines are painted by
 * hand, row by row.
 */
#include <Loomkit/CTreeView.h>

#include "CCheckHeaderView.h"

#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>

#include <QMouseEvent>
#include <QPainter>

namespace Loomkit {

CTreeView::CTreeView(QWidget* pParent) : QTreeView(pParent)
{
    auto* pHeader = new CCheckHeaderView(this);
    // Must precede the header() call below, which would otherwise configure the header being
    // replaced.
    setHeader(pHeader);
    connect(pHeader, &CCheckHeaderView::SignalHeaderCheckStateChanged, this, &CTreeView::SignalHeaderCheckStateChanged);
    header()->setStretchLastSection(true);
    setVerticalScrollBar(new CComplexVerScrollBar(this));
    setHorizontalScrollBar(new CComplexHorScrollBar(this));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
}

QAbstractItemView* CTreeView::GetItemView()
{
    return this;
}

void CTreeView::ShowGridLine(bool bShow)
{
    m_bGridLine = bShow;
    // The flag is read only while rows are painted, so a repaint is needed for it to show.
    viewport()->update();
}

void CTreeView::drawRow(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base row goes first so the faint line lies on top of it.
    QTreeView::drawRow(pPainter, option, index);
    if (!m_bGridLine)
        return;
    pPainter->save();
    pPainter->setPen(QColor(255, 255, 255, 20));
    pPainter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    // Gives later rows the painter back with its earlier pen.
    pPainter->restore();
}

void CTreeView::mousePressEvent(QMouseEvent* pEvent)
{
    m_pressIndex = indexAt(pEvent->pos());
    QTreeView::mousePressEvent(pEvent);
}

void CTreeView::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const QModelIndex index = indexAt(pEvent->pos());
    QTreeView::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton && index.isValid() && index == m_pressIndex)
        emit SignalClicked(index, HitRole(this, index, pEvent->pos()));
}

} // namespace Loomkit

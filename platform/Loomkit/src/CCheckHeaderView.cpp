#include "CCheckHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace Loomkit {

CCheckHeaderView::CCheckHeaderView(QWidget* pParent) : QHeaderView(Qt::Horizontal, pParent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool CCheckHeaderView::HasCheckBox() const
{
    return model() && model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).isValid();
}

QRect CCheckHeaderView::CheckBoxRect(const QRect& rectSection) const
{
    QStyleOptionButton opt;
    const QRect rectIndicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    return QRect(rectSection.left() + 6, rectSection.top() + (rectSection.height() - rectIndicator.height()) / 2,
                 rectIndicator.width(), rectIndicator.height());
}

void CCheckHeaderView::paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const
{
    pPainter->save();
    QHeaderView::paintSection(pPainter, rect, nLogicalIndex);
    pPainter->restore();
    if (nLogicalIndex != 0 || !HasCheckBox())
        return;
    const auto eState = Qt::CheckState(model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    QStyleOptionButton opt;
    opt.rect = CheckBoxRect(rect);
    opt.state = QStyle::State_Enabled;
    opt.state |= eState == Qt::Checked ? QStyle::State_On : eState == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, pPainter, this);
}

void CCheckHeaderView::mousePressEvent(QMouseEvent* pEvent)
{
    const int nLogical = logicalIndexAt(pEvent->pos());
    if (nLogical == 0 && HasCheckBox() && pEvent->button() == Qt::LeftButton) {
        const QRect rectSection(sectionViewportPosition(0), 0, sectionSize(0), height());
        if (CheckBoxRect(rectSection).contains(pEvent->pos())) {
            const auto eState = Qt::CheckState(model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
            const Qt::CheckState eNew = eState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            model()->setHeaderData(0, Qt::Horizontal, int(eNew), Qt::CheckStateRole);
            viewport()->update();
            emit SignalHeaderCheckStateChanged(eNew);
            return;
        }
    }
    QHeaderView::mousePressEvent(pEvent);
}

} // namespace Loomkit

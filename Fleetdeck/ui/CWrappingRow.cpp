#include "CWrappingRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>

namespace Fleetdeck {

namespace {
// The lead keeps its own width: a choice is clicked on its text, not beside it.
constexpr Qt::Alignment kLeadAlignment = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

CWrappingRow::CWrappingRow(QWidget* pLead, int nLineHeight, int nLeadLineHeight, QWidget* pParent)
    : QWidget(pParent), m_pLead(pLead), m_pFollowers(new QHBoxLayout), m_pGrid(new QGridLayout(this)),
      m_nLineHeight(nLineHeight), m_nLeadLineHeight(nLeadLineHeight)
{
    // The lead and the followers stay children of this row whatever the
    // arrangement (radio buttons of one parent exclude each other).
    m_pFollowers->setContentsMargins(0, 0, 0, 0);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    m_pGrid->setVerticalSpacing(0);
    m_pGrid->addWidget(m_pLead, 0, 0, kLeadAlignment);
    m_pGrid->addLayout(m_pFollowers, 0, 1);
    setSpacing(8);
    place(false);
}

void CWrappingRow::setSpacing(int nSpacing)
{
    m_pGrid->setHorizontalSpacing(nSpacing);
    m_pFollowers->setSpacing(nSpacing);
}

void CWrappingRow::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    const QMargins margins = contentsMargins();
    const int nRoom = pEvent->size().width() - margins.left() - margins.right();
    const int nNeeded = m_pLead->sizeHint().width() + m_pGrid->horizontalSpacing() + m_pFollowers->sizeHint().width();
    // Only the width decides, and the width does not follow the height: no
    // back and forth between the two arrangements.
    arrange(nNeeded > nRoom);
}

void CWrappingRow::arrange(bool bWrapped)
{
    if (bWrapped == m_bWrapped)
        return;
    m_pGrid->removeWidget(m_pLead);
    m_pGrid->removeItem(m_pFollowers);
    m_pGrid->addWidget(m_pLead, 0, 0, kLeadAlignment);
    // Taken out and put back as an item: the layout stays the grid's child.
    m_pGrid->addItem(m_pFollowers, bWrapped ? 1 : 0, bWrapped ? 0 : 1);
    place(bWrapped);
}

void CWrappingRow::place(bool bWrapped)
{
    m_bWrapped = bWrapped;
    if (bWrapped) {
        m_pGrid->setRowMinimumHeight(0, m_nLeadLineHeight);
        m_pGrid->setColumnStretch(1, 0);
        m_pGrid->setRowStretch(1, 1);
        setFixedHeight(m_nLeadLineHeight + m_nLineHeight);
    } else {
        m_pGrid->setRowMinimumHeight(0, 0);
        m_pGrid->setColumnStretch(1, 1);
        m_pGrid->setRowStretch(1, 0);
        setFixedHeight(m_nLineHeight);
    }
}

} // namespace Fleetdeck

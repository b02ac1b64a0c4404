/*
 * Sets up a row-selecting item table whose first header section can act as a check-all switch. A
 * click on that section flips the stored header state, copies it to the items of column 0 and then
 * reports it. The checkable flag also decides whether newly added rows get a check box, so it
 * should be set before rows are added.
 */
#include <Loomkit/CTableWidget.h>

#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>

#include <QHeaderView>

namespace Loomkit {

CTableWidget::CTableWidget(QWidget* pParent) : QTableWidget(pParent)
{
    setVerticalScrollBar(new CComplexVerScrollBar(this));
    setHorizontalScrollBar(new CComplexHorScrollBar(this));
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int nSection) {
        if (!m_bHeaderCheckable || nSection != 0)
            return;
        m_eHeaderState = m_eHeaderState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        for (int nRow = 0; nRow < rowCount(); ++nRow) {
            // Cells that were never given an item are null here and are skipped.
            if (QTableWidgetItem* pItem = item(nRow, 0))
                pItem->setCheckState(m_eHeaderState);
        }
        emit SignalHeaderCheckStateChanged(m_eHeaderState);
    });
}

void CTableWidget::SetColumnCount(int nColumns)
{
    setColumnCount(qMax(0, nColumns));
}

// Grows the table to fit the labels but never shrinks it: two labels on three columns leave three
// columns.
void CTableWidget::SetHeaderLabel(const QStringList& listLabels)
{
    if (columnCount() < listLabels.size())
        setColumnCount(listLabels.size());
    setHorizontalHeaderLabels(listLabels);
}

int CTableWidget::AddBottomLevelItem(const QStringList& listTexts)
{
    const int nRow = rowCount();
    insertRow(nRow);
    // Texts beyond the last column are dropped, so three texts in a two-column table fill two
    // cells.
    for (int nColumn = 0; nColumn < qMin(listTexts.size(), columnCount()); ++nColumn) {
        auto* pItem = new QTableWidgetItem(listTexts.at(nColumn));
        // Giving an item a check state is what makes its box appear.
        if (nColumn == 0 && m_bHeaderCheckable)
            pItem->setCheckState(Qt::Unchecked);
        setItem(nRow, nColumn, pItem);
    }
    return nRow;
}

void CTableWidget::SetTextToolTip(int nRow, int nColumn, const QString& strText, const QString& strToolTip)
{
    if (nRow < 0 || nRow >= rowCount() || nColumn < 0 || nColumn >= columnCount())
        return;
    QTableWidgetItem* pItem = item(nRow, nColumn);
    // An empty cell has no item to hold the text, so one is made and handed to the table, which
    // then owns it.
    if (!pItem) {
        pItem = new QTableWidgetItem();
        setItem(nRow, nColumn, pItem);
    }
    pItem->setText(strText);
    pItem->setToolTip(strToolTip);
}

void CTableWidget::SetHeaderCheckable(bool bCheckable)
{
    m_bHeaderCheckable = bCheckable;
}

Qt::CheckState CTableWidget::GetHeaderCheckState() const
{
    return m_eHeaderState;
}

} // namespace Loomkit

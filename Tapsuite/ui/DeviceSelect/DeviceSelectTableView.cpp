#include "DeviceSelectTableView.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>

#include <cstdlib>

namespace Tapsuite {

DeviceSelectTableView::DeviceSelectTableView(QWidget* pParent) : Loomkit::CTableView(pParent)
{
    connect(this, &Loomkit::CTableView::SignalClicked, this,
            [this](const QModelIndex& index, Loomkit::CItemDataRole) { onSignalClicked(index); });
    connect(this, &QAbstractItemView::pressed, this, &DeviceSelectTableView::onPressAndShift);
    connectHeaderCheck(true);
    // The shares give every column its width; the last one does not stretch.
    horizontalHeader()->setStretchLastSection(false);
}

void DeviceSelectTableView::SetColumnWidthPercent(int nColumn, int nPercent)
{
    m_mapColumnPercent[nColumn] = nPercent;
}

void DeviceSelectTableView::resizeEvent(QResizeEvent* pEvent)
{
    const int nWidth = pEvent->size().width();
    if (nWidth != m_nLastWidth) {
        for (auto it = m_mapColumnPercent.cbegin(); it != m_mapColumnPercent.cend(); ++it)
            setColumnWidth(it.key(), nWidth * it.value() / 100);
    }
    m_nLastWidth = nWidth;
    Loomkit::CTableView::resizeEvent(pEvent);
}

// Selection changes made inside the slots must not come back as header ticks.
void DeviceSelectTableView::connectHeaderCheck(bool bConnect)
{
    if (bConnect)
        connect(this, &Loomkit::CTableView::SignalHeaderCheckStateChanged, this,
                &DeviceSelectTableView::onAllCheckBoxState, Qt::UniqueConnection);
    else
        disconnect(this, &Loomkit::CTableView::SignalHeaderCheckStateChanged, this,
                   &DeviceSelectTableView::onAllCheckBoxState);
}

void DeviceSelectTableView::onSignalClicked(QModelIndex)
{
    connectHeaderCheck(false);
    emit signalMultItemSelectionToModel(selectionModel()->selection());
    connectHeaderCheck(true);
}

void DeviceSelectTableView::onAllCheckBoxState(Qt::CheckState input)
{
    connectHeaderCheck(false);
    if (input == Qt::Unchecked) {
        clearSelection();
        emit signalCheckBoxStateToModel(Qt::Unchecked);
    } else if (input == Qt::Checked) {
        selectAll();
        emit signalCheckBoxStateToModel(Qt::Checked);
    }
    connectHeaderCheck(true);
}

void DeviceSelectTableView::onPressAndShift(QModelIndex miIndex)
{
    if (QGuiApplication::keyboardModifiers() != Qt::ShiftModifier || !miIndex.isValid())
        return;
    connectHeaderCheck(false);
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    int nMaxColumn = 0;
    int nNearest = 0;
    int nDistance = -1;
    for (const QModelIndex& index : selected) {
        nMaxColumn = std::max(nMaxColumn, index.column());
        if (index.column() != 0 || index.row() == miIndex.row())
            continue;
        const int nThis = std::abs(index.row() - miIndex.row());
        if (nDistance < 0 || nThis < nDistance) {
            nDistance = nThis;
            nNearest = index.row();
        }
    }
    const int nTop = std::min(nNearest, miIndex.row());
    const int nBottom = std::max(nNearest, miIndex.row());
    const QItemSelection range(model()->index(nTop, 0), model()->index(nBottom, nMaxColumn));
    selectionModel()->select(range, QItemSelectionModel::Select);
    connectHeaderCheck(true);
}

} // namespace Tapsuite

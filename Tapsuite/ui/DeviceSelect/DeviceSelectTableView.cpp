/*
 * Sizes columns by percentage and turns mouse input into ticks. A plain click flips one row
 * through the view's model; a Shift-press collects the device ids of a range and ticks them
 * directly in the device model. Both handlers test for exactly Shift, which decides which of them
 * acts. Row numbers are those of the model the view shows, so a range stays within its rows.
 */
#include "DeviceSelectTableView.h"

#include "model/ThreeDimDeviceModel.h"

#include <QAbstractProxyModel>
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
    // The shares give every column its width; the last one does not stretch.
    horizontalHeader()->setStretchLastSection(false);
}

void DeviceSelectTableView::SetColumnWidthPercent(int nColumn, int nPercent)
{
    // Only stored: widths are set in resizeEvent() when the table's width next changes.
    m_mapColumnPercent[nColumn] = nPercent;
}

void DeviceSelectTableView::resizeEvent(QResizeEvent* pEvent)
{
    const int nWidth = pEvent->size().width();
    if (nWidth != m_nLastWidth) {
        // Integer division rounds down, so shares totalling 100 cannot exceed the width: 30
        // percent of 333 is 99.
        for (auto it = m_mapColumnPercent.cbegin(); it != m_mapColumnPercent.cend(); ++it)
            setColumnWidth(it.key(), nWidth * it.value() / 100);
    }
    m_nLastWidth = nWidth;
    Loomkit::CTableView::resizeEvent(pEvent);
}

bool DeviceSelectTableView::isTicked(int nRow) const
{
    return model()->index(nRow, ThreeDimDeviceModel::ColumnCheck).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void DeviceSelectTableView::onSignalClicked(QModelIndex miIndex)
{
    // A Shift-press has ticked its range already.
    if (!miIndex.isValid() || QGuiApplication::keyboardModifiers() == Qt::ShiftModifier)
        return;
    model()->setData(miIndex.sibling(miIndex.row(), ThreeDimDeviceModel::ColumnCheck),
                     int(isTicked(miIndex.row()) ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

void DeviceSelectTableView::onPressAndShift(QModelIndex miIndex)
{
    if (QGuiApplication::keyboardModifiers() != Qt::ShiftModifier || !miIndex.isValid())
        return;
    // A distance of -1 means no ticked row yet. With rows 2 and 9 ticked, pressing 6 picks 9 and
    // ticks 6 to 9; with 4 and 8 the tie keeps the first, 4. The pressed row is skipped, as its
    // distance of 0 would always win.
    int nNearest = 0;
    int nDistance = -1;
    for (int nRow = 0; nRow < model()->rowCount(); ++nRow) {
        const int nThis = std::abs(nRow - miIndex.row());
        if (nRow != miIndex.row() && isTicked(nRow) && (nDistance < 0 || nThis < nDistance)) {
            nDistance = nThis;
            nNearest = nRow;
        }
    }
    QVector<ID> vecID;
    for (int nRow = std::min(nNearest, miIndex.row()); nRow <= std::max(nNearest, miIndex.row()); ++nRow)
        vecID.append(ThreeDimDeviceModel::idOf(model()->index(nRow, ThreeDimDeviceModel::ColumnNumber)));
    // The device model under the proxies ticks the range at once.
    QAbstractItemModel* pModel = model();
    // Steps down through however many proxies there are; the cast gives null at the first model
    // that is not a proxy.
    while (auto* pProxy = qobject_cast<QAbstractProxyModel*>(pModel))
        pModel = pProxy->sourceModel();
    if (auto* pDevices = qobject_cast<ThreeDimDeviceModel*>(pModel))
        pDevices->setTicked(vecID, true);
}

} // namespace Tapsuite

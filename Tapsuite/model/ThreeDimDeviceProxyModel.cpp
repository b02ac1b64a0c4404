/*
 * Narrows the device list by update time on top of the toolkit's own filter, and holds the ids of
 * the ticked devices among the rows that pass. Ticks are written to the source model, not here;
 * the set follows through this model's own change signals, which the constructor connects. The
 * header box is then worked out from the size of the set against the row count.
 */
#include "ThreeDimDeviceProxyModel.h"

#include "ThreeDimDeviceModel.h"

namespace Tapsuite {

namespace {

// Fixed width with the largest unit first, so comparing texts compares times: "2024-01-09
// 23:59:59" sorts before "2024-01-10 00:00:00". It must stay the format of UpdateTimeRole.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

ThreeDimDeviceProxyModel::ThreeDimDeviceProxyModel(QObject* pParent) : Loomkit::CMutilColumnFilterProxyModel(pParent)
{
    connect(this, &QAbstractItemModel::dataChanged, this, &ThreeDimDeviceProxyModel::keepTicksOfRows);
    // A device the filter lets in again may already be ticked, and its arrival comes as an
    // insertion, not as dataChanged.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int nFirst, int nLast) {
        if (!parent.isValid())
            keepTicksOfRows(index(nFirst, ThreeDimDeviceModel::ColumnCheck),
                            index(nLast, ThreeDimDeviceModel::ColumnCheck));
    });
    // The ids have to be read before the removal, while the rows can still be asked for them.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int nFirst, int nLast) {
                if (parent.isValid())
                    return;
                for (int nRow = nFirst; nRow <= nLast; ++nRow)
                    m_tickedShown.remove(ThreeDimDeviceModel::idOf(index(nRow, ThreeDimDeviceModel::ColumnNumber)));
            });
    connect(this, &QAbstractItemModel::modelReset, this, &ThreeDimDeviceProxyModel::recountTicks);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ThreeDimDeviceProxyModel::recountTicks);
}

void ThreeDimDeviceProxyModel::keepTicksOfRows(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The left column is the lowest of the range, so a range that starts further right holds no
    // check box.
    if (!topLeft.isValid() || topLeft.column() != ThreeDimDeviceModel::ColumnCheck)
        return;
    for (int nRow = topLeft.row(); nRow <= bottomRight.row(); ++nRow) {
        const QModelIndex box = index(nRow, ThreeDimDeviceModel::ColumnCheck);
        const ID id = ThreeDimDeviceModel::idOf(box);
        if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            m_tickedShown.insert(id);
        else
            m_tickedShown.remove(id);
    }
}

void ThreeDimDeviceProxyModel::recountTicks()
{
    m_tickedShown.clear();
    if (rowCount() > 0)
        keepTicksOfRows(index(0, ThreeDimDeviceModel::ColumnCheck),
                        index(rowCount() - 1, ThreeDimDeviceModel::ColumnCheck));
}

void ThreeDimDeviceProxyModel::setTimeRange(const QDateTime& begin, const QDateTime& end)
{
    m_begin = begin;
    m_end = end;
}

// nColumn counts in the source model, where filterAcceptsRow looks the time up.
void ThreeDimDeviceProxyModel::setTimeFilter(bool bEnabled, int nColumn)
{
    m_bTimeFilter = bEnabled;
    m_nTimeColumn = nColumn;
}

bool ThreeDimDeviceProxyModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    if (m_bTimeFilter) {
        const QString strTime = sourceModel()
                                    ->index(nSourceRow, m_nTimeColumn, sourceParent)
                                    .data(ThreeDimDeviceModel::UpdateTimeRole)
                                    .toString();
        // An open end follows the clock and takes the current second too: a
        // device the page has just updated stays in the list.
        const bool bBeforeEnd = m_end.isNull() ? strTime <= QDateTime::currentDateTime().toString(kTimeFormat)
                                               : strTime < m_end.toString(kTimeFormat);
        // A null begin gives an empty text, which every real time exceeds, so the range is open at
        // that side. With begin "2024-03-01 00:00:00", a time equal to it fails and one a second
        // later passes.
        const bool bInRange = strTime > m_begin.toString(kTimeFormat) && bBeforeEnd;
        // For an empty time the flag alone decides; the range result is ignored.
        if (strTime.isEmpty() ? !m_bNeverUpdatedIncluded : !bInRange)
            return false;
    }
    return Loomkit::CMutilColumnFilterProxyModel::filterAcceptsRow(nSourceRow, sourceParent);
}

QVector<ID> ThreeDimDeviceProxyModel::tickedIds() const
{
    QVector<ID> vecID;
    // Only the order needs the rows; without a tick there is none.
    for (int nRow = 0; !m_tickedShown.isEmpty() && nRow < rowCount(); ++nRow) {
        const QModelIndex box = index(nRow, ThreeDimDeviceModel::ColumnCheck);
        if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            vecID.append(ThreeDimDeviceModel::idOf(box));
    }
    return vecID;
}

QVariant ThreeDimDeviceProxyModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    // Empty is tested first: with no rows, 0 == 0 would otherwise show a checked box. Of 3 rows, 3
    // ids give checked and 2 partly checked, which relies on each row having its own id.
    if (nSection == ThreeDimDeviceModel::ColumnCheck && eOrientation == Qt::Horizontal && nRole == Qt::CheckStateRole)
        return int(m_tickedShown.isEmpty()                  ? Qt::Unchecked
                       : m_tickedShown.size() == rowCount() ? Qt::Checked
                                                            : Qt::PartiallyChecked);
    return Loomkit::CMutilColumnFilterProxyModel::headerData(nSection, eOrientation, nRole);
}

bool ThreeDimDeviceProxyModel::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                                             int nRole)
{
    auto* pDevices = qobject_cast<ThreeDimDeviceModel*>(sourceModel());
    if (!pDevices || nSection != ThreeDimDeviceModel::ColumnCheck || eOrientation != Qt::Horizontal ||
        nRole != Qt::CheckStateRole)
        return Loomkit::CMutilColumnFilterProxyModel::setHeaderData(nSection, eOrientation, value, nRole);
    QVector<ID> vecID;
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        vecID.append(ThreeDimDeviceModel::idOf(index(nRow, ThreeDimDeviceModel::ColumnNumber)));
    // Any value but Checked unticks, PartiallyChecked too. The devices go over in one call, so
    // that the source reports the change once.
    pDevices->setTicked(vecID, value.toInt() == Qt::Checked);
    return true;
}

} // namespace Tapsuite

#include "ThreeDimDeviceProxyModel.h"

#include "ThreeDimDeviceModel.h"

namespace Tapsuite {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

ThreeDimDeviceProxyModel::ThreeDimDeviceProxyModel(QObject* pParent) : Loomkit::CMutilColumnFilterProxyModel(pParent)
{
}

void ThreeDimDeviceProxyModel::setTimeRange(const QDateTime& begin, const QDateTime& end)
{
    m_begin = begin;
    m_end = end;
}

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
        const bool bInRange = strTime > m_begin.toString(kTimeFormat) && bBeforeEnd;
        if (strTime.isEmpty() ? !m_bNeverUpdatedIncluded : !bInRange)
            return false;
    }
    return Loomkit::CMutilColumnFilterProxyModel::filterAcceptsRow(nSourceRow, sourceParent);
}

QVector<ID> ThreeDimDeviceProxyModel::tickedIds() const
{
    QVector<ID> vecID;
    for (int nRow = 0; nRow < rowCount(); ++nRow) {
        const QModelIndex box = index(nRow, ThreeDimDeviceModel::ColumnCheck);
        if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            vecID.append(ThreeDimDeviceModel::idOf(box));
    }
    return vecID;
}

QVariant ThreeDimDeviceProxyModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    if (nSection == ThreeDimDeviceModel::ColumnCheck && eOrientation == Qt::Horizontal && nRole == Qt::CheckStateRole)
        return int(ThreeDimDeviceModel::headerState(*this));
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
    pDevices->setTicked(vecID, value.toInt() == Qt::Checked);
    return true;
}

} // namespace Tapsuite

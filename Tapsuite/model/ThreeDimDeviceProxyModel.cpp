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

void ThreeDimDeviceProxyModel::onMultiItemSelectionClickedProxToSource(const QItemSelection& inputSelection)
{
    emit signalMultItemSelectionToSource(mapSelectionToSource(inputSelection));
}

void ThreeDimDeviceProxyModel::onCheckBoxStateFromView(Qt::CheckState inputState)
{
    QItemSelection selection;
    if (inputState == Qt::Checked) {
        for (int nRow = 0; nRow < rowCount(); ++nRow)
            selection.select(index(nRow, 0), index(nRow, 0));
    }
    emit signalMultItemSelectionToSource(mapSelectionToSource(selection));
}

} // namespace Tapsuite

#include "CPageProxyModel.h"

namespace Datacourt {

CPageProxyModel::CPageProxyModel(QObject* pParent) : QSortFilterProxyModel(pParent)
{
}

void CPageProxyModel::setPage(int nFirstRow, int nRowCount)
{
    m_nFirstRow = nFirstRow;
    m_nRowCount = nRowCount;
    invalidateFilter();
}

void CPageProxyModel::sort(int nColumn, Qt::SortOrder eOrder)
{
    if (nColumn < 0 || nColumn == m_nUnsortableColumn)
        return;
    if (auto* pSource = qobject_cast<QSortFilterProxyModel*>(sourceModel()))
        pSource->sort(nColumn, eOrder);
    invalidateFilter();
}

bool CPageProxyModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    return !sourceParent.isValid() && nSourceRow >= m_nFirstRow && nSourceRow < m_nFirstRow + m_nRowCount;
}

} // namespace Datacourt

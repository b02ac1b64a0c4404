#include "CPageTagProxyModel.h"

namespace Tapsuite {

CPageTagProxyModel::CPageTagProxyModel(QObject* pParent) : QSortFilterProxyModel(pParent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterRole(kPageTagRole);
    setFilterKeyColumn(0);
}

void CPageTagProxyModel::setItemsPerPage(int nItems)
{
    m_nItemsPerPage = nItems;
    invalidateFilter();
}

QString CPageTagProxyModel::pageTag(int nPage)
{
    return QStringLiteral("Page%1").arg(nPage, 3, 10, QLatin1Char('0'));
}

QString CPageTagProxyModel::tagOfSourceRow(int nSourceRow) const
{
    return pageTag(m_nItemsPerPage > 0 ? nSourceRow / m_nItemsPerPage + 1 : 1);
}

void CPageTagProxyModel::setNumberColumn(int nColumn)
{
    m_nNumberColumn = nColumn;
}

QVariant CPageTagProxyModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid())
        return QVariant();
    if (nRole == kPageTagRole && index.column() == 0)
        return tagOfSourceRow(mapToSource(index).row());
    if (nRole == Qt::DisplayRole && index.column() == m_nNumberColumn)
        return mapToSource(index).row() + 1;
    return QSortFilterProxyModel::data(index, nRole);
}

// Sorting only the rows of one page would order each page apart.
void CPageTagProxyModel::sort(int nColumn, Qt::SortOrder eOrder)
{
    if (sourceModel())
        sourceModel()->sort(nColumn, eOrder);
}

bool CPageTagProxyModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    return filterRegExp().isEmpty() || filterRegExp().exactMatch(tagOfSourceRow(nSourceRow));
}

} // namespace Tapsuite

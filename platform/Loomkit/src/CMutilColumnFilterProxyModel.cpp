/*
 * A sorting proxy that keeps a row if a pattern is found in at least one of the chosen columns.
 * Changing the pattern or the columns first filters again and then, if dynamic sorting is off,
 * repeats the chosen sort. Inserted rows get the same sort, but delayed through the event loop.
 */
#include <Loomkit/CMutilColumnFilterProxyModel.h>

namespace Loomkit {

CMutilColumnFilterProxyModel::CMutilColumnFilterProxyModel(QObject* pParent) : QSortFilterProxyModel(pParent)
{
    // With -1 the column list decides; a key column of 0 or more overrides it.
    setFilterKeyColumn(-1);
    // Keeps the parents of a matching row, which would otherwise be hidden together with it.
    setRecursiveFilteringEnabled(true);
    // Without the dynamic sort, an inserted row is placed after the others.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] {
        if (dynamicSortFilter() || sortColumn() < 0 || m_bResortQueued)
            return;
        // Several inserts before the event loop runs again share one sort.
        m_bResortQueued = true;
        // Queued so that the sort runs after the current insertion has been fully handled, not in
        // the middle of its signal.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bResortQueued = false;
                resortAfterFilterChange();
            },
            Qt::QueuedConnection);
    });
}

void CMutilColumnFilterProxyModel::SetCoustomFilter(const QRegExp& regExp)
{
    m_regExp = regExp;
    invalidateFilter();
    resortAfterFilterChange();
}

void CMutilColumnFilterProxyModel::SetCoustomFilterText(const QString& strText)
{
    // As a fixed string, characters such as "." or "*" stand for themselves; case is ignored.
    SetCoustomFilter(QRegExp(strText, Qt::CaseInsensitive, QRegExp::FixedString));
}

QRegExp CMutilColumnFilterProxyModel::GetCoustomFilter() const
{
    return m_regExp;
}

void CMutilColumnFilterProxyModel::SetFilterColumns(const QList<int>& listColumns)
{
    m_listColumns = listColumns;
    invalidateFilter();
    resortAfterFilterChange();
}

void CMutilColumnFilterProxyModel::resortAfterFilterChange()
{
    // Without the dynamic sort, rows a filter lets back in are placed by
    // their source order, not where the chosen sort puts them.
    if (!dynamicSortFilter() && sortColumn() >= 0)
        sort(sortColumn(), sortOrder());
}

bool CMutilColumnFilterProxyModel::filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const
{
    if (m_regExp.isEmpty() || !sourceModel())
        return true;
    QList<int> listColumns = m_listColumns;
    if (filterKeyColumn() >= 0)
        listColumns = {filterKeyColumn()};
    // No columns chosen means all columns under this parent.
    if (listColumns.isEmpty()) {
        for (int nColumn = 0; nColumn < sourceModel()->columnCount(sourceParent); ++nColumn)
            listColumns << nColumn;
    }
    for (int nColumn : listColumns) {
        const QString strText = sourceModel()->index(nSourceRow, nColumn, sourceParent).data(filterRole()).toString();
        // A match anywhere in the text is enough: "bc" finds "abcd".
        if (m_regExp.indexIn(strText) >= 0)
            return true;
    }
    return false;
}

} // namespace Loomkit

// Sort/filter proxy whose filter looks at several columns: a row passes when
// the custom filter matches the filter-role text of any filter column (the
// key column set with setFilterKeyColumn, or the columns of
// SetFilterColumns, or every column when neither is set). Rows of a tree
// pass when a descendant passes. An empty filter passes every row. A change
// of the filter keeps the sorted order, also without the dynamic sort, and
// rows inserted meanwhile take their sorted place once the events of the
// moment have run (one sort for a burst); without the dynamic sort, a change
// of a row's data moves no row. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QRegExp>
#include <QSortFilterProxyModel>

namespace Loomkit {

class LOOMKIT_EXPORT CMutilColumnFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CMutilColumnFilterProxyModel(QObject* pParent = nullptr);

    void SetCoustomFilter(const QRegExp& regExp);
    // Case-insensitive fixed-string filter.
    void SetCoustomFilterText(const QString& strText);
    QRegExp GetCoustomFilter() const;
    void SetFilterColumns(const QList<int>& listColumns);

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    // A filter change keeps the sorted order also without the dynamic sort.
    void resortAfterFilterChange();

    QRegExp m_regExp;
    QList<int> m_listColumns;
    bool m_bResortQueued = false;
};

} // namespace Loomkit

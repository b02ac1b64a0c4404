#pragma once
#include <QSortFilterProxyModel>

namespace Datacourt {

// Keeps the source rows of one page (rows [first, first + count)). Sorting
// is handed to the source when it is a sort proxy, so that the whole list
// is sorted and not one page. GUI thread.
class CPageProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CPageProxyModel(QObject* pParent = nullptr);

    void setPage(int nFirstRow, int nRowCount);
    void setUnsortableColumn(int nColumn) { m_nUnsortableColumn = nColumn; }
    void sort(int nColumn, Qt::SortOrder eOrder = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_nFirstRow = 0;
    int m_nRowCount = 20;
    int m_nUnsortableColumn = -1;
};

} // namespace Datacourt

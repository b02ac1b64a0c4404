// The page proxy of the paged table: tags every row of its source with its
// page ("Page" and the page number in three digits, role kPageTagRole of
// column 0, from the row's place and the items per page) and keeps the rows
// whose tag matches the filter pattern. It keeps its source's order: sorting
// it sorts the source, so the whole list is ordered before it is paged. The
// number column, when set, shows each row's place in the whole list from 1
// (items per page x (page - 1) + row on the page + 1). GUI thread.
#pragma once
#include <QSortFilterProxyModel>

namespace Tapsuite {

class CPageTagProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    static constexpr int kPageTagRole = 356;

    explicit CPageTagProxyModel(QObject* pParent = nullptr);

    // Rows per page (0 or less: every row is on page 1); re-filters.
    void setItemsPerPage(int nItems);
    static QString pageTag(int nPage);
    // The column whose text is the row's place in the list (-1: none).
    void setNumberColumn(int nColumn);

    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    void sort(int nColumn, Qt::SortOrder eOrder = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    QString tagOfSourceRow(int nSourceRow) const;

    int m_nItemsPerPage = 0;
    int m_nNumberColumn = -1;
};

} // namespace Tapsuite

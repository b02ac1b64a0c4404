// The page proxy of the paged table: shows one page of its source, proxy
// row r being source row first + r (first = items per page x (page - 1)),
// with every column of the source. Each row carries its page tag ("Page"
// and the page number in three digits, role kPageTagRole of column 0); the
// number column, when set, shows the row's place in the whole list from 1.
//
// It keeps its source's order: sorting it sorts the source, so the whole
// list is ordered before it is paged. Whatever changes the source's rows
// (inserts, removals, moves, sorts, resets) resets the proxy, so a page
// always shows the rows of its place; data and header changes of the
// page's rows are passed on. Edits (the check boxes) go to the source.
// GUI thread.
#pragma once
#include <QAbstractProxyModel>

namespace Tapsuite {

class CPageTagProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    static constexpr int kPageTagRole = 356;

    explicit CPageTagProxyModel(QObject* pParent = nullptr);

    // Shows page nPage (from 1) of nItems rows (0 or less: every row on page 1).
    void setPage(int nPage, int nItems);
    int page() const { return m_nPage; }
    int itemsPerPage() const { return m_nItemsPerPage; }
    static QString pageTag(int nPage);
    // The column whose text is the row's place in the list (-1: none).
    void setNumberColumn(int nColumn);

    void setSourceModel(QAbstractItemModel* pSource) override;
    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int nRow, int nColumn, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;
    void sort(int nColumn, Qt::SortOrder eOrder = Qt::AscendingOrder) override;

private:
    int firstRow() const;
    void beginSourceChange();
    void endSourceChange();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onSourceHeaderDataChanged(Qt::Orientation eOrientation, int nFirst, int nLast);

    int m_nPage = 1;
    int m_nItemsPerPage = 0;
    int m_nNumberColumn = -1;
    // Source changes under way; the proxy is reset from the first one's
    // start to the last one's end.
    int m_nChanging = 0;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Tapsuite

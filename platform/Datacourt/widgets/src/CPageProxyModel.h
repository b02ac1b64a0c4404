#pragma once
#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>

namespace Datacourt {

// Shows the rows [first, first + count) of a flat source model as rows
// 0..count-1: proxy row r is source row first + r. Sorting is handed to the
// source (a sort proxy sorts the whole list, not one page); the check-box
// column does not sort.
//
// The mapping depends only on row numbers, so any change of the source's rows
// that reaches the page (an insert or removal at or before its end, a move, a
// reset) resets this model, and a layout change of the source (a sort) is a
// layout change here. Inserts and removals after the page leave it as it is.
// Views of this model therefore never hold a stale row, and a reset emits no
// selection change that could feed back into the source while it changes.
// GUI thread.
class CPageProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit CPageProxyModel(QObject* pParent = nullptr);

    void setSourceModel(QAbstractItemModel* pSource) override;
    // Resets only when the page moves or grows.
    void setPage(int nFirstRow, int nRowCount);
    void setUnsortableColumn(int nColumn) { m_nUnsortableColumn = nColumn; }

    QModelIndex index(int nRow, int nColumn, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    void sort(int nColumn, Qt::SortOrder eOrder = Qt::AscendingOrder) override;

private:
    // A change of the source's rows from nFirst: does it reach the page?
    bool reachesPage(const QModelIndex& parent, int nFirst) const;
    void onRowsAboutToChange(const QModelIndex& parent, int nFirst);
    void onRowsChanged();
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);
    void onHeaderDataChanged(Qt::Orientation eOrientation, int nFirst, int nLast);

    int m_nFirstRow = 0;
    int m_nRowCount = 20;
    int m_nUnsortableColumn = -1;
    bool m_bResetting = false;
    QList<QMetaObject::Connection> m_listConnections;
    // During a source layout change: this model's persistent indexes and the
    // source rows they stood for.
    QModelIndexList m_listLayoutProxy;
    QList<QPersistentModelIndex> m_listLayoutSource;
};

} // namespace Datacourt

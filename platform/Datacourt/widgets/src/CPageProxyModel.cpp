/*
 * Keeps a page-sized window over a flat source: rows map by adding or subtracting the first row,
 * and the source's signals are turned into this model's own. An "about to" signal for rows or
 * columns opens a reset if the change reaches the page, and the matching "done" signal closes it,
 * with one flag to pair the two. Layout changes carry the persistent indexes across instead, and
 * data and row header changes are cut down to the page.
 */
#include "CPageProxyModel.h"

namespace Datacourt {

CPageProxyModel::CPageProxyModel(QObject* pParent) : QAbstractProxyModel(pParent)
{
}

void CPageProxyModel::setSourceModel(QAbstractItemModel* pSource)
{
    beginResetModel();
    // The former source is disconnected before the base class takes the new one, or its signals
    // would still reset this model.
    for (const QMetaObject::Connection& connection : qAsConst(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    QAbstractProxyModel::setSourceModel(pSource);
    if (pSource) {
        using M = QAbstractItemModel;
        // Moves, column changes and resets are reported as a change from top-level row 0, which
        // passes reachesPage as long as the page's end lies above 0.
        m_listConnections = {
            connect(pSource, &M::rowsAboutToBeInserted, this,
                    [this](const QModelIndex& parent, int nFirst, int) { onRowsAboutToChange(parent, nFirst); }),
            connect(pSource, &M::rowsInserted, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex& parent, int nFirst, int) { onRowsAboutToChange(parent, nFirst); }),
            connect(pSource, &M::rowsRemoved, this, &CPageProxyModel::onRowsChanged),
            // A move reaches the page if either end does; the page resets for any.
            connect(pSource, &M::rowsAboutToBeMoved, this, [this] { onRowsAboutToChange(QModelIndex(), 0); }),
            connect(pSource, &M::rowsMoved, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::columnsAboutToBeInserted, this, [this] { onRowsAboutToChange(QModelIndex(), 0); }),
            connect(pSource, &M::columnsInserted, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::columnsAboutToBeRemoved, this, [this] { onRowsAboutToChange(QModelIndex(), 0); }),
            connect(pSource, &M::columnsRemoved, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::columnsAboutToBeMoved, this, [this] { onRowsAboutToChange(QModelIndex(), 0); }),
            connect(pSource, &M::columnsMoved, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::modelAboutToBeReset, this, [this] { onRowsAboutToChange(QModelIndex(), 0); }),
            connect(pSource, &M::modelReset, this, &CPageProxyModel::onRowsChanged),
            connect(pSource, &M::layoutAboutToBeChanged, this, &CPageProxyModel::onLayoutAboutToBeChanged),
            connect(pSource, &M::layoutChanged, this, &CPageProxyModel::onLayoutChanged),
            connect(pSource, &M::dataChanged, this, &CPageProxyModel::onDataChanged),
            connect(pSource, &M::headerDataChanged, this, &CPageProxyModel::onHeaderDataChanged),
        };
    }
    endResetModel();
}

void CPageProxyModel::setPage(int nFirstRow, int nRowCount)
{
    nFirstRow = qMax(0, nFirstRow);
    nRowCount = qMax(0, nRowCount);
    // The table re-pages after source changes that often leave the window as it was; a needless
    // reset would cost the views their selection and current index.
    if (nFirstRow == m_nFirstRow && nRowCount == m_nRowCount)
        return;
    beginResetModel();
    m_nFirstRow = nFirstRow;
    m_nRowCount = nRowCount;
    endResetModel();
}

QModelIndex CPageProxyModel::index(int nRow, int nColumn, const QModelIndex& parent) const
{
    if (parent.isValid() || nRow < 0 || nColumn < 0 || nRow >= rowCount() || nColumn >= columnCount())
        return QModelIndex();
    // No internal pointer is needed: row and column are enough for mapToSource.
    return createIndex(nRow, nColumn);
}

QModelIndex CPageProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int CPageProxyModel::rowCount(const QModelIndex& parent) const
{
    const QAbstractItemModel* pSource = sourceModel();
    if (parent.isValid() || !pSource)
        return 0;
    // With a first row of 40 and a count of 20, 45 source rows give a short page of 5, and 30
    // source rows give -10, raised to 0.
    return qBound(0, pSource->rowCount() - m_nFirstRow, m_nRowCount);
}

int CPageProxyModel::columnCount(const QModelIndex& parent) const
{
    const QAbstractItemModel* pSource = sourceModel();
    return parent.isValid() || !pSource ? 0 : pSource->columnCount();
}

bool CPageProxyModel::hasChildren(const QModelIndex& parent) const
{
    // Answered from the page itself: the base class asks the source, which may have rows while
    // this page is empty.
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex CPageProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel())
        return QModelIndex();
    return sourceModel()->index(m_nFirstRow + proxyIndex.row(), proxyIndex.column());
}

QModelIndex CPageProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return QModelIndex();
    // Rows off the page need no test here, as index() refuses them: with a first row of 40, source
    // row 39 becomes -1 and maps to an invalid index.
    return index(sourceIndex.row() - m_nFirstRow, sourceIndex.column());
}

QVariant CPageProxyModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    const QAbstractItemModel* pSource = sourceModel();
    if (!pSource)
        return QVariant();
    // Row headers are the source's rows of this page.
    return pSource->headerData(eOrientation == Qt::Vertical ? m_nFirstRow + nSection : nSection, eOrientation, nRole);
}

void CPageProxyModel::sort(int nColumn, Qt::SortOrder eOrder)
{
    // A negative column is not passed on, so the source keeps its present order.
    if (nColumn < 0 || nColumn == m_nUnsortableColumn || !sourceModel())
        return;
    sourceModel()->sort(nColumn, eOrder);
}

bool CPageProxyModel::reachesPage(const QModelIndex& parent, int nFirst) const
{
    // Measured against the full window, not the rows it holds now: with first row 40, count 20 and
    // 45 source rows, an insert at 45 lies before 60 and must show on the page.
    return !parent.isValid() && nFirst < m_nFirstRow + m_nRowCount;
}

void CPageProxyModel::onRowsAboutToChange(const QModelIndex& parent, int nFirst)
{
    // A change announced while a reset is open must not open a second one, since beginResetModel
    // and endResetModel go in pairs.
    if (m_bResetting || !reachesPage(parent, nFirst))
        return;
    m_bResetting = true;
    beginResetModel();
}

void CPageProxyModel::onRowsChanged()
{
    // The "done" signal also comes for changes past the page, which opened no reset and so have
    // none to close.
    if (!m_bResetting)
        return;
    m_bResetting = false;
    endResetModel();
}

void CPageProxyModel::onLayoutAboutToBeChanged()
{
    // Emitted before the indexes are collected: views may create persistent indexes in answer to
    // it, and those have to be remapped too.
    emit layoutAboutToBeChanged();
    m_listLayoutProxy = persistentIndexList();
    m_listLayoutSource.clear();
    // Persistent indexes of the source follow their rows through a sort, which row numbers noted
    // here would not.
    for (const QModelIndex& proxyIndex : qAsConst(m_listLayoutProxy))
        m_listLayoutSource.append(QPersistentModelIndex(mapToSource(proxyIndex)));
}

void CPageProxyModel::onLayoutChanged()
{
    // A source layout change keeps its row count, so this page keeps its
    // rows; what each row shows may change.
    QModelIndexList listTo;
    // A row that was sorted off the page maps to an invalid index, and the persistent index that
    // stood for it becomes invalid.
    for (const QPersistentModelIndex& sourceIndex : qAsConst(m_listLayoutSource))
        listTo.append(mapFromSource(sourceIndex));
    changePersistentIndexList(m_listLayoutProxy, listTo);
    m_listLayoutProxy.clear();
    m_listLayoutSource.clear();
    emit layoutChanged();
}

void CPageProxyModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QVector<int>& roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // With first row 40 and 20 rows on the page, a change of source rows 30 to 45 is passed on as
    // rows 0 to 5, while one of rows 10 to 20 gives a top of 40 above a bottom of 20 and is
    // dropped.
    const int nTop = qMax(topLeft.row(), m_nFirstRow);
    const int nBottom = qMin(bottomRight.row(), m_nFirstRow + rowCount() - 1);
    if (nTop > nBottom)
        return;
    emit dataChanged(index(nTop - m_nFirstRow, topLeft.column()), index(nBottom - m_nFirstRow, bottomRight.column()),
                     roles);
}

void CPageProxyModel::onHeaderDataChanged(Qt::Orientation eOrientation, int nFirst, int nLast)
{
    // Columns have the same numbers here as in the source, so their sections pass unchanged.
    if (eOrientation == Qt::Horizontal) {
        emit headerDataChanged(eOrientation, nFirst, nLast);
        return;
    }
    const int nTop = qMax(nFirst - m_nFirstRow, 0);
    const int nBottom = qMin(nLast - m_nFirstRow, rowCount() - 1);
    if (nTop <= nBottom)
        emit headerDataChanged(eOrientation, nTop, nBottom);
}

} // namespace Datacourt

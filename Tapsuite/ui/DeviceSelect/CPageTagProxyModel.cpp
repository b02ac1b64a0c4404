/*
 * Maps the rows of one page onto a flat source model by a single offset, firstRow(), which index
 * mapping, row count, data, headers and change forwarding share. A new page, a new source or a
 * structural change of the source resets the whole proxy; data and header changes are forwarded
 * with their row numbers shifted and clipped to the page. While m_nChanging is above zero a reset
 * is open, so setPage() stores its values without starting another and the change handlers stay
 * quiet.
 */
#include "CPageTagProxyModel.h"

#include <algorithm>
#include <limits>

namespace Tapsuite {

CPageTagProxyModel::CPageTagProxyModel(QObject* pParent) : QAbstractProxyModel(pParent)
{
}

void CPageTagProxyModel::setPage(int nPage, int nItems)
{
    // Pages below 1 become 1, which keeps firstRow() from going negative; a page past the end is
    // kept and shows no rows.
    nPage = std::max(nPage, 1);
    if (nPage == m_nPage && nItems == m_nItemsPerPage)
        return;
    // Asked for while the source changes: the reset under way shows it.
    if (m_nChanging > 0) {
        m_nPage = nPage;
        m_nItemsPerPage = nItems;
        return;
    }
    beginResetModel();
    m_nPage = nPage;
    m_nItemsPerPage = nItems;
    endResetModel();
}

QString CPageTagProxyModel::pageTag(int nPage)
{
    // Pads to three digits but does not cut: 7 gives Page007, 1234 gives Page1234.
    return QStringLiteral("Page%1").arg(nPage, 3, 10, QLatin1Char('0'));
}

void CPageTagProxyModel::setNumberColumn(int nColumn)
{
    m_nNumberColumn = nColumn;
}

int CPageTagProxyModel::firstRow() const
{
    // Page 3 with 20 items starts at source row 40; without paging the page number is ignored and
    // the offset is 0.
    return m_nItemsPerPage > 0 ? m_nItemsPerPage * (m_nPage - 1) : 0;
}

void CPageTagProxyModel::setSourceModel(QAbstractItemModel* pSource)
{
    beginResetModel();
    // The handles are kept because a lambda connection cannot be undone by naming its slot, and
    // cutting every link to the old source would also remove those of the base class.
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(pSource);
    if (pSource) {
        using M = QAbstractItemModel;
        // Each source change: the proxy is reset around it.
        const auto begin = [this] { beginSourceChange(); };
        const auto end = [this] { endSourceChange(); };
        m_connections << connect(pSource, &M::rowsAboutToBeInserted, this, begin);
        m_connections << connect(pSource, &M::rowsInserted, this, end);
        m_connections << connect(pSource, &M::rowsAboutToBeRemoved, this, begin);
        m_connections << connect(pSource, &M::rowsRemoved, this, end);
        m_connections << connect(pSource, &M::columnsAboutToBeInserted, this, begin);
        m_connections << connect(pSource, &M::columnsInserted, this, end);
        m_connections << connect(pSource, &M::columnsAboutToBeRemoved, this, begin);
        m_connections << connect(pSource, &M::columnsRemoved, this, end);
        m_connections << connect(pSource, &M::rowsAboutToBeMoved, this, begin);
        m_connections << connect(pSource, &M::rowsMoved, this, end);
        m_connections << connect(pSource, &M::columnsAboutToBeMoved, this, begin);
        m_connections << connect(pSource, &M::columnsMoved, this, end);
        m_connections << connect(pSource, &M::layoutAboutToBeChanged, this, begin);
        m_connections << connect(pSource, &M::layoutChanged, this, end);
        m_connections << connect(pSource, &M::modelAboutToBeReset, this, begin);
        m_connections << connect(pSource, &M::modelReset, this, end);
        m_connections << connect(pSource, &M::dataChanged, this, &CPageTagProxyModel::onSourceDataChanged);
        m_connections << connect(pSource, &M::headerDataChanged, this, &CPageTagProxyModel::onSourceHeaderDataChanged);
    }
    endResetModel();
}

void CPageTagProxyModel::beginSourceChange()
{
    // Source changes can nest: the step from 0 to 1 opens the reset and the step back to 0 closes
    // it, since views expect one begin to be followed by one end.
    if (m_nChanging++ == 0)
        beginResetModel();
}

void CPageTagProxyModel::endSourceChange()
{
    // An end without a counted begin is ignored, so the count cannot go negative.
    if (m_nChanging > 0 && --m_nChanging == 0)
        endResetModel();
}

QModelIndex CPageTagProxyModel::index(int nRow, int nColumn, const QModelIndex& parent) const
{
    if (parent.isValid() || nRow < 0 || nColumn < 0 || nRow >= rowCount() || nColumn >= columnCount())
        return QModelIndex();
    return createIndex(nRow, nColumn);
}

QModelIndex CPageTagProxyModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

QModelIndex CPageTagProxyModel::sibling(int nRow, int nColumn, const QModelIndex& index) const
{
    return index.isValid() ? this->index(nRow, nColumn) : QModelIndex();
}

int CPageTagProxyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    // With 45 source rows and 20 per page, page 3 has min(5, 20) = 5 rows; page 4 has 45 - 60 =
    // -15, raised to 0.
    const int nLeft = std::max(sourceModel()->rowCount() - firstRow(), 0);
    return std::min(nLeft, m_nItemsPerPage > 0 ? m_nItemsPerPage : std::numeric_limits<int>::max());
}

int CPageTagProxyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool CPageTagProxyModel::hasChildren(const QModelIndex& parent) const
{
    // Answered from the page, not the source, which may have rows while this page is empty.
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex CPageTagProxyModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return QModelIndex();
    return sourceModel()->index(firstRow() + proxyIndex.row(), proxyIndex.column());
}

QModelIndex CPageTagProxyModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.parent().isValid() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    return index(sourceIndex.row() - firstRow(), sourceIndex.column());
}

QVariant CPageTagProxyModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid())
        return QVariant();
    const int nListRow = firstRow() + index.row();
    // Row 4 of page 3 with 20 items is list row 44, so its tag number is 44 / 20 + 1 = 3 and its
    // number text is 45.
    if (nRole == kPageTagRole && index.column() == 0)
        return pageTag(m_nItemsPerPage > 0 ? nListRow / m_nItemsPerPage + 1 : 1);
    if (nRole == Qt::DisplayRole && index.column() == m_nNumberColumn)
        return nListRow + 1;
    return QAbstractProxyModel::data(index, nRole);
}

QVariant CPageTagProxyModel::headerData(int nSection, Qt::Orientation eOrientation, int nRole) const
{
    if (!sourceModel())
        return QVariant();
    // Asked by section rather than through a mapped cell, so column titles remain when the page
    // has no rows.
    return sourceModel()->headerData(eOrientation == Qt::Vertical ? firstRow() + nSection : nSection, eOrientation,
                                     nRole);
}

bool CPageTagProxyModel::setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value, int nRole)
{
    if (!sourceModel() || eOrientation != Qt::Horizontal)
        return false;
    return sourceModel()->setHeaderData(nSection, eOrientation, value, nRole);
}

// Sorting only the rows of one page would order each page apart.
void CPageTagProxyModel::sort(int nColumn, Qt::SortOrder eOrder)
{
    if (sourceModel())
        sourceModel()->sort(nColumn, eOrder);
}

void CPageTagProxyModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                             const QVector<int>& roles)
{
    if (m_nChanging > 0 || topLeft.parent().isValid())
        return;
    // Clips the changed rows to the page. On page 3 with 20 items, source rows 35 to 42 become 0
    // to 2; rows 0 to 10 give a bottom of -30, and rows 70 to 80 a top of 30 over a bottom of at
    // most 19, so neither is reported.
    const int nTop = std::max(topLeft.row() - firstRow(), 0);
    const int nBottom = std::min(bottomRight.row() - firstRow(), rowCount() - 1);
    if (nTop <= nBottom)
        emit dataChanged(index(nTop, topLeft.column()), index(nBottom, bottomRight.column()), roles);
}

void CPageTagProxyModel::onSourceHeaderDataChanged(Qt::Orientation eOrientation, int nFirst, int nLast)
{
    if (m_nChanging > 0)
        return;
    if (eOrientation == Qt::Horizontal) {
        emit headerDataChanged(eOrientation, nFirst, nLast);
        return;
    }
    const int nTop = std::max(nFirst - firstRow(), 0);
    const int nBottom = std::min(nLast - firstRow(), rowCount() - 1);
    if (nTop <= nBottom)
        emit headerDataChanged(eOrientation, nTop, nBottom);
}

} // namespace Tapsuite

/*
 * A tree view that can keep itself expanded: with the flag set, it expands the tree when it gets a
 * model and again after resets, layout changes and insertions.
 */
#include "Datacourt/CExpandTreeView.h"

#include <QAbstractItemModel>

namespace Datacourt {

CExpandTreeView::CExpandTreeView(QWidget* pParent) : Loomkit::CTreeView(pParent)
{
}

CExpandTreeView::~CExpandTreeView() = default;

void CExpandTreeView::setModel(QAbstractItemModel* pModel, bool bExpandAll)
{
    // Dropped first, or setting the same model twice would run the handlers twice.
    dropModelConnections();
    m_bExpandAll = bExpandAll;
    Loomkit::CTreeView::setModel(pModel);
    if (!pModel || !bExpandAll)
        return;
    // Connected after the view's own handlers, so the new rows exist in the view.
    m_inserted = connect(pModel, &QAbstractItemModel::rowsInserted, this, &CExpandTreeView::onRowsInserted);
    m_reset = connect(pModel, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    m_layout = connect(pModel, &QAbstractItemModel::layoutChanged, this, &QTreeView::expandAll);
    expandAll();
}

void CExpandTreeView::onRowsInserted(const QModelIndex& parent, int nFirst, int nLast)
{
    if (parent.isValid())
        expand(parent);
    // New rows may arrive with children already below them, so each is expanded through its whole
    // subtree.
    for (int nRow = nFirst; nRow <= nLast; ++nRow)
        expandRecursively(model()->index(nRow, 0, parent));
}

void CExpandTreeView::dropModelConnections()
{
    disconnect(m_inserted);
    disconnect(m_reset);
    disconnect(m_layout);
}

} // namespace Datacourt

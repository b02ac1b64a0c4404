/*
 * A tree view that shows its source model through a filter proxy of its own. The view's indexes
 * therefore belong to the proxy and must go through MapToSource before they are used on the source
 * model. A new source or filter expands the whole tree again.
 */
#include <Loomkit/CFilterTreeView.h>

#include <Loomkit/CMutilColumnFilterProxyModel.h>

namespace Loomkit {

CFilterTreeView::CFilterTreeView(QWidget* pParent) : CTreeView(pParent)
{
    m_pFilterModel = new CMutilColumnFilterProxyModel(this);
    setModel(m_pFilterModel);
}

void CFilterTreeView::SetSourceModel(QAbstractItemModel* pModel)
{
    m_pFilterModel->setSourceModel(pModel);
    expandAll();
}

QAbstractItemModel* CFilterTreeView::GetSourceModel() const
{
    return m_pFilterModel->sourceModel();
}

CMutilColumnFilterProxyModel* CFilterTreeView::GetFilterModel() const
{
    return m_pFilterModel;
}

QModelIndex CFilterTreeView::MapToSource(const QModelIndex& index) const
{
    return m_pFilterModel->mapToSource(index);
}

void CFilterTreeView::StartFilterByCustomStr(const QString& strFilter)
{
    m_pFilterModel->SetCoustomFilterText(strFilter);
    expandAll();
}

void CFilterTreeView::ResetFilterModel()
{
    // An empty pattern makes the proxy accept every row.
    m_pFilterModel->SetCoustomFilter(QRegExp());
    expandAll();
}

} // namespace Loomkit

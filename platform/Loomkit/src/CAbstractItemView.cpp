/*
 * Finds which item role lies under a viewport point by asking the index's own delegate. A null
 * view, an invalid index or another kind of delegate gives ItemNoneRole.
 */
#include <Loomkit/CAbstractItemView.h>

#include <Loomkit/CMoreRightPixmapDelegate.h>

#include <QAbstractItemView>

namespace Loomkit {

CAbstractItemView::~CAbstractItemView() = default;

CItemDataRole CAbstractItemView::HitRole(QAbstractItemView* pView, const QModelIndex& index, const QPoint& ptViewport)
{
    if (!pView || !index.isValid())
        return ItemNoneRole;
    const auto* pDelegate = qobject_cast<const CMoreRightPixmapDelegate*>(pView->itemDelegate(index));
    return pDelegate ? pDelegate->HitRole(pView->visualRect(index), index, ptViewport) : ItemNoneRole;
}

} // namespace Loomkit

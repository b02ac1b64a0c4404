// What the toolkit's delegates know of the toolkit's views (CTableView,
// CTreeView): the Qt view itself and which operation icon a click hit.
// Not a QObject; mixed into the views. GUI thread.
#pragma once
#include <Loomkit/CItemDataRole.h>
#include <Loomkit/LoomkitGlobal.h>

class QAbstractItemView;
class QModelIndex;
class QPoint;

namespace Loomkit {

class LOOMKIT_EXPORT CAbstractItemView
{
public:
    virtual ~CAbstractItemView();
    virtual QAbstractItemView* GetItemView() = 0;

    // The operation-icon role under a view-port point of an index (through
    // the index's CMoreRightPixmapDelegate), ItemNoneRole when none.
    static CItemDataRole HitRole(QAbstractItemView* pView, const QModelIndex& index, const QPoint& ptViewport);
};

} // namespace Loomkit

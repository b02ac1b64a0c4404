// Tree delegate that shows an item's ItemEditRole (436) pixmap inside its
// row, at the place ItemPixmapAlignment answers (right and vertically
// centred by default). A click on it is reported by CTreeView::SignalClicked
// with role 436. Subclasses may paint on their own and use
// ItemPixmapAlignment and GetItemPixmapRect to place the pixmap. GUI thread.
#pragma once
#include <Loomkit/CMoreRightPixmapDelegate.h>

namespace Loomkit {

class LOOMKIT_EXPORT CTreeViewWithRightPixmapDelegate : public CMoreRightPixmapDelegate
{
    Q_OBJECT
public:
    explicit CTreeViewWithRightPixmapDelegate(CAbstractItemView* pView);

    virtual Qt::Alignment ItemPixmapAlignment(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the pixmap of a role goes in the item's rectangle (option.rect),
    // spacing kept from the edges; empty when the item has no such pixmap.
    QRect GetItemPixmapRect(int nRole, const QStyleOptionViewItem& option, const QModelIndex& index,
                            Qt::Alignment eAlignment) const;

protected:
    QList<QPair<int, QRect>> LayoutPixmaps(const QRect& rectCell, const QModelIndex& index) const override;
};

} // namespace Loomkit

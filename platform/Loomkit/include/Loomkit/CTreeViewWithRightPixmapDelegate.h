// Tree delegate that shows an item's ItemEditRole (436) pixmap at the right
// of its row, or right after the text (ItemPixmapAlignment). A click on it is
// reported by CTreeView::SignalClicked with role 436. GUI thread.
#pragma once
#include <Loomkit/CMoreRightPixmapDelegate.h>

namespace Loomkit {

class LOOMKIT_EXPORT CTreeViewWithRightPixmapDelegate : public CMoreRightPixmapDelegate
{
    Q_OBJECT
public:
    enum ItemPixmapAlignment { PixmapAlignRight, PixmapAfterText };

    explicit CTreeViewWithRightPixmapDelegate(CAbstractItemView* pView);

    void SetItemPixmapAlignment(ItemPixmapAlignment eAlignment);
    ItemPixmapAlignment GetItemPixmapAlignment() const;
    QRect GetItemPixmapRect(const QRect& rectCell, const QModelIndex& index) const;

protected:
    QList<QPair<int, QRect>> LayoutPixmaps(const QRect& rectCell, const QModelIndex& index) const override;

private:
    ItemPixmapAlignment m_eAlignment = PixmapAlignRight;
};

} // namespace Loomkit

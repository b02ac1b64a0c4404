// Delegate of the content tree: the standard item painting, then the row's
// delete mark (the pixmap under role 436) in the place the toolkit delegate
// gives it, in every item state. GUI thread.
#pragma once
#include <Loomkit/CTreeViewWithRightPixmapDelegate.h>

class TreeViewWithRightPixmapHolderDelegate : public Loomkit::CTreeViewWithRightPixmapDelegate
{
    Q_OBJECT
public:
    explicit TreeViewWithRightPixmapHolderDelegate(Loomkit::CAbstractItemView* pView);

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

#include "TreeViewWithRightPixmapHolderDelegate.h"

#include <Loomkit/CItemDataRole.h>

#include <QPainter>

TreeViewWithRightPixmapHolderDelegate::TreeViewWithRightPixmapHolderDelegate(Loomkit::CAbstractItemView* pView)
    : Loomkit::CTreeViewWithRightPixmapDelegate(pView)
{
}

void TreeViewWithRightPixmapHolderDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const
{
    // The standard item painting, not the toolkit delegate's, which lays the
    // row's pixmaps out at the right itself: the mark goes where
    // ItemPixmapAlignment puts it.
    QStyledItemDelegate::paint(pPainter, option, index); // NOLINT(bugprone-parent-virtual-call)
    const QRect rect = GetItemPixmapRect(Loomkit::ItemEditRole, option, index, ItemPixmapAlignment(option, index));
    const QPixmap pixmap = index.data(Loomkit::ItemEditRole).value<QPixmap>();
    if (!pixmap.isNull() && !rect.isEmpty())
        pPainter->drawPixmap(rect, pixmap);
}

/*
 * Draws a tree item in the standard way and then paints the pixmap held under the item's edit role
 * on top, in a rectangle worked out by inherited helpers.
 */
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
    // Calls QStyledItemDelegate directly and so passes over the paint() of the direct base class.
    // It has to come first, or the item's background and text would cover the pixmap.
    QStyledItemDelegate::paint(pPainter, option, index);
    const QRect rect = GetItemPixmapRect(Loomkit::ItemEditRole, option, index, ItemPixmapAlignment(option, index));
    // An item without a pixmap under this role yields a null one, and nothing more is drawn.
    const QPixmap pixmap = index.data(Loomkit::ItemEditRole).value<QPixmap>();
    if (!pixmap.isNull() && !rect.isEmpty())
        pPainter->drawPixmap(rect, pixmap);
}

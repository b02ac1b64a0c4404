/*
 * Lays out a single pixmap, taken from the ItemEditRole data, at the right edge of a tree cell.
 * The layout call asks for the alignment, then for the rectangle, and leaves the cell without a
 * pixmap when that rectangle is empty.
 */
#include <Loomkit/CTreeViewWithRightPixmapDelegate.h>

#include <QStyle>

namespace Loomkit {

CTreeViewWithRightPixmapDelegate::CTreeViewWithRightPixmapDelegate(CAbstractItemView* pView)
    : CMoreRightPixmapDelegate(pView, 8)
{
    SetPixmapRoles({ItemEditRole});
}

Qt::Alignment CTreeViewWithRightPixmapDelegate::ItemPixmapAlignment(const QStyleOptionViewItem&,
                                                                    const QModelIndex&) const
{
    return Qt::AlignRight | Qt::AlignVCenter;
}

QRect CTreeViewWithRightPixmapDelegate::GetItemPixmapRect(int nRole, const QStyleOptionViewItem& option,
                                                          const QModelIndex& index, Qt::Alignment eAlignment) const
{
    // Leaves 4 pixels of row height free and stops at 16: a 24 pixel row gives 16, a 12 pixel row
    // 8, a 3 pixel row 0.
    const int nExtent = qMax(0, qMin(16, option.rect.height() - 4));
    const QPixmap pixmap = PixmapOf(index.data(nRole), nExtent);
    if (pixmap.isNull())
        return QRect();
    // Only caps the size; a smaller pixmap is not enlarged.
    const QSize size = pixmap.size().boundedTo(QSize(nExtent, nExtent));
    const QRect rectArea = option.rect.adjusted(GetSpacing(), 0, -GetSpacing(), 0);
    // The fixed direction keeps right alignment from being mirrored in right-to-left layouts.
    return QStyle::alignedRect(Qt::LeftToRight, eAlignment, size, rectArea);
}

QList<QPair<int, QRect>> CTreeViewWithRightPixmapDelegate::LayoutPixmaps(const QRect& rectCell,
                                                                         const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    // Only the rectangle is filled in, so the two calls below must not rely on other option
    // fields.
    option.rect = rectCell;
    const QRect rect = GetItemPixmapRect(ItemEditRole, option, index, ItemPixmapAlignment(option, index));
    if (rect.isEmpty())
        return {};
    return {qMakePair(int(ItemEditRole), rect)};
}

} // namespace Loomkit

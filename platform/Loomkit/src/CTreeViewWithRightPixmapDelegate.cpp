#include <Loomkit/CTreeViewWithRightPixmapDelegate.h>

#include <QApplication>
#include <QFontMetrics>

namespace Loomkit {

CTreeViewWithRightPixmapDelegate::CTreeViewWithRightPixmapDelegate(CAbstractItemView* pView)
    : CMoreRightPixmapDelegate(pView, 8)
{
    SetPixmapRoles({ItemEditRole});
}

void CTreeViewWithRightPixmapDelegate::SetItemPixmapAlignment(ItemPixmapAlignment eAlignment)
{
    m_eAlignment = eAlignment;
}

CTreeViewWithRightPixmapDelegate::ItemPixmapAlignment CTreeViewWithRightPixmapDelegate::GetItemPixmapAlignment() const
{
    return m_eAlignment;
}

QRect CTreeViewWithRightPixmapDelegate::GetItemPixmapRect(const QRect& rectCell, const QModelIndex& index) const
{
    return GetPixmapRect(rectCell, index, ItemEditRole);
}

QList<QPair<int, QRect>> CTreeViewWithRightPixmapDelegate::LayoutPixmaps(const QRect& rectCell, const QModelIndex& index) const
{
    QList<QPair<int, QRect>> listRects = CMoreRightPixmapDelegate::LayoutPixmaps(rectCell, index);
    if (m_eAlignment == PixmapAfterText && !listRects.isEmpty()) {
        const QFontMetrics metrics(QApplication::font());
        const int nTextRight = rectCell.left() + 24 + metrics.horizontalAdvance(index.data().toString()) + GetSpacing();
        QRect& rect = listRects.first().second;
        if (nTextRight < rect.left())
            rect.moveLeft(nTextRight);
    }
    return listRects;
}

} // namespace Loomkit

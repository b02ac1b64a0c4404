/*
 * Draws a row of small pictures at the right edge of an item view cell, taken from a configurable
 * list of data roles, and keeps the cell's text clear of them. LayoutPixmaps computes the picture
 * rectangles for painting, hit testing and tool tips alike, so what is drawn is also what reacts
 * to the mouse. Callers must therefore pass the same cell rectangle to GetPixmapRect and HitRole
 * that the view paints with.
 */
#include <Loomkit/CMoreRightPixmapDelegate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QIcon>
#include <QPainter>

namespace Loomkit {

// The item view becomes the delegate's parent; without a view the delegate has none and the caller
// must delete it.
CMoreRightPixmapDelegate::CMoreRightPixmapDelegate(CAbstractItemView* pView, int nSpacing)
    : QStyledItemDelegate(pView ? pView->GetItemView() : nullptr), m_nSpacing(nSpacing),
      m_listRoles({ItemEditRole, ItemPreviewRole, ItemCutInRole, ItemReleaseRole, ItemSetDefaultRole})
{
}

void CMoreRightPixmapDelegate::SetSpacing(int nSpacing)
{
    // A negative spacing would make neighbouring pictures overlap.
    m_nSpacing = qMax(0, nSpacing);
}

int CMoreRightPixmapDelegate::GetSpacing() const
{
    return m_nSpacing;
}

// The order of the roles is the order of the pictures from left to right.
void CMoreRightPixmapDelegate::SetPixmapRoles(const QList<int>& listRoles)
{
    m_listRoles = listRoles;
}

QList<int> CMoreRightPixmapDelegate::GetPixmapRoles() const
{
    return m_listRoles;
}

// Matched to the pixmap roles by position: the second entry is the tip for the second pixmap role.
// The list may be shorter; pictures beyond its end have no tip of their own.
void CMoreRightPixmapDelegate::SetToolTipRoles(const QList<int>& listRoles)
{
    m_listToolTipRoles = listRoles;
}

// Pixmaps and images come back in their own size, icons are rendered for nExtent. Other types give
// a null pixmap, which the layout takes as no picture.
QPixmap CMoreRightPixmapDelegate::PixmapOf(const QVariant& value, int nExtent)
{
    if (value.canConvert<QPixmap>() && value.type() == QVariant::Pixmap)
        return value.value<QPixmap>();
    if (value.type() == QVariant::Icon)
        return value.value<QIcon>().pixmap(nExtent, nExtent);
    if (value.type() == QVariant::Image)
        return QPixmap::fromImage(value.value<QImage>());
    return QPixmap();
}

// Places the pictures from right to left. In a cell 100 wide and 20 high at (0, 0) with spacing 4,
// two 16-pixel pictures cover x 80 to 95 and x 60 to 75, both from y 2.
QList<QPair<int, QRect>> CMoreRightPixmapDelegate::LayoutPixmaps(const QRect& rectCell, const QModelIndex& index) const
{
    QList<QPair<int, QRect>> listRects;
    // At most 16 pixels, with 2 left free above and below in lower cells; never negative.
    const int nExtent = qMax(0, qMin(16, rectCell.height() - 4));
    int nRight = rectCell.right() - m_nSpacing;
    for (int i = m_listRoles.size() - 1; i >= 0; --i) {
        const int nRole = m_listRoles.at(i);
        const QPixmap pixmap = PixmapOf(index.data(nRole), nExtent);
        // A role without a picture takes no room, so the others close up.
        if (pixmap.isNull())
            continue;
        // Shrinks to fit but never enlarges: 32x16 becomes 16x8, while 8x8 stays 8x8. The minimum
        // of 1x1 keeps the target size from being empty in very low cells.
        const QSize size = pixmap.size()
                               .scaled(QSize(nExtent, nExtent).expandedTo(QSize(1, 1)), Qt::KeepAspectRatio)
                               .boundedTo(pixmap.size());
        QRect rect(0, 0, size.width(), size.height());
        rect.moveRight(nRight);
        rect.moveTop(rectCell.top() + (rectCell.height() - size.height()) / 2);
        // Prepending restores role order, so the first entry is the leftmost picture; paint relies
        // on that.
        listRects.prepend(qMakePair(nRole, rect));
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1 for a gap of
        // exactly m_nSpacing pixels.
        nRight = rect.left() - m_nSpacing - 1;
    }
    return listRects;
}

// Gives an empty rectangle if the role is not listed or has no picture for this index.
QRect CMoreRightPixmapDelegate::GetPixmapRect(const QRect& rectCell, const QModelIndex& index, int nRole) const
{
    for (const auto& entry : LayoutPixmaps(rectCell, index)) {
        if (entry.first == nRole)
            return entry.second;
    }
    return QRect();
}

// Gives ItemNoneRole for a point between the pictures or beside them.
CItemDataRole CMoreRightPixmapDelegate::HitRole(const QRect& rectCell, const QModelIndex& index, const QPoint& pt) const
{
    for (const auto& entry : LayoutPixmaps(rectCell, index)) {
        if (entry.second.contains(pt))
            return CItemDataRole(entry.first);
    }
    return ItemNoneRole;
}

void CMoreRightPixmapDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // Laid out in the full cell, before the rectangle for the text is narrowed.
    const QList<QPair<int, QRect>> listRects = LayoutPixmaps(option.rect, index);
    QStyleOptionViewItem opt = option;
    if (!listRects.isEmpty()) {
        // The whole cell gets its background (selection, hover); the text keeps clear of the icons.
        QStyleOptionViewItem optBackground = option;
        // Fills in the item's state and data; what is not background is then removed again, or
        // text and icon would be drawn twice.
        initStyleOption(&optBackground, index);
        optBackground.text.clear();
        optBackground.icon = QIcon();
        optBackground.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration);
        const QWidget* pWidget = option.widget;
        QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
        pStyle->drawControl(QStyle::CE_ItemViewItem, &optBackground, pPainter, pWidget);
        // With the leftmost picture starting at x 60 and spacing 4, the text area ends at x 56.
        opt.rect.setRight(listRects.first().second.left() - m_nSpacing);
    }
    QStyledItemDelegate::paint(pPainter, opt, index);
    // Same formula as in LayoutPixmaps, so that icons are rendered in the size they were measured
    // with.
    const int nExtent = qMax(0, qMin(16, option.rect.height() - 4));
    for (const auto& entry : listRects)
        pPainter->drawPixmap(entry.second, PixmapOf(index.data(entry.first), nExtent));
}

bool CMoreRightPixmapDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (pEvent && pView && pEvent->type() == QEvent::ToolTip && index.isValid()) {
        for (const auto& entry : LayoutPixmaps(option.rect, index)) {
            // Position of the role in the list, which also selects its tool tip role.
            const int nAt = m_listRoles.indexOf(entry.first);
            if (!entry.second.contains(pEvent->pos()) || nAt < 0 || nAt >= m_listToolTipRoles.size())
                continue;
            const QString strText = index.data(m_listToolTipRoles.at(nAt)).toString();
            // No tip text for this picture: the default handling below takes over, with the item's
            // own tool tip.
            if (strText.isEmpty())
                break;
            // The rectangle makes Qt hide the tip once the mouse leaves this picture.
            QToolTip::showText(pEvent->globalPos(), strText, pView->viewport(), entry.second);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
}

} // namespace Loomkit

/*
 * Rebuilds the style option of an item's cell so that the view's style can tell where the
 * indicator lies, then sends a left click to that point of the viewport.
 */
#include "CheckBoxClick.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace vlmtest {

QRect checkIndicatorRect(const QAbstractItemView* pView, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(pView->viewport());
    option.rect = pView->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    if (index.data(Qt::DecorationRole).isValid()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = pView->iconSize();
    }
    if (index.data(Qt::DisplayRole).isValid())
        option.features |= QStyleOptionViewItem::HasDisplay;
    return pView->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, pView);
}

bool clickCheckBox(QAbstractItemView* pView, const QModelIndex& index, Qt::KeyboardModifiers modifiers)
{
    const QRect indicator = checkIndicatorRect(pView, index);
    // An empty cell rectangle contains no point, so an item the view gives no place, such as one
    // under a collapsed parent, gets no click.
    if (indicator.isEmpty() || !pView->visualRect(index).contains(indicator.center()))
        return false;
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, modifiers, indicator.center());
    return true;
}

} // namespace vlmtest

// Ticking a check box of an item view as the operator does: a mouse click
// at the centre of the indicator the view's style draws for the item (beside
// its picture and text, as a tree row lays them out). GUI thread.
#pragma once

#include <Qt>

class QAbstractItemView;
class QModelIndex;
class QRect;

namespace vlmtest {

// The item's check indicator, in the coordinates of the view's viewport.
QRect checkIndicatorRect(const QAbstractItemView* pView, const QModelIndex& index);

// Clicks the item's check indicator; false (and no click) when the item's
// cell shows no indicator.
bool clickCheckBox(QAbstractItemView* pView, const QModelIndex& index,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace vlmtest

/*
 * Answers one constant size, so CPageTabWidget can count tabs by dividing widths.
 */
#include "area/CPageTabBar.h"

namespace Canvasmith {

CPageTabBar::CPageTabBar(QWidget* pParent) : QTabBar(pParent)
{
}

QSize CPageTabBar::tabSizeHint(int /*iIndex*/) const
{
    return QSize(TabWidth, TabHeight);
}

} // namespace Canvasmith

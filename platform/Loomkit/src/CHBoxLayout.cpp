/*
 * A horizontal box layout that also takes ready-made layout items with a stretch factor.
 */
#include <Loomkit/CHBoxLayout.h>

#include "LoomkitLog.h"

namespace Loomkit {

CHBoxLayout::CHBoxLayout() = default;
CHBoxLayout::CHBoxLayout(QWidget* pParent) : QHBoxLayout(pParent)
{
}

void CHBoxLayout::AddItem(QLayoutItem* pItem, int nStretch)
{
    if (!pItem) {
        qCWarning(lcLoomkit) << "CHBoxLayout::AddItem: null item";
        return;
    }
    // addItem alone does not give the item's widget a parent.
    if (pItem->widget())
        addChildWidget(pItem->widget());
    addItem(pItem);
    setStretch(count() - 1, nStretch);
}

} // namespace Loomkit

// Alignment of the selected windows to each other: there is no reference
// window, every window aligns to the union of the selected rectangles.
#include "canvas/CProgramWindowBaseItem.h"
#include "page/CProgramPageScene.h"

namespace Canvasmith {

void CProgramPageScene::alignSelectedWindows(int iAlignment)
{
    const QList<CProgramWindowBaseItem*> items = getSelectedWindowItems();
    if (items.size() < 2)
        return;
    QRectF united = items.first()->mapRectToScene(items.first()->boundingRect());
    for (const CProgramWindowBaseItem* pItem : items)
        united = united.united(pItem->mapRectToScene(pItem->boundingRect()));
    for (CProgramWindowBaseItem* pItem : items) {
        const QRectF bounds = pItem->boundingRect();
        const double w = bounds.width();
        const double h = bounds.height();
        QPointF position = pItem->pos();
        switch (iAlignment) {
        case 0: position.setX(united.left()); break;
        case 1: position.setX(united.center().x() - w / 2); break;
        case 2: position.setX(united.right() - w); break;
        case 3: position.setY(united.top()); break;
        case 4: position.setY(united.center().y() - h / 2); break;
        case 5: position.setY(united.bottom() - h); break;
        default: return;
        }
        // The item's own position handling keeps it on the page and
        // writes the window model.
        pItem->setPos(position);
    }
}

} // namespace Canvasmith

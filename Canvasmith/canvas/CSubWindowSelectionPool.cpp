/*
 * Lends selection frames to sub-window items. A request is answered from the hash first, then with
 * a listed frame that has no item, and only then with a new one, so the list grows no longer than
 * the largest number of frames in use at once.
 */
#include "canvas/CSubWindowSelectionPool.h"

#include "canvas/CItemSelection.h"
#include "canvas/CSubWindowBaseItem.h"

namespace Canvasmith {

CSubWindowSelectionPool::~CSubWindowSelectionPool()
{
    // Detaching comes before deletion because the hash points to the same frames that the list
    // frees.
    releaseAllFrames();
    qDeleteAll(m_listSelection);
}

CItemSelection* CSubWindowSelectionPool::acquireFrame(QGraphicsScene* pScene, CSubWindowBaseItem* pItem)
{
    if (CItemSelection* pFrame = m_hashSelection.value(pItem)) {
        pFrame->showHandles();
        return pFrame;
    }
    CItemSelection* pFrame = nullptr;
    for (CItemSelection* pFree : qAsConst(m_listSelection)) {
        if (!pFree->hasItem()) {
            pFrame = pFree;
            break;
        }
    }
    if (!pFrame) {
        pFrame = new CItemSelection(pScene);
        m_listSelection.append(pFrame);
    }
    m_hashSelection.insert(pItem, pFrame);
    pFrame->setItem(pItem);
    return pFrame;
}

void CSubWindowSelectionPool::releaseAllFrames()
{
    for (CItemSelection* pFrame : qAsConst(m_hashSelection))
        pFrame->setItem(nullptr);
    m_hashSelection.clear();
}

} // namespace Canvasmith

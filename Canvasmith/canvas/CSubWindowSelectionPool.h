// The selection frames of a container's sub-windows: frames in use, keyed
// by their sub-window item, and every frame made so far, reused once
// released. Owned by the container; deleting the pool detaches and deletes
// its frames (their handles stay, hidden, in the scene). GUI thread.
#pragma once
#include <QHash>
#include <QList>

class QGraphicsScene;

namespace Canvasmith {

class CItemSelection;
class CSubWindowBaseItem;

class CSubWindowSelectionPool
{
public:
    CSubWindowSelectionPool() = default;
    ~CSubWindowSelectionPool();
    CSubWindowSelectionPool(const CSubWindowSelectionPool&) = delete;
    CSubWindowSelectionPool& operator=(const CSubWindowSelectionPool&) = delete;

    // The item's frame, shown; a free or new frame attached to it when it
    // has none.
    CItemSelection* acquireFrame(QGraphicsScene* pScene, CSubWindowBaseItem* pItem);
    // Detaches every frame in use.
    void releaseAllFrames();
    bool hasFrame(CSubWindowBaseItem* pItem) const { return m_hashSelection.contains(pItem); }

private:
    QList<CItemSelection*> m_listSelection;
    QHash<CSubWindowBaseItem*, CItemSelection*> m_hashSelection;
};

} // namespace Canvasmith

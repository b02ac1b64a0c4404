// The selection of one page canvas: a pool of selection frames, created on
// demand in the canvas's scene and reused (the pool never shrinks while it
// lives), and the selected window items, each with the frame attached to
// it. An item is selected exactly when it has a frame here; the frame keeps
// the item's selected flag equal to that.
//
// The selected items are kept in the order they were selected, so "the
// first selected window" is the one the operator picked first. Owned by the
// page scene; GUI thread.
#pragma once
#include <QList>

#include <memory>
#include <utility>
#include <vector>

class QGraphicsScene;

namespace Canvasmith {

class CItemSelection;
class CProgramWindowBaseItem;

class ItemSelectionPool
{
public:
    explicit ItemSelectionPool(QGraphicsScene* pScene);
    // Detaches and deletes the frames; their handles stay in the scene.
    ~ItemSelectionPool();
    ItemSelectionPool(const ItemSelectionPool&) = delete;
    ItemSelectionPool& operator=(const ItemSelectionPool&) = delete;

    // A selected item's frame shows its handles again; otherwise a free
    // frame (or a new one) is attached to the item.
    void select(CProgramWindowBaseItem* pItem);
    // Detaches every frame; the frames stay in the pool.
    void clear();
    // Detaches the item's frame when it is selected; answers the first item
    // still selected, or null.
    CProgramWindowBaseItem* release(CProgramWindowBaseItem* pItem);
    bool isSelected(const CProgramWindowBaseItem* pItem) const;
    // In the order of selection.
    QList<CProgramWindowBaseItem*> selectedItems() const;
    int frameCount() const { return static_cast<int>(m_frames.size()); }

private:
    CItemSelection* freeFrame();

    QGraphicsScene* m_pScene = nullptr;
    std::vector<std::unique_ptr<CItemSelection>> m_frames;
    std::vector<std::pair<CProgramWindowBaseItem*, CItemSelection*>> m_selected;
};

} // namespace Canvasmith

/*
 * Keeps the selected items in a list of item and frame pairs, and lends frames from a pool that
 * grows only when no frame is free. The list decides what is selected, while a frame's hasItem
 * decides whether it can be lent again, so select, release and clear change both together.
 */
#include "page/ItemSelectionPool.h"

#include "canvas/CItemSelection.h"

#include <algorithm>

namespace Canvasmith {

ItemSelectionPool::ItemSelectionPool(QGraphicsScene* pScene) : m_pScene(pScene)
{
}

ItemSelectionPool::~ItemSelectionPool()
{
    clear();
}

void ItemSelectionPool::select(CProgramWindowBaseItem* pItem)
{
    if (!pItem)
        return;
    const auto found =
        std::find_if(m_selected.begin(), m_selected.end(), [pItem](const auto& entry) { return entry.first == pItem; });
    if (found != m_selected.end()) {
        found->second->showHandles();
        return;
    }
    CItemSelection* pFrame = freeFrame();
    m_selected.emplace_back(pItem, pFrame);
    pFrame->setItem(pItem);
}

void ItemSelectionPool::clear()
{
    // The list is emptied before the frames are detached, so a query made during the detaching
    // already finds nothing selected.
    const auto selected = std::move(m_selected);
    m_selected.clear();
    for (const auto& entry : selected) {
        entry.first->setItemSelected(false);
        entry.second->setItem(nullptr);
    }
}

CProgramWindowBaseItem* ItemSelectionPool::release(CProgramWindowBaseItem* pItem)
{
    const auto found =
        std::find_if(m_selected.begin(), m_selected.end(), [pItem](const auto& entry) { return entry.first == pItem; });
    if (found != m_selected.end()) {
        CItemSelection* pFrame = found->second;
        // The frame pointer was copied first because erasing invalidates the iterator.
        m_selected.erase(found);
        pFrame->setItem(nullptr);
    }
    return m_selected.empty() ? nullptr : m_selected.front().first;
}

bool ItemSelectionPool::isSelected(const CProgramWindowBaseItem* pItem) const
{
    return std::any_of(m_selected.begin(), m_selected.end(),
                       [pItem](const auto& entry) { return entry.first == pItem; });
}

QList<CProgramWindowBaseItem*> ItemSelectionPool::selectedItems() const
{
    QList<CProgramWindowBaseItem*> items;
    for (const auto& entry : m_selected)
        items.append(entry.first);
    return items;
}

CItemSelection* ItemSelectionPool::freeFrame()
{
    for (const auto& pFrame : m_frames)
        if (!pFrame->hasItem())
            return pFrame.get();
    // Growing the vector moves only the unique_ptrs, so frame pointers held in m_selected stay
    // valid.
    m_frames.push_back(std::make_unique<CItemSelection>(m_pScene));
    return m_frames.back().get();
}

} // namespace Canvasmith

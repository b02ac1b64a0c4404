// The selection frame: eight resize handles on the corners and edge
// midpoints of one attached item, which follow every rectangle change of
// that item (signalItemRectChanged) and are visible while attached, hidden
// while detached. Created by its owner (page scene or container item) for a
// scene; the handles belong to that scene and outlive the frame. GUI thread.
#pragma once
#include "canvas/CProgramWindowBaseItem.h"

#include <QObject>
#include <QPointer>

#include <array>

class QGraphicsScene;

namespace Canvasmith {

class CScaleSquareItem;

class CItemSelection : public QObject
{
    Q_OBJECT
public:
    // Adds the eight handles to the scene, on top (z 1000), at the origin.
    explicit CItemSelection(QGraphicsScene* pScene);
    // The handles stay in their scene.
    ~CItemSelection() override;

    // Attaches the frame to an item (places and shows the handles) or, with
    // null, hides the handles and detaches.
    void setItem(CProgramWindowBaseItem* pItem);
    CProgramWindowBaseItem* getItem() const { return m_pItem; }
    bool hasItem() const { return !m_pItem.isNull(); }
    // Show or hide the handles, set or clear the item's selected flag and
    // repaint it.
    void showHandles();
    void hideHandles();
    // Puts the handles on the attached item's corners and edge midpoints.
    void placeHandles();
    // Null once the scene has deleted it.
    CScaleSquareItem* handle(int iIndex) const;
    // Called by a handle being deleted.
    void forgetHandle(CScaleSquareItem* pHandle);

private:
    std::array<CScaleSquareItem*, 8> m_handles{};
    QPointer<CProgramWindowBaseItem> m_pItem;
};

} // namespace Canvasmith

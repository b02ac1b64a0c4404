// One of the eight resize handles of a selection frame: a small square
// centred on a corner or edge midpoint of the attached item, 8 by 8 view
// pixels at every zoom. Dragging it with the left button turns the mouse
// movement into a new rectangle for the item (startScale at the press,
// beforeResize and resizeTo per step, finishResize at the release); the
// handle itself moves only with the item. Without an attached item, or
// while the item is locked, it ignores the mouse. Owned by its scene. GUI
// thread.
#pragma once
#include "canvas/CProgramWindowBaseItem.h"

#include <QGraphicsItem>
#include <QPointer>

namespace Canvasmith {

class CItemSelection;

class CScaleSquareItem : public QGraphicsItem
{
public:
    enum
    {
        Type = 4
    };

    // Handle 0 top-left, then clockwise: 1 top, 2 top-right, 3 right,
    // 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
    CScaleSquareItem(int iIndex, QGraphicsScene* pScene);
    // Tells its frame, which then forgets it (the scene may delete handles
    // before their frame).
    ~CScaleSquareItem() override;

    int index() const { return m_iIndex; }
    void setAttachedItem(CProgramWindowBaseItem* pItem) { m_pItem = pItem; }
    void setFrame(CItemSelection* pFrame) { m_pFrame = pFrame; }
    // The resize cursor of the handle's index; the arrow without an item or
    // while the item is locked.
    void updateCursor();

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;

private:
    bool isActive() const;

    const int m_iIndex;
    QPointer<CProgramWindowBaseItem> m_pItem; // null when detached or deleted
    CItemSelection* m_pFrame = nullptr;       // the frame that made it, while it lives
    QPointF m_pressPos;
    QRectF m_startRect;
};

} // namespace Canvasmith

// Base of the items that show one sub-window of a clock, countdown or event
// window inside its container item. The sub-window's rectangle (relative to
// the window), visibility, font and texts live in the window model; the
// item reads them when built, writes every change made on the canvas back
// through its container, and moves only when the model reports a
// rectangle. Sub-windows stay inside their window and are at least 50 by 50
// after a resize; they scale with the window from the last scaling start.
// Child of its container, deleted with it. GUI thread.
#pragma once
#include "canvas/CProgramWindowBaseItem.h"
#include "model/SubWindowType.h"

#include <QLoggingCategory>

namespace Canvasmith {

class CContainSubWindowBaseItem;

// Debug traces of the sub-window items; off by default.
Q_DECLARE_LOGGING_CATEGORY(lcSubWindowItems)

class CSubWindowBaseItem : public CProgramWindowBaseItem
{
    Q_OBJECT
public:
    CSubWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model, SubWindowType::Type enumType,
                       CContainSubWindowBaseItem* pParent);

    SubWindowType::Type getSubWindowType() const { return m_enumSubWindowType; }

    // Snapshot of the container's and this item's rectangles.
    void startScale() override;
    // Keeps the rectangle inside the window, at least 50 by 50 with the edge
    // opposite the dragged one in place, and writes it.
    void resizeTo(QRectF& rect) override;
    void beforeResize(int iHandleIndex) override;
    void finishResize() override;
    bool isSubWindowItem() const override;
    void writeRectToModel(const QRectF& rect) override;

    virtual bool canScale(const QRectF& rect) const;
    virtual bool isItemVisible() const = 0;
    // The rectangle proportional to the window's new size from the scaling
    // start, at least 50 by 50, inside the window; empty without a start.
    virtual QRectF scaledRect(const QRectF& rect) const;
    virtual void applyScale(const QRectF& rect);
    virtual void setFontSize(int iFontSize);
    virtual void setFontColor(int iFontColor);
    virtual void setBackColor(int iBackColor);

public slots:
    void onSubWindowPositionChanged(SubWindowType::Type enumType,
                                    const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition);
    void onTransformationChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;

    QRectF m_rectParentStart;
    QRectF m_rectStart;
    CContainSubWindowBaseItem* m_pParentItem = nullptr;
    SubWindowType::Type m_enumSubWindowType;
};

} // namespace Canvasmith

// The canvas item of a whole window. It follows its window model for
// position, size, visibility and lock, paints the window's material picture
// or type icon, its background, the selection outline and, while hovered, a
// delete icon, and turns every geometry change made on the canvas (dragging
// the item or a resize handle, double-clicking) into a rectangle written to
// the model: the item moves or resizes only when the model signals the
// stored rectangle back.
//
// A left press on the delete icon emits signalDeleteItemDelegate, which
// reaches signalDeleteItem through a queued connection, after the event
// loop turns; windows from a page template show no icon and ignore that
// press. A locked window is not dragged, does not snap and does not toggle
// the full page. Created and deleted by the page scene. GUI thread.
#pragma once
#include "canvas/CItemPicture.h"
#include "canvas/CProgramWindowBaseItem.h"

namespace Canvasmith {

class CNormalWindowItem : public CProgramWindowBaseItem
{
    Q_OBJECT
public:
    enum
    {
        Type = 1
    };

    CNormalWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);
    ~CNormalWindowItem() override;

    void startScale() override;
    // Limits the rectangle to the page and the size limits (the edge
    // opposite the handle stays) and stores it, unless scaleSubWindows
    // refuses it (a toast, nothing stored).
    void resizeTo(QRectF& rect) override;
    void beforeResize(int iHandleIndex) override;
    // Snaps to the neighbours (autoAdsorb) while automatic adsorption is on
    // and the window is not locked.
    void finishResize() override;
    // Stores the rectangle, each value truncated to whole pixels, when it
    // differs from the stored one.
    void writeRectToModel(const QRectF& rect) override;
    // True; container items scale their sub-windows and answer false to
    // refuse the rectangle.
    virtual bool scaleSubWindows(const QRectF& rect);

    // The full-page state, carried over when the page scene replaces the
    // item by one of another type.
    void getStartScaleRect(QRectF& rect, bool& bFullPage) const;
    void setStartScaleRect(const QRectF& rect, const bool& bFullPage);
    // Moves the item so that its edges meet those of neighbouring windows
    // within the snap distance.
    void autoAdsorb();

    int type() const override { return Type; }
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

signals:
    void signalDeleteItem();
    void signalDeleteItemDelegate();

public slots:
    void onCurrentWindowPositionChanged(Datacourt::TinyXMLNameSpace::Position struResolutionPosition);
    void onWindowVisibleStateChanged(bool bVisible);
    void onWindowLockStateChanged(bool bLcoked);
    void onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex);
    void onBackgroundPictureChanged(int iBackgroundPictureID);
    void onTransformationChanged();
    void getWindowMinMaxSize();
    void onDeleteEmit();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* pEvent) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    // Whether the window shows the delete icon at all (not for windows from
    // a page template, nor for types 6 and 14, whose items draw their own).
    bool showsDeleteIcon() const;
    // Renders the icon at the top right while hovered.
    void paintDeleteIcon(QPainter* pPainter);
    bool isFromTemplate() const;

    bool m_bHovered = false;
    double m_dViewScale = 0.0; // scene units per view pixel at the last paint

private:
    // Where a press deletes the window, in item coordinates.
    QRectF deleteIconPressRect() const;
    void paintContent(QPainter* pPainter, const CWindowDataContainer& model);
    void paintBackground(QPainter* pPainter, const CWindowDataContainer& model);

    QRectF m_startScaleRect;
    QString m_strDeleteIconPath;
    bool m_bFullPage = false;
    CItemPicture m_contentPicture;
    CItemPicture m_backgroundPicture;
};

} // namespace Canvasmith

// Base of every canvas item that shows a window or a sub-window of one: it
// binds the item to its window model through a weak reference (never
// owning), holds the item's size, size limits, lock and selection state,
// fixes the operations through which the resize handles drive every kind of
// item, and draws the selection outline.
//
// The item's bounding rectangle is (0, 0, width, height); its position is
// the top-left corner, in its parent's coordinates (program pixels on a page
// canvas). Every operation that needs the model locks it for the call and
// does nothing when it is gone. GUI thread.
#pragma once
#include "model/CWindowDataContainer.h"

#include <QGraphicsItem>
#include <QObject>

#include <atomic>
#include <memory>

namespace Canvasmith {

class CProgramWindowBaseItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    // A model already gone leaves an inert item: not movable, no hover
    // events, no connection.
    CProgramWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);
    ~CProgramWindowBaseItem() override;

    // Width and height := the absolute sizes of rect, clamped to the limits;
    // no repaint, no signal.
    virtual void setItemSize(const QRectF& rect);
    // A locked item is not movable and its handles do nothing.
    virtual void setLocked(bool bLocked);
    virtual bool isLocked() const;
    // The resize handles call, in this order: startScale at the press, then
    // per drag step beforeResize and resizeTo (a rectangle in parent
    // coordinates, which the item may correct in place), then finishResize
    // at the release.
    virtual void startScale() = 0;
    virtual void resizeTo(QRectF& rect) = 0;
    virtual void beforeResize(int iHandleIndex) = 0;
    virtual void finishResize() = 0;
    // Only a selected item draws its outline; no repaint here.
    virtual void setItemSelected(bool bSelected);
    bool isItemSelected() const { return m_bSelected.load(); }
    virtual bool isSubWindowItem() const;
    // Stores a rectangle (parent coordinates) into the window model.
    virtual void writeRectToModel(const QRectF& rect) = 0;

    std::weak_ptr<CWindowDataContainer> getWindowDataContainer() const { return m_pWindowModel; }
    int getWindowId() const { return m_iWindowId; }
    Datacourt::ProgramWindowType::Type getWindowType() const { return m_enumWindowType; }

    // Stores the size unclamped and repaints. The caller announces the
    // geometry change first and emits signalItemRectChanged after moving.
    void updateItemSize(double dWidth, double dHeight);
    // (origin in parent coordinates, width, height).
    QRectF getRectInParent() const;
    // (scene position, width, height).
    QRectF getRectInScene() const;
    QGraphicsScene* getItemScene() const { return scene(); }

    QRectF boundingRect() const override;
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

public slots:
    // Repaints the whole item.
    void updateWindow();

signals:
    // The position or size was set from the model; the attached selection
    // frame re-places its handles.
    void signalItemRectChanged();

protected:
    double m_dMinWidth = 0.0;
    double m_dMinHeight = 0.0;
    double m_dMaxWidth = 0.0;
    double m_dMaxHeight = 0.0;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    bool m_bLocked = false;

private:
    std::atomic<bool> m_bSelected{false};
    int m_iWindowId = 0;
    std::weak_ptr<CWindowDataContainer> m_pWindowModel;
    Datacourt::ProgramWindowType::Type m_enumWindowType = Datacourt::ProgramWindowType::Empty;
};

} // namespace Canvasmith

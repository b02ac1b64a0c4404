#pragma once
#include "OptMenu.h"
#include "SThumbnailItemInfo.h"

#include <Datacourt/CDeviceObserver.h>
#include <Datacourt/ScreenDeviceEvent.h>

#include <QGraphicsItem>
#include <QObject>

namespace Datacourt {
class ScreenDeviceDelegate;
}

namespace Fleetdeck {

// One tile of the thumbnail wall: the terminal's last picture, its name
// and its online state, with detail, edit and refresh buttons while the
// pointer is over an online tile. It follows the terminal through an
// observed copy of the data library (owned through the registry, given
// back in the destructor); without a copy the tile only shows its data and
// can be selected. A terminal that comes online asks the screenshot
// service for its picture. GUI thread; onDeviceChanged may come from any
// thread and is carried to the GUI thread.
//
// Signals: signalOptClicked(action, device id) for a button pressed on an
// online tile, after the press has selected the tile; signalScreenDeviceEvent carries a device notice to the tile.
class CThumbnailItem : public QObject, public QGraphicsItem, public Datacourt::CDeviceObserver
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    explicit CThumbnailItem(const SThumbnailItemInfo& info, QGraphicsItem* pParent = nullptr);
    ~CThumbnailItem() override;

    const SThumbnailItemInfo& info() const { return m_infoItem; }
    // Takes the data; a different terminal gets its own observed copy.
    void setInfo(const SThumbnailItemInfo& info);
    void setThumbnail(const QPixmap& pixmap);
    QSize itemSize() const { return m_sizeItem; }
    void setItemSize(const QSize& size);
    bool isObserving() const { return m_pDeviceDelegate != nullptr; }

    // Squares of the three buttons (0 detail, 1 edit, 2 refresh) and the
    // picture area of a tile of the given size.
    static QRect buttonRect(int iButton, const QSize& size);
    static QRect pictureRect(const QSize& size, bool bVertical);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget) override;

    void onDeviceChanged(const Param& param) override;

signals:
    void signalScreenDeviceEvent(Datacourt::ScreenDeviceEvent eventDevice);
    void signalOptClicked(const OptMenu::Type enumType, const int iItemID);

public slots:
    void onScreenDeviceEvent(const Datacourt::ScreenDeviceEvent& eventDevice);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;

private:
    void attachDevice();
    void detachDevice();
    // The button under a point, -1 when none (or not hovered and online).
    int buttonAt(const QPointF& point) const;

    SThumbnailItemInfo m_infoItem;
    QSize m_sizeItem{234, 164};
    Datacourt::ScreenDeviceDelegate* m_pDeviceDelegate = nullptr;
    bool m_bHover = false;
};

} // namespace Fleetdeck

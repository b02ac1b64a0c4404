/*
 * Paints one terminal's tile and keeps it in step with that terminal. The tile observes a device
 * copy taken from the registry, swaps it when it is given another terminal id, and hands it back
 * when it goes. A notice enters at onDeviceChanged, travels through a signal the tile connects to
 * itself, and ends in onScreenDeviceEvent, which changes the online flag and repaints. Hover and
 * online state together decide whether the buttons are drawn and can be hit, and both painting and
 * hit testing take the squares from buttonRect, so they agree.
 */
#include "CThumbnailItem.h"

#include "ui/ScreenShot/CScreenShotObject.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/ScreenDeviceDelegate.h>
#include <Keel/CSingleton.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>

namespace Fleetdeck {

namespace {

Datacourt::CScreenDeviceManager* registry()
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
}

// The context must be the "QObject" under which the tips are marked below; with another one the
// lookup would miss and the English text would show.
QString translated(const char* szText)
{
    return QCoreApplication::translate("QObject", szText);
}

// The index is the button number, which mousePressEvent casts to OptMenu::Type, so tips and
// pictures must both keep the order of that enum.
const char* const kButtonTips[] = {QT_TRANSLATE_NOOP("QObject", "Show Detail"), QT_TRANSLATE_NOOP("QObject", "Edit"),
                                   QT_TRANSLATE_NOOP("QObject", "Refresh")};
const char* const kButtonPictures[] = {":/VLM/Images/Common/detail.png", ":/VLM/Images/Common/Edit.png",
                                       ":/VLM/Images/Common/Refresh.png"};

} // namespace

// The QObject side gets no parent, so the tile's lifetime rests with the graphics scene or a
// parent item and not with two owners.
CThumbnailItem::CThumbnailItem(const SThumbnailItemInfo& info, QGraphicsItem* pParent)
    : QObject(nullptr), QGraphicsItem(pParent), m_infoItem(info)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    attachDevice();
}

CThumbnailItem::~CThumbnailItem()
{
    detachDevice();
}

void CThumbnailItem::attachDevice()
{
    m_pDeviceDelegate = registry()->createDeviceCopy(int(m_infoItem.idDevice));
    // A new tile without a copy stops here and takes no hover events, so m_bHover stays false and
    // buttonAt answers -1 for it.
    if (!m_pDeviceDelegate)
        return;
    m_pDeviceDelegate->RegisterObserver(this);
    // A notice from another thread is queued, and Qt can queue the event argument only when its
    // type is registered.
    qRegisterMetaType<Datacourt::ScreenDeviceEvent>("Datacourt::ScreenDeviceEvent");
    // attachDevice runs again when a tile changes its terminal. Without the unique connection, a
    // notice after the second attach would be handled twice.
    connect(this, &CThumbnailItem::signalScreenDeviceEvent, this, &CThumbnailItem::onScreenDeviceEvent,
            Qt::UniqueConnection);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void CThumbnailItem::detachDevice()
{
    if (!m_pDeviceDelegate)
        return;
    // The copy is still needed to take the observer off, so it is handed back afterwards. The null
    // pointer then makes a second call harmless and isObserving false.
    m_pDeviceDelegate->SyncUnregisterObserver(this);
    registry()->destroyDeviceCopy(m_pDeviceDelegate);
    m_pDeviceDelegate = nullptr;
}

void CThumbnailItem::setInfo(const SThumbnailItemInfo& info)
{
    // Compared before m_infoItem is overwritten, since the old id is lost after that. The same id
    // keeps its copy and registration.
    const bool bOtherDevice = info.idDevice != m_infoItem.idDevice;
    m_infoItem = info;
    if (bOtherDevice) {
        // A reused tile follows its new terminal, not the old one.
        detachDevice();
        attachDevice();
    }
}

void CThumbnailItem::setThumbnail(const QPixmap& pixmap)
{
    m_infoItem.pixmapScreenShot = pixmap;
    update();
}

void CThumbnailItem::setItemSize(const QSize& size)
{
    // Qt needs this before the size changes, because the scene's index still files the tile under
    // its old bounding rectangle.
    prepareGeometryChange();
    m_sizeItem = size;
}

// In a tile of 234 x 164 the buttons start at x 12, 48 and 84 and y 104, which leaves 4 above and
// below them in the bar that paint draws from 100 to 132.
QRect CThumbnailItem::buttonRect(int iButton, const QSize& size)
{
    return QRect(12 + 36 * iButton, size.height() - 60, 24, 24);
}

// For 234 x 164 the whole area is 226 x 128 from (4, 4). A vertical terminal gets a strip 9 to 16
// of that height: 128 * 0.5625 = 72 wide, starting at (234 - 8 - 72) / 2 = 77.
QRect CThumbnailItem::pictureRect(const QSize& size, bool bVertical)
{
    const QRect area(4, 4, size.width() - 8, size.height() - 36);
    if (!bVertical)
        return area;
    const int iStrip = int(area.height() * 0.5625);
    return QRect((size.width() - 8 - iStrip) / 2, area.y(), iStrip, area.height());
}

QRectF CThumbnailItem::boundingRect() const
{
    return QRectF(0, 0, m_sizeItem.width(), m_sizeItem.height());
}

QPainterPath CThumbnailItem::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void CThumbnailItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const int w = m_sizeItem.width();
    const int h = m_sizeItem.height();
    const QRect whole(0, 0, w, h);
    pPainter->fillRect(whole, QColor("#3D4045"));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(12);
    pPainter->setFont(font);

    // An unselected tile's frame has the colour of the fill and so doesn't show. Pictures start 4
    // inside the edge and leave the red frame visible.
    QPen frame(isSelected() ? QColor(Qt::red) : QColor("#3D4045"), isSelected() ? 2 : 1, Qt::SolidLine, Qt::SquareCap);
    pPainter->setPen(frame);
    pPainter->drawRect(whole);

    const QRect dot(w - 60, h - 20, 6, 6);
    const QRect stateText(w - 54, h - 32, 48, 32);
    if (m_infoItem.bOnline) {
        // The installation type is read from the observed copy at each paint, 2 meaning vertical.
        // Without a copy the picture takes the whole area.
        const bool bVertical = m_pDeviceDelegate && m_pDeviceDelegate->getScreenIntallType() == 2;
        const QRect area = pictureRect(m_sizeItem, bVertical);
        const QPixmap picture = m_infoItem.pixmapScreenShot.isNull()
            ? QPixmap()
            : m_infoItem.pixmapScreenShot.scaled(area.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
        if (!picture.isNull())
            pPainter->drawPixmap(area, picture);
        pPainter->setPen(QColor("#34D14E"));
        pPainter->setBrush(QColor("#34D14E"));
        pPainter->drawEllipse(dot);
        pPainter->setPen(QColor("#B3B3B3"));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawText(stateText, Qt::AlignRight | Qt::AlignVCenter, translated("online"));
        if (m_bHover) {
            pPainter->setPen(Qt::NoPen);
            QColor shade(Qt::black);
            shade.setAlphaF(0.7);
            pPainter->setBrush(shade);
            // The bar covers the lowest 32 of the picture area and ends at h - 32, where the strip
            // with name and state begins.
            pPainter->drawRect(QRect(4, h - 64, w - 8, 32));
            for (int iButton = 0; iButton < 3; ++iButton)
                pPainter->drawPixmap(buttonRect(iButton, m_sizeItem),
                                     QPixmap(QString::fromLatin1(kButtonPictures[iButton])));
        }
    } else {
        // The last picture stays in m_infoItem while the terminal is offline, so it shows again
        // when the terminal returns, until a new one arrives.
        pPainter->setPen(QColor("#4B4D52"));
        pPainter->setBrush(QColor("#4B4D52"));
        pPainter->drawRect(pictureRect(m_sizeItem, false));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawPixmap(QRect((w - 64) / 2 + 4, (h - 96) / 2 + 4, 64, 64),
                             QPixmap(QStringLiteral(":/VLM/Images/DeviceManage/offline.png")));
        pPainter->setPen(QColor("#808080"));
        pPainter->setBrush(QColor("#808080"));
        pPainter->drawEllipse(dot);
        pPainter->setPen(QColor("#B3B3B3"));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawText(stateText, Qt::AlignRight | Qt::AlignVCenter, translated("offline"));
    }

    pPainter->setPen(QColor("#B3B3B3"));
    pPainter->setBrush(Qt::NoBrush);
    // The name ends a little before the state dot (at w - 60), so that neither touches the other.
    const QRect nameRect(4, h - 32, w - 68, 32);
    QString strName = Loomkit::ConvertToUnicode(m_infoItem.strName);
    const QFontMetrics metrics(font);
    // With a width of 234 the name has 166, from x 4 to 170, and the dot starts at 174. A longer
    // name is cut with an ellipsis.
    if (metrics.horizontalAdvance(strName) >= nameRect.width())
        strName = metrics.elidedText(strName, Qt::ElideRight, nameRect.width());
    pPainter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, strName);
}

int CThumbnailItem::buttonAt(const QPointF& point) const
{
    if (!m_bHover || !m_infoItem.bOnline)
        return -1;
    for (int iButton = 0; iButton < 3; ++iButton) {
        // The point is rounded to whole pixels first: on the first button, x 35.4 becomes 35 and
        // still hits, while 35.6 becomes 36 and misses.
        if (buttonRect(iButton, m_sizeItem).contains(point.toPoint()))
            return iButton;
    }
    return -1;
}

void CThumbnailItem::hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent)
{
    m_bHover = true;
    update();
    QGraphicsItem::hoverEnterEvent(pEvent);
}

void CThumbnailItem::hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    // Cleared on each move, so that a tip doesn't stay behind when the pointer leaves a button but
    // remains on the tile.
    setToolTip(QString());
    const int iButton = buttonAt(pEvent->pos());
    if (iButton >= 0)
        setToolTip(translated(kButtonTips[iButton]));
    QGraphicsItem::hoverMoveEvent(pEvent);
}

void CThumbnailItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    m_bHover = false;
    update();
    QGraphicsItem::hoverLeaveEvent(pEvent);
}

void CThumbnailItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    // The button is taken before the press selects the tile: selecting runs
    // the page's settings read behind a modal overlay, which takes the
    // pointer's hover and can re-lay the wall, so the release may no longer
    // land on the button, or not reach the tile at all.
    const int iButton = pEvent->button() == Qt::LeftButton ? buttonAt(pEvent->pos()) : -1;
    // Id and guard are taken before the base call, because the selection it triggers may lead to
    // this tile being deleted or given another terminal. The signal then still names the terminal
    // that was pressed.
    const int idDevice = int(m_infoItem.idDevice);
    const QPointer<CThumbnailItem> pSelf(this);
    QGraphicsItem::mousePressEvent(pEvent);
    if (pSelf && iButton >= 0)
        emit signalOptClicked(OptMenu::Type(iButton), idDevice);
}

void CThumbnailItem::onDeviceChanged(const Param& param)
{
    // May run outside the GUI thread, so it touches no tile data. The automatic connection calls
    // the slot directly in the tile's own thread and queues it from another.
    emit signalScreenDeviceEvent(Datacourt::ScreenDeviceEvent(param));
}

void CThumbnailItem::onScreenDeviceEvent(const Datacourt::ScreenDeviceEvent& eventDevice)
{
    switch (eventDevice.getEventKind()) {
    case Datacourt::CDeviceObserver::CameOnline:
        m_infoItem.bOnline = true;
        update();
        // The picture doesn't come back here; whoever receives it hands it over through
        // setThumbnail.
        CScreenShotObject::Instance()->requestScreenShot(int(m_infoItem.idDevice), -1);
        break;
    case Datacourt::CDeviceObserver::WentOffline:
        m_infoItem.bOnline = false;
        update();
        break;
    default: break;
    }
}

} // namespace Fleetdeck

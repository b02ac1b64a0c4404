/*
 * Links a window's model to its place and picture on the page. Resizing and double-clicking write
 * a rectangle to the model, and the item takes its geometry from the model's position signal; a
 * move goes through itemChange(), which clamps it to the page and then writes it. Painting picks
 * the material picture by window type, lays the background and the base painting over it, and ends
 * with the delete icon. The model is held weakly, so the methods that need it lock it first and do
 * nothing, or answer false, once it is gone.
 */
#include "canvas/CNormalWindowItem.h"

#include "model/ICurrentProgramContext.h"

#include <Datacourt/KindPicture.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitWindow.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace Canvasmith {

namespace {

using WindowType = Datacourt::ProgramWindowType;

const QString kDeleteIcon = QStringLiteral(":/VLM/Images/ProgramEditor/Clear.svg");
const QString kLiveVideoIcon = QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg");
const QString kVideoIcon = QStringLiteral(":/VLM/Images/ProgramEditor/video.svg");
const QString kPdfIcon = QStringLiteral(":/VLM/Images/ProgramEditor/PDF.svg");
const double kIconSize = 24.0; // view pixels

bool isSvgPath(const QString& strPath)
{
    // Only the last three characters count, in lower case: "a.svg" passes, while "a.SVG" and an
    // empty path do not.
    return strPath.right(3) == QLatin1String("svg");
}

// Null when there is no current program or its transformation is gone; the callers then leave the
// geometry alone.
std::shared_ptr<Datacourt::CCoordinateTransformation> currentTransformation()
{
    const ICurrentProgramContext* pContext = currentProgramContext();
    return pContext ? pContext->getCoordinateTransformation().lock() : nullptr;
}

} // namespace

CNormalWindowItem::CNormalWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : CProgramWindowBaseItem(model, parent), m_strDeleteIconPath(kDeleteIcon)
{
    // Queued, so signalDeleteItem goes out from the event loop after mousePressEvent() has
    // returned. A receiver may then delete the item without pulling it from under its own handler.
    connect(this, SIGNAL(signalDeleteItemDelegate()), this, SLOT(onDeleteEmit()), Qt::QueuedConnection);
    getWindowMinMaxSize();
    const auto pModel = model.lock();
    if (!pModel)
        return;
    // The model's present state is applied by hand once, since the connections below bring later
    // changes only.
    onCurrentWindowPositionChanged(pModel->getResolutionPosition());
    setVisible(!pModel->isWindowHidden());
    CWindowDataContainer* pWindow = pModel.get();
    connect(pWindow, &CWindowDataContainer::signalCurrentWindowPositionChanged, this,
            &CNormalWindowItem::onCurrentWindowPositionChanged);
    connect(pWindow, &CWindowDataContainer::signalWindowVisibleStateChanged, this,
            &CNormalWindowItem::onWindowVisibleStateChanged);
    connect(pWindow, &CWindowDataContainer::signalWindowLockStateChanged, this,
            &CNormalWindowItem::onWindowLockStateChanged);
    connect(pWindow, &CWindowDataContainer::signalSelectedPlayItemChanged, this,
            &CNormalWindowItem::onSelectedPlayItemChanged);
    connect(pWindow, &CWindowDataContainer::signalBackgroundPictureChanged, this,
            &CNormalWindowItem::onBackgroundPictureChanged);
    connect(pWindow, &CWindowDataContainer::signalTransformationChanged, this,
            &CNormalWindowItem::onTransformationChanged);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    if (pModel->isFromTemplate())
        setLocked(true); // the model's own lock flag stays as it is
}

CNormalWindowItem::~CNormalWindowItem() = default;

void CNormalWindowItem::startScale()
{
}

void CNormalWindowItem::beforeResize(int)
{
}

// The hook by which a derived window can refuse a size: on false, resizeTo() and
// mouseDoubleClickEvent() do not write the rectangle. Here every size is accepted.
bool CNormalWindowItem::scaleSubWindows(const QRectF&)
{
    return true;
}

void CNormalWindowItem::getStartScaleRect(QRectF& rect, bool& bFullPage) const
{
    rect = m_startScaleRect;
    bFullPage = m_bFullPage;
}

void CNormalWindowItem::setStartScaleRect(const QRectF& rect, const bool& bFullPage)
{
    m_startScaleRect = rect;
    m_bFullPage = bFullPage;
}

bool CNormalWindowItem::isFromTemplate() const
{
    const auto pModel = getWindowDataContainer().lock();
    return pModel && pModel->isFromTemplate();
}

void CNormalWindowItem::writeRectToModel(const QRectF& rect)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    const Datacourt::TinyXMLNameSpace::Position stored = pModel->getResolutionPosition();
    // Starting from a copy of the stored position keeps whatever is not set below. The casts drop
    // fractions, so an x of 10.9 is stored as 10.
    Datacourt::TinyXMLNameSpace::Position position = stored;
    position.positionX = static_cast<int>(rect.x());
    position.positionY = static_cast<int>(rect.y());
    position.width = static_cast<int>(rect.width());
    position.height = static_cast<int>(rect.height());
    // An equal position is not written, so the item following its model does not send the same
    // value back to it.
    if (position != stored)
        pModel->setResolutionPosition(position);
}

// Corrects the rectangle in place, so the caller sees the result, and writes it to the model once
// the sub-windows have accepted it. The limits are read again at each call because the model may
// have changed them.
void CNormalWindowItem::resizeTo(QRectF& rect)
{
    getWindowMinMaxSize();
    const auto pTransformation = currentTransformation();
    if (!pTransformation)
        return;
    const double dPageWidth = pTransformation->getTransformationParam().programWidth;
    const double dPageHeight = pTransformation->getTransformationParam().programHeight;
    // Left and top first: a handle on that side that would make the window
    // too small keeps the opposite edge and grows back towards the handle.
    if (rect.x() < 0)
        rect.setLeft(0);
    // An edge that differs from the item's own x means the left side is being dragged. With a
    // minimum of 100 and a window from 200 to 500, dragging the left edge to 450 leaves a width of
    // 50; the edge goes back by 50 to 400 and the right one stays at 500.
    if (m_dMinWidth > rect.width() && rect.x() != x())
        rect.setLeft(rect.left() - (m_dMinWidth - rect.width()));
    if (rect.right() > dPageWidth)
        rect.setRight(dPageWidth);
    if (rect.width() > m_dMaxWidth)
        rect.setWidth(m_dMaxWidth);
    if (rect.y() < 0)
        rect.setTop(0);
    if (m_dMinHeight > rect.height() && rect.y() != y())
        rect.setTop(rect.top() - (m_dMinHeight - rect.height()));
    if (rect.bottom() > dPageHeight)
        rect.setBottom(dPageHeight);
    if (rect.height() > m_dMaxHeight)
        rect.setHeight(m_dMaxHeight);
    // Serves the right and bottom handles: their left or top edge has not moved, so a window that
    // is too small grows to the right or downwards. As the last step, the minimum wins over the
    // maximum.
    rect.setWidth(qMax(rect.width(), m_dMinWidth));
    rect.setHeight(qMax(rect.height(), m_dMinHeight));
    // The sub-windows are asked before the model is written, so a refusal leaves the stored
    // rectangle as it was and shows the message instead.
    if (scaleSubWindows(rect)) {
        writeRectToModel(rect);
        return;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        tr("Zooming in/out failed. Sub-window font size limit being exceeded."), Loomkit::GetParentWindow(scene()),
        false, false, false, false);
}

// Runs at each mouse release on the item as well, so a plain move snaps in the same way as a
// resize.
void CNormalWindowItem::finishResize()
{
    const ICurrentProgramContext* pContext = currentProgramContext();
    // A locked window is neither moved nor resized, so it does not snap.
    if (pContext && pContext->isAutoAdsorption() && !isLocked())
        autoAdsorb();
}

// Moves the window, without resizing it, against neighbours closer than the snap distance. Each
// search strip lies just outside one edge and is as deep as that distance; the strict comparisons
// skip windows that already touch or overlap. With a distance of 10, a window at y 108 below one
// that ends at y 100 moves to y 100. The vertical result is used for the left and right strips, so
// those are searched at the height already snapped to.
void CNormalWindowItem::autoAdsorb()
{
    QGraphicsScene* pScene = scene();
    const ICurrentProgramContext* pContext = currentProgramContext();
    if (!pScene || !pContext)
        return;
    const double t = pContext->getSnapDistance();
    const QRectF r = getRectInScene();
    QPointF n = r.topLeft();
    const auto candidates = [&](const QRectF& strip) {
        std::vector<CProgramWindowBaseItem*> vecItems;
        for (QGraphicsItem* pItem : pScene->items(strip, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
            auto* pWindow = dynamic_cast<CProgramWindowBaseItem*>(pItem);
            // Sub-windows are passed over, so a window does not snap to its own parts or to those
            // of others.
            if (pWindow && pWindow != this && !pWindow->isSubWindowItem())
                vecItems.push_back(pWindow);
        }
        return vecItems;
    };
    // Top: the nearest bottom edge above wins.
    for (CProgramWindowBaseItem* c : candidates(QRectF(r.x(), r.y() - t, r.width(), t))) {
        const QRectF cr = c->getRectInScene();
        if (r.y() > cr.bottom() && (cr.bottom() > n.y() || n.y() == r.y()))
            n.setY(cr.bottom());
    }
    // Right.
    for (CProgramWindowBaseItem* c : candidates(QRectF(r.right(), n.y(), t, r.height()))) {
        const QRectF cr = c->getRectInScene();
        if (cr.x() > r.right() && (n.x() > cr.x() || n.x() == r.x()))
            n.setX(cr.x() - r.width());
    }
    // Bottom, unless the top snapped.
    if (n.y() == r.y()) {
        for (CProgramWindowBaseItem* c : candidates(QRectF(r.x(), r.bottom(), r.width(), t))) {
            const QRectF cr = c->getRectInScene();
            if (cr.y() > r.bottom() && (n.y() > cr.y() || n.y() == r.y()))
                n.setY(cr.y() - r.height());
        }
    }
    // Left, unless the right snapped.
    if (n.x() == r.x()) {
        for (CProgramWindowBaseItem* c : candidates(QRectF(r.x() - t, n.y(), t, r.height()))) {
            const QRectF cr = c->getRectInScene();
            if (r.x() > cr.right() && (cr.right() > n.x() || n.x() == r.x()))
                n.setX(cr.right());
        }
    }
    setPos(n);
}

QVariant CNormalWindowItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt uses the returned point in place of the proposed one. On a page 1920 wide, a window 400
    // wide that is moved to x 1700 ends up at 1520. Without a model or a page resolution the point
    // passes unchanged.
    if (change == ItemPositionChange) {
        QPointF p = value.toPointF();
        int iWidth = 0;
        int iHeight = 0;
        getProgramResolution(iWidth, iHeight);
        if (!getWindowDataContainer().expired() && iWidth > 0 && iHeight > 0) {
            if (p.x() < 0)
                p.setX(0);
            if (p.y() < 0)
                p.setY(0);
            if (p.x() + m_dWidth > iWidth)
                p.setX(iWidth - m_dWidth);
            if (p.y() + m_dHeight > iHeight)
                p.setY(iHeight - m_dHeight);
        }
        return p;
    }
    // By now the position is the clamped one; it is stored together with the item's current size.
    if (change == ItemPositionHasChanged)
        writeRectToModel(QRectF(value.toPointF(), QSizeF(m_dWidth, m_dHeight)));
    return QGraphicsItem::itemChange(change, value);
}

void CNormalWindowItem::onCurrentWindowPositionChanged(Datacourt::TinyXMLNameSpace::Position struResolutionPosition)
{
    // Qt needs this call before the bounding rectangle changes, or the scene's index goes stale.
    prepareGeometryChange();
    // The size comes before the position, because itemChange() clamps and writes with the item's
    // current width and height; with the old size it could shift the window or store the wrong
    // rectangle.
    updateItemSize(struResolutionPosition.width, struResolutionPosition.height);
    setPos(struResolutionPosition.positionX, struResolutionPosition.positionY);
    emit signalItemRectChanged();
}

void CNormalWindowItem::onWindowVisibleStateChanged(bool bVisible)
{
    setVisible(bVisible);
}

void CNormalWindowItem::onWindowLockStateChanged(bool bLcoked)
{
    setLocked(bLcoked);
}

void CNormalWindowItem::onSelectedPlayItemChanged(const std::vector<int>&)
{
    // The path may stay the same while its file has new content, and load() would then keep the
    // old picture.
    m_contentPicture.reset();
    updateWindow();
}

void CNormalWindowItem::onBackgroundPictureChanged(int)
{
    m_backgroundPicture.reset();
    updateWindow();
}

void CNormalWindowItem::onTransformationChanged()
{
    if (const auto pModel = getWindowDataContainer().lock())
        onCurrentWindowPositionChanged(pModel->getResolutionPosition());
}

void CNormalWindowItem::getWindowMinMaxSize()
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    const QSize minSize = pModel->getWindowMinSize();
    const QSize maxSize = pModel->getWindowMaxSize();
    m_dMinWidth = minSize.width();
    m_dMinHeight = minSize.height();
    m_dMaxWidth = maxSize.width();
    m_dMaxHeight = maxSize.height();
}

void CNormalWindowItem::onDeleteEmit()
{
    emit signalDeleteItem();
}

void CNormalWindowItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    m_bHovered = true;
    update();
}

void CNormalWindowItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_bHovered = false;
    update();
}

QRectF CNormalWindowItem::deleteIconPressRect() const
{
    const double s = m_dViewScale;
    if (getWindowType() == WindowType::Document) {
        const int iHeight = 32 * s > m_dHeight ? static_cast<int>(m_dHeight) : static_cast<int>(kIconSize * s);
        return QRectF(static_cast<int>(m_dWidth - 32 * s), static_cast<int>(8 * s), static_cast<int>(kIconSize * s),
                      iHeight);
    }
    const int iHeight = kIconSize * s > m_dHeight ? static_cast<int>(m_dHeight) : static_cast<int>(kIconSize * s);
    return QRectF(static_cast<int>(m_dWidth - kIconSize * s), 0, static_cast<int>(kIconSize * s), iHeight);
}

void CNormalWindowItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    // The event stays accepted: the item takes the mouse and the default
    // movement applies. Selection is the page scene's.
    if (pEvent->button() == Qt::LeftButton && !isFromTemplate() &&
        deleteIconPressRect().contains(mapFromScene(pEvent->scenePos())))
        emit signalDeleteItemDelegate();
}

void CNormalWindowItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent)
{
    finishResize();
    QGraphicsItem::mouseReleaseEvent(pEvent);
}

// Switches between the full page and the rectangle kept before it. A window at (100, 100) sized
// 400 x 300 on a 1920 x 1080 page goes to (0, 0) with the page's size, and the next double-click
// brings it back.
void CNormalWindowItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* pEvent)
{
    const auto pTransformation = currentTransformation();
    // Template windows keep their place; a locked window is not resized.
    if (!pTransformation || isFromTemplate() || isLocked())
        return;
    QRectF rect;
    if (!m_bFullPage) {
        m_startScaleRect = getRectInParent();
        const auto& param = pTransformation->getTransformationParam();
        rect = QRectF(0, 0, param.programWidth, param.programHeight);
    } else {
        rect = m_startScaleRect;
    }
    if (scaleSubWindows(rect))
        writeRectToModel(rect);
    m_bFullPage = !m_bFullPage;
    QGraphicsItem::mouseDoubleClickEvent(pEvent);
}

bool CNormalWindowItem::showsDeleteIcon() const
{
    return getWindowType() != WindowType::Document && getWindowType() != WindowType::Call && !isFromTemplate();
}

void CNormalWindowItem::paintDeleteIcon(QPainter* pPainter)
{
    if (!m_bHovered || !showsDeleteIcon())
        return;
    const double s = m_dViewScale;
    const double dHeight = m_dHeight > kIconSize ? kIconSize * s : m_dHeight * s;
    renderResource(pPainter, m_strDeleteIconPath, QRectF(m_dWidth - kIconSize * s, 0, kIconSize * s, dHeight));
}

void CNormalWindowItem::paintContent(QPainter* pPainter, const CWindowDataContainer& model)
{
    const QString strPath = model.getMaterialPicturePath();
    const QRectF rect = boundingRect();
    const auto enumType = getWindowType();
    // The types in this switch return here and never ask the image cache; when they have a path,
    // it is drawn as SVG whatever its ending.
    switch (enumType) {
    case WindowType::Audio:
    case WindowType::App:
    case WindowType::Web:
        // A material without thumbnail (web pages, most audio) shows its kind, as the material list does.
        if (strPath.isEmpty())
            Datacourt::KindPicture::paintWindow(*pPainter, enumType, rect);
        else
            m_contentPicture.renderSvg(pPainter, strPath, rect);
        return;
    case WindowType::LiveVideo:
        if (strPath.isEmpty())
            renderResource(pPainter, kLiveVideoIcon, rect);
        else
            m_contentPicture.renderSvg(pPainter, strPath, rect);
        return;
    default: break;
    }
    // A clock outside a template is drawn as SVG without a look at the ending; a template's clock
    // goes on to the tests below.
    if (enumType == WindowType::Clock && !model.isFromTemplate()) {
        m_contentPicture.renderSvg(pPainter, strPath, rect);
        return;
    }
    if (isSvgPath(strPath)) {
        m_contentPicture.renderSvg(pPainter, strPath, rect);
        return;
    }
    if (m_contentPicture.drawImage(pPainter, strPath, rect))
        return;
    // Reached when the cache has no picture for the path. Video and PDF windows then show the icon
    // of their kind, while the others draw no content.
    if (enumType == WindowType::Video)
        renderResource(pPainter, kVideoIcon, rect);
    else if (enumType == WindowType::Pdf)
        renderResource(pPainter, kPdfIcon, rect);
}

void CNormalWindowItem::paintBackground(QPainter* pPainter, const CWindowDataContainer& model)
{
    const auto enumType = getWindowType();
    if (enumType != WindowType::Button && enumType != WindowType::Clock && enumType != WindowType::Countdown &&
        enumType != WindowType::Event)
        return;
    const QString strPath = model.getBackgroundPicturePath();
    // The choice is made by the path alone: an SVG path that cannot be rendered does not fall back
    // to the image or to the white fill.
    if (isSvgPath(strPath)) {
        m_backgroundPicture.renderSvg(pPainter, strPath, boundingRect());
    } else if (const QImage* pImage = model.getBackgroundImage(); pImage && !pImage->isNull()) {
        pPainter->drawImage(boundingRect(), *pImage);
    } else if (enumType == WindowType::Event) {
        pPainter->fillRect(boundingRect(), QColor(QStringLiteral("#ffffff")));
    }
}

void CNormalWindowItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    // In a view that is not rotated this is the horizontal zoom, and its inverse turns view pixels
    // into item units. A zoom of 0 gives 0 instead of a division by zero. The value is kept
    // because deleteIconPressRect() needs it between paints.
    const double dScale = pPainter->worldTransform().m11();
    m_dViewScale = dScale != 0.0 ? 1.0 / dScale : 0.0;
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    // Each call paints over the one before, so the order decides what stays visible; the delete
    // icon comes last to lie on top.
    paintContent(pPainter, *pModel);
    paintBackground(pPainter, *pModel);
    CProgramWindowBaseItem::paint(pPainter, pOption, pWidget);
    paintDeleteIcon(pPainter);
}

} // namespace Canvasmith

/*
 * Paints one playlist row, tells which of its icons lies under a point, and slides the row to a
 * new place. Hover and press events keep one state number, which paint turns into a highlight; the
 * icon's action itself is left to the scene, which asks iconAt on release. For a slide the scene
 * first adds to the offset and then starts the animation, which moves the entry from a fixed start
 * point. However the slide ends, finishMoveAnimation sets the final position and clears the
 * offset.
 */
#include "ui/Playlist/CPlayProgrameListItem.h"

#include "ui/Playlist/CPlayProgrameListScene.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace Timeweave {

namespace {

constexpr int kIconSide = 24;
constexpr int kNameWidth = 100;

// Hover and press states of the icons.
constexpr int kHoverDelete = 4;
constexpr int kHoverMoveUp = 8;
constexpr int kHoverMoveDown = 16;
constexpr int kPressDelete = 512;
constexpr int kPressMoveUp = 1024;
constexpr int kPressMoveDown = 2048;

// Hover and press have separate codes, so state() can tell them apart; 0 means no icon is
// concerned.
int hoverState(int iIcon)
{
    switch (iIcon) {
    case CPlayProgrameListItem::IconDelete: return kHoverDelete;
    case CPlayProgrameListItem::IconMoveUp: return kHoverMoveUp;
    case CPlayProgrameListItem::IconMoveDown: return kHoverMoveDown;
    default: return 0;
    }
}

int pressState(int iIcon)
{
    switch (iIcon) {
    case CPlayProgrameListItem::IconDelete: return kPressDelete;
    case CPlayProgrameListItem::IconMoveUp: return kPressMoveUp;
    case CPlayProgrameListItem::IconMoveDown: return kPressMoveDown;
    default: return 0;
    }
}

QPen linePen(const char* szColour)
{
    return QPen(QColor(QLatin1String(szColour)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

CPlayProgrameListItem::ItemAnimation::ItemAnimation(CPlayProgrameListItem* pEntry) : m_pEntry(pEntry)
{
    setEasingCurve(QEasingCurve::InOutQuad);
}

// The value is the distance from the start point, not a step since the last call, so skipped
// frames cause no drift: from y 72 with offset -36, the value -18 puts the entry at 54.
void CPlayProgrameListItem::ItemAnimation::updateCurrentValue(const QVariant& value)
{
    if (!m_pEntry) {
        stop();
        return;
    }
    if (state() == QAbstractAnimation::Running)
        m_pEntry->setPos(m_pEntry->m_ptStart + QPointF(0, value.toInt()));
}

// Both a natural end and a call to stop() pass through here, so the entry's offset is folded into
// its position either way. The check of the old state lets only a real stop through.
void CPlayProgrameListItem::ItemAnimation::updateState(QAbstractAnimation::State newState,
                                                       QAbstractAnimation::State oldState)
{
    QVariantAnimation::updateState(newState, oldState);
    if (m_pEntry && newState == QAbstractAnimation::Stopped && oldState != QAbstractAnimation::Stopped)
        m_pEntry->finishMoveAnimation();
}

CPlayProgrameListItem::CPlayProgrameListItem(int iProgramId, const QString& strName, double dHeight,
                                             CPlayProgrameListScene* pScene, QGraphicsItem* pParent)
    : QGraphicsItem(pParent), m_dHeight(dHeight), m_rectText(56, 5, kNameWidth, kIconSide), m_iProgramId(iProgramId),
      m_strName(strName), m_pScene(pScene)
{
    // The scene finds the entry to drag or act on through its selection, so the entry must be
    // selectable.
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    computeIconRects();
}

CPlayProgrameListItem::~CPlayProgrameListItem()
{
    // The animation must not reach back into a half-destroyed entry.
    if (m_pAnimation) {
        m_pAnimation->detach();
        delete m_pAnimation;
    }
}

QRectF CPlayProgrameListItem::boundingRect() const
{
    return QRectF(0, 0, m_dWidth, m_dHeight);
}

void CPlayProgrameListItem::setWidth(double dWidth)
{
    // Must come before the width changes: Qt needs the old bounding rectangle to keep its item
    // index right.
    prepareGeometryChange();
    m_dWidth = dWidth;
    computeIconRects();
}

int CPlayProgrameListItem::row() const
{
    return m_dHeight > 0 ? int(y() / m_dHeight) : 0;
}

// For a row sliding from y 36 by 36, this gives 2 from the start, while row() still gives 1 at y
// 54.
int CPlayProgrameListItem::finalRow() const
{
    if (m_dHeight <= 0)
        return 0;
    const bool bSliding = m_pAnimation && m_pAnimation->state() != QAbstractAnimation::Stopped;
    return int((bSliding ? m_ptStart.y() + m_iOffset : y()) / m_dHeight);
}

void CPlayProgrameListItem::computeIconRects()
{
    // Counted from the right edge, with gaps of 4 pixels: at width 300 delete starts at 251,
    // move-up at 223 and move-down at 195.
    const int iWidth = int(m_dWidth);
    m_rectDelete = QRect(iWidth - 49, 5, kIconSide, kIconSide);
    m_rectMoveUp = QRect(iWidth - 77, 5, kIconSide, kIconSide);
    m_rectMoveDown = QRect(iWidth - 105, 5, kIconSide, kIconSide);
}

int CPlayProgrameListItem::iconAtLocal(const QPointF& ptLocal) const
{
    if (QRectF(m_rectDelete).contains(ptLocal))
        return IconDelete;
    if (QRectF(m_rectMoveUp).contains(ptLocal))
        return IconMoveUp;
    if (QRectF(m_rectMoveDown).contains(ptLocal))
        return IconMoveDown;
    return IconNone;
}

int CPlayProgrameListItem::iconAt(const QPointF& ptScene) const
{
    return iconAtLocal(mapFromScene(ptScene));
}

void CPlayProgrameListItem::startMoveAnimation(int iMilliseconds)
{
    // A second slide while one runs ends at once at the sum of both, and the
    // running animation stops, so it cannot carry the entry on afterwards.
    if (m_pAnimation && m_pAnimation->state() == QAbstractAnimation::Running) {
        // The caller has already added the second offset: a slide from y 72 by -36, given another
        // -36, ends at 0.
        finishMoveAnimation();
        return;
    }
    if (!m_pAnimation)
        m_pAnimation = new ItemAnimation(this);
    // A fresh slide measures from where the entry stands now; start point and end value must be
    // set before start().
    m_ptStart = pos();
    m_pAnimation->setStartValue(0);
    m_pAnimation->setEndValue(m_iOffset);
    m_pAnimation->setDuration(iMilliseconds);
    m_pAnimation->start();
}

void CPlayProgrameListItem::finishMoveAnimation()
{
    if (!m_pAnimation)
        return;
    const QPointF ptFinal = m_ptStart + QPointF(0, m_iOffset);
    // Stopping comes back here through updateState: the start is the final place by then.
    m_ptStart = ptFinal;
    // With the offset cleared before stop(), the nested call adds 0 and sets the same place;
    // otherwise the distance would count twice.
    m_iOffset = 0;
    if (m_pAnimation->state() != QAbstractAnimation::Stopped)
        m_pAnimation->stop();
    setPos(ptFinal);
}

QString CPlayProgrameListItem::shownName(const QString& strName, const QFont& font)
{
    // Only the family is replaced; size and weight come from the font passed in.
    QFont measureFont(font);
    measureFont.setFamily(QStringLiteral("MicrosoftYaHei"));
    const QFontMetrics metrics(measureFont);
    if (metrics.horizontalAdvance(strName) < kNameWidth)
        return strName;
    return metrics.elidedText(strName, Qt::ElideRight, kNameWidth);
}

const QPixmap& CPlayProgrameListItem::iconPixmap(int iIcon)
{
    // Loaded on the first call, which needs a running GUI application because of QPixmap.
    static const QPixmap s_moveUp(QStringLiteral(":/VLM/Images/ProgramEditor/MoveUp.png"));
    static const QPixmap s_moveDown(QStringLiteral(":/VLM/Images/ProgramEditor/MoveDown.png"));
    static const QPixmap s_delete(QStringLiteral(":/VLM/Images/ProgramEditor/Delete.png"));
    static const QPixmap s_none;
    switch (iIcon) {
    case IconMoveUp: return s_moveUp;
    case IconMoveDown: return s_moveDown;
    case IconDelete: return s_delete;
    default: return s_none;
    }
}

void CPlayProgrameListItem::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget*)
{
    computeIconRects();
    m_rectText = QRect(56, 5, kNameWidth, kIconSide);

    pPainter->setPen(linePen("#212529"));
    const bool bSelected = pOption && (pOption->state & QStyle::State_Selected);
    pPainter->setBrush(QColor(QLatin1String(bSelected ? "#4f5256" : "#2e3136")));
    pPainter->drawRect(boundingRect());

    pPainter->setPen(linePen("#CCCCCC"));
    pPainter->drawText(m_rectText, Qt::AlignLeft | Qt::AlignVCenter, shownName(m_strName, pPainter->font()));

    // Hover and press give the same highlight, drawn before the pictures so that it lies beneath
    // them.
    const QRect* pHighlight = nullptr;
    switch (m_iState) {
    case kHoverDelete:
    case kPressDelete: pHighlight = &m_rectDelete; break;
    case kHoverMoveUp:
    case kPressMoveUp: pHighlight = &m_rectMoveUp; break;
    case kHoverMoveDown:
    case kPressMoveDown: pHighlight = &m_rectMoveDown; break;
    default: break;
    }
    if (pHighlight) {
        QColor highlight(Qt::white);
        highlight.setAlphaF(0.4);
        pPainter->setPen(Qt::NoPen);
        pPainter->setBrush(highlight);
        pPainter->drawRoundedRect(*pHighlight, 2, 2);
    }

    const QSize iconSize(kIconSide, kIconSide);
    pPainter->drawPixmap(m_rectMoveUp, iconPixmap(IconMoveUp).scaled(iconSize));
    pPainter->drawPixmap(m_rectMoveDown, iconPixmap(IconMoveDown).scaled(iconSize));
    pPainter->drawPixmap(m_rectDelete, iconPixmap(IconDelete).scaled(iconSize));
}

void CPlayProgrameListItem::updateCursor(bool bOverIcon, bool bUnset)
{
    if (!m_pScene)
        return;
    for (QGraphicsView* pView : m_pScene->views()) {
        if (!pView->testAttribute(Qt::WA_UnderMouse))
            continue;
        // bUnset wins over bOverIcon; the cursor is set on the viewport, the widget that receives
        // the mouse.
        if (bUnset)
            pView->viewport()->unsetCursor();
        else
            pView->viewport()->setCursor(bOverIcon ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// Sets the cursor only; the highlight state follows with the next hover move.
void CPlayProgrameListItem::hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent)
{
    updateCursor(iconAtLocal(pEvent->pos()) != IconNone, false);
    update();
}

void CPlayProgrameListItem::hoverMoveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    const int iIcon = iconAtLocal(pEvent->pos());
    m_iState = hoverState(iIcon);
    updateCursor(iIcon != IconNone, false);
    update();
}

void CPlayProgrameListItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_iState = 0;
    updateCursor(false, true);
    update();
}

// Leaves this entry as the single selected item, also when Ctrl would have kept others selected;
// the scene drags only when exactly one is selected.
void CPlayProgrameListItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    QGraphicsItem::mousePressEvent(pEvent);
    m_iState = pressState(iconAtLocal(pEvent->pos()));
    if (scene()) {
        for (QGraphicsItem* pItem : scene()->selectedItems())
            if (pItem != this)
                pItem->setSelected(false);
    }
    setSelected(true);
    update();
}

} // namespace Timeweave

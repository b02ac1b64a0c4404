/*
 * Draws a row of the play-item list and answers hit tests on it, with no child widgets for the
 * buttons. areaRect is the one source of geometry: painting, tool tips, hover and clicks take
 * their rectangles from it, so what is drawn and what reacts stay in step. The hover and mouse
 * handlers change the cursor shape or the pressed flag and ask the view to repaint the row; paint
 * then looks up the mouse position itself. What a hit leads to is left to the caller, which gets a
 * role back while the model stays untouched.
 */
#include "properties/CWindowPlayItemListDelegate.h"

#include "model/DataLibrary.h"

#include <Datacourt/KindPicture.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace Canvasmith {

namespace {

// Side of a button and of the thumbnail. With the 3 pixels areaRect leaves above it, a 30-pixel
// row keeps 3 below.
constexpr int kButtonSide = 24;
// In enum order from RoleMoveUp to RoleDelete, because buttonPixmap loads its array in this order
// and indexes it by the distance from RoleMoveUp. Reordering one side alone would put the wrong
// picture on a button.
const int kButtons[] = {CWindowPlayItemListDelegate::RoleMoveUp, CWindowPlayItemListDelegate::RoleMoveDown,
                        CWindowPlayItemListDelegate::RoleMoveTop, CWindowPlayItemListDelegate::RoleMoveBottom,
                        CWindowPlayItemListDelegate::RoleDelete};

QString buttonPicture(int iRole)
{
    switch (iRole) {
    case CWindowPlayItemListDelegate::RoleMoveUp: return QStringLiteral(":/VLM/Images/ProgramEditor/MoveUp.png");
    case CWindowPlayItemListDelegate::RoleMoveDown: return QStringLiteral(":/VLM/Images/ProgramEditor/MoveDown.png");
    case CWindowPlayItemListDelegate::RoleMoveTop: return QStringLiteral(":/VLM/Images/ProgramEditor/Top.png");
    case CWindowPlayItemListDelegate::RoleMoveBottom: return QStringLiteral(":/VLM/Images/ProgramEditor/Bottom.png");
    default: return QStringLiteral(":/VLM/Images/ProgramEditor/Clear_small.png");
    }
}

// Loaded on the first paint and kept for the process.
const QPixmap& buttonPixmap(int iRole)
{
    static const QPixmap s_pixmaps[] = {QPixmap(buttonPicture(kButtons[0])), QPixmap(buttonPicture(kButtons[1])),
                                        QPixmap(buttonPicture(kButtons[2])), QPixmap(buttonPicture(kButtons[3])),
                                        QPixmap(buttonPicture(kButtons[4]))};
    // RoleMoveUp (261) gives index 0 and RoleDelete (265) index 4, so the role must be one of
    // kButtons.
    return s_pixmaps[iRole - CWindowPlayItemListDelegate::RoleMoveUp];
}

QString buttonToolTip(int iRole)
{
    switch (iRole) {
    case CWindowPlayItemListDelegate::RoleMoveUp: return CWindowPlayItemListDelegate::tr("Move Up");
    case CWindowPlayItemListDelegate::RoleMoveDown: return CWindowPlayItemListDelegate::tr("Move Down");
    case CWindowPlayItemListDelegate::RoleMoveTop: return CWindowPlayItemListDelegate::tr("Move Top");
    case CWindowPlayItemListDelegate::RoleMoveBottom: return CWindowPlayItemListDelegate::tr("Move Bottom");
    default: return CWindowPlayItemListDelegate::tr("Delete");
    }
}

QImage thumbnail(const QString& strPath)
{
    // A null image tells paint to fall back to the picture of the material kind.
    if (strPath.isEmpty())
        return QImage();
    // An SVG is rendered at the drawn size; other files come from the image cache and are scaled
    // when paint draws them.
    if (strPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return QIcon(strPath).pixmap(kButtonSide, kButtonSide).toImage();
    return imageCache()->getImage(strPath, 1.0);
}

} // namespace

void registerPlayItemListMetaTypes()
{
    // The name leaves out the namespace because it has to match the return type as the slot
    // declaration spells it: a call by name compares these texts. Registering again for each new
    // delegate is harmless.
    qRegisterMetaType<CWindowPlayItemListDelegate::ItemDataRole>("CWindowPlayItemListDelegate::ItemDataRole");
}

CWindowPlayItemListDelegate::CWindowPlayItemListDelegate(QObject* pParent) : QStyledItemDelegate(pParent)
{
    registerPlayItemListMetaTypes();
}

CWindowPlayItemListDelegate::~CWindowPlayItemListDelegate() = default;

QRect CWindowPlayItemListDelegate::areaRect(int iRole, const QStyleOptionViewItem& option)
{
    const QRect& rect = option.rect;
    const int x = rect.x();
    const int y = rect.y() + 3;
    int iRight = rect.x() + rect.width() - 1;
    // Rows can be wider than the visible part of the list. Taking the nearer of the row's and the
    // viewport's right edge keeps the buttons in view.
    if (option.version > 3 && option.type == QStyleOption::SO_ViewItem)
        if (const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget))
            iRight = qMin(iRight, pView->viewport()->rect().right());
    switch (iRole) {
    case RoleThumbnail: return QRect(x + 8, y, kButtonSide, kButtonSide);
    // For a row at x = 0 that is 400 wide in a wider viewport, iRight is 399: the name covers 40
    // to 225, Move Up starts at 234, Move Bottom ends at 329 and Delete covers 350 to 373. The
    // wider gap sets Delete apart from the move buttons.
    case RoleName: return QRect(x + 40, y, iRight - x - 213, kButtonSide);
    case RoleMoveUp: return QRect(iRight - 165, y, kButtonSide, kButtonSide);
    case RoleMoveDown: return QRect(iRight - 141, y, kButtonSide, kButtonSide);
    case RoleMoveTop: return QRect(iRight - 117, y, kButtonSide, kButtonSide);
    case RoleMoveBottom: return QRect(iRight - 93, y, kButtonSide, kButtonSide);
    case RoleDelete: return QRect(iRight - 49, y, kButtonSide, kButtonSide);
    // A null rectangle contains no point, so a role without an area is never hit.
    default: return QRect();
    }
}

int CWindowPlayItemListDelegate::buttonAt(const QPoint& pos, const QStyleOptionViewItem& option)
{
    for (int iRole : kButtons)
        if (areaRect(iRole, option).contains(pos))
            return iRole;
    return RoleNone;
}

void CWindowPlayItemListDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    pPainter->save();
    const bool bSelected = option.state & QStyle::State_Selected;
    pPainter->setPen(QPen(QColor(bSelected ? "#B3B3B3" : "#212529"), 1, Qt::SolidLine));
    pPainter->setBrush(QColor("#292C30"));
    // A 1-pixel pen draws the outline one pixel beyond the given width and height; the -1 keeps it
    // inside the row.
    pPainter->drawRect(option.rect.x(), option.rect.y(), option.rect.width() - 1, option.rect.height() - 1);

    QImage image = thumbnail(index.data(RoleThumbnail).toString());
    // Web pages, documents and texts have no thumbnail: their kind's picture,
    // as the material list shows them.
    const QVariant kind = index.data(RoleMaterialType);
    if (image.isNull() && kind.isValid())
        image = Datacourt::KindPicture::ofMaterial(kind.toInt(), QSize(kButtonSide, kButtonSide)).toImage();
    if (!image.isNull())
        pPainter->drawImage(areaRect(RoleThumbnail, option), image);

    const QRect nameRect = areaRect(RoleName, option);
    QString strName = index.data(RoleName).toString();
    const QFontMetrics metrics(pPainter->font());
    if (metrics.horizontalAdvance(strName) >= nameRect.width())
        strName = metrics.elidedText(strName, Qt::ElideRight, nameRect.width());
    pPainter->setPen(QColor("#E6E6E6"));
    pPainter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, strName);

    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    if (pView && pView->isEnabled() && pView->window()->isActiveWindow()) {
        // Mapped to viewport coordinates, the ones option.rect uses. The style's mouse-over state
        // would name the row but not the button.
        const QPoint cursor = pView->viewport()->mapFromGlobal(QCursor::pos());
        for (int iRole : {int(RoleDelete), int(RoleMoveUp), int(RoleMoveDown), int(RoleMoveTop), int(RoleMoveBottom)}) {
            const QRect button = areaRect(iRole, option);
            if (!button.contains(cursor))
                continue;
            QPainterPath path;
            path.addRoundedRect(button, 2, 2);
            QColor white(Qt::white);
            // The pressed flag is shared by all rows; the mouse position decides which button
            // shows the stronger tint.
            white.setAlphaF(m_bPressed ? 0.4 : 0.16);
            pPainter->fillPath(path, white);
            break;
        }
    }
    // Drawn after the highlight, so that the tint lies behind the pictures.
    for (int iRole : kButtons)
        pPainter->drawPixmap(areaRect(iRole, option), buttonPixmap(iRole));
    pPainter->restore();
}

bool CWindowPlayItemListDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                                            const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (pEvent && pEvent->type() == QEvent::ToolTip) {
        for (int iRole : {int(RoleName), kButtons[0], kButtons[1], kButtons[2], kButtons[3], kButtons[4]}) {
            const QRect area = areaRect(iRole, option);
            if (!area.contains(pEvent->pos()))
                continue;
            // The name's tip gives the full text, since the painted one may be elided.
            const QString strTip = iRole == RoleName ? index.data(RoleName).toString() : buttonToolTip(iRole);
            QToolTip::showText(pEvent->globalPos(), strTip, pView ? pView->viewport() : nullptr, area);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
}

void CWindowPlayItemListDelegate::onHoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView,
                                               const QStyleOptionViewItem& option, QModelIndex miIndex)
{
    if (!pHoverEvent || !pView)
        return;
    // Anything but a move, such as leaving the row, restores the arrow.
    const bool bOverButton = pHoverEvent->type() == QEvent::HoverMove && miIndex.isValid() &&
        buttonAt(pHoverEvent->pos(), option) != RoleNone;
    pView->setCursor(bOverButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    pView->update(miIndex);
}

CWindowPlayItemListDelegate::ItemDataRole CWindowPlayItemListDelegate::onMouseEvent(QMouseEvent* pMouseEvent,
                                                                                    QAbstractItemView* pView,
                                                                                    const QStyleOptionViewItem& option,
                                                                                    QModelIndex miIndex)
{
    if (!pMouseEvent || !pView || !miIndex.isValid())
        return RoleNone;
    switch (pMouseEvent->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a fast pair as a double-click; without this case that press
    // would not look pressed.
    case QEvent::MouseButtonDblClick:
        m_bPressed = true;
        pView->update(miIndex);
        break;
    case QEvent::MouseButtonRelease:
        m_bPressed = false;
        pView->update(miIndex);
        break;
    default: break;
    }
    // Computed for any event type, so the caller decides which of press and release triggers the
    // action.
    return static_cast<ItemDataRole>(buttonAt(pMouseEvent->pos(), option));
}

} // namespace Canvasmith

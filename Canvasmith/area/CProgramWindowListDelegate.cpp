/*
 * Paints a window row and turns a mouse position into the icon under it. Both use one table of
 * icon distances, so drawing, highlight, tool tips and clicks agree on where an icon is. A row's
 * caption and flags are read from the index's data roles, and the hovered icon is worked out from
 * the cursor position during painting. The pressed flag is the only state kept between calls; the
 * mouse and hover handlers ask the view to repaint the row so that the highlight follows. Carrying
 * out an icon's action is left to the caller, which gets its role back.
 */
#include "area/CProgramWindowListDelegate.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <array>

namespace Canvasmith {

namespace {

using Role = CProgramWindowListDelegate::ItemDataRole;

// Distances count from QRect::right(), the last pixel inside the row. In a row 400 wide starting
// at 0 that is 399, so the visible icon starts at 178 and the move-to-bottom icon covers 350 to
// 373.
struct IconPlace
{
    Role icon;
    int iDistance; // of the icon's left edge from the row's right edge
};

// In hit-test order.
constexpr std::array<IconPlace, 7> IconPlaces{{{Role::RoleVisible, 221},
                                               {Role::RoleLocked, 193},
                                               {Role::RoleDelete, 165},
                                               {Role::RoleMoveUp, 125},
                                               {Role::RoleMoveDown, 101},
                                               {Role::RoleMoveTop, 77},
                                               {Role::RoleMoveBottom, 49}}};

constexpr int IconSize = 24;

// Relies on the four move roles having consecutive values in ItemDataRole, 263 to 266.
bool isMoveIcon(int iIcon)
{
    return iIcon >= Role::RoleMoveUp && iIcon <= Role::RoleMoveBottom;
}

// The order must match the file names in picture(), which are indexed by these values;
// PictureCount has to stay last because it sizes both arrays.
enum Picture
{
    Visible,
    Invisible,
    Locked,
    Unlocked,
    Delete,
    MoveUp,
    MoveDown,
    Top,
    Bottom,
    PictureCount
};

// Loaded once, on first use.
const QPixmap& picture(Picture enumPicture)
{
    // A QPixmap needs a running GUI application, so the pictures load inside the function and not
    // during static initialisation.
    static const std::array<QPixmap, PictureCount> pictures = [] {
        const char* names[PictureCount] = {"Visible", "Invisible", "Locked", "Unlocked", "Delete",
                                           "MoveUp",  "MoveDown",  "Top",    "Bottom"};
        std::array<QPixmap, PictureCount> loaded;
        for (int i = 0; i < PictureCount; ++i)
            loaded[i] = QPixmap(QStringLiteral(":/VLM/Images/ProgramEditor/%1.png").arg(QLatin1String(names[i])));
        return loaded;
    }();
    return pictures[enumPicture];
}

// The visible and locked pictures show the window's present state, not what a click would bring.
// The move-to-bottom role is served by the default branch.
Picture pictureOf(int iIcon, bool bVisible, bool bLocked)
{
    switch (iIcon) {
    case Role::RoleVisible: return bVisible ? Visible : Invisible;
    case Role::RoleLocked: return bLocked ? Locked : Unlocked;
    case Role::RoleDelete: return Delete;
    case Role::RoleMoveUp: return MoveUp;
    case Role::RoleMoveDown: return MoveDown;
    case Role::RoleMoveTop: return Top;
    default: return Bottom;
    }
}

} // namespace

CProgramWindowListDelegate::CProgramWindowListDelegate(QObject* pParent) : QStyledItemDelegate(pParent)
{
    // Registered without the outer namespace, the way the slot onMouseEvent spells its return
    // type, because a call by name matches types by their text. The list passes the same string.
    qRegisterMetaType<CProgramWindowListDelegate::ItemDataRole>("CProgramWindowListDelegate::ItemDataRole");
}

CProgramWindowListDelegate::~CProgramWindowListDelegate() = default;

// Measures from the row's right edge or the viewport's, whichever is further left, so the icons
// stay in sight when a row is wider than the view: with a row ending at 499 and a viewport ending
// at 399, they are placed from 399. An unknown role gives an empty rectangle, which contains no
// point.
QRect CProgramWindowListDelegate::iconRect(int iIcon, const QStyleOptionViewItem& option)
{
    QRect row = option.rect;
    if (const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget)) {
        if (pView->viewport())
            row.setRight(qMin(row.right(), pView->viewport()->rect().right()));
    }
    for (const IconPlace& place : IconPlaces) {
        if (place.icon == iIcon)
            return QRect(row.right() - place.iDistance, row.top() + 3, IconSize, IconSize);
    }
    return QRect();
}

// The lock is not considered: the places of the move icons answer their roles for a locked window
// too. Painting leaves those icons out, and the list's moveRow refuses locked windows.
CProgramWindowListDelegate::ItemDataRole CProgramWindowListDelegate::hitTest(const QPoint& point,
                                                                             const QStyleOptionViewItem& option)
{
    for (const IconPlace& place : IconPlaces) {
        if (iconRect(place.icon, option).contains(point))
            return place.icon;
    }
    return RoleNone;
}

QSize CProgramWindowListDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    // No width of its own: a row spans the list's viewport at every list
    // width, where a row as wide as the list was when the row came would be
    // cut by a narrower list (which has no horizontal scroll bar).
    return QSize(0, RowHeight);
}

void CProgramWindowListDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const bool bFromTemplate = index.data(RoleFromTemplate).toBool();
    const bool bVisible = index.data(RoleVisible).toBool();
    const bool bLocked = index.data(RoleLocked).toBool();
    const QRect row = option.rect;
    pPainter->save();
    pPainter->setPen(QPen(QColor(bSelected ? "#B3B3B3" : "#212529"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    pPainter->setBrush(QColor("#292C30"));
    // A one-pixel outline reaches one pixel beyond the given width and height, hence the minus one
    // to stay inside the row.
    pPainter->drawRect(row.x(), row.y(), row.width() - 1, row.height() - 1);

    QString strText = index.data(RoleCaption).toString();
    QRect textRect;
    if (bFromTemplate) {
        strText += QStringLiteral("(") + tr("TemplateFiles") + QStringLiteral(")");
        // A template row has no icons, so its text may run on to the place of the last one. In a
        // row 400 wide that is 350, giving a text width of 326 instead of 154.
        textRect = QRect(8, row.top() + 3, iconRect(RoleMoveBottom, option).x() - 24, 24);
    } else {
        // The text starts at 8 and is the icon's x less 24 wide, which leaves 16 pixels free
        // before the icon: with the icon at 178 it ends at 162.
        textRect = QRect(8, row.top() + 3, iconRect(RoleVisible, option).x() - 24, 24);
    }
    const QFontMetrics metrics(option.font);
    if (metrics.horizontalAdvance(strText) >= textRect.width())
        strText = metrics.elidedText(strText, Qt::ElideRight, textRect.width());
    pPainter->setFont(option.font);
    pPainter->setPen(QColor("#E6E6E6"));
    pPainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, strText);
    if (bFromTemplate) {
        // Leaving early still has to balance the save() above.
        pPainter->restore();
        return;
    }

    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    if (pView && pView->isEnabled() && pView->isActiveWindow()) {
        // The live cursor position is used, so a highlight appears or goes only when the row is
        // repainted. As icon rectangles lie within their own row, other rows find no hit.
        const QPoint cursor = pView->viewport()->mapFromGlobal(QCursor::pos());
        const int iHovered = hitTest(cursor, option);
        // A locked window's move icons are not drawn, so their places get no highlight either.
        if (iHovered != RoleNone && (!isMoveIcon(iHovered) || !bLocked)) {
            pPainter->setPen(Qt::NoPen);
            QColor highlight(Qt::white);
            highlight.setAlphaF(m_bPressed ? 0.4 : 0.16);
            pPainter->setBrush(highlight);
            pPainter->setRenderHint(QPainter::Antialiasing);
            pPainter->drawRoundedRect(iconRect(iHovered, option), 2, 2);
        }
    }
    for (const IconPlace& place : IconPlaces) {
        if (isMoveIcon(place.icon) && bLocked)
            continue;
        pPainter->drawPixmap(iconRect(place.icon, option), picture(pictureOf(place.icon, bVisible, bLocked)));
    }
    pPainter->restore();
}

bool CProgramWindowListDelegate::helpEvent(QHelpEvent* pEvent, QAbstractItemView* pView,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!pEvent || !pView || pEvent->type() != QEvent::ToolTip || !index.isValid() ||
        index.data(RoleFromTemplate).toBool())
        return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
    const int iIcon = hitTest(pEvent->pos(), option);
    QString strTip;
    // The tips for visibility and lock name the present state, in step with the pictures. A point
    // between icons goes to the base class.
    switch (iIcon) {
    case RoleVisible: strTip = index.data(RoleVisible).toBool() ? tr("Show") : tr("Hide"); break;
    case RoleLocked: strTip = index.data(RoleLocked).toBool() ? tr("Lock") : tr("UnLock"); break;
    case RoleDelete: strTip = tr("Delete"); break;
    case RoleMoveUp: strTip = tr("Move Up"); break;
    case RoleMoveDown: strTip = tr("Move Down"); break;
    case RoleMoveTop: strTip = tr("Move Top"); break;
    case RoleMoveBottom: strTip = tr("Move Bottom"); break;
    default: return QStyledItemDelegate::helpEvent(pEvent, pView, option, index);
    }
    // The rectangle ties the tip to its icon: Qt hides it once the cursor leaves that area of the
    // viewport.
    QToolTip::showText(pEvent->globalPos(), strTip, pView->viewport(), iconRect(iIcon, option));
    return true;
}

void CProgramWindowListDelegate::onHoverEvent(QHoverEvent* pHoverEvent, QAbstractItemView* pView,
                                              const QStyleOptionViewItem& option, QModelIndex miIndex)
{
    // An invalid index passes this check, since its data is empty and reads as false. That lets a
    // move below the last row still restore the arrow cursor.
    if (!pHoverEvent || !pView || miIndex.data(RoleFromTemplate).toBool())
        return;
    switch (pHoverEvent->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: pView->setCursor(Qt::ArrowCursor); break;
    case QEvent::HoverMove: {
        const bool bOverIcon = miIndex.isValid() && hitTest(pHoverEvent->pos(), option) != RoleNone;
        pView->setCursor(bOverIcon ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    default: return;
    }
    if (miIndex.isValid())
        pView->update(miIndex);
}

CProgramWindowListDelegate::ItemDataRole CProgramWindowListDelegate::onMouseEvent(QMouseEvent* pMouseEvent,
                                                                                  QAbstractItemView* pView,
                                                                                  const QStyleOptionViewItem& option,
                                                                                  QModelIndex miIndex)
{
    if (!pMouseEvent || !pView || !miIndex.isValid() || miIndex.data(RoleFromTemplate).toBool())
        return RoleNone;
    switch (pMouseEvent->type()) {
    case QEvent::MouseButtonPress:
    // One flag serves all rows because only the icon under the cursor is highlighted; it makes
    // that highlight stronger until the release.
    case QEvent::MouseButtonDblClick: m_bPressed = true; break;
    case QEvent::MouseButtonRelease: m_bPressed = false; break;
    default: break;
    }
    pView->update(miIndex);
    return hitTest(pMouseEvent->pos(), option);
}

} // namespace Canvasmith

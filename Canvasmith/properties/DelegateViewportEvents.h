#pragma once
// The editor's icon lists (windows, play items) hand the mouse and hover
// events of their viewport to their item delegate, whose onMouseEvent and
// onHoverEvent are called by name with the row's option. GUI thread.
#include <QAbstractItemView>
#include <QEvent>
#include <QHoverEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace Canvasmith {

// Passes the event on (after the view's own handling); answers the role the
// delegate names for a left-button release on an enabled view (with the row
// in index), and eNone for every other event. szRoleType is the name under
// which the role type is registered; options() gives the view's item option.
template<class Role, class Options>
Role forwardToDelegate(QAbstractItemView* pView, const Options& options, QEvent* pEvent, const char* szRoleType,
                       Role eNone, QModelIndex& index)
{
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        index = pView->indexAt(pMouse->pos());
        QStyleOptionViewItem option = options();
        option.rect = pView->visualRect(index);
        Role result = eNone;
        QMetaObject::invokeMethod(pView->itemDelegate(), "onMouseEvent", Qt::DirectConnection,
                                  QReturnArgument<Role>(szRoleType, result), Q_ARG(QMouseEvent*, pMouse),
                                  Q_ARG(QAbstractItemView*, pView), Q_ARG(QStyleOptionViewItem, option),
                                  Q_ARG(QModelIndex, index));
        const bool bAction =
            pEvent->type() == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton && pView->isEnabled();
        return bAction ? result : eNone;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        auto* pHover = static_cast<QHoverEvent*>(pEvent);
        const QModelIndex hovered = pView->indexAt(pHover->pos());
        QStyleOptionViewItem option = options();
        option.rect = pView->visualRect(hovered);
        QMetaObject::invokeMethod(pView->itemDelegate(), "onHoverEvent", Qt::DirectConnection,
                                  Q_ARG(QHoverEvent*, pHover), Q_ARG(QAbstractItemView*, pView),
                                  Q_ARG(QStyleOptionViewItem, option), Q_ARG(QModelIndex, hovered));
        return eNone;
    }
    default: return eNone;
    }
}

} // namespace Canvasmith

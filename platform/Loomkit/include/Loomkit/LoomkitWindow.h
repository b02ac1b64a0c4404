// Window helpers. GUI thread only.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>
#include <QStringList>

class QLabel;
class QObject;
class QRect;
class QWidget;

namespace Loomkit {

// The top-level window that holds pWidget, or null for a null widget. With a
// class name, the nearest ancestor (pWidget included) inheriting that class is
// answered instead; when there is none, the top-level window.
LOOMKIT_EXPORT QWidget* GetIndependentWindow(QWidget* pWidget, const QString& strClassName = QString());
// The window to parent dialogs of an object: for a widget its top-level
// window, for a graphics scene (or an object under one) the window of its
// first view, otherwise the nearest widget ancestor's window, then the active window.
LOOMKIT_EXPORT QWidget* GetParentWindow(QObject* pObject);
// Centres a widget on the available geometry of its screen.
LOOMKIT_EXPORT void MoveToScreenCenter(QWidget* pWidget);
// Centres a top-level widget on an area of the desktop (a screen's free area);
// a widget larger than the area keeps its top-left corner inside it.
LOOMKIT_EXPORT void MoveToCenterOf(QWidget* pWidget, const QRect& rectArea);
// Widens a label (keeping its height) so that the widest of the texts it may
// show fits in its font, style sheet included.
LOOMKIT_EXPORT void ReserveTextWidth(QLabel* pLabel, const QStringList& listTexts);
// Waits nMs milliseconds while the event loop keeps serving events.
LOOMKIT_EXPORT void qWait(int nMs);

} // namespace Loomkit

/*
 * Helpers for finding a widget's window, centring and sizing widgets, and waiting while events
 * keep running. Except in GetParentWindow, which then falls back to the active window, a null
 * widget makes them return null or do nothing.
 */
#include <Loomkit/LoomkitWindow.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace Loomkit {

QWidget* GetIndependentWindow(QWidget* pWidget, const QString& strClassName)
{
    if (!pWidget)
        return nullptr;
    // The nearest ancestor of the named class wins, starting with the widget itself; if none
    // matches, the top-level window is returned.
    if (!strClassName.isEmpty()) {
        const QByteArray baName = strClassName.toLatin1();
        for (QWidget* pCurrent = pWidget; pCurrent; pCurrent = pCurrent->parentWidget()) {
            if (pCurrent->inherits(baName.constData()))
                return pCurrent;
        }
    }
    return pWidget->window();
}

QWidget* GetParentWindow(QObject* pObject)
{
    for (QObject* pCurrent = pObject; pCurrent; pCurrent = pCurrent->parent()) {
        if (pCurrent->isWidgetType())
            return static_cast<QWidget*>(pCurrent)->window();
        // A scene is not a widget, so the way to a window leads through its first view. A scene
        // without views is passed over and the climb goes on.
        if (auto* pScene = qobject_cast<QGraphicsScene*>(pCurrent)) {
            const QList<QGraphicsView*> views = pScene->views();
            if (!views.isEmpty())
                return views.first()->window();
        }
    }
    return QApplication::activeWindow();
}

void MoveToScreenCenter(QWidget* pWidget)
{
    if (!pWidget)
        return;
    QScreen* pScreen = pWidget->screen();
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    MoveToCenterOf(pWidget, pScreen->availableGeometry());
}

void MoveToCenterOf(QWidget* pWidget, const QRect& rectArea)
{
    if (!pWidget || rectArea.isEmpty())
        return;
    QRect rect = pWidget->frameGeometry();
    rect.moveCenter(rectArea.center());
    // A widget larger than the area keeps its top left corner visible: 1000 pixels centred in 0 to
    // 799 would start at -100 and is moved to 0.
    pWidget->move(qMax(rect.left(), rectArea.left()), qMax(rect.top(), rectArea.top()));
}

void ReserveTextWidth(QLabel* pLabel, const QStringList& listTexts)
{
    if (!pLabel)
        return;
    // The style may change the font, so it must be applied before the text is measured.
    pLabel->ensurePolished();
    const QFontMetrics metrics(pLabel->font());
    int nWidest = 0;
    for (const QString& strText : listTexts)
        nWidest = qMax(nWidest, metrics.horizontalAdvance(strText));
    const QMargins margins = pLabel->contentsMargins();
    const int nNeeded = nWidest + margins.left() + margins.right() + 2 * pLabel->margin() + 2;
    // The maximum is raised first, so that the minimum set below does not exceed it.
    if (pLabel->maximumWidth() < nNeeded)
        pLabel->setMaximumWidth(nNeeded);
    if (pLabel->minimumWidth() < nNeeded)
        pLabel->setMinimumWidth(nNeeded);
}

void qWait(int nMs)
{
    if (nMs <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // The timer ends just this local loop; events go on being handled meanwhile, so callers must
    // expect their objects to change during the wait.
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace Loomkit

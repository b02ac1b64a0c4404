#include <Loomkit/LoomkitWindow.h>

#include <QApplication>
#include <QEventLoop>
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
    QRect rect = pWidget->frameGeometry();
    rect.moveCenter(pScreen->availableGeometry().center());
    pWidget->move(rect.topLeft());
}

void qWait(int nMs)
{
    if (nMs <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace Loomkit

/*
 * Composes a picture of the screen from the program's own windows. Visible, non-empty top-level
 * windows are sorted by layer and painted in that order, so later ones cover earlier ones.
 * saveScreen writes the result and takes the size in the file name from the image.
 */
#include "ScreenGrab.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Stacking as a window system shows them: plain windows, dialogs, then
// toasts and tool tips.
int layer(const QWidget* pWindow)
{
    // The type is tested before the parent: a Qt::Tool window with a parent belongs in layer 2,
    // though the parent test alone would give 1.
    const Qt::WindowType type = pWindow->windowType();
    if (type == Qt::ToolTip || type == Qt::Tool)
        return 2;
    return (qobject_cast<const QDialog*>(pWindow) || pWindow->parentWidget()) ? 1 : 0;
}

} // namespace

QImage grabScreen()
{
    // Lets pending shows, layouts and moves take effect before the windows are listed.
    QApplication::processEvents();
    QScreen* pScreen = QGuiApplication::primaryScreen();
    const QRect rectScreen = pScreen->geometry();
    QImage image(rectScreen.size(), QImage::Format_RGB32);
    image.fill(QColor(16, 17, 19));
    QList<QWidget*> windows;
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible() && !pWindow->size().isEmpty())
            windows << pWindow;
    // A stable sort keeps windows of the same layer in the order in which they were listed.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget* pA, const QWidget* pB) { return layer(pA) < layer(pB); });
    QPainter painter(&image);
    // Window positions are global, image positions start at the screen's corner: with the screen
    // at (1920, 0), a window at (2000, 50) is painted at (80, 50).
    for (QWidget* pWindow : windows)
        painter.drawPixmap(pWindow->geometry().topLeft() - rectScreen.topLeft(), pWindow->grab());
    return image;
}

QString saveScreen(const QString& strFolder, const QString& strName)
{
    const QImage image = grabScreen();
    const QString strPath =
        QStringLiteral("%1/%2-%3x%4.png").arg(strFolder, strName).arg(image.width()).arg(image.height());
    return image.save(strPath) ? strPath : QString();
}

/*
 * A half-transparent black cover for its parent widget, hidden until showShade fits it to the
 * parent and raises it above its siblings. An event filter on the parent keeps the sizes equal
 * while the cover is visible.
 */
#include <Loomkit/CShadeFrame.h>

#include <QEvent>
#include <QPainter>

namespace Loomkit {

CShadeFrame::CShadeFrame(QWidget* pParent) : QFrame(pParent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (pParent)
        pParent->installEventFilter(this);
}

void CShadeFrame::showShade()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
}

void CShadeFrame::hideShade()
{
    hide();
}

bool CShadeFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Resizes while hidden can be skipped, because showShade takes the parent's size afresh.
    if (pWatched == parentWidget() && pEvent->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(pWatched, pEvent);
}

void CShadeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}

} // namespace Loomkit

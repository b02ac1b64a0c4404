/*
 * Paints a horizontal line with a filled arrowhead at each end over the base label, in the
 * palette's text colour and fitted to the current width.
 */
#include "Datacourt/CDoubleArrowLabel.h"

#include <QPainter>
#include <QPainterPath>

namespace Datacourt {

CDoubleArrowLabel::CDoubleArrowLabel(QWidget* parent) : QLabel(parent)
{
}

CDoubleArrowLabel::~CDoubleArrowLabel() = default;

QSize CDoubleArrowLabel::sizeHint() const
{
    return QSize(100, 32);
}

void CDoubleArrowLabel::paintEvent(QPaintEvent* pEvent)
{
    QLabel::paintEvent(pEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = palette().color(QPalette::WindowText);
    painter.setPen(QPen(color, 1.5));
    const qreal nMargin = 8;
    const qreal nHead = 5;
    const qreal nY = height() / 2.0;
    const qreal nLeft = nMargin;
    const qreal nRight = width() - nMargin;
    // Below a width of 31 (two margins of 8 plus 15) no arrow is drawn.
    if (nRight - nLeft < 3 * nHead)
        return;
    painter.drawLine(QPointF(nLeft, nY), QPointF(nRight, nY));
    painter.setBrush(color);
    QPainterPath heads;
    // Each head has its tip on the line's end: at width 100 the left one spans x 8 to 18, the
    // right one 82 to 92.
    heads.moveTo(nLeft, nY);
    heads.lineTo(nLeft + 2 * nHead, nY - nHead);
    heads.lineTo(nLeft + 2 * nHead, nY + nHead);
    heads.closeSubpath();
    heads.moveTo(nRight, nY);
    heads.lineTo(nRight - 2 * nHead, nY - nHead);
    heads.lineTo(nRight - 2 * nHead, nY + nHead);
    heads.closeSubpath();
    painter.drawPath(heads);
}

} // namespace Datacourt

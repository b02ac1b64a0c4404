/*
 * Draws the base frame, then the placeholder text, then the delete icon, so the icon lies on top.
 */
#include "canvas/CEmptyWindow.h"

#include "model/ModuleTexts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Canvasmith {

CEmptyWindow::CEmptyWindow(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent)
    : CNormalWindowItem(model, parent)
{
    if (model.expired())
        return;
    getProgramResolution(m_iProgramWidth, m_iProgramHeight);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

int CEmptyWindow::placeholderPixelSize() const
{
    // The larger side decides, so 1080 by 2160 gives 90 just as 2160 by 1080 does. If the model
    // had expired at construction, both sides are still 0 and the result is 50.
    return qMax(m_iProgramWidth, m_iProgramHeight) >= 2160 ? 90 : 50;
}

void CEmptyWindow::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the empty window paints the base frame, not a normal window's
    CProgramWindowBaseItem::paint(pPainter, pOption, pWidget);
    QString strText = EmptyWindowPlaceholder();
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(placeholderPixelSize());
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(strText) >= m_dWidth)
        strText = metrics.elidedText(strText, Qt::ElideRight, static_cast<int>(m_dWidth));
    pPainter->save();
    pPainter->setFont(font);
    pPainter->setPen(QPen(QColor(QStringLiteral("#999999")), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    pPainter->drawText(boundingRect(), Qt::AlignCenter, strText);
    pPainter->restore();
    // m11 is the horizontal scale of the painter's transform: at 0.5, m_dViewScale becomes 2. A
    // scale of 0 gives 0 instead of a division by zero.
    const double dScale = pPainter->worldTransform().m11();
    m_dViewScale = dScale != 0.0 ? 1.0 / dScale : 0.0;
    paintDeleteIcon(pPainter);
}

} // namespace Canvasmith

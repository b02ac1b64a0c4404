/*
 * Paints a hosted widget and, on top of it, an icon that appears only under the pointer. The hover
 * handlers set a flag and ask for a repaint; paint then turns the painter's scale into scene units
 * per view pixel and passes it to iconRect.
 */
#include "canvas/CTextWindowProxyWidget.h"

#include "canvas/CItemPicture.h"

#include <QPainter>

namespace Canvasmith {

namespace {

const double kIconSize = 24.0; // view pixels

} // namespace

CTextWindowProxyWidget::CTextWindowProxyWidget(QGraphicsItem* pParent)
    : QGraphicsProxyWidget(pParent), m_qstrIconPath(QStringLiteral(":/VLM/Images/ProgramEditor/Clear.svg"))
{
    setAcceptHoverEvents(true);
}

CTextWindowProxyWidget::~CTextWindowProxyWidget() = default;

QRectF CTextWindowProxyWidget::iconRect(double s) const
{
    // The right edge is fixed and the width grows with s: at a zoom of 0.5, s is 2 and the icon is
    // 48 scene units wide, which is again 24 view pixels.
    const QRectF r = boundingRect();
    const double dHeight = r.height() > kIconSize ? kIconSize * s : r.height() * s;
    return QRectF(r.width() - kIconSize * s, 0, kIconSize * s, dHeight);
}

void CTextWindowProxyWidget::paint(QPainter* pPainter, const QStyleOptionGraphicsItem* pOption, QWidget* pWidget)
{
    QGraphicsProxyWidget::paint(pPainter, pOption, pWidget);
    if (!m_bHovered || m_bEditingMark || !m_bIconShown)
        return;
    const double dScale = pPainter->worldTransform().m11();
    // A view turned by 90 degrees has a zero m11, which has no inverse to scale by.
    if (dScale == 0.0)
        return;
    // The editor's own icon renderer is shared, not parsed at each paint.
    renderResource(pPainter, m_qstrIconPath, iconRect(1.0 / dScale));
}

void CTextWindowProxyWidget::hoverEnterEvent(QGraphicsSceneHoverEvent* pEvent)
{
    m_bHovered = true;
    QGraphicsProxyWidget::hoverEnterEvent(pEvent);
    update();
}

void CTextWindowProxyWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent* pEvent)
{
    m_bHovered = false;
    QGraphicsProxyWidget::hoverLeaveEvent(pEvent);
    update();
}

} // namespace Canvasmith

/*
 * Changes how the page tab bar is measured and painted, and hands the elements it does not handle
 * to QProxyStyle. The class keeps no state: each override tests the element first, then works from
 * the option it is given. Measures carry over into rectangles, since subElementRect asks
 * pixelMetric for the scroll button width. A tab label is painted in two passes, first icon and
 * focus frame by the base, then the text here.
 */
#include "area/CCustomTabStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>

#include <algorithm>

namespace Canvasmith {

// A null base lets QProxyStyle pick the default style itself; the cast names the QStyle*
// constructor rather than the QString one.
CCustomTabStyle::CCustomTabStyle() : QProxyStyle(static_cast<QStyle*>(nullptr))
{
}

int CCustomTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const
{
    switch (metric) {
    case PM_TabBarScrollButtonWidth: return 0;
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight: return 24;
    default: return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }
}

QRect CCustomTabStyle::subElementRect(SubElement element, const QStyleOption* pOption, const QWidget* pWidget) const
{
    if ((element != SE_TabBarScrollLeftButton && element != SE_TabBarScrollRightButton) || !pOption)
        return QProxyStyle::subElementRect(element, pOption, pWidget);
    const QRect rect = pOption->rect;
    const bool bVertical = rect.width() < rect.height();
    const Qt::LayoutDirection direction = pWidget ? pWidget->layoutDirection() : QApplication::layoutDirection();
    const int iButtonWidth =
        qMax(pixelMetric(PM_TabBarScrollButtonWidth, nullptr, pWidget), QApplication::globalStrut().width());
    // With a button width of 20, an overlap of 1 and a bar 300 wide, the left button starts at 300
    // - 39 = 261 and the right one at 280.
    const int iOverlap = proxy()->pixelMetric(PM_TabBar_ScrollButtonOverlap, nullptr, pWidget);
    // Both buttons sit at the end of the bar, the left one before the right one.
    const int iOffset = element == SE_TabBarScrollLeftButton ? iButtonWidth * 2 - iOverlap : iButtonWidth;
    if (bVertical)
        return QRect(0, rect.height() - iOffset, rect.width(), iButtonWidth);
    // Computed for left-to-right; visualRect mirrors it when the layout runs right to left.
    return QStyle::visualRect(direction, rect, QRect(rect.width() - iOffset, 0, iButtonWidth, rect.height()));
}

void CCustomTabStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                                    const QWidget* pWidget) const
{
    if (element != PE_IndicatorTabClose || !pOption) {
        QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
        return;
    }
    // A cross of two strokes, lighter on a round ground while hovered.
    const QRectF rect = QRectF(pOption->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool bHovered = (pOption->state & State_MouseOver) && (pOption->state & State_Enabled);
    const bool bEnabled = pOption->state & State_Enabled;
    pPainter->save();
    pPainter->setRenderHint(QPainter::Antialiasing);
    if (bHovered) {
        pPainter->setPen(Qt::NoPen);
        pPainter->setBrush(QColor(0x5a, 0x5d, 0x62));
        pPainter->drawEllipse(rect.center(), rect.width() / 2 - 2, rect.height() / 2 - 2);
    }
    // Half the cross's extent per axis: a 24 x 24 button leaves 23 after the inset, so 23 * 0.18 =
    // 4.14. The shorter side decides, which keeps the cross square.
    const qreal dArm = std::min(rect.width(), rect.height()) * 0.18;
    QPen pen(bEnabled ? QColor(bHovered ? 0xff : 0xc8, bHovered ? 0xff : 0xcc, bHovered ? 0xff : 0xd1)
                      : QColor(0x69, 0x6c, 0x71),
             1.6);
    pen.setCapStyle(Qt::RoundCap);
    pPainter->setPen(pen);
    const QPointF centre = rect.center();
    pPainter->drawLine(centre + QPointF(-dArm, -dArm), centre + QPointF(dArm, dArm));
    pPainter->drawLine(centre + QPointF(dArm, -dArm), centre + QPointF(-dArm, dArm));
    pPainter->restore();
}

void CCustomTabStyle::drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                                  const QWidget* pWidget) const
{
    if (element != CE_TabBarTabLabel) {
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
        return;
    }
    const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOption);
    // An option that is no tab option of at least version 3 paints nothing, not even through the
    // base.
    if (!pTab || pTab->version < 3 || pTab->type != QStyleOption::SO_Tab)
        return;
    // Icon and focus frame as the base style lays them out, the text left-aligned.
    QStyleOptionTab withoutText(*pTab);
    // Cleared on the copy only, so the base does not paint the label too; pTab keeps the text for
    // the second pass.
    withoutText.text.clear();
    QProxyStyle::drawControl(element, &withoutText, pPainter, pWidget);
    if (pTab->text.isEmpty())
        return;
    int iAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // Hiding mnemonics swallows the ampersand: "&Page" shows as "Page" without an underline.
    if (!proxy()->styleHint(SH_UnderlineShortcut, pOption, pWidget))
        iAlignment |= Qt::TextHideMnemonic;
    const QRect textRect = proxy()->subElementRect(SE_TabBarTabText, pTab, pWidget);
    pPainter->save();
    const bool bVerticalTab = pTab->shape == QTabBar::RoundedEast || pTab->shape == QTabBar::RoundedWest ||
        pTab->shape == QTabBar::TriangularEast || pTab->shape == QTabBar::TriangularWest;
    QRect drawRect = textRect;
    if (bVerticalTab) {
        // East tabs read top to bottom, west tabs bottom to top.
        const bool bEast = pTab->shape == QTabBar::RoundedEast || pTab->shape == QTabBar::TriangularEast;
        const QPointF centre = QRectF(textRect).center();
        pPainter->translate(centre);
        pPainter->rotate(bEast ? 90 : -90);
        // The sides swap because the painter is turned: a text rectangle 32 wide and 144 high
        // becomes (-72, -16, 144, 32) around the new origin.
        drawRect = QRect(-textRect.height() / 2, -textRect.width() / 2, textRect.height(), textRect.width());
    }
    proxy()->drawItemText(pPainter, drawRect, iAlignment, pTab->palette, pTab->state & State_Enabled, pTab->text,
                          QPalette::WindowText);
    pPainter->restore();
}

} // namespace Canvasmith

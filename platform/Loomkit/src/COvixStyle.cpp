/*
 * Lays a dark look over Qt's Fusion style. Qt hands polish a palette to fill, and asks the other
 * overrides for sizes, hints and primitives while widgets lay out and paint. Each of those answers
 * a few cases itself and passes the rest to the proxy base, so Fusion still does the bulk of the
 * drawing.
 */
#include <Loomkit/COvixStyle.h>

#include <QStyleFactory>

namespace Loomkit {

// The proxy takes ownership of the Fusion style passed to it.
COvixStyle::COvixStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("COvixStyle"));
}

void COvixStyle::polish(QPalette& palette)
{
    // Building from one button colour lets Qt derive the roles not set below from that dark tone.
    // The assignment also drops whatever the palette held before, so it must come before the
    // setColor calls.
    palette = QPalette(QColor(43, 45, 48));
    palette.setColor(QPalette::Window, QColor(43, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(221, 223, 226));
    palette.setColor(QPalette::Base, QColor(33, 35, 38));
    palette.setColor(QPalette::AlternateBase, QColor(49, 51, 55));
    palette.setColor(QPalette::Text, QColor(221, 223, 226));
    palette.setColor(QPalette::Button, QColor(59, 61, 64));
    palette.setColor(QPalette::ButtonText, QColor(221, 223, 226));
    palette.setColor(QPalette::Highlight, QColor(74, 42, 44));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(59, 61, 64));
    palette.setColor(QPalette::ToolTipText, QColor(221, 223, 226));
    palette.setColor(QPalette::PlaceholderText, QColor(128, 131, 136));
    // The calls above name no colour group and so set the disabled group too; these greyed texts
    // must come after them.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 112, 116));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 112, 116));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 112, 116));
}

int COvixStyle::pixelMetric(PixelMetric eMetric, const QStyleOption* pOption, const QWidget* pWidget) const
{
    switch (eMetric) {
    case PM_ScrollBarExtent: return 10;
    case PM_DefaultFrameWidth: return 1;
    case PM_SmallIconSize: return 16;
    default: return QProxyStyle::pixelMetric(eMetric, pOption, pWidget);
    }
}

int COvixStyle::styleHint(StyleHint eHint, const QStyleOption* pOption, const QWidget* pWidget,
                          QStyleHintReturn* pReturn) const
{
    switch (eHint) {
    case SH_ToolTipLabel_Opacity: return 255;
    // Zero gives combo boxes a drop-down list instead of a menu-like popup.
    case SH_ComboBox_Popup: return 0;
    case SH_ItemView_ShowDecorationSelected: return 1;
    default: return QProxyStyle::styleHint(eHint, pOption, pWidget, pReturn);
    }
}

void COvixStyle::drawPrimitive(PrimitiveElement eElement, const QStyleOption* pOption, QPainter* pPainter,
                               const QWidget* pWidget) const
{
    // The style sheets mark focus by border colour; no dotted focus frames.
    if (eElement == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(eElement, pOption, pPainter, pWidget);
}

} // namespace Loomkit

// Proxy of the application's style for the page tab bar: tab labels are
// drawn left-aligned (the base style draws icon and focus frame), the tab
// bar's scroll buttons are 0 wide (unless a global strut is set) and the
// close indicators 24 x 24, drawn as an upright cross. Not owned by the
// widget it styles. GUI thread.
#pragma once
#include <QProxyStyle>

namespace Canvasmith {

class CCustomTabStyle : public QProxyStyle
{
    Q_OBJECT
public:
    CCustomTabStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* pOption = nullptr,
                    const QWidget* pWidget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* pOption, const QWidget* pWidget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget = nullptr) const override;
};

} // namespace Canvasmith

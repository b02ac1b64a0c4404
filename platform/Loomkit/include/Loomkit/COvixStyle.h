// "COvixStyle": the toolkit's widget style, a proxy over Fusion that fits
// the dark style sheets (no focus frames, slim scroll bars, plain tool tips).
// Every process that links Loomkit can create it with
// QStyleFactory::create("COvixStyle"): the library registers a static Qt
// style plug-in when it is loaded. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QProxyStyle>

namespace Loomkit {

class LOOMKIT_EXPORT COvixStyle : public QProxyStyle
{
    Q_OBJECT
public:
    COvixStyle();

    void polish(QPalette& palette) override;
    using QProxyStyle::polish;
    int pixelMetric(PixelMetric eMetric, const QStyleOption* pOption = nullptr,
                    const QWidget* pWidget = nullptr) const override;
    int styleHint(StyleHint eHint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                  QStyleHintReturn* pReturn = nullptr) const override;
    void drawPrimitive(PrimitiveElement eElement, const QStyleOption* pOption, QPainter* pPainter,
                       const QWidget* pWidget = nullptr) const override;
};

} // namespace Loomkit

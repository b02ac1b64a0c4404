// Styled tool tip shown at a screen point, used for inline input errors:
// on one line when it fits 480 px, else wrapped at that width.
// With a widget it is placed under the widget (above when there is no room),
// never over it; it always lies whole on the screen.
// One tip at a time; it hides itself after a while, when the widget hides,
// or on the next click. Plain text only; every text is recorded in CTestSeams.
// GUI thread only.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QPoint>
#include <QString>

class QWidget;

namespace Loomkit {

class LOOMKIT_EXPORT CToolTip
{
public:
    // An empty text hides the tip. nMsecDisplay <= 0 uses the default (3 s).
    static void ShowText(const QPoint& ptGlobal, const QString& strText, QWidget* pWidget = nullptr,
                         int nMsecDisplay = 0);
    static void HideText();
    // The text of the tip currently shown, empty when none.
    static QString CurrentText();
};

} // namespace Loomkit

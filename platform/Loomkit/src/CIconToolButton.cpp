/*
 * A flat tool button that shows only its icon, under a hand cursor.
 */
#include <Loomkit/CIconToolButton.h>

namespace Loomkit {

CIconToolButton::CIconToolButton(QWidget* pParent) : QToolButton(pParent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
}

} // namespace Loomkit

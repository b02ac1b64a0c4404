/*
 * Makes a tool button with text beside its icon and a hand cursor.
 */
#include <Loomkit/CToolPushButton.h>

namespace Loomkit {

CToolPushButton::CToolPushButton(QWidget* pParent) : QToolButton(pParent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCursor(Qt::PointingHandCursor);
}

} // namespace Loomkit

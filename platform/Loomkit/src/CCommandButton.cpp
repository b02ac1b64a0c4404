/*
 * Push button with a pointing-hand cursor; both constructors set it, as neither delegates to the
 * other.
 */
#include <Loomkit/CCommandButton.h>

namespace Loomkit {

CCommandButton::CCommandButton(QWidget* pParent) : QPushButton(pParent)
{
    setCursor(Qt::PointingHandCursor);
}

CCommandButton::CCommandButton(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    setCursor(Qt::PointingHandCursor);
}

} // namespace Loomkit

/*
 * A push button that shows the pointing-hand cursor, whichever constructor is used.
 */
#include <Loomkit/CPushButton.h>

namespace Loomkit {

CPushButton::CPushButton(QWidget* pParent) : QPushButton(pParent)
{
    setCursor(Qt::PointingHandCursor);
}

CPushButton::CPushButton(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    setCursor(Qt::PointingHandCursor);
}

} // namespace Loomkit

/*
 * A push button type of its own, with the pointing-hand cursor set in both constructors.
 */
#include <Loomkit/CSecondaryButton.h>

namespace Loomkit {

CSecondaryButton::CSecondaryButton(QWidget* pParent) : QPushButton(pParent)
{
    setCursor(Qt::PointingHandCursor);
}

CSecondaryButton::CSecondaryButton(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    setCursor(Qt::PointingHandCursor);
}

} // namespace Loomkit

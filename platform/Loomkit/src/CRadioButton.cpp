/*
 * A radio button whose constructors forward to Qt's and add nothing.
 */
#include <Loomkit/CRadioButton.h>

namespace Loomkit {

CRadioButton::CRadioButton(QWidget* pParent) : QRadioButton(pParent)
{
}

CRadioButton::CRadioButton(const QString& strText, QWidget* pParent) : QRadioButton(strText, pParent)
{
}

} // namespace Loomkit

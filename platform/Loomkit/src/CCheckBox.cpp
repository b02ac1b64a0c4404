#include <Loomkit/CCheckBox.h>

namespace Loomkit {

CCheckBox::CCheckBox(QWidget* pParent) : QCheckBox(pParent)
{
}

CCheckBox::CCheckBox(const QString& strText, QWidget* pParent) : QCheckBox(strText, pParent)
{
}

} // namespace Loomkit

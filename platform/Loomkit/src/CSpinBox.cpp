#include <Loomkit/CSpinBox.h>

namespace Loomkit {

CSpinBox::CSpinBox(QWidget* pParent) : QSpinBox(pParent)
{
}

} // namespace Loomkit

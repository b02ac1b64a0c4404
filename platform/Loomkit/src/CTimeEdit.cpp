/*
 * Wraps QTimeEdit and adds no set-up of its own.
 */
#include <Loomkit/CTimeEdit.h>

namespace Loomkit {

CTimeEdit::CTimeEdit(QWidget* pParent) : QTimeEdit(pParent)
{
}

} // namespace Loomkit

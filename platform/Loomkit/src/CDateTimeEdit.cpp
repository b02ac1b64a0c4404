#include <Loomkit/CDateTimeEdit.h>

namespace Loomkit {

CDateTimeEdit::CDateTimeEdit(QWidget* pParent) : QDateTimeEdit(pParent)
{
    setCalendarPopup(true);
}

} // namespace Loomkit

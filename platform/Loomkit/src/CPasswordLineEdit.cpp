/*
 * A line edit that masks its text and turns off the context menu, text dragging and input methods.
 */
#include <Loomkit/CPasswordLineEdit.h>

namespace Loomkit {

CPasswordLineEdit::CPasswordLineEdit(QWidget* pParent) : CLineEdit(pParent)
{
    setEchoMode(QLineEdit::Password);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace Loomkit

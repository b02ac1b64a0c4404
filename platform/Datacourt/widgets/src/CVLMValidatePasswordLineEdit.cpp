/*
 * A line edit that starts masked, lets callers switch the masking off and on, and passes each text
 * change on as a signal of its own.
 */
#include "Datacourt/CVLMValidatePasswordLineEdit.h"

namespace Datacourt {

CVLMValidatePasswordLineEdit::CVLMValidatePasswordLineEdit(QWidget* pParent) : Loomkit::CLineEdit(pParent)
{
    setEchoMode(QLineEdit::Password);
    connect(this, &QLineEdit::textChanged, this, &CVLMValidatePasswordLineEdit::SignalTextChanged);
}

CVLMValidatePasswordLineEdit::~CVLMValidatePasswordLineEdit() = default;

void CVLMValidatePasswordLineEdit::setNormalEcho(bool bNormal)
{
    setEchoMode(bNormal ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace Datacourt

/*
 * Keeps a line edit's length limit in a replaceable validator: setting a limit installs whatever
 * the virtual makeValidator returns, and the validity check puts the current text to it.
 */
#include "Datacourt/CVLMValidateLineEdit.h"

#include "DcLog.h"

#include <Loomkit/CRegExpValidator.h>

namespace Datacourt {

CVLMValidateLineEdit::CVLMValidateLineEdit(QWidget* pParent) : Loomkit::CLineEdit(pParent)
{
}

CVLMValidateLineEdit::~CVLMValidateLineEdit() = default;

void CVLMValidateLineEdit::SetMaxTextLength(int nMaxLength)
{
    if (nMaxLength < 1) {
        logError(QStringLiteral("CVLMValidateLineEdit: a text limit of %1 was asked for; 1 is used.").arg(nMaxLength));
        nMaxLength = 1;
    }
    m_nMaxLength = nMaxLength;
    // The old validator goes only after its successor is installed, and only if this widget is its
    // parent.
    const QValidator* pOld = validator();
    setValidator(makeValidator(nMaxLength));
    if (pOld && pOld->parent() == this)
        delete pOld;
}

QValidator* CVLMValidateLineEdit::makeValidator(int nMaxLength)
{
    return new Loomkit::CRegExpValidator(nMaxLength, this);
}

bool CVLMValidateLineEdit::IsTextValid() const
{
    QString strText = text();
    // Empty text is not valid even when no limit was set.
    if (strText.isEmpty())
        return false;
    if (!validator())
        return true;
    int nPosition = 0;
    return validator()->validate(strText, nPosition) == QValidator::Acceptable;
}

} // namespace Datacourt

/*
 * Line edit that rechecks its text on each change and publishes the verdict as the dynamic
 * property "invalid" and as a signal, but just when it flips. Empty text counts as valid.
 */
#include <Loomkit/CValidateLineEdit.h>

#include <QStyle>

namespace Loomkit {

CValidateLineEdit::CValidateLineEdit(QWidget* pParent) : CLineEdit(pParent)
{
    setProperty("invalid", false);
    connect(this, &QLineEdit::textChanged, this, &CValidateLineEdit::UpdateValid);
}

bool CValidateLineEdit::IsValid() const
{
    return m_bValid;
}

void CValidateLineEdit::UpdateValid()
{
    const bool bValid = text().isEmpty() || hasAcceptableInput();
    if (bValid == m_bValid)
        return;
    m_bValid = bValid;
    setProperty("invalid", !bValid);
    // Changing a dynamic property does not make a style sheet match its selectors again, so the
    // style is reapplied by hand.
    style()->unpolish(this);
    style()->polish(this);
    emit SignalValidChanged(bValid);
}

} // namespace Loomkit

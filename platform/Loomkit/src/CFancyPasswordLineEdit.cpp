/*
 * Password field that masks its text and can offer an eye button to reveal it. The echo mode is
 * the only record of what is shown: a click reads it, SetPlainTextVisible() changes it, and
 * UpdateEye() derives icon and tooltip from it.
 */
#include <Loomkit/CFancyPasswordLineEdit.h>

#include <QIcon>

namespace Loomkit {

CFancyPasswordLineEdit::CFancyPasswordLineEdit(QWidget* pParent) : CFancyLineEdit(pParent)
{
    setEchoMode(QLineEdit::Password);
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &CFancyLineEdit::SignalRightButtonClicked, this, [this]() {
        // In password mode this passes true and reveals the text; otherwise it masks it again.
        if (m_bToggle)
            SetPlainTextVisible(echoMode() == QLineEdit::Password);
    });
}

void CFancyPasswordLineEdit::SetPlainTextToggleEnabled(bool bEnabled)
{
    m_bToggle = bEnabled;
    SetRightButtonVisible(bEnabled);
    // Refreshes the eye, as the echo mode may have changed while the toggle was off.
    if (bEnabled)
        UpdateEye();
}

void CFancyPasswordLineEdit::SetPlainTextVisible(bool bVisible)
{
    setEchoMode(bVisible ? QLineEdit::Normal : QLineEdit::Password);
    if (m_bToggle)
        UpdateEye();
}

void CFancyPasswordLineEdit::UpdateEye()
{
    const bool bHidden = echoMode() == QLineEdit::Password;
    SetRightButtonIcon(QIcon(bHidden ? QStringLiteral(":/Loomkit/Controls/Images/Controls/eyeClosed.svg")
                                     : QStringLiteral(":/Loomkit/Controls/Images/Controls/eyeOpen.svg")));
    SetRightButtonToolTip(bHidden ? tr("Show password") : tr("Hide password"));
}

} // namespace Loomkit

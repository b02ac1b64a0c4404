#include <Loomkit/CFancyPasswordLineEdit.h>

namespace Loomkit {

CFancyPasswordLineEdit::CFancyPasswordLineEdit(QWidget* pParent) : CFancyLineEdit(pParent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetPlainTextVisible(false);
    connect(this, &CFancyLineEdit::SignalRightButtonClicked, this,
            [this]() { SetPlainTextVisible(echoMode() == QLineEdit::Password); });
}

void CFancyPasswordLineEdit::SetPlainTextVisible(bool bVisible)
{
    setEchoMode(bVisible ? QLineEdit::Normal : QLineEdit::Password);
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

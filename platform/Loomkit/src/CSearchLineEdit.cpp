/*
 * A search field with a search icon on the left and a clear button on the right, shown or hidden
 * as text comes and goes. Text changes are passed on as SignalFilterChanged; the clear button
 * empties the field, so its effect reaches listeners by the same path.
 */
#include <Loomkit/CSearchLineEdit.h>

#include <QIcon>

namespace Loomkit {

CSearchLineEdit::CSearchLineEdit(QWidget* pParent) : CFancyLineEdit(pParent)
{
    SetLeftButtonIcon(QIcon(QStringLiteral(":/Loomkit/Controls/Images/Controls/search.svg")));
    SetLeftButtonVisible(true);
    SetRightButtonIcon(QIcon(QStringLiteral(":/Loomkit/Controls/Images/Controls/clear.svg")));
    SetRightButtonToolTip(tr("Clear"));
    SetRightButtonVisible(false);
    setPlaceholderText(tr("Search"));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& strText) {
        SetRightButtonVisible(!strText.isEmpty());
        emit SignalFilterChanged(strText);
    });
    connect(this, &CFancyLineEdit::SignalRightButtonClicked, this, &CSearchLineEdit::ClearFilterText);
}

void CSearchLineEdit::ClearFilterText()
{
    clear();
    // Also when the caller blocks the text signal while it clears.
    SetRightButtonVisible(false);
}

} // namespace Loomkit

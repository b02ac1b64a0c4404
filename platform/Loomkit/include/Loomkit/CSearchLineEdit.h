// Search box: a search mark at the left and a clear button at the right
// (shown while there is text). SignalFilterChanged(text) is emitted on every
// change of the text, with "" when cleared; ClearFilterText hides the clear
// button even while the text signal is blocked. GUI thread.
#pragma once
#include <Loomkit/CFancyLineEdit.h>

namespace Loomkit {

class LOOMKIT_EXPORT CSearchLineEdit : public CFancyLineEdit
{
    Q_OBJECT
public:
    explicit CSearchLineEdit(QWidget* pParent = nullptr);

public slots:
    void ClearFilterText();

signals:
    void SignalFilterChanged(const QString& strFilter);
};

} // namespace Loomkit

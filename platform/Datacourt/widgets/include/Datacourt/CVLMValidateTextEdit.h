#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QTextEdit>

namespace Datacourt {

// A plain-text edit whose text is capped at a number of characters (the
// remarks fields of the device forms). A change that would pass the cap,
// typed, pasted or set by code, is refused whole: the text and the cursor
// go back to what they were, so no character is ever cut in two. Without a
// cap (the default, or a cap below 0) any length is taken. GUI thread.
//
// signalTextRefused() after a change was refused.
class DATACOURT_EXPORT CVLMValidateTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CVLMValidateTextEdit(QWidget* pParent = nullptr);
    ~CVLMValidateTextEdit() override;

    // Sets the cap in characters (Unicode code points); a text already
    // longer stays until it is changed.
    void SetMaxTextLength(int nMaxLength);
    int GetMaxTextLength() const { return m_nMaxLength; }

signals:
    void signalTextRefused();

private:
    void onTextChanged();

    int m_nMaxLength = -1;
    QString m_strAccepted;
    int m_nAcceptedCursor = 0;
};

} // namespace Datacourt

/*
 * Holds a plain-text edit to a character limit by undoing: a change that fits is recorded with its
 * cursor position, and one that does not is replaced by the last recorded text and reported. A
 * negative limit accepts everything.
 */
#include "Datacourt/CVLMValidateTextEdit.h"

#include <QSignalBlocker>
#include <QTextCursor>

namespace Datacourt {

namespace {

int characterCount(const QString& strText)
{
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair has size 2 but
    // counts as 1.
    return static_cast<int>(strText.toUcs4().size());
}

} // namespace

CVLMValidateTextEdit::CVLMValidateTextEdit(QWidget* pParent) : QTextEdit(pParent)
{
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &CVLMValidateTextEdit::onTextChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // The comparison keeps the cursor of a text not yet accepted from overwriting the
        // remembered one.
        if (toPlainText() == m_strAccepted)
            m_nAcceptedCursor = textCursor().position();
    });
}

CVLMValidateTextEdit::~CVLMValidateTextEdit() = default;

void CVLMValidateTextEdit::SetMaxTextLength(int nMaxLength)
{
    m_nMaxLength = nMaxLength < 0 ? -1 : nMaxLength;
    m_strAccepted = toPlainText();
}

void CVLMValidateTextEdit::onTextChanged()
{
    const QString strText = toPlainText();
    if (m_nMaxLength < 0 || characterCount(strText) <= m_nMaxLength) {
        m_strAccepted = strText;
        m_nAcceptedCursor = textCursor().position();
        return;
    }
    {
        // The restored text is the accepted one: listeners saw it already.
        const QSignalBlocker blocker(this);
        setPlainText(m_strAccepted);
        QTextCursor cursor = textCursor();
        cursor.setPosition(qMin(m_nAcceptedCursor, static_cast<int>(m_strAccepted.size())));
        setTextCursor(cursor);
    }
    emit signalTextRefused();
}

} // namespace Datacourt

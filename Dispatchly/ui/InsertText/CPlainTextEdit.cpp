/*
 * Enforces the byte limit after the fact: each change of the text runs OnTextChanged, which trims
 * what is too long, writes it back and reports the result.
 */
#include "CPlainTextEdit.h"

#include <Loomkit/CHorScrollBar.h>
#include <Loomkit/CVerScrollBar.h>
#include <Loomkit/LoomkitText.h>

#include <QTextCodec>

namespace Dispatchly {

CPlainTextEdit::CPlainTextEdit(const QString& strText, QWidget* pParent)
    : QPlainTextEdit(strText, pParent), m_pCodec(Loomkit::GetGuiTextCodec())
{
    setTabChangesFocus(true);
    setVerticalScrollBar(new Loomkit::CVerScrollBar(this));
    setHorizontalScrollBar(new Loomkit::CHorScrollBar(this));
    // Connected after the base class has taken the initial text, so that text raises no signal.
    connect(this, &QPlainTextEdit::textChanged, this, &CPlainTextEdit::OnTextChanged);
}

CPlainTextEdit::~CPlainTextEdit() = default;

void CPlainTextEdit::setMaxLength(int nBytes)
{
    m_nMaxLength = nBytes < 0 ? -1 : nBytes;
    // Trims text that is already there, and emits the signal even if nothing was cut.
    OnTextChanged();
}

void CPlainTextEdit::OnTextChanged()
{
    QString strText = toPlainText();
    if (m_nMaxLength < 0 || !m_pCodec) {
        emit SignalTextChanged(strText);
        return;
    }
    int nPosition = textCursor().position();
    const int nBefore = strText.size();
    while (m_pCodec->fromUnicode(strText).size() > m_nMaxLength) {
        // The character before the cursor (the end when the cursor is at the start).
        int nEnd = nPosition > 0 ? nPosition : strText.size();
        int nLength = 1;
        if (nEnd >= 2 && strText.at(nEnd - 1).isLowSurrogate() && strText.at(nEnd - 2).isHighSurrogate())
            nLength = 2;
        // With a limit of 5 bytes, "aééb" takes 6; with the cursor at 3 the second "é" goes,
        // leaving 4 bytes and the cursor at 2.
        strText.remove(nEnd - nLength, nLength);
        if (nPosition > 0)
            nPosition -= nLength;
    }
    if (strText.size() != nBefore) {
        // Blocked signals keep setPlainText from calling this slot again. It also resets the
        // cursor, hence the restored position.
        const bool bBlocked = blockSignals(true);
        setPlainText(strText);
        QTextCursor cursor = textCursor();
        cursor.setPosition(nPosition);
        setTextCursor(cursor);
        blockSignals(bBlocked);
    }
    emit SignalTextChanged(strText);
}

} // namespace Dispatchly

/*
 * Every textChanged of the edit is checked against the byte limit, and text that fits becomes the
 * accepted text. When it does not fit, comparing it with the accepted text locates the insertion,
 * whose tail is then cut in the document. The accepted text must match what the edit shows after
 * each change, or the next comparison would find the wrong span.
 */
#include "CUtf8ByteLimit.h"

#include "ConfigPageRecords.h"

#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace Fleetdeck {

CUtf8ByteLimit::CUtf8ByteLimit(QTextEdit* pEdit, int nMaxBytes) : QObject(pEdit), m_pEdit(pEdit), m_nMaxBytes(nMaxBytes)
{
    m_strAccepted = QString::fromUtf8(utf8Prefix(m_pEdit->toPlainText(), m_nMaxBytes));
    connect(m_pEdit, &QTextEdit::textChanged, this, &CUtf8ByteLimit::onTextChanged);
}

void CUtf8ByteLimit::onTextChanged()
{
    // removeSelectedText below changes the document and so emits textChanged again; the text
    // accepted for that edit is already set.
    if (m_bTrimming)
        return;
    const QString strText = m_pEdit->toPlainText();
    if (strText.toUtf8().size() <= m_nMaxBytes) {
        m_strAccepted = strText;
        return;
    }
    // The change replaced the middle of the accepted text by an insertion:
    // find the common start and end, never inside a surrogate pair.
    int nStart = 0;
    const int nCommon = std::min(strText.size(), m_strAccepted.size());
    while (nStart < nCommon && strText.at(nStart) == m_strAccepted.at(nStart))
        ++nStart;
    if (nStart > 0 && strText.at(nStart - 1).isHighSurrogate())
        --nStart;
    int nEnd = 0;
    // Stopping at nCommon - nStart keeps start and end from overlapping: "aa" grown to "aaa" gives
    // nStart 2 and nEnd 0, so the last letter is the insertion.
    while (nEnd < nCommon - nStart &&
           strText.at(strText.size() - 1 - nEnd) == m_strAccepted.at(m_strAccepted.size() - 1 - nEnd))
        ++nEnd;
    if (nEnd > 0 && strText.at(strText.size() - nEnd).isLowSurrogate())
        --nEnd;
    const QString strBefore = strText.left(nStart);
    const QString strAfter = strText.right(nEnd);
    // With a limit of 10, pasting two 2-byte letters after the fourth of eight ASCII letters
    // leaves room for 10 - 4 - 4 = 2 bytes: one letter stays, and positions 5 to 6 are removed.
    const int nRoom = std::max(0, m_nMaxBytes - strBefore.toUtf8().size() - strAfter.toUtf8().size());
    const QString strKept = QString::fromUtf8(utf8Prefix(strText.mid(nStart, strText.size() - nStart - nEnd), nRoom));
    m_strAccepted = strBefore + strKept + strAfter;

    // Only the part of the insertion that does not fit is removed.
    m_bTrimming = true;
    QTextCursor cursor(m_pEdit->document());
    cursor.setPosition(nStart + strKept.size());
    cursor.setPosition(strText.size() - nEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextCursor caret = m_pEdit->textCursor();
    caret.setPosition(nStart + strKept.size());
    m_pEdit->setTextCursor(caret);
    m_bTrimming = false;
}

} // namespace Fleetdeck

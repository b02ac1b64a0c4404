/*
 * A line edit with a trailing mark for an ok or error status. setStatus keeps the stored number,
 * the mark and the "status" property in step; the property holds a name, so style sheets can
 * select on it.
 */
#include <Loomkit/CStatusLineEdit.h>

#include <QAction>
#include <QStyle>

namespace Loomkit {

CStatusLineEdit::CStatusLineEdit(QWidget* pParent) : CLineEdit(pParent)
{
    m_pMark = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_pMark->setObjectName(QStringLiteral("m_pStatusNone"));
    m_pMark->setVisible(false);
    setProperty("status", QStringLiteral("none"));
}

void CStatusLineEdit::setStatus(int nStatus)
{
    // Other numbers become StatusNone first, because the value indexes s_names below; the order of
    // the names there must match the constants.
    if (nStatus != StatusOk && nStatus != StatusError)
        nStatus = StatusNone;
    m_nStatus = nStatus;
    static const char* const s_names[] = {"none", "ok", "error"};
    const QString strName = QString::fromLatin1(s_names[nStatus]);
    setProperty("status", strName);
    // For "ok" this gives m_pStatusOk.
    m_pMark->setObjectName(QStringLiteral("m_pStatus") + strName.left(1).toUpper() + strName.mid(1));
    if (nStatus == StatusNone) {
        m_pMark->setVisible(false);
    } else {
        m_pMark->setIcon(QIcon(nStatus == StatusOk
                                   ? QStringLiteral(":/Loomkit/Controls/Images/Controls/statusOk.svg")
                                   : QStringLiteral(":/Loomkit/Controls/Images/Controls/statusError.svg")));
        m_pMark->setVisible(true);
    }
    // A changed property does not restyle the widget by itself; polishing again applies the
    // matching style sheet rules.
    style()->unpolish(this);
    style()->polish(this);
}

int CStatusLineEdit::status() const
{
    return m_nStatus;
}

} // namespace Loomkit

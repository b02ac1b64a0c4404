/*
 * Wraps a line edit for an IPv4 address or a port number and judges its text. Validity needs both
 * a well-formed text and no conflict reported by the owner. An edit, a type change or a conflict
 * report recomputes it, and updateLook turns the result into the border; text changes and hovering
 * are passed on as signals.
 */
#include "Datacourt/CCheckCorretLineEdit.h"

#include "NetRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace Datacourt {

namespace {

// Accepted types other than these two are handled as port numbers.
bool isAddressType(int nType)
{
    return nType == TypeIPAddress || nType == TypeExternIPAddress;
}

} // namespace

CCheckCorretLineEdit::CCheckCorretLineEdit(QWidget* parent) : QWidget(parent), m_pLineEdit(new QLineEdit(this))
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pLineEdit);
    setFocusProxy(m_pLineEdit);
    m_pLineEdit->installEventFilter(this);
    m_pLineEdit->setObjectName(QStringLiteral("CheckCorretLineEdit"));
    connect(m_pLineEdit, &QLineEdit::textChanged, this, &CCheckCorretLineEdit::onTextChanged);
    setDataType(TypeIPAddress);
}

CCheckCorretLineEdit::~CCheckCorretLineEdit() = default;

bool CCheckCorretLineEdit::setDataType(int nType)
{
    if (nType < TypeIPAddress || nType > TypeExternUpgradePort5)
        return false;
    m_nType = nType;
    // The validator only keeps out characters that can never fit; range
    // and format are judged by formatValid, so a half-typed text is allowed.
    const QRegularExpression pattern(isAddressType(nType) ? QStringLiteral("[0-9.]{0,15}")
                                                          : QStringLiteral("[0-9]{0,5}"));
    m_pLineEdit->setValidator(new QRegularExpressionValidator(pattern, m_pLineEdit));
    // Text longer than the new limit is cut here, so validity is worked out only afterwards.
    m_pLineEdit->setMaxLength(isAddressType(nType) ? 15 : 5);
    m_bValid = formatValid() && m_bNoConflict;
    updateLook();
    return true;
}

QString CCheckCorretLineEdit::getText() const
{
    return m_pLineEdit->text();
}

void CCheckCorretLineEdit::setLineEditText(const QString& strText)
{
    m_pLineEdit->setText(strText);
}

bool CCheckCorretLineEdit::formatValid() const
{
    // The validator keeps spaces out of typed text, but not out of text set by setLineEditText.
    const QString strText = m_pLineEdit->text().trimmed();
    if (isAddressType(m_nType))
        return NetRules::isValidIPv4(strText);
    bool bOk = false;
    // An empty text fails the conversion and so is invalid. 70000 fits the five digits and
    // converts, which leaves the range to isValidPort.
    const int nPort = strText.toInt(&bOk);
    return bOk && NetRules::isValidPort(nPort);
}

QString CCheckCorretLineEdit::getErrorToolTip() const
{
    // A text set here wins even when the format is valid. Without one, a conflict on a well-formed
    // text gives an empty tip.
    if (!m_strErrorToolTip.isEmpty())
        return m_strErrorToolTip;
    if (formatValid())
        return QString();
    return isAddressType(m_nType) ? tr("Invalid IP address.") : tr("Valid port range [1-65535].");
}

bool CCheckCorretLineEdit::IsConflitupdateColor(bool bInError, bool bUpdate)
{
    // The mark lasts until the next call; typing does not clear it. With bUpdate false the result
    // changes at once, but the border waits for the next updateLook.
    m_bNoConflict = !bInError;
    m_bValid = formatValid() && m_bNoConflict;
    if (bUpdate)
        updateLook();
    return m_bValid;
}

void CCheckCorretLineEdit::onTextChanged(const QString& strText)
{
    m_bValid = formatValid() && m_bNoConflict;
    updateLook();
    emit signalText(strText);
}

void CCheckCorretLineEdit::updateLook()
{
    // Style sheets select on the "error" property: QLineEdit[error="true"].
    // A half-typed empty field is not shown in error unless the form marked it.
    const bool bError = !m_bNoConflict || (!m_bValid && !m_pLineEdit->text().isEmpty());
    // A property never set reads as false, so a field without error is left alone, and typing
    // restyles the edit only when the state flips.
    if (m_pLineEdit->property("error").toBool() == bError)
        return;
    m_pLineEdit->setProperty("error", bError);
    m_pLineEdit->setStyleSheet(bError ? QStringLiteral("QLineEdit { border: 1px solid #FF5353; }") : QString());
    // Qt does not re-evaluate property selectors when a property changes, so the style is applied
    // afresh.
    m_pLineEdit->style()->unpolish(m_pLineEdit);
    m_pLineEdit->style()->polish(m_pLineEdit);
}

// The inner edit fills this widget and receives the mouse events in its place. They are only
// observed here and still reach the edit.
bool CCheckCorretLineEdit::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pLineEdit) {
        if (pEvent->type() == QEvent::Enter)
            emit signalShowTip(true);
        else if (pEvent->type() == QEvent::Leave)
            emit signalShowTip(false);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

} // namespace Datacourt

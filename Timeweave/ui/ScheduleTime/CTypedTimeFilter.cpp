#include "ui/ScheduleTime/CTypedTimeFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace Timeweave {

namespace {

// Longer text is no time of day; more keys are not collected.
constexpr int kMaxTyped = 8;

// A printable character typed as text, not a shortcut's key.
bool isTypedCharacter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers shortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return key.text().size() == 1 && key.text().at(0).isPrint() && !(key.modifiers() & shortcut);
}

} // namespace

CTypedTimeFilter::CTypedTimeFilter(QTimeEdit* pEdit)
    : QObject(pEdit), m_pEdit(pEdit), m_pText(pEdit->findChild<QLineEdit*>())
{
    pEdit->installEventFilter(this);
}

QTime CTypedTimeFilter::parse(const QString& strTyped)
{
    static const QRegularExpression rxTime(QStringLiteral("^(\\d{1,2}):(\\d{2})$|^(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch match = rxTime.match(strTyped);
    if (!match.hasMatch())
        return {};
    const bool bColon = match.capturedLength(1) > 0;
    const int nHour = match.captured(bColon ? 1 : 3).toInt();
    const int nMinute = match.captured(bColon ? 2 : 4).toInt();
    return nHour < 24 && nMinute < 60 ? QTime(nHour, nMinute) : QTime();
}

bool CTypedTimeFilter::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pEdit || !m_pText)
        return QObject::eventFilter(pWatched, pEvent);
    if (pEvent->type() == QEvent::FocusOut && m_bTyping) {
        finish(true);
    } else if (pEvent->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(pEvent);
        if (m_bTyping)
            return typeKey(key);
        const bool bWholeSelected = m_pText->hasSelectedText() && m_pText->selectedText() == m_pText->text();
        if (bWholeSelected && isTypedCharacter(key)) {
            m_bTyping = true;
            m_strTyped = key.text();
            showText(m_strTyped);
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

bool CTypedTimeFilter::typeKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The box then finishes its editing on the time set here.
        finish(true);
        return false;
    case Qt::Key_Escape: finish(false); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The box then moves on as after any typing.
        finish(true);
        return false;
    case Qt::Key_Backspace:
        m_strTyped.chop(1);
        showText(m_strTyped);
        return true;
    default:
        if (isTypedCharacter(key) && m_strTyped.size() < kMaxTyped) {
            m_strTyped += key.text();
            showText(m_strTyped);
        }
        return true;
    }
}

void CTypedTimeFilter::showText(const QString& strText)
{
    // The box would read the text as its sections; it sees the typed text
    // only once it is taken as a time.
    const QSignalBlocker blocker(m_pText);
    m_pText->setText(strText);
    m_pText->setCursorPosition(strText.size());
}

void CTypedTimeFilter::finish(bool bTake)
{
    m_bTyping = false;
    const QTime typed = bTake ? parse(m_strTyped) : QTime();
    if (typed.isValid())
        m_pEdit->setTime(typed);
    showText(m_pEdit->time().toString(m_pEdit->displayFormat()));
    if (bTake && !typed.isValid())
        emit signalTypedTimeRefused(m_strTyped);
}

} // namespace Timeweave

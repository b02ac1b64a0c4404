#include "properties/CSpinBoxRangeNotice.h"

#include <Loomkit/CToolTip.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace Canvasmith {

void CSpinBoxRangeNotice::attach(QSpinBox* pSpinBox)
{
    if (!pSpinBox || pSpinBox->findChild<CSpinBoxRangeNotice*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new CSpinBoxRangeNotice(pSpinBox);
}

CSpinBoxRangeNotice::CSpinBoxRangeNotice(QSpinBox* pSpinBox) : QObject(pSpinBox), m_pSpinBox(pSpinBox)
{
    pSpinBox->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    pSpinBox->installEventFilter(this);
    // A new text may be told again.
    connect(pSpinBox, &QSpinBox::textChanged, this, [this] {
        if (m_pSpinBox->cleanText() != m_strTold)
            m_strTold.clear();
    });
}

bool CSpinBoxRangeNotice::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Before the box corrects the text: on Return or Enter and on leaving it.
    if (pWatched == m_pSpinBox) {
        if (pEvent->type() == QEvent::FocusOut) {
            checkTypedValue();
        } else if (pEvent->type() == QEvent::KeyPress) {
            const auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter)
                checkTypedValue();
            else if (!pKey->text().isEmpty() && pKey->text().front().isDigit())
                checkTypedDigit(pKey->text());
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CSpinBoxRangeNotice::checkTypedValue()
{
    const QString strTyped = m_pSpinBox->cleanText();
    bool bNumber = false;
    const int iTyped = strTyped.toInt(&bNumber);
    if (bNumber && (iTyped < m_pSpinBox->minimum() || iTyped > m_pSpinBox->maximum()))
        tell(strTyped);
}

void CSpinBoxRangeNotice::checkTypedDigit(const QString& strDigit)
{
    // The box refuses a digit that carries its number over the maximum, and
    // keeps the shorter number: the operator is told why the digit is gone.
    const auto* pEdit = m_pSpinBox->findChild<QLineEdit*>();
    if (!pEdit)
        return;
    QString strText = pEdit->text();
    int iPos = pEdit->cursorPosition();
    if (pEdit->hasSelectedText()) {
        iPos = pEdit->selectionStart();
        strText.remove(iPos, pEdit->selectedText().size());
    }
    strText.insert(iPos, strDigit);
    if (strText.startsWith(m_pSpinBox->prefix()))
        strText.remove(0, m_pSpinBox->prefix().size());
    if (strText.endsWith(m_pSpinBox->suffix()))
        strText.chop(m_pSpinBox->suffix().size());
    strText = strText.trimmed();
    bool bNumber = false;
    const int iTyped = strText.toInt(&bNumber);
    if (bNumber && iTyped > m_pSpinBox->maximum())
        tell(strText);
}

void CSpinBoxRangeNotice::tell(const QString& strTyped)
{
    // Once for a typed text: the key can reach the box more than once, and
    // a platform that activates the new tip window takes the focus from the
    // box while it still holds the text.
    if (strTyped == m_strTold)
        return;
    m_strTold = strTyped;
    Loomkit::CToolTip::ShowText(m_pSpinBox->mapToGlobal(QPoint(0, 0)), m_pSpinBox->toolTip(), m_pSpinBox);
}

} // namespace Canvasmith

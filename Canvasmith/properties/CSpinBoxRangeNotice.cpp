#include "properties/CSpinBoxRangeNotice.h"

#include <Loomkit/CToolTip.h>

#include <QEvent>
#include <QKeyEvent>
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
            const int iKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (iKey == Qt::Key_Return || iKey == Qt::Key_Enter)
                checkTypedValue();
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void CSpinBoxRangeNotice::checkTypedValue()
{
    const QString strTyped = m_pSpinBox->cleanText();
    bool bNumber = false;
    const int iTyped = strTyped.toInt(&bNumber);
    if (!bNumber || (iTyped >= m_pSpinBox->minimum() && iTyped <= m_pSpinBox->maximum()))
        return;
    // Once for a typed text: the key can reach the box more than once, and
    // a platform that activates the new tip window takes the focus from the
    // box while it still holds the text.
    if (strTyped == m_strTold)
        return;
    m_strTold = strTyped;
    Loomkit::CToolTip::ShowText(m_pSpinBox->mapToGlobal(QPoint(0, 0)), m_pSpinBox->toolTip(), m_pSpinBox);
}

} // namespace Canvasmith

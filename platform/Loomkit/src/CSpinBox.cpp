#include <Loomkit/CSpinBox.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace Loomkit {

CSpinBox::CSpinBox(QWidget* pParent) : QSpinBox(pParent)
{
    // Connected first: other receivers already see the value known.
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int nValue) {
        if (m_bValueUnknown && nValue > minimum())
            setValueUnknown(false);
    });
}

void CSpinBox::setValueUnknown(bool bUnknown)
{
    if (bUnknown == m_bValueUnknown)
        return;
    const QSignalBlocker blocker(this);
    // Unknown is one below the range, where no typed value can land.
    m_bValueUnknown = bUnknown;
    if (bUnknown) {
        setMinimum(minimum() - 1);
        setValue(minimum());
    } else {
        setMinimum(minimum() + 1);
    }
    lineEdit()->setText(textFromValue(value()));
}

QString CSpinBox::textFromValue(int nValue) const
{
    return m_bValueUnknown && nValue == minimum() ? QString() : QSpinBox::textFromValue(nValue);
}

QAbstractSpinBox::StepEnabled CSpinBox::stepEnabled() const
{
    return m_bValueUnknown ? StepNone : QSpinBox::stepEnabled();
}

void CSpinBox::stopStepping()
{
    if (!m_bMouseStepping)
        return;
    m_bMouseStepping = false;
    // The base ends its steps and its repeat timers at a release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QSpinBox::mouseReleaseEvent(&release);
}

bool CSpinBox::event(QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::WindowBlocked:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange: stopStepping(); break;
    default: break;
    }
    return QSpinBox::event(pEvent);
}

void CSpinBox::mousePressEvent(QMouseEvent* pEvent)
{
    stopStepping();
    m_bMouseStepping = pEvent->button() == Qt::LeftButton;
    m_bFirstRepeat = true;
    m_sinceStep.start();
    QSpinBox::mousePressEvent(pEvent);
}

void CSpinBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    m_bMouseStepping = false;
    QSpinBox::mouseReleaseEvent(pEvent);
}

void CSpinBox::timerEvent(QTimerEvent* pEvent)
{
    m_bInTimer = true;
    QSpinBox::timerEvent(pEvent);
    m_bInTimer = false;
}

void CSpinBox::stepBy(int nSteps)
{
    if (m_bInTimer && m_bMouseStepping) {
        const int nDue = style()->styleHint(m_bFirstRepeat ? QStyle::SH_SpinBox_ClickAutoRepeatThreshold
                                                           : QStyle::SH_SpinBox_ClickAutoRepeatRate,
                                            nullptr, this);
        const bool bLate = m_sinceStep.restart() > nDue + kLateStepMs;
        m_bFirstRepeat = false;
        if (bLate)
            return;
    }
    QSpinBox::stepBy(nSteps);
}

} // namespace Loomkit

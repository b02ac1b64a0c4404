#include <Loomkit/CSpinBox.h>

#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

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
    if (m_bValueUnknown)
        return holdsTypedValue() ? StepEnabled(StepUpEnabled | StepDownEnabled) : StepNone;
    return QSpinBox::stepEnabled();
}

bool CSpinBox::holdsTypedValue() const
{
    QString strText = lineEdit()->text();
    int nPos = lineEdit()->cursorPosition();
    // Below the range lies the unknown value itself, which no typing chooses.
    return validate(strText, nPos) == QValidator::Acceptable && valueFromText(strText) > minimum();
}

void CSpinBox::stepBy(int nSteps)
{
    // Digits typed over no value are committed first (the box is known
    // then); the steps go from them.
    if (m_bValueUnknown)
        interpretText();
    if (!m_bValueUnknown)
        QSpinBox::stepBy(nSteps);
}

void CSpinBox::wheelEvent(QWheelEvent* pEvent)
{
    if (m_bValueUnknown)
        pEvent->ignore();
    else
        QSpinBox::wheelEvent(pEvent);
}

void CSpinBox::releaseGrab()
{
    if (m_bGrabbing)
        releaseMouse();
    m_bGrabbing = false;
}

void CSpinBox::endRepeat()
{
    if (!m_bMouseStepping)
        return;
    m_bMouseStepping = false;
    // The base ends its steps and its repeat timers at a release.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QSpinBox::mouseReleaseEvent(&release);
}

QStyle::SubControl CSpinBox::arrowAt(const QPoint& pos) const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, this);
}

void CSpinBox::stopStepping()
{
    releaseGrab();
    endRepeat();
    if (!m_gesture.isActive())
        return;
    // The release never came: the events prove the press's step only.
    const int nValue = m_gesture.finishWithoutRelease();
    if (nValue != value())
        setValue(nValue);
}

bool CSpinBox::event(QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::WindowUnblocked: m_gesture.noteWindowBlocked(false); break;
    case QEvent::WindowBlocked: m_gesture.noteWindowBlocked(true); [[fallthrough]];
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange: stopStepping(); break;
    default: break;
    }
    return QSpinBox::event(pEvent);
}

void CSpinBox::keyPressEvent(QKeyEvent* pEvent)
{
    // The base steps twice at the keyboard's first repeat and then by its
    // own timer as well; as a press of its own each repeat is one step.
    if (pEvent->isAutoRepeat() && (pEvent->key() == Qt::Key_Up || pEvent->key() == Qt::Key_Down)) {
        QKeyEvent press(QEvent::KeyPress, pEvent->key(), pEvent->modifiers(), pEvent->text(), false,
                        ushort(pEvent->count()));
        QSpinBox::keyPressEvent(&press);
        pEvent->setAccepted(press.isAccepted());
        return;
    }
    QSpinBox::keyPressEvent(pEvent);
}

void CSpinBox::mousePressEvent(QMouseEvent* pEvent)
{
    stopStepping();
    const CStepGesture::EPress ePress = m_gesture.takePress(pEvent);
    // Digits typed and not committed are the value the box shows: an arrow
    // that steps steps from them.
    const QStyle::SubControl eArrow = pEvent->button() == Qt::LeftButton ? arrowAt(pEvent->pos()) : QStyle::SC_None;
    if ((eArrow == QStyle::SC_SpinBoxUp && (stepEnabled() & StepUpEnabled)) ||
        (eArrow == QStyle::SC_SpinBoxDown && (stepEnabled() & StepDownEnabled)))
        interpretText();
    const int nBefore = value();
    QSpinBox::mousePressEvent(pEvent);
    // The base took the first step when the press was on an arrow that steps.
    if (pEvent->button() != Qt::LeftButton || value() == nBefore)
        return;
    m_bMouseStepping = true;
    if (ePress == CStepGesture::EPress::WholeClick) {
        stopStepping(); // a whole click: this one step
        return;
    }
    if (ePress == CStepGesture::EPress::HeldReleaseLost) {
        grabMouse();
        m_bGrabbing = true;
    }
    // The repeat times of the style the base steps by.
    m_gesture.setRepeatTimes(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this),
                             style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
    CStepGesture::SPress press;
    press.nStart = nBefore;
    press.nStep = value() > nBefore ? singleStep() : -singleStep();
    press.nMinimum = minimum();
    press.nMaximum = maximum();
    m_gesture.begin(pEvent, press);
}

void CSpinBox::mouseMoveEvent(QMouseEvent* pEvent)
{
    // The pointer left the held arrow: the steps stop at what the box
    // shows, and the base steps no more (it would step the other arrow).
    const QStyle::SubControl eHeld = m_gesture.press().nStep > 0 ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
    if (m_bMouseStepping && m_gesture.isActive() && arrowAt(pEvent->pos()) != eHeld) {
        m_gesture.stopAt(value());
        endRepeat();
    }
    QSpinBox::mouseMoveEvent(pEvent);
}

void CSpinBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const bool bCounted = m_gesture.isActive() && pEvent->button() == Qt::LeftButton;
    releaseGrab();
    m_bMouseStepping = false;
    QSpinBox::mouseReleaseEvent(pEvent);
    if (!bCounted)
        return;
    const int nValue = m_gesture.finish(pEvent);
    if (nValue != value())
        setValue(nValue);
}

} // namespace Loomkit

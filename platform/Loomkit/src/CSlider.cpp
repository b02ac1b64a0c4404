#include <Loomkit/CSlider.h>

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>

namespace Loomkit {

CSlider::CSlider(QWidget* pParent) : CSlider(Qt::Horizontal, pParent)
{
}

CSlider::CSlider(Qt::Orientation eOrientation, QWidget* pParent) : QSlider(eOrientation, pParent)
{
    connect(this, &QSlider::sliderPressed, this, [this]() { m_nValueAtGrab = value(); });
    connect(this, &QSlider::sliderReleased, this, [this]() {
        // A handle taken and let go where it was is no change.
        const bool bAnnounce = m_bChosenAtGrab || value() != m_nValueAtGrab;
        m_bChosenAtGrab = false;
        if (bAnnounce)
            emit SignalValueChangedReleased(value());
    });
    connect(this, &QSlider::valueChanged, this, [this](int nValue) {
        if (!isSliderDown() && !m_bChoosing)
            emit SignalValueChangedReleased(nValue);
    });
}

void CSlider::setValueUnknown(bool bUnknown)
{
    if (bUnknown == m_bValueUnknown)
        return;
    m_bValueUnknown = bUnknown;
    setProperty("valueUnknown", bUnknown);
    // The style sheet reads the property when the widget is polished.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CSlider::releaseGrab()
{
    if (m_bGrabbing)
        releaseMouse();
    m_bGrabbing = false;
}

void CSlider::stopStepping()
{
    m_pageTimer.stop();
    releaseGrab();
    setRepeatAction(SliderNoAction);
    if (isSliderDown())
        setSliderDown(false);
    if (!m_gesture.isActive())
        return;
    // The release never came: the events prove the press's page only.
    const int nValue = m_gesture.finishWithoutRelease();
    if (nValue != value())
        setValue(nValue);
}

bool CSlider::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowBlocked || pEvent->type() == QEvent::WindowUnblocked)
        m_gesture.noteWindowBlocked(pEvent->type() == QEvent::WindowBlocked);
    switch (pEvent->type()) {
    case QEvent::WindowBlocked:
    case QEvent::Hide:
    case QEvent::EnabledChange: stopStepping(); break;
    default: break;
    }
    return QSlider::event(pEvent);
}

int CSlider::valueUnder(QPoint pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool bHorizontal = orientation() == Qt::Horizontal;
    const int nHandle = bHorizontal ? handle.width() : handle.height();
    const int nStart = (bHorizontal ? groove.x() : groove.y()) + nHandle / 2;
    const int nSpan = (bHorizontal ? groove.width() : groove.height()) - nHandle;
    const int nAt = (bHorizontal ? pos.x() : pos.y()) - nStart;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), nAt, qMax(nSpan, 1), option.upsideDown);
}

bool CSlider::isOnGroove(QPoint pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_Slider, &option, pos, this) == QStyle::SC_SliderGroove;
}

void CSlider::mousePressEvent(QMouseEvent* pEvent)
{
    const CStepGesture::EPress ePress = m_gesture.takePress(pEvent);
    const bool bWholeClick = ePress == CStepGesture::EPress::WholeClick;
    if (m_bValueUnknown && pEvent->button() == Qt::LeftButton) {
        // No handle to take and no value to step from: the press chooses the
        // value under the pointer, and the handle is then there to drag.
        setValueUnknown(false);
        const int nChosen = valueUnder(pEvent->pos());
        // One gesture, one announcement: the release of the handle taken
        // here announces where it ends; a press that took no handle
        // announces its value now, unless a step after it already did.
        m_bChoosing = true;
        if (nChosen == value())
            emit valueChanged(nChosen); // known now: a change, though the hidden position was there
        else
            setValue(nChosen);
        m_bChoosing = false;
        m_bChosenAtGrab = true;
        pressHandle(pEvent, ePress); // a whole click: the handle's release announces the value chosen
        if (m_bChosenAtGrab && !isSliderDown()) {
            m_bChosenAtGrab = false;
            if (value() == nChosen)
                emit SignalValueChangedReleased(nChosen);
        }
        return;
    }
    if (pEvent->button() != Qt::LeftButton || !isOnGroove(pEvent->pos())) {
        pressHandle(pEvent, ePress);
        return;
    }
    // A press on the groove pages toward the pointer and stops under it.
    const int nPointer = valueUnder(pEvent->pos());
    if (nPointer == value())
        return;
    CStepGesture::SPress press;
    press.nStart = value();
    press.nStep = nPointer > value() ? pageStep() : -pageStep();
    press.nMinimum = minimum();
    press.nMaximum = maximum();
    press.optStopAt = nPointer;
    pEvent->accept();
    if (bWholeClick) {
        setValue(CStepGesture::valueAfter(press, 1)); // a whole click: one page
        return;
    }
    if (ePress == CStepGesture::EPress::HeldReleaseLost) {
        grabMouse();
        m_bGrabbing = true;
    }
    m_gesture.begin(pEvent, press);
    m_nPagesShown = 1;
    m_pageTimer.start(kPageRepeatDelayMs, this);
    setValue(CStepGesture::valueAfter(press, m_nPagesShown));
}

void CSlider::pressHandle(QMouseEvent* pEvent, CStepGesture::EPress ePress)
{
    QSlider::mousePressEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton)
        return;
    if (ePress == CStepGesture::EPress::WholeClick) {
        stopStepping(); // a whole click: the handle let go
    } else if (ePress == CStepGesture::EPress::HeldReleaseLost && isSliderDown()) {
        // Else its release, which a modal dialog's coming and going left to
        // no widget, would never end the drag.
        grabMouse();
        m_bGrabbing = true;
    }
}

void CSlider::timerEvent(QTimerEvent* pEvent)
{
    if (pEvent->timerId() != m_pageTimer.timerId()) {
        QSlider::timerEvent(pEvent);
        return;
    }
    if (m_nPagesShown == 1)
        m_pageTimer.start(kPageRepeatIntervalMs, this);
    ++m_nPagesShown;
    const CStepGesture::SPress& press = m_gesture.press();
    setValue(CStepGesture::valueAfter(press, m_nPagesShown));
    // Under the pointer (or at the end) the paging stops; the press is still held.
    if (CStepGesture::valueAfter(press, m_nPagesShown + 1) == value())
        m_pageTimer.stop();
}

void CSlider::mouseReleaseEvent(QMouseEvent* pEvent)
{
    releaseGrab();
    if (!m_gesture.isActive() || pEvent->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(pEvent);
        return;
    }
    m_pageTimer.stop();
    const int nValue = m_gesture.finish(pEvent);
    if (nValue != value())
        setValue(nValue);
}

void CSlider::keyPressEvent(QKeyEvent* pEvent)
{
    if (m_bValueUnknown)
        pEvent->ignore();
    else
        QSlider::keyPressEvent(pEvent);
}

void CSlider::wheelEvent(QWheelEvent* pEvent)
{
    if (m_bValueUnknown)
        pEvent->ignore();
    else
        QSlider::wheelEvent(pEvent);
}

} // namespace Loomkit

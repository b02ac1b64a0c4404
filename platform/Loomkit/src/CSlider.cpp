#include <Loomkit/CSlider.h>

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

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
    m_gesture.cancel();
    releaseGrab();
    setRepeatAction(SliderNoAction);
    if (isSliderDown())
        setSliderDown(false);
}

bool CSlider::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::WindowBlocked || pEvent->type() == QEvent::WindowUnblocked)
        m_gesture.noteWindowBlocked(pEvent->type() == QEvent::WindowBlocked);
    if (pEvent->type() == QEvent::WindowBlocked)
        stopStepping();
    return QSlider::event(pEvent);
}

void CSlider::mousePressEvent(QMouseEvent* pEvent)
{
    const CStepGesture::EPress ePress = m_gesture.takePress(pEvent);
    const bool bWholeClick = ePress == CStepGesture::EPress::WholeClick;
    if (m_bValueUnknown && pEvent->button() == Qt::LeftButton) {
        // No handle to take and no value to step from: the press chooses the
        // value under the pointer, and the handle is then there to drag.
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const bool bHorizontal = orientation() == Qt::Horizontal;
        const int nHandle = bHorizontal ? handle.width() : handle.height();
        const int nStart = (bHorizontal ? groove.x() : groove.y()) + nHandle / 2;
        const int nSpan = (bHorizontal ? groove.width() : groove.height()) - nHandle;
        const int nAt = (bHorizontal ? pEvent->pos().x() : pEvent->pos().y()) - nStart;
        setValueUnknown(false);
        const int nChosen =
            QStyle::sliderValueFromPosition(minimum(), maximum(), nAt, qMax(nSpan, 1), option.upsideDown);
        // One gesture, one announcement: the release of the handle taken
        // here announces where it ends; a press that took no handle
        // announces its value now, unless a step after it already did.
        m_bChoosing = true;
        setValue(nChosen);
        m_bChoosing = false;
        m_bChosenAtGrab = true;
        QSlider::mousePressEvent(pEvent);
        if (bWholeClick)
            stopStepping(); // a whole click: the handle's release announces the value chosen
        if (m_bChosenAtGrab && !isSliderDown()) {
            m_bChosenAtGrab = false;
            if (value() == nChosen)
                emit SignalValueChangedReleased(nChosen);
        }
        return;
    }
    const int nBefore = value();
    QSlider::mousePressEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton)
        return;
    if (bWholeClick) {
        stopStepping(); // a whole click: one page, or the handle let go
        return;
    }
    if (ePress == CStepGesture::EPress::HeldReleaseLost && isPressHeld()) {
        grabMouse();
        m_bGrabbing = true;
    }
    // The base paged once and pages on while held, or took the handle.
    const SliderAction eAction = repeatAction();
    if (eAction == SliderPageStepAdd || eAction == SliderPageStepSub)
        m_gesture.begin(pEvent, nBefore, eAction == SliderPageStepAdd ? 1 : -1);
}

void CSlider::mouseReleaseEvent(QMouseEvent* pEvent)
{
    const bool bCounted = m_gesture.isActive() && pEvent->button() == Qt::LeftButton;
    releaseGrab();
    QSlider::mouseReleaseEvent(pEvent);
    if (!bCounted)
        return;
    const int nValue = m_gesture.finish(pEvent, pageStep(), minimum(), maximum());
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

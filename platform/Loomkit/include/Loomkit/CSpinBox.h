// Styled spin box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CSpinBox). GUI thread.
//
// A value can be marked unknown (setValueUnknown): the box then shows no
// text and offers no steps, since a step from an unknown value would be a
// value nobody chose, and the wheel does nothing; a value typed and
// committed by the operator, or setValue after setValueUnknown(false),
// makes it known again. Digits typed over no value are a value the operator
// chose: an arrow or a step key commits them (valueChanged, the box known)
// and steps from them, as over a known value.
//
// An arrow pressed with the mouse steps by the toolkit's one rule
// (CStepGesture): a click is one step, a hold steps for as long as the
// button was held by the events' times, however late the event loop
// handles them. It steps on only while the box still has the button: when
// its window is blocked by a modal dialog (which takes the release), when
// it loses the focus, is hidden or disabled, and when its owner calls
// stopStepping, the press ends with the one step its events prove. When
// the pointer leaves the held arrow (onto the other arrow, the text, or
// out of the box) its steps stop at the value shown, as the base stops
// repeating there. An arrow steps from the digits typed and not yet
// committed, as the box shows them: the press commits them first.
//
// A held Up or Down key steps once per key event, auto-repeated or not.
#pragma once
#include <Loomkit/CStepGesture.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QSpinBox>
#include <QStyle>

namespace Loomkit {

class LOOMKIT_EXPORT CSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CSpinBox(QWidget* pParent = nullptr);

    // Emits nothing. While unknown, value() is below minimum() as set.
    void setValueUnknown(bool bUnknown);
    bool isValueUnknown() const { return m_bValueUnknown; }

    // Ends the steps of an arrow held with the mouse where they are.
    void stopStepping();
    // An arrow is held with the mouse and steps.
    bool isPressHeld() const { return m_bMouseStepping; }

protected:
    QString textFromValue(int nValue) const override;
    StepEnabled stepEnabled() const override;
    void stepBy(int nSteps) override;
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    bool m_bValueUnknown = false;
    // An arrow is held with the mouse; its steps are counted at the release.
    bool m_bMouseStepping = false;
    CStepGesture m_gesture{0, 0};
    bool m_bGrabbing = false; // the mouse taken for the release
    void releaseGrab();
    // Ends the base's repeat of a held arrow.
    void endRepeat();
    // Digits typed over no value that make a value of the range.
    bool holdsTypedValue() const;
    // The arrow at pos (SC_None elsewhere).
    QStyle::SubControl arrowAt(const QPoint& pos) const;
};

} // namespace Loomkit

// Styled spin box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CSpinBox). GUI thread.
//
// A value can be marked unknown (setValueUnknown): the box then shows no
// text and offers no steps, since a step from an unknown value would be a
// value nobody chose; a value typed and committed by the operator, or
// setValue after setValueUnknown(false), makes it known again.
//
// An arrow held with the mouse steps on only while the box still has the
// button: it stops when its window is blocked by a modal dialog (which
// takes the release), when it loses the focus, is hidden or disabled, and
// when its owner calls stopStepping. An auto-repeat step whose timer comes
// late (the event loop stalled, and a release may be waiting behind it) is
// dropped: a click is one step however late its release is handled.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QElapsedTimer>
#include <QSpinBox>

namespace Loomkit {

class LOOMKIT_EXPORT CSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CSpinBox(QWidget* pParent = nullptr);

    // Emits nothing. While unknown, value() is below minimum() as set.
    void setValueUnknown(bool bUnknown);
    bool isValueUnknown() const { return m_bValueUnknown; }

    // Ends the steps of an arrow held with the mouse, as its release would.
    void stopStepping();
    void stepBy(int nSteps) override;

    // A repeat step this much later than due is dropped.
    static constexpr int kLateStepMs = 100;

protected:
    QString textFromValue(int nValue) const override;
    StepEnabled stepEnabled() const override;
    bool event(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    bool m_bValueUnknown = false;
    // An arrow is held with the mouse; the time since its last step.
    bool m_bMouseStepping = false;
    bool m_bFirstRepeat = false;
    QElapsedTimer m_sinceStep;
    bool m_bInTimer = false;
};

} // namespace Loomkit

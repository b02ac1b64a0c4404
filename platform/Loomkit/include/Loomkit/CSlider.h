// Styled slider. SignalValueChangedReleased(value) is emitted when a drag
// that moved the handle ends (a handle let go where it was taken is no
// change) and for every change made without dragging (keys, clicks on the
// groove, setValue), so listeners see final values only. GUI thread.
//
// A value can be marked unknown (setValueUnknown): the slider then shows no
// handle (style sheet property valueUnknown) and ignores keys and the wheel,
// whose steps would start from a value nobody chose; a press puts the value
// where it points and makes it known; the handle is then there to drag, and
// the gesture is announced once, at the release. setValue does not end the state: the
// owner calls setValueUnknown(false) when it shows a known value.
//
// A press on the groove pages toward the pointer by the toolkit's one rule
// (CStepGesture): a click is one page, a hold pages for as long as the
// button was held by the events' times, however late the event loop
// handles them, and no page goes past the value under the pointer: paging
// stops there. It pages on only while the slider still has the button: when
// its window is blocked by a modal dialog (which takes the release), when it
// is hidden or disabled and when its owner calls stopStepping, the press
// ends with the one page its events prove.
#pragma once
#include <Loomkit/CStepGesture.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QBasicTimer>
#include <QSlider>

namespace Loomkit {

class LOOMKIT_EXPORT CSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CSlider(QWidget* pParent = nullptr);
    explicit CSlider(Qt::Orientation eOrientation, QWidget* pParent = nullptr);

    // Emits nothing.
    void setValueUnknown(bool bUnknown);
    bool isValueUnknown() const { return m_bValueUnknown; }
    // Ends the repeated steps of a held press and lets go of the handle.
    void stopStepping();
    // A press is held: paging on the groove or dragging the handle.
    bool isPressHeld() const { return isSliderDown() || m_gesture.isActive(); }

    // The repeat times of a press held on the groove (those the base pages by).
    static constexpr int kPageRepeatDelayMs = 500;
    static constexpr int kPageRepeatIntervalMs = 50;

signals:
    void SignalValueChangedReleased(int nValue);

protected:
    bool event(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    bool m_bValueUnknown = false;
    // A press over an unknown value is setting the value it chose.
    bool m_bChoosing = false;
    // The value when the handle was taken; the press chose it over an unknown one.
    int m_nValueAtGrab = 0;
    bool m_bChosenAtGrab = false;
    // A press paging on the groove; its pages are counted at the release.
    CStepGesture m_gesture{kPageRepeatDelayMs, kPageRepeatIntervalMs};
    // Pages the operator sees while the press is held, one more at each
    // tick of the repeat timer.
    QBasicTimer m_pageTimer;
    int m_nPagesShown = 0;
    bool m_bGrabbing = false; // the mouse taken for the release
    void releaseGrab();
    // Hands a press to the base (a press on the handle takes it) and ends
    // it as the press's kind says: a whole click lets go at once; one handed
    // over after a modal dialog came and went takes the mouse until its
    // release, also over an unknown value.
    void pressHandle(QMouseEvent* pEvent, CStepGesture::EPress ePress);
    // The value the pointer is over, and whether it is over the groove.
    int valueUnder(QPoint pos) const;
    bool isOnGroove(QPoint pos) const;
};

} // namespace Loomkit

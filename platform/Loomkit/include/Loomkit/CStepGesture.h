// The steps of one mouse press on a stepping control (a spin box's arrow,
// a slider's groove), shared by every such control of the toolkit so that
// they follow one rule:
//
// - a click is one step; a hold steps once more when the repeat delay has
//   passed and once more at every repeat interval after it;
// - how long the button was held is taken from the input events' own times
//   (QInputEvent::timestamp: the release's minus the press's), never from
//   when the event loop got to them, so a stalled loop changes no count;
// - the steps go from the value the press began at, within the control's
//   bounds, and never past where the control's paging stops (the value
//   under the pointer on a slider's groove, the value a spin box showed
//   when the pointer left its held arrow): there they end;
// - a gesture that ends before its release (the control lost the button,
//   or the focus) keeps only what its input events prove: the press's one
//   step;
// - commits of other fields during the press change nothing of it. A
//   press handed to its control after the application already handled its
//   release (a busy dialog that the press's focus change brought up took
//   it) is a whole click: one step, and nothing steps on after it.
//   A press handed over after a modal dialog came and went while the button
//   was down takes the mouse (QWidget::grabMouse) until its release, which
//   the toolkit would otherwise hand to no widget, so that its steps end.
//
// valueOf is that rule, as one pure decision: every value a control shows
// for a press (each step of its repeat timer, its release, its end without
// a release) comes from it. The control's own repeat timer still steps
// while the button is held, so that the operator sees the value move; at
// the release the control shows the value of the counted steps. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <Qt>

#include <optional>

class QMouseEvent;

namespace Loomkit {

class LOOMKIT_EXPORT CStepGesture
{
public:
    // One press on a stepping control.
    struct SPress
    {
        int nStart = 0;   // the value the press began at
        int nStep = 0;    // the control's step, negative for steps down
        int nMinimum = 0; // the control's bounds
        int nMaximum = 0;
        // Where the control's paging stops, if anywhere before its bound
        // (the value under the pointer on a slider's groove).
        std::optional<int> optStopAt;
    };

    CStepGesture(int nRepeatDelayMs, int nRepeatIntervalMs);
    void setRepeatTimes(int nRepeatDelayMs, int nRepeatIntervalMs);

    // The steps of a press held for nHeldMs.
    int stepsForHold(qint64 nHeldMs) const;
    // The value after nSteps steps of the press (none: the start).
    static int valueAfter(const SPress& press, qint64 nSteps);
    // The value a press ends at: held for *optHeldMs by its events' times,
    // or ended without its release (none).
    int valueOf(const SPress& press, std::optional<qint64> optHeldMs) const;
    // The milliseconds from the press's time to the release's (event times
    // wrap at 2^32 ms on some platforms); none when the release is earlier.
    static qint64 heldMs(ulong nPressTime, ulong nReleaseTime);
    // The control's window was blocked by a modal window, or unblocked.
    void noteWindowBlocked(bool bBlocked);
    // What a press handed to the control now is (see above); every press of
    // the control asks once, first.
    enum class EPress
    {
        Held,           // steps for the time held, counted at its release
        WholeClick,     // its release was handled already: one step
        HeldReleaseLost // as Held, but the control takes the mouse for its release
    };
    EPress takePress(const QMouseEvent* pPress);

    void begin(const QMouseEvent* pPress, const SPress& press);
    // The control's paging stopped at nValue during the press (the pointer
    // left the held arrow): the steps go no farther.
    void stopAt(int nValue);
    bool isActive() const { return m_bActive; }
    const SPress& press() const { return m_press; }
    // The value the gesture ends at for this release; ends the gesture.
    int finish(const QMouseEvent* pRelease);
    // The value a gesture that lost its release ends at (the press's step);
    // ends the gesture.
    int finishWithoutRelease();

private:
    int m_nRepeatDelayMs;
    int m_nRepeatIntervalMs;
    bool m_bActive = false;
    ulong m_nPressTime = 0;
    SPress m_press;
    // The window was blocked while the left button was down, and the button
    // has not been seen up since.
    bool m_bBlockedWhileDown = false;
};

} // namespace Loomkit

// The steps of one mouse press on a stepping control (a spin box's arrow,
// a slider's groove), shared by every such control of the toolkit so that
// they follow one rule:
//
// - a click is one step; a hold steps once more when the repeat delay has
//   passed and once more at every repeat interval after it;
// - how long the button was held is taken from the input events' own times
//   (QInputEvent::timestamp: the release's minus the press's), never from
//   when the event loop got to them, so a stalled loop changes no count;
// - focus moves and commits of other fields during the press change nothing
//   of it. A press handed to its control after the application already
//   handled its release (a busy dialog that the press's focus change brought
//   up took it) is a whole click: one step, and nothing steps on after it.
//   A press handed over after a modal dialog came and went while the button
//   was down takes the mouse (QWidget::grabMouse) until its release, which
//   the toolkit would otherwise hand to no widget, so that its steps end.
//
// The control's own repeat timer still steps while the button is held, so
// that the operator sees the value move; at the release the control shows
// the value of the counted steps from where the press began. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <Qt>

class QMouseEvent;

namespace Loomkit {

class LOOMKIT_EXPORT CStepGesture
{
public:
    CStepGesture(int nRepeatDelayMs, int nRepeatIntervalMs);
    void setRepeatTimes(int nRepeatDelayMs, int nRepeatIntervalMs);

    // The steps of a press held for nHeldMs.
    int stepsForHold(qint64 nHeldMs) const;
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

    // The press took its first step from nStartValue, by nStepSign (+1 or
    // -1) units of the control's step.
    void begin(const QMouseEvent* pPress, int nStartValue, int nStepSign);
    // Drops the gesture (its control lost the button): nothing is counted.
    void cancel() { m_bActive = false; }
    bool isActive() const { return m_bActive; }
    // The value the gesture ends at for this release, nStep being the
    // control's step, bounded to [nMinimum, nMaximum]; ends the gesture.
    int finish(const QMouseEvent* pRelease, int nStep, int nMinimum, int nMaximum);

private:
    int m_nRepeatDelayMs;
    int m_nRepeatIntervalMs;
    bool m_bActive = false;
    ulong m_nPressTime = 0;
    int m_nStartValue = 0;
    int m_nStepSign = 0;
    // The window was blocked while the left button was down, and the button
    // has not been seen up since.
    bool m_bBlockedWhileDown = false;
};

} // namespace Loomkit

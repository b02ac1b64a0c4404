#pragma once
// The timers of an object fire only when the test fires them. Installed by
// the first vlmtest::stallTimersOf of the object or press on it
// (vlmtest::mouseAt) and living as long as it: from then on the event loop
// delivers none of the object's timer events, so a control's repeat timers
// count the time the test gives, never the machine's (on a busy machine the
// loop may run late enough for a real timer to come due between two steps
// of a test, and step once more than the test's time proves). GUI thread.
#include <QObject>

namespace vlmtest {

class CTimerGate : public QObject
{
public:
    // The object's gate, installed at the first call.
    static CTimerGate* of(QObject* pObject);
    // Hands the object one event of its timer, past the gate.
    void fire(int nTimerId);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    explicit CTimerGate(QObject* pObject);

    QObject* m_pObject;
    bool m_bFiring = false;
};

} // namespace vlmtest

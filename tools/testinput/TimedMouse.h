#pragma once
// Mouse presses and releases at times the test gives on the input events'
// own clock (QInputEvent::timestamp), and an event loop stall without
// sleeping: what the steppers count is the events' times, so the tests set
// those and simulate what a stalled loop does before it handles an input.
// The machine's clock plays no part: once pressed or stalled, a control's
// timers fire only when a stall fires them.
// GUI thread.
#include "CTimerGate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vlmtest {

// An event time later than any mouse event QTest has sent so far.
inline ulong nextMouseTime()
{
    return ulong(QTest::lastMouseTimestamp) + 1000;
}

// A press or a release of the left button at pos of the widget, at nTime,
// through its window as the display delivers it (the application's button
// state, focus and modal blocking included). From a press on, the widget's
// timers fire only in stalls (CTimerGate).
inline void mouseAt(QEvent::Type eType, QWidget* pWidget, QPoint pos, ulong nTime,
                    Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
{
    if (eType == QEvent::MouseButtonPress)
        CTimerGate::of(pWidget);
    QWidget* pWindow = pWidget->window();
    const QPoint at = pWidget->mapTo(pWindow, pos);
    QTest::lastMouseTimestamp = int(nTime) - 1; // QTest adds one
    if (eType == QEvent::MouseButtonPress)
        QTest::mousePress(pWindow->windowHandle(), Qt::LeftButton, eModifiers, at);
    else
        QTest::mouseRelease(pWindow->windowHandle(), Qt::LeftButton, eModifiers, at);
}

// The event loop stalled for nMs while the object's timers ran: each timer
// of the object fires as often as it came due within the stall (timers it
// starts included), before anything else is handled. From the first stall
// (or press) on, the object's timers fire only here (CTimerGate): the
// test's time is the only time they count.
inline void stallTimersOf(QObject* pObject, int nMs)
{
    CTimerGate* pGate = CTimerGate::of(pObject);
    int nElapsed = 0;
    for (int nFired = 0; nFired < 10000; ++nFired) {
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(pObject);
        if (timers.isEmpty())
            return;
        const auto next = std::min_element(timers.begin(), timers.end(),
                                           [](const auto& a, const auto& b) { return a.interval < b.interval; });
        if (nElapsed + next->interval > nMs)
            return;
        nElapsed += std::max(1, next->interval);
        pGate->fire(next->timerId);
    }
}

// The steps the toolkit's rule gives a press held nHeldMs: one, another at
// the repeat delay and one more at every repeat interval after it.
inline int stepsHeld(int nHeldMs, int nRepeatDelayMs, int nRepeatIntervalMs)
{
    return nHeldMs < nRepeatDelayMs ? 1 : 2 + (nHeldMs - nRepeatDelayMs) / nRepeatIntervalMs;
}

} // namespace vlmtest
